// The reserved ArchObj row of an open order or letter window.
#pragma once

#include <QString>

#include <functional>

namespace tv::db {
class Connection;
}

namespace tv::orders {

// Locks row `nom` for the caller's transaction. Throws tv::db::DbError with a
// Czech reason when the row has been deleted meanwhile or no longer carries
// the number `cisObj`.
void lockOrderRow(tv::db::Connection &connection, qint64 nom, const QString &cisObj);

// Runs `write` in a transaction of its own on the database: `check` first
// (the user's right read again; empty: none), then row `nom` locked by
// lockOrderRow. Run again from the start on a deadlock or a cluster's
// conflicting commit.
void writeOrderRow(const QString &connectionString, qint64 nom, const QString &cisObj,
                   const std::function<void(tv::db::Connection &)> &check,
                   const std::function<void(tv::db::Connection &)> &write);

} // namespace tv::orders
