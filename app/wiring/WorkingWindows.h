// Registers the working windows of every subsystem with the main window's
// commands and gives them the core's services (browser window, pickers).
// The program calls it once at start-up, before the main window is shown.
// Each subsystem has a file of its own here; the core includes none of them.
#pragma once

namespace tv::app::wiring {

void registerWorkingWindows();

} // namespace tv::app::wiring
