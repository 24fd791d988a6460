#include "app/wiring/WorkingWindows.h"

#include "app/wiring/AdminWindows.h"
#include "app/wiring/GrantWindows.h"
#include "app/wiring/ImportWindows.h"
#include "app/wiring/StoreWindows.h"

namespace tv::app::wiring {

void registerWorkingWindows()
{
    registerGrantWindows();
    registerStoreWindows();
    registerAdminWindows();
    registerImportWindows();
}

} // namespace tv::app::wiring
