/*
 * Reads rows under lock for jobs that change them later in the same transaction. The paged read
 * can carry a long text column as a short text plus a flag; the caller collects the keys of rows
 * that longText reports and fetches those texts with textsByKey.
 */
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
            // The next page starts after this key, so the key must be the first of `columns`.
            last = keyFromDigits(rs.bytes(0));
            row(rs);
        }
        if (rs.rowNumber() < pageRows)
            return;
    }
}

QString shortTextColumns(const QString &column)
{
    // With the limit of 255, a text of 10 characters gives the text and 0, one of 300 gives NULL
    // and 1.
    const QString c = db::quoteIdent(column);
    return QStringLiteral("IF(CHAR_LENGTH(%1) <= %2, CAST(%1 AS CHAR(%2) CHARACTER SET utf8mb4), NULL), "
                          "CHAR_LENGTH(%1) > %2")
        .arg(c)
        .arg(ShortTextChars);
}

bool longText(const db::RowStream &rs, int col)
{
    // A NULL text makes the comparison NULL too, so it counts as not longer and is not read again
    // by key.
    bool null = false;
    const QByteArrayView longer = rs.bytes(col + 1, null);
    return !null && longer != QByteArrayView("0");
}

QHash<qint64, QString> textsByKey(db::Connection &conn, const QString &table, const QString &column,
                                  const QList<qint64> &ids)
{
    QHash<qint64, QString> texts;
    constexpr qsizetype Batch = 500;
    for (qsizetype first = 0; first < ids.size(); first += Batch) {
        // 1200 keys are read as 500, 500 and 200; without keys no query runs.
        const qsizetype n = std::min(Batch, ids.size() - first);
        db::Params keys;
        for (qsizetype i = first; i < first + n; ++i)
            keys << ids[i];
        db::RowStream rs(conn, QStringLiteral("SELECT `id`, %1 FROM %2 WHERE `id` IN (?%3) FOR UPDATE")
                                   .arg(db::quoteIdent(column), db::checkTableName(table),
                                        QStringLiteral(", ?").repeated(n - 1)),
                         keys);
        while (rs.next())
            texts.insert(keyFromDigits(rs.bytes(0)), rs.text(1));
    }
    return texts;
}

} // namespace tv::import
