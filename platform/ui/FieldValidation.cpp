// Validate-on-leave over an application event filter.
#include "platform/ui/FieldValidation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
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
}

FieldValidation::~FieldValidation()
{
    live().removeOne(this);
    qApp->removeEventFilter(this);
}

void FieldValidation::setSettle(Check settle) { settle_ = std::move(settle); }

// The registered field that holds the window's focus, active or not.
QWidget *FieldValidation::remembered() const
{
    if (QWidget *now = currentField())
        return now;
    if (!window_)
        return nullptr;
    for (QWidget *w = window_->focusWidget(); w && w != window_; w = w->parentWidget())
        if (checks_.contains(w))
            return w->isEnabled() && w->isVisible() ? w : nullptr;
    return nullptr;
}

bool FieldValidation::settle()
{
    if (running_ || !window_ || !window_->isVisible())
        return true;
    if (QWidget *field = remembered(); field && !runCheck(field))
        return false;
    return !settle_ || settle_();
}

bool FieldValidation::settleAll()
{
    const QList<FieldValidation *> all = live();
    for (FieldValidation *v : all) {
        if (!live().contains(v))
            continue; // gone with a window an earlier save closed
        const QPointer<QWidget> window = v->window_;
        if (v->settle())
            continue;
        if (window) {
            window->window()->activateWindow();
            if (auto *sub = window->parentWidget(); sub && sub->inherits("QMdiSubWindow"))
                sub->setFocus();
        }
        return false;
    }
    return true;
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
