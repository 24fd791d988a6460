// Removal of a grant's account-group budget rows (SkupUctuGrant), used when
// the grant register deletes a grant.
#pragma once

#include "core/commands/UserRights.h"

#include <QList>
#include <QString>

namespace tv::db {
class Connection;
}

namespace tv::budgets {

// Deletes every SkupUctuGrant row whose Grant, without leading and trailing
// blanks, equals delGrant without them ("7" removes the rows of 7, not of 71
// or 17), whatever the user's grant filter admits. Runs on the caller's
// connection, so it belongs to the caller's transaction. An empty delGrant
// deletes nothing. Returns the number of rows deleted; throws db::DbError.
qint64 DeleteGrantActiv(tv::db::Connection &conn, const QString &delGrant);

// DeleteGrantActiv in a transaction of its own at READ COMMITTED (the
// locks take the grant's rows and no gap beside them), after `check` (the
// user's right, read again), retried as db::inTransaction retries.
qint64 deleteGrantGroupRows(tv::db::Connection &conn, const QString &delGrant, const core::WriteCheck &check);

// The keys of a grant's SkupUctuGrant rows (compared as DeleteGrantActiv
// compares), locked FOR UPDATE in the one order in which every job locks
// these rows: by the unique key (Grant, Ucet). Inside the caller's
// transaction.
QList<qint64> lockGrantGroupRows(tv::db::Connection &conn, const QString &grant);

} // namespace tv::budgets
