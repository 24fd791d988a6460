// Who edits the account groups and the grants' budgets by account group:
// the types that may run the group editing (2 and 5). The windows lock their
// editing by the type read at the login; every row they write reads it
// again from the user's row in the writing transaction, so that a user
// demoted or deleted on another PC since then writes nothing.
#pragma once

#include "core/commands/UserRights.h"

namespace tv::budgets {

bool userTypeEditsBudgets(int type);

// The right read again (core::requireRight with userTypeEditsBudgets) for
// the user logged in when the write runs, as a write check: for the bound
// grids (Recordset::setWriteCheck) and the window's own writes. A refusal
// throws db::DbError(Value) whose text() is the rights message.
core::WriteCheck budgetWriteCheck();

} // namespace tv::budgets
