/*
 * Runs the registration function of each subsystem in turn, so that a single call fills the window
 * registry and sets the static hooks through which windows of different subsystems use one
 * another.
 */
#include "app/wiring/WorkingWindows.h"

#include "app/wiring/AdminWindows.h"
#include "app/wiring/BudgetWindows.h"
#include "app/wiring/GrantWindows.h"
#include "app/wiring/OrderEntryWindows.h"
#include "app/wiring/OrderWindows.h"
#include "app/wiring/ImportWindows.h"
#include "app/wiring/ProtocolWindows.h"
#include "app/wiring/StoreWindows.h"

namespace tv::app::wiring {

void registerWorkingWindows()
{
    registerGrantWindows();
    registerStoreWindows();
    registerAdminWindows();
    registerBudgetWindows();
    registerOrderWindows();
    registerOrderEntryWindows();
    registerImportWindows();
    registerProtocolWindows();
}

} // namespace tv::app::wiring
