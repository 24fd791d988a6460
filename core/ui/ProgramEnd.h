// Ending the program from inside a window (the login dialog's "Zavřít", a
// failed login check). Tests install their own handler so that nothing quits.
#pragma once

#include <functional>

namespace tv::core::ui {

// Ends the program: leaves every event loop with `code` (the default
// handler), or calls the installed handler. Afterwards programEnding() is true.
void endProgram(int code = 0);
bool programEnding();

// Installs a handler (nullptr: the default); returns the previous one.
using EndProgramHandler = std::function<void(int)>;
EndProgramHandler setEndProgramHandler(EndProgramHandler handler);
// Clears programEnding() (tests).
void resetProgramEnding();

} // namespace tv::core::ui
