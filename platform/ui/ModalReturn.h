// The window behind a modal dialog is active again once the dialog closes.
// The window system may leave no window active after a dialog: keys still
// reach the box that has the focus, but that window's accelerators
// (Alt+letter) do not act and their letter is typed into the box instead.
#pragma once

namespace tv::ui {

// Watches every modal dialog of the application from now on (once; later
// calls change nothing): when one closes, the window that was active when it
// opened is activated again, if it is still shown.
void returnToWindowAfterModals();

} // namespace tv::ui
