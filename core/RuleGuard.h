// Guard rows for rules checked by reading rows a transaction does not write
// (the last administrator, no patient deleted while a protocol is locked).
// A cluster certifies only the rows a transaction writes and does not carry
// read locks to the other nodes, so each such transaction also writes its
// rule's one row of sys_guard: two conflicting changes then conflict at
// commit, one is refused with a deadlock (1213/40001), and inTransaction
// runs it again, when it sees the other's commit. On one server the guard
// row's lock makes the second wait for the first.
#pragma once

#include "platform/db/Connection.h"

#include <QString>

namespace tv::core {

// The rules and their rows.
namespace guard {
inline constexpr auto Administrators = "administrators"; // the last administrator stays one
inline constexpr auto Logins = "logins";                 // a login belongs to one user
inline constexpr auto ProtocolLocks = "protocol_locks";  // no patient deleted with a locked protocol
inline constexpr auto Footers = "footers";               // one footer, picture or logo row per button
inline constexpr auto CentreList = "centre_list";        // the default row of an empty centre list, once
} // namespace guard

// Writes the rule's row of sys_guard in the system database (SYS_DB,
// whichever database `conn` is on), creating it when missing. Call it first
// in the transaction, before the rule's reads. Throws db::DbError(Usage)
// when no transaction is open on `conn`, db::DbError for the database.
void touchGuard(db::Connection &conn, const char *rule);

} // namespace tv::core
