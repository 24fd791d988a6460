// Small window, pointer and screen helpers: hourglass pointer, always on
// top, finding and showing a window by its title, centring and placing,
// screen resolution, a pause that keeps the windows alive, dragging a window
// without a title bar.
#pragma once

#include <QIcon>

#include <QObject>
#include <QPoint>
#include <QString>

class QWidget;

namespace tv::ui {

// The hourglass pointer is one state, never stacked: setting it twice and
// resetting it once gives the normal pointer.
void setHourglass(bool on);
bool hourglass();

// Sets the hourglass for a scope and puts back the state found.
class HourglassGuard {
public:
    HourglassGuard() : previous_(hourglass()) { setHourglass(true); }
    ~HourglassGuard() { setHourglass(previous_); }
    HourglassGuard(const HourglassGuard &) = delete;
    HourglassGuard &operator=(const HourglassGuard &) = delete;

private:
    bool previous_;
};

// Always on top, or not (a visible window stays visible).
void SetTopMost(QWidget *window, bool onTop);

// The visible or hidden top-level window (or MDI child) whose title is `title`.
QWidget *findWindowByTitle(const QString &title);

// Windows show commands used by the program.
namespace sw {
constexpr int Hide = 0;
constexpr int ShowNormal = 1;
constexpr int ShowMinimized = 2;
constexpr int ShowMaximized = 3;
constexpr int Show = 5;
constexpr int Minimize = 6;
constexpr int Restore = 9;
} // namespace sw
void showWindow(QWidget *window, int cmdShow);
// Finds the window by title and applies cmdShow; nothing when there is none.
void FindShowWindow(const QString &title, int cmdShow);

// Centres a window on its screen (or over `over` when given).
void centreWindow(QWidget *window, const QWidget *over = nullptr);
// Moves a window to a position given in twips.
void moveTwips(QWidget *window, int leftTwips, int topTwips);

// Screen resolution in pixels as "WxH", e.g. "1024x768".
QString GetScreenResolution();

// Lets window events run until `ms` milliseconds have passed (monotonic clock).
void Wait(int ms);

// A picture button's icon whose disabled form is clearly faded (the
// style's own greyed form of a dark picture looks nearly enabled).
QIcon pictureButtonIcon(const QIcon &icon);

// Starts dragging a window without a title bar with the mouse (call from a
// mouse press). False where the platform cannot do it.
bool DragForm(QWidget *window);

// Lets the user drag `window` by pressing the left button anywhere on
// `handle` (and moving). Lives as the handle's child.
class WindowDragger : public QObject {
public:
    WindowDragger(QWidget *handle, QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *window_;
    QPoint grabOffset_;
    bool dragging_ = false;
};

} // namespace tv::ui
