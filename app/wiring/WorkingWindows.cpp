#include "app/wiring/WorkingWindows.h"

#include "app/wiring/GrantWindows.h"

namespace tv::app::wiring {

void registerWorkingWindows()
{
    registerGrantWindows();
}

} // namespace tv::app::wiring
