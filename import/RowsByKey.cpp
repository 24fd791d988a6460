#include "import/RowsByKey.h"

#include "import/PostingTotals.h"
#include "platform/db/SqlText.h"

#include <algorithm>

namespace tv::import {

void readLockedByKey(db::Connection &conn, const QString &table, const QString &columns,
                     const std::function<void(const db::RowStream &)> &row, int pageRows)
{
    // Pages keep the driver's whole-result read small.
    const QString sql = QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + db::checkTableName(table)
        + QStringLiteral(" WHERE `id` > ? ORDER BY `id` LIMIT ") + QString::number(pageRows)
        + QStringLiteral(" FOR UPDATE");
    qint64 last = 0;
    for (;;) {
        db::RowStream rs(conn, sql, {last});
        while (rs.next()) {
            last = keyFromDigits(rs.bytes(0));
            row(rs);
        }
        if (rs.rowNumber() < pageRows)
            return;
    }
}

qint64 runOnKeys(db::Connection &conn, const QString &statement, const db::Params &params, const QList<qint64> &ids)
{
    constexpr qsizetype Batch = 500;
    qint64 changed = 0;
    for (qsizetype first = 0; first < ids.size(); first += Batch) {
        const qsizetype n = std::min(Batch, ids.size() - first);
        db::Params all = params;
        for (qsizetype i = first; i < first + n; ++i)
            all.append(ids[i]);
        changed += conn.execute(statement + QStringLiteral(" WHERE `id` IN (?") + QStringLiteral(", ?").repeated(n - 1)
                                    + u')',
                                all);
    }
    return changed;
}

} // namespace tv::import
