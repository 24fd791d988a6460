// Working windows inside the main window's MDI area, and windows brought to
// the front: the one way a window shows another.
#pragma once

#include <QSize>
#include <functional>
#include <Qt>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace tv::ui {

// Puts `content` into `area` as a child window (or finds the frame it already
// has there) and returns its frame, to be shown with showInFront. The frame goes with its content: when the
// content closes, whatever closed it (its own button, Escape, a save), the
// frame closes and is deleted too; closing the frame asks the content first.
QMdiSubWindow *addMdiChild(QMdiArea *area, QWidget *content, Qt::WindowFlags flags = {});

// A child `frame` made smaller than `wanted` (its frame's size) to fit the
// area's visible part grows back toward `wanted` whenever the area grows
// (the main window enlarged or maximised), as far as the area has room; a
// window given `relayout` lays itself out for the new room instead.
void growWithArea(QMdiSubWindow *frame, QSize wanted, std::function<void()> relayout = {});

// The MDI frame around `content`, or nullptr when it has none.
QMdiSubWindow *mdiFrameOf(const QWidget *content);

// Brings `window` to the front with the focus: an MDI child (given by its
// content or its frame) is shown with its title bar inside the area and
// becomes the area's active child, restored when it was minimised (a main
// window in its normal size grows, as far as the screen has room, for a
// child that cannot be made smaller than its area); a
// top-level window is shown, raised and activated. Done again once the
// events pending now have run, so that a dialog that has just closed does not
// give the focus back to the window it came from.
void showInFront(QWidget *window);

} // namespace tv::ui
