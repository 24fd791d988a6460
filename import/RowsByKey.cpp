#include "import/RowsByKey.h"

#include "import/PostingTotals.h"
#include "platform/db/SqlText.h"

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

} // namespace tv::import
