// Who imports and recalculates: the users of types 2 and 5 import postings,
// account lists and budgets, delete the postings, build the tree, update the
// amounts, edit the account list and the import's column definitions. The
// windows lock their commands by the type read at the login; every write
// reads it again from the user's row where it runs, so that a user demoted
// or deleted on another PC since then writes nothing.
#pragma once

#include "core/commands/UserRights.h"

namespace tv::import {

bool userTypeImports(int type);

// core::recheckRight with userTypeImports, in the transaction open on `conn`:
// "" when the write may go on, the refusal otherwise.
QString recheckImportRight(db::Connection &conn, const core::Actor &actor);

// The same as a write check for the logged-in user as he is when the write
// runs (the bound account list, Recordset::setWriteCheck).
core::WriteCheck importWriteCheck();

} // namespace tv::import
