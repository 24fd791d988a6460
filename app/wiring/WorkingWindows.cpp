#include "app/wiring/WorkingWindows.h"

#include "app/wiring/GrantWindows.h"
#include "app/wiring/ImportWindows.h"

namespace tv::app::wiring {

void registerWorkingWindows()
{
    registerGrantWindows();
    registerImportWindows();
}

} // namespace tv::app::wiring
