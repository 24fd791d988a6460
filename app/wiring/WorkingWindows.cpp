#include "app/wiring/WorkingWindows.h"

#include "app/wiring/BudgetWindows.h"
#include "app/wiring/GrantWindows.h"

namespace tv::app::wiring {

void registerWorkingWindows()
{
    registerGrantWindows();
    registerBudgetWindows();
}

} // namespace tv::app::wiring
