// Validate-on-leave over an application event filter.
#include "platform/ui/FieldValidation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QWindow>
#include <QWidget>

namespace tv::ui {

namespace {

// The widget that takes the focus when `w` is pressed: `w` or the nearest
// ancestor that accepts click focus; nullptr when nothing would take it.
QWidget *clickFocusTarget(QWidget *w)
{
    for (; w && !w->isWindow(); w = w->parentWidget()) {
        QWidget *proxy = w->focusProxy() ? w->focusProxy() : w;
        if (proxy->isEnabled() && (proxy->focusPolicy() & Qt::ClickFocus))
            return w;
    }
    return nullptr;
}

bool within(const QWidget *w, const QWidget *ancestor)
{
    for (; w; w = w->parentWidget())
        if (w == ancestor)
            return true;
    return false;
}

// `w`'s frame in the main window's area, or its own window, is minimised.
bool minimised(const QWidget *w)
{
    for (; w; w = w->parentWidget())
        if (w->isMinimized() || (w->isWindow() && w->windowState() & Qt::WindowMinimized))
            return true;
    return false;
}

QList<FieldValidation *> &live()
{
    static QList<FieldValidation *> all;
    return all;
}

} // namespace

FieldValidation::FieldValidation(QWidget *window) : QObject(window), window_(window)
{
    qApp->installEventFilter(this);
    live().append(this);
    // The caret's field, kept while the focus is in another window or the
    // window is minimised (its frame hides it, and the focus goes elsewhere:
    // on through the window's boxes first, which is not the user's move).
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (window_ && now && within(now, window_) && !minimised(window_)) {
            lastField_ = fieldOf(now);
            lastFocus_ = now;
        }
    });
}

FieldValidation::~FieldValidation()
{
    live().removeOne(this);
    qApp->removeEventFilter(this);
}

void FieldValidation::setSettle(Check settle) { settle_ = std::move(settle); }

void FieldValidation::setLetGo(std::function<void()> letGo) { letGo_ = std::move(letGo); }

// The registered field `w` is in, or nullptr.
QWidget *FieldValidation::fieldOf(QWidget *w) const
{
    for (; w && w != window_; w = w->parentWidget())
        if (checks_.contains(w))
            return w;
    return nullptr;
}

// The registered field that holds the window's caret, active or not, shown
// or minimised.
QWidget *FieldValidation::remembered() const
{
    if (QWidget *now = currentField())
        return now;
    if (!window_ || !lastField_ || !checks_.contains(lastField_))
        return nullptr;
    return lastField_->isEnabled() && lastField_->isVisibleTo(window_) ? lastField_.data() : nullptr;
}

bool FieldValidation::windowOpen() const
{
    if (!window_)
        return false;
    if (window_->isVisible())
        return true;
    // Minimised in the main window's area: the frame hides its content and
    // nothing else between them is hidden.
    for (QWidget *w = window_; w; w = w->parentWidget()) {
        if (auto *frame = qobject_cast<QMdiSubWindow *>(w))
            return frame->isVisible() && frame->isMinimized();
        if (w->isHidden() && !qobject_cast<QMdiSubWindow *>(w->parentWidget()))
            return false;
    }
    return false;
}

bool FieldValidation::settle()
{
    if (running_ || !windowOpen())
        return true;
    if (settle_)
        return settle_();
    QWidget *field = remembered();
    return !field || runCheck(field);
}

// settle() of `v` with its window in sight: restored, in front, active,
// the caret in the box the user left it in (put there, not moved on from
// another box, so no box is left). After a settle that let the user go the
// window goes back as it was, when it stays open; a window that keeps the
// user in stays as it is now.
bool FieldValidation::settleInFront(FieldValidation *v)
{
    const QPointer<QWidget> window = v->window_;
    if (!window || !v->windowOpen())
        return v->settle();
    QWidget *top = window->window();
    const QPointer<QMdiSubWindow> frame = qobject_cast<QMdiSubWindow *>(window->parentWidget());
    const QPointer<QMdiArea> area = frame ? frame->mdiArea() : nullptr;
    const QPointer<QMdiSubWindow> wasActive = area ? area->activeSubWindow() : nullptr;
    const QPointer<QWidget> shown = frame ? static_cast<QWidget *>(frame) : top;
    const bool wasMinimised = shown->isMinimized();
    const QPointer<QWidget> caret = v->lastFocus_;
    const QPointer<QWidget> wasActiveWindow = QApplication::activeWindow();

    if (wasMinimised)
        shown->showNormal();
    top->activateWindow();
    if (area && area->activeSubWindow() != frame)
        area->setActiveSubWindow(frame);
    // The caret may be in a tool window of the window's own (shown again as
    // the window is restored): that one is the active window then.
    QWidget *caretWindow = caret ? caret->window() : nullptr;
    const bool ownWindow = caretWindow && caretWindow != top && caret->isVisible();
    if (ownWindow) {
        caretWindow->raise();
        caretWindow->activateWindow();
    }
    if (caret && caret->isEnabled() && caret->isVisible() && QApplication::focusWidget() != caret)
        caret->setFocus(Qt::OtherFocusReason);

    if (!v->settle())
        return false;
    if (!window || !live().contains(v) || !v->windowOpen() || !shown)
        return true;
    if (area && wasActive && wasActive != frame)
        area->setActiveSubWindow(wasActive);
    if (ownWindow && wasActiveWindow && wasActiveWindow != caretWindow && wasActiveWindow->isVisible())
        wasActiveWindow->activateWindow();
    if (wasMinimised)
        shown->showMinimized();
    return true;
}

bool FieldValidation::settleAll()
{
    const QList<FieldValidation *> all = live();
    for (FieldValidation *v : all) {
        // One gone with a window an earlier save closed is passed over.
        if (live().contains(v) && !settleInFront(v))
            return false;
    }
    return true;
}

bool FieldValidation::settleWindow(const QWidget *window)
{
    const QList<FieldValidation *> all = live();
    for (FieldValidation *v : all)
        if (window && v->window_ == window && live().contains(v) && !settleInFront(v))
            return false;
    return true;
}

void FieldValidation::letGoAll()
{
    const QList<FieldValidation *> all = live();
    for (FieldValidation *v : all)
        if (live().contains(v) && v->letGo_ && v->windowOpen())
            v->letGo_();
}

void FieldValidation::setValidator(QWidget *field, Check check)
{
    if (!checks_.contains(field))
        connect(field, &QObject::destroyed, this, [this, field] { checks_.remove(field); });
    checks_.insert(field, std::move(check));
}

void FieldValidation::removeValidator(QWidget *field) { checks_.remove(field); }

void FieldValidation::setCausesValidation(QWidget *widget, bool causes)
{
    if (causes) {
        noValidation_.remove(widget);
    } else {
        if (!noValidation_.contains(widget))
            connect(widget, &QObject::destroyed, this, [this, widget] { noValidation_.remove(widget); });
        noValidation_.insert(widget);
    }
}

void FieldValidation::setClosesWindow(QWidget *button)
{
    if (!closers_.contains(button))
        connect(button, &QObject::destroyed, this, [this, button] { closers_.remove(button); });
    closers_.insert(button);
}

QWidget *FieldValidation::currentField() const
{
    for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (checks_.contains(w))
            return w;
        if (w == window_)
            break;
    }
    return nullptr;
}

bool FieldValidation::validateCurrent()
{
    QWidget *field = currentField();
    return !field || runCheck(field);
}

bool FieldValidation::runCheck(QWidget *field)
{
    if (running_)
        return true;
    running_ = true;
    const Check check = checks_.value(field); // the check may replace itself
    const bool ok = !check || check();
    running_ = false;
    return ok;
}

// True when the move of the focus to `target` must be stopped.
bool FieldValidation::leaving(QWidget *target)
{
    QWidget *field = currentField();
    if (!field || !target || within(target, field))
        return false;
    for (QWidget *w = target; w && w != window_; w = w->parentWidget())
        if (noValidation_.contains(w))
            return false;
    return !runCheck(field);
}

// True when the press on the native window is consumed.
bool FieldValidation::pressOnWindow(QMouseEvent *press)
{
    QWidget *target = window_->window()->childAt(press->position().toPoint());
    if (!target || !within(target, window_))
        return false;
    QPointer<QWidget> focusTarget = clickFocusTarget(target);
    if (leaving(focusTarget))
        return true;
    // A message box of the check took the release: the button would stay
    // down without acting. A closing button acts now; others keep the press.
    auto *closer = qobject_cast<QAbstractButton *>(focusTarget.data());
    if (!closer || !closers_.contains(closer) || (QGuiApplication::mouseButtons() & press->button()))
        return false;
    closer->click();
    return true;
}

bool FieldValidation::eventFilter(QObject *watched, QEvent *event)
{
    if (running_ || !window_)
        return false;
    const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    if (press && watched->isWindowType()) {
        // A press reaches the native window before the widget, and Qt moves
        // the focus before the widget sees it: check here.
        if (watched != window_->window()->windowHandle())
            return false;
        return pressOnWindow(static_cast<QMouseEvent *>(event));
    }
    if (!watched->isWidgetType())
        return false;
    auto *w = static_cast<QWidget *>(watched);
    if (!within(w, window_))
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return leaving(clickFocusTarget(w));
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        QWidget *field = currentField();
        if ((key != Qt::Key_Tab && key != Qt::Key_Backtab) || !field || !within(w, field))
            return false;
        const QPointer<QWidget> left = field;
        if (!runCheck(field))
            return true;
        // A save that ran on leaving never moves the focus: Tab goes on from
        // the field that was left.
        if (left && left->isEnabled() && left->isVisible() && !within(QApplication::focusWidget(), left))
            left->setFocus(Qt::OtherFocusReason);
        return false;
    }
    case QEvent::Shortcut:
        return leaving(w);
    default:
        return false;
    }
}

} // namespace tv::ui
