// Windows laid out for another screen and font: on a small screen (1366x768
// and up) a window keeps its designed size where there is room and otherwise
// takes the room there is and scrolls to every control; captions placed at
// fixed positions get a smaller font where theirs does not fit.
#pragma once

#include <QSize>

class QWidget;

namespace tv::ui {

// The room a top-level window has on the screen it opens on (its parent's,
// else the primary one): the available area less a title bar and frame.
QSize screenRoom(const QWidget *window);

// Resizes a window whose layout lets it shrink to `size`, or to the screen's
// room when that is smaller.
void resizeWithinScreen(QWidget *window, QSize size);

// For a window laid out at fixed positions: returns the widget its controls go
// on, shown by a scroll area that fills `window`. Call once, before building.
QWidget *scrolledContent(QWidget *window);

// The designed size of the controls of scrolledContent(window): the window
// takes that size, or the screen's room and scrolls.
void setDesignSize(QWidget *window, QSize size);

// Captions under `root` that stand at fixed places (no layout sizes them) and
// whose text does not fit the room they have (their width, up to a control
// laid over them) get their font made smaller, down to 7 points, until it fits.
// Call once the window's controls are placed.
void fitCaptions(QWidget *root);

} // namespace tv::ui
