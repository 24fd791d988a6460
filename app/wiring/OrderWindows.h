// The order windows: frmArchObj, the order archive (one shared instance, a
// modeless MDI child brought to the front).
#pragma once

namespace tv::app::wiring {

void registerOrderWindows();

} // namespace tv::app::wiring
