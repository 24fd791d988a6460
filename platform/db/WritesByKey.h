// Rows of a table changed by their integer key inside the caller's
// transaction, many keys a statement: the batched writes of the jobs that
// have read and locked the rows first.
#pragma once

#include "platform/db/Connection.h"

#include <QList>
#include <QPair>
#include <QString>

namespace tv::db {

// Runs `statement`, the program's own "UPDATE `t` SET ..." or "DELETE FROM
// `t`" whose markers take `params`, on the rows of `ids`: " WHERE `id` IN
// (...)" is added (the key column named `keyColumn`), 500 keys a statement,
// with " ORDER BY key LIMIT n", which makes the server take the rows by the
// key even in a small table: a scan of the whole table would lock every row
// at REPEATABLE READ. Returns the rows changed.
qint64 runOnKeys(Connection &conn, const QString &statement, const Params &params, const QList<qint64> &ids,
                 const QString &keyColumn = QStringLiteral("id"));

// Sets one text column of rows given by their key (the table's primary key),
// in batches of `batchRows` rows (the bulk inserter's INSERT ... ON
// DUPLICATE KEY UPDATE of the bound key-value pairs). The rows must exist and stay: the
// caller has read them with SELECT ... FOR UPDATE in its transaction (throws
// std::logic_error outside one).
void updateByKey(Connection &conn, const QString &table, const QString &keyColumn, const QString &column,
                 const QList<QPair<qint64, QString>> &values, int batchRows = 5000);

} // namespace tv::db
