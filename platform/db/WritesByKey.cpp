/*
 * Splits changes to many rows into statements of limited size, either by adding a key list to the
 * caller's statement or by an upsert of key-value pairs. Neither function begins or commits a
 * transaction, so when a later batch throws, undoing the earlier ones is up to the caller.
 */
#include "platform/db/WritesByKey.h"

#include "platform/db/BulkInserter.h"
#include "platform/db/SqlText.h"

#include <algorithm>
#include <stdexcept>

namespace tv::db {

qint64 runOnKeys(Connection &conn, const QString &statement, const Params &params, const QList<qint64> &ids,
                 const QString &keyColumn)
{
    const QString key = quoteIdent(keyColumn);
    constexpr qsizetype Batch = 500;
    qint64 changed = 0;
    for (qsizetype first = 0; first < ids.size(); first += Batch) {
        const qsizetype n = std::min(Batch, ids.size() - first);
        // Each batch starts from a fresh copy: the statement's own markers come before those of
        // the key list, so its values must too.
        Params all = params;
        for (qsizetype i = first; i < first + n; ++i)
            all.append(ids[i]);
        // For n = 3 the list is "?, ?, ?" with LIMIT 3; 1200 ids run as 500, 500 and 200.
        changed += conn.execute(statement + QStringLiteral(" WHERE %1 IN (?%2) ORDER BY %1 LIMIT %3")
                                                .arg(key, QStringLiteral(", ?").repeated(n - 1),
                                                     QString::number(n)),
                                all);
    }
    return changed;
}

void updateByKey(Connection &conn, const QString &table, const QString &keyColumn, const QString &column,
                 const QList<QPair<qint64, QString>> &values, int batchRows)
{
    if (values.isEmpty())
        return;
    // The upsert re-creates a row deleted meanwhile unless the caller holds
    // the rows locked in its open transaction.
    if (!conn.inTransaction())
        throw std::logic_error("updateByKey needs the caller's transaction");
    const QString quoted = quoteIdent(column);
    BulkInserter rows(conn, table, {keyColumn, column},
                      {.suffix = QStringLiteral("ON DUPLICATE KEY UPDATE ") + quoted + QStringLiteral(" = VALUES(")
                           + quoted + u')',
                       .maxRows = std::max(1, batchRows)});
    for (const auto &[key, value] : values)
        rows.add({key, value});
    // Sends the rows left over from the last full batch.
    rows.flush();
}

} // namespace tv::db
