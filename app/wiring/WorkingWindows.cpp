#include "app/wiring/WorkingWindows.h"

#include "app/wiring/GrantWindows.h"
#include "app/wiring/OrderWindows.h"

namespace tv::app::wiring {

void registerWorkingWindows()
{
    registerGrantWindows();
    registerOrderWindows();
}

} // namespace tv::app::wiring
