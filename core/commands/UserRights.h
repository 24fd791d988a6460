// Rights that hold where a write runs: the acting user's row of sys_users is
// read again inside the writing transaction, so that a type changed or a
// user deleted on another PC since the login counts at once, not only the
// type the open window read at the login.
#pragma once

#include "core/commands/CommandTable.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

#include <QString>

#include <functional>

namespace tv::core {

// Who acts: the type the window works with (the login's, or the view the
// order archive chose) and the key of the user's row (0: nobody).
struct Actor {
    int type = -1;
    qint64 key = 0;
};

// The logged-in user of this process (UserType, UserKey).
Actor loggedInActor();

// The refusal when the acting user's row is gone.
QString userGoneMessage();

// Reads the type stored now in the acting user's row of sys_users (in the
// system database SYS_DB, whichever database `conn` is on) with a shared
// lock, inside the transaction open on `conn`, and checks `allowed` against
// it and against actor.type. Returns "" when both allow the write;
// userGoneMessage() when the row is gone; rightsRefusedMessage() when a type
// does not allow it (type -1, nobody logged in, never passes). Throws
// db::DbError(Usage) when no transaction is open on `conn`, db::DbError for
// the database.
QString recheckRight(db::Connection &conn, const Actor &actor, const std::function<bool(int)> &allowed);

// recheckRight in a transaction of its own on a new connection, for work
// that cannot run in one transaction with the check (files of the PC,
// statements that commit by themselves such as CREATE TABLE): the check
// comes right before that work.
QString recheckRightNow(const QString &connectionString, const Actor &actor, const std::function<bool(int)> &allowed);

// recheckRight for writes that report failures by exception: a refusal
// throws db::DbError(Value) whose text() is the refusal alone.
void requireRight(db::Connection &conn, const Actor &actor, const std::function<bool(int)> &allowed);

// True for requireRight's refusal: a write that can never go through for
// this user, as against a value to correct.
bool isRightsRefusal(const db::DbError &e);

// A check run first in a writing transaction (a bound recordset's
// Recordset::setWriteCheck, or a store function's parameter): it throws
// db::DbError to refuse, and nothing is written then. Empty: no check (a
// tool run without a login).
using WriteCheck = std::function<void(db::Connection &)>;

// requireRight as a write check.
WriteCheck rightsWriteCheck(const Actor &actor, std::function<bool(int)> allowed);

// requireRight with the rights of the menu action `a`
// (commands::actionAllowed) for the user logged in when the write runs, as
// a write check: for the windows whose writes only the action's types reach.
WriteCheck actionWriteCheck(commands::Action a);

} // namespace tv::core
