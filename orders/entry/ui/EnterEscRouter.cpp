#include "orders/entry/ui/EnterEscRouter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace tv::orders::ui {
namespace {

// A box of several lines, where Enter makes a new line: a text box or the
// browser view of the rich-text editor (its input goes to an inner widget).
bool inMultiLineEditor(const QWidget *w, const QWidget *window)
{
    for (; w && w != window; w = w->parentWidget())
        if (qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QTextEdit *>(w)
            || w->inherits("QWebEngineView"))
            return true;
    return false;
}

} // namespace

EnterEscRouter::EnterEscRouter(QWidget *window, QAbstractButton *defaultButton, QAbstractButton *cancelButton)
    : QObject(window), window_(window), default_(defaultButton), cancel_(cancelButton)
{
    // Key events reach whatever control has the focus, the browser view's
    // inner widgets included; the application sees them all first.
    qApp->installEventFilter(this);
}

EnterEscRouter::~EnterEscRouter()
{
    qApp->removeEventFilter(this);
}

void EnterEscRouter::keepEnter(QWidget *box)
{
    ownEnter_.append(box);
}

bool EnterEscRouter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w || !(w == window_ || window_->isAncestorOf(w)))
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const bool plain = !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
    if (!(enter && plain) && key->key() != Qt::Key_Escape)
        return false;
    if (enter && (inMultiLineEditor(w, window_) || ownEnter_.contains(w)))
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept(); // no shortcut takes the key away from the window
        return false;
    }
    QAbstractButton *target = nullptr;
    if (key->key() == Qt::Key_Escape)
        target = cancel_;
    else if (auto *focused = qobject_cast<QAbstractButton *>(w))
        target = focused;
    else
        target = default_;
    if (target && target->isEnabled())
        target->click();
    return true;
}

} // namespace tv::orders::ui
