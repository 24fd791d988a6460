// The footer row of an order (objedn_footer of the working database): added
// by the order's first save, left alone afterwards.
#pragma once

#include <QString>

namespace tv::db {
class Connection;
}

namespace tv::documents {

// Adds the footer row of order `cisObj` when it has none: `id_typ` the footer
// type setting, `text` "&nbsp;" for letters (kind 3 and 4), else the user's
// footer HTML of the type one higher than the setting. An existing row stays
// as it is. Runs on `connection` (inside the caller's transaction); throws
// tv::db::DbError.
void SaveOrderFooter(tv::db::Connection &connection, const QString &cisObj, int kind);

// The same on a connection of its own to `connectionString`.
void SaveOrderFooter(const QString &connectionString, const QString &cisObj, int kind);

} // namespace tv::documents
