// The budget grids' right read again where the write runs.
#include "budgets/BudgetRights.h"

#include "core/commands/CommandTable.h"

namespace tv::budgets {

bool userTypeEditsBudgets(int type)
{
    return core::commands::actionAllowed(core::commands::Action::GroupEditing, type);
}

core::WriteCheck budgetWriteCheck()
{
    return core::actionWriteCheck(core::commands::Action::GroupEditing);
}

} // namespace tv::budgets
