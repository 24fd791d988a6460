// Window, pointer and screen helpers.
#include "platform/ui/WindowHelpers.h"

#include "platform/ui/Twips.h"

#include <QApplication>
#include <QEventLoop>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace tv::ui {

namespace {
// Mirrors whether setHourglass has pushed an override cursor, so change it only there.
// HourglassGuard reads it through hourglass() to know what to put back.
bool hourglassOn = false;
}

void setHourglass(bool on)
{
    // Qt stacks override cursors, and each one needs its own restore. Leaving early on an
    // unchanged state keeps at most one entry from here on that stack.
    if (on == hourglassOn)
        return;
    hourglassOn = on;
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

bool hourglass() { return hourglassOn; }

void SetTopMost(QWidget *window, bool onTop)
{
    if (!window)
        return;
    // Read before the flag changes, because afterwards the window is already hidden.
    const bool visible = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (visible)
        window->show(); // changing the flags hides the window
}

QWidget *findWindowByTitle(const QString &title)
{
    if (title.isEmpty())
        return nullptr;
    // Top-level windows are searched first, so one of them wins over an MDI child with the same
    // title. The match is exact and case-sensitive.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->windowTitle() == title)
            return w;
    // MDI children are not top-level widgets, so each area is asked for them. The result is the
    // QMdiSubWindow frame, not the widget inside it.
    for (QWidget *top : QApplication::topLevelWidgets())
        for (QMdiArea *area : top->findChildren<QMdiArea *>())
            for (QMdiSubWindow *sub : area->subWindowList())
                if (sub->windowTitle() == title)
                    return sub;
    return nullptr;
}

void showWindow(QWidget *window, int cmdShow)
{
    if (!window)
        return;
    switch (cmdShow) {
    case sw::Hide: window->hide(); break;
    case sw::ShowMinimized:
    case sw::Minimize: window->showMinimized(); break;
    case sw::ShowMaximized: window->showMaximized(); break;
    case sw::ShowNormal:
    case sw::Restore: window->showNormal(); break;
    // Takes sw::Show and any number not listed above.
    default: window->show(); break;
    }
}

void FindShowWindow(const QString &title, int cmdShow)
{
    showWindow(findWindowByTitle(title), cmdShow);
}

void centreWindow(QWidget *window, const QWidget *over)
{
    if (!window)
        return;
    QRect area;
    if (over)
        area = QRect(over->mapToGlobal(QPoint(0, 0)), over->size());
    else if (const QScreen *s = window->screen() ? window->screen() : QGuiApplication::primaryScreen())
        area = s->availableGeometry();
    // move() places the frame, so the frame's size is used rather than the client area's. An
    // 800x600 frame on an available area of 1920x1040 at (0,0) has the centre (959,519) and goes
    // to (559,219).
    const QSize size = window->frameGeometry().size();
    window->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}

void moveTwips(QWidget *window, int leftTwips, int topTwips)
{
    if (window)
        window->move(twips::toPixels(leftTwips), twips::toPixels(topTwips));
}

QString GetScreenResolution()
{
    const QScreen *s = QGuiApplication::primaryScreen();
    if (!s)
        return {};
    const QSize size = s->geometry().size();
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

void Wait(int ms)
{
    // Zero or a negative time returns without running any events.
    if (ms <= 0)
        return;
    // QTimer runs on the monotonic clock: a pause across midnight ends in time.
    QEventLoop loop;
    // The nested loop also delivers user input, so a caller's windows and state may have changed
    // when it returns.
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

bool DragForm(QWidget *window)
{
    if (!window)
        return false;
    // The native handle belongs to the top-level window and is null until that window has been
    // created; the result is then false.
    QWindow *handle = window->window()->windowHandle();
    return handle && handle->startSystemMove();
}

WindowDragger::WindowDragger(QWidget *handle, QWidget *window) : QObject(handle), window_(window)
{
    handle->installEventFilter(this);
}

// Returns false in every case, so the handle still receives its own mouse events.
bool WindowDragger::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() != Qt::LeftButton)
            return false;
        dragging_ = true;
        // With the frame at (100,50), a press at (130,60) stores (30,10); moving the pointer to
        // (230,160) then puts the frame at (200,150).
        grabOffset_ = e->globalPosition().toPoint() - window_->frameGeometry().topLeft();
        return false;
    }
    case QEvent::MouseMove:
        if (dragging_)
            window_->move(static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - grabOffset_);
        return false;
    case QEvent::MouseButtonRelease:
        dragging_ = false;
        return false;
    default:
        return false;
    }
}

QIcon pictureButtonIcon(const QIcon &icon)
{
    QIcon out;
    for (const int px : {16, 20, 24, 32, 48}) {
        const QPixmap normal = icon.pixmap(px, QIcon::Normal);
        if (normal.isNull())
            continue;
        out.addPixmap(normal, QIcon::Normal);
        out.addPixmap(icon.pixmap(px, QIcon::Active), QIcon::Active);
        QPixmap faded(normal.size());
        // Set before painting, so that the picture drawn at its logical size covers the whole
        // pixmap on a scaled screen.
        faded.setDevicePixelRatio(normal.devicePixelRatio());
        faded.fill(Qt::transparent);
        QPainter p(&faded);
        p.setOpacity(0.3);
        p.drawPixmap(0, 0, icon.pixmap(px, QIcon::Disabled));
        // Painting must end before the pixmap is handed to the icon.
        p.end();
        out.addPixmap(faded, QIcon::Disabled);
    }
    return out;
}

} // namespace tv::ui
