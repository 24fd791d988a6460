#include "app/wiring/WorkingWindows.h"

#include "app/wiring/GrantWindows.h"
#include "app/wiring/StoreWindows.h"

namespace tv::app::wiring {

void registerWorkingWindows()
{
    registerGrantWindows();
    registerStoreWindows();
}

} // namespace tv::app::wiring
