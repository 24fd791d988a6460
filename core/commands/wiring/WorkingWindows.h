// Registers the working windows of the other subsystems with the main
// window's commands, and gives them the core's services (browser window,
// date picker). Call once at start-up, before the main window is shown.
#pragma once

namespace tv::core::commands::wiring {

// The windows wired so far: frmGranty (grant drawing and the group update)
// and frmGrantPlan (budget plans).
void registerWorkingWindows();

} // namespace tv::core::commands::wiring
