// The balloon's opening animation: rectangles of the window's back colour
// that grow from its centre to its full size where it is about to appear.
#pragma once

class QWidget;

namespace tipmora {

// Plays the animation over window's geometry (not yet shown) in steps
// steps, without pauses, on a short-lived overlay window.
void ExplodeForm(QWidget *window, int steps);

} // namespace tipmora
