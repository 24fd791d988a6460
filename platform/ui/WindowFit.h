// Windows laid out for another screen and font: on a small screen (1366x768
// and up) a window keeps its designed size where there is room and otherwise
// takes the room there is and scrolls to every control; captions placed at
// fixed positions get a smaller font where theirs does not fit.
#pragma once

#include <QSize>

class QAbstractItemView;
class QScrollArea;
class QWidget;

namespace tv::ui {

// The room a top-level window has on the screen it opens on (its parent's,
// else the primary one): the available area less a title bar and frame.
QSize screenRoom(const QWidget *window);

// Resizes a window whose layout lets it shrink to `size`, or to the screen's
// room when that is smaller.
void resizeWithinScreen(QWidget *window, QSize size);

// The room a window shown as an MDI child has: the area's visible part less
// the frame around `content`; the screen's room when it is no MDI child yet.
QSize mdiRoom(const QWidget *content);

// For a window laid out at fixed positions: returns the widget its controls go
// on, shown by a scroll area that fills `window`. Call once, before building.
QWidget *scrolledContent(QWidget *window);

// The designed size of the controls of scrolledContent(window): the window
// takes that size, or the room it has (the screen's, or the MDI area's for a
// child shown in one: mdiRoom) and scrolls. A child's frame follows.
void setDesignSize(QWidget *window, QSize size);

// A window with a list view that takes the width its layout leaves: made
// wider, up to the screen's room, so that the view shows all its columns
// without scrolling sideways (never narrower than it is).
void widenForColumns(QWidget *window, const QAbstractItemView *view);

// A window whose columnScroll shows less than its whole column (a panel
// opened in it): made taller by what is missing, up to the screen's room.
void growForColumn(QWidget *window, const QScrollArea *column);

// A column of controls beside a window's list: shown in a scroll area that
// scrolls up and down where the window is lower than the column (a 768 px
// screen, or a panel the column opens), never sideways. The area asks for
// the column's whole height, so that the window opens as tall as it needs
// where there is room. `column` is laid out by then.
QScrollArea *columnScroll(QWidget *column, QWidget *parent);

// Captions under `root` that stand at fixed places (no layout sizes them) and
// whose text does not fit the room they have (their width, up to a control
// laid over them) get their font made smaller, down to 7 points, until it fits.
// Call once the window's controls are placed.
void fitCaptions(QWidget *root);

} // namespace tv::ui
