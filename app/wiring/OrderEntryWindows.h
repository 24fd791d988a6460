#pragma once

namespace tv::app::wiring {

// The order entry window, the letterhead editor and the supplier register.
void registerOrderEntryWindows();

} // namespace tv::app::wiring
