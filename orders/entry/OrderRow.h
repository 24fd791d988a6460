// The reserved ArchObj row of an open order or letter window.
#pragma once

#include <QString>

namespace tv::db {
class Connection;
}

namespace tv::orders {

// Locks row `nom` for the caller's transaction. Throws tv::db::DbError with a
// Czech reason when the row has been deleted meanwhile or no longer carries
// the number `cisObj`.
void lockOrderRow(tv::db::Connection &connection, qint64 nom, const QString &cisObj);

} // namespace tv::orders
