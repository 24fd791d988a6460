// The store list `typ` and the store tables: creating a store (a copy of the
// template PLASTY), renaming, deleting, and the existence check that drops a
// list row whose table is gone. Every change needs the store right.
#pragma once

#include "store/StoreCommon.h"

#include <QDateTime>
#include <QString>

namespace tv::store {

// "Skl" + ddMMyyyyHHmmss of `moment` (12.12.2026 21:05:07 -> Skl12122026210507),
// whatever the locale.
QString storeTableName(const QDateTime &moment);

struct CreatedStore {
    Outcome outcome;
    QString table; // the new table, when outcome.ok
};

// Creates the store `typedName` (trimmed): the first free table name from
// `now` on (a name taken by a table or a list row takes the next second's),
// the table as a copy of PLASTY, emptied, with `nom` re-added as the last
// column and auto-increment key; then the `typ` row. A blank name creates
// nothing (refused with an empty message). A failure drops what was made and
// is refused with "Sklad nelze vytvořit: " and the driver's text.
CreatedStore createStore(const QString &connStr, const QString &typedName, const QDateTime &now);

// Stores `newName` (trimmed, as typed) as the name of the row of `table`.
// A blank name is refused with an empty message and changes nothing.
Outcome renameStore(const QString &connStr, const QString &table, const QString &newName);

// Deletes the list row `typId`; its table is dropped only when it is a store
// table: a valid name, not PLASTY, holding every store column. Throws
// db::DbError when the server fails (the row then stays).
Outcome deleteStore(const QString &connStr, qint64 typId, const QString &table);

// True when database `dbName` holds a table named `table` (letter case
// ignored). Throws db::DbError when the check itself fails.
bool storeTableExists(const QString &connStr, const QString &dbName, const QString &table);

// True when `table` is a valid name of an existing table with every store
// column, other than the template PLASTY. Throws db::DbError.
bool isStoreTable(const QString &connStr, const QString &table);

// Deletes the list rows that name `table` (letter case ignored).
Outcome removeStoreRow(const QString &connStr, const QString &table);

} // namespace tv::store
