#include "app/wiring/WorkingWindows.h"

#include "app/wiring/AdminWindows.h"
#include "app/wiring/GrantWindows.h"

namespace tv::app::wiring {

void registerWorkingWindows()
{
    registerGrantWindows();
    registerAdminWindows();
}

} // namespace tv::app::wiring
