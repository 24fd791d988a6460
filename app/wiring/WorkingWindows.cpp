#include "app/wiring/WorkingWindows.h"

#include "app/wiring/AdminWindows.h"
#include "app/wiring/GrantWindows.h"
#include "app/wiring/OrderEntryWindows.h"

namespace tv::app::wiring {

void registerWorkingWindows()
{
    registerGrantWindows();
    registerAdminWindows();
    registerOrderEntryWindows();
}

} // namespace tv::app::wiring
