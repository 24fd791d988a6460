#include "app/wiring/WorkingWindows.h"

#include "app/wiring/GrantWindows.h"
#include "app/wiring/ProtocolWindows.h"

namespace tv::app::wiring {

void registerWorkingWindows()
{
    registerGrantWindows();
    registerProtocolWindows();
}

} // namespace tv::app::wiring
