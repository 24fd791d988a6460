#include "platform/ui/ModalReturn.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace tv::ui {
namespace {

class ModalWatch : public QObject {
public:
    explicit ModalWatch(QObject *parent) : QObject(parent)
    {
        qApp->installEventFilter(this);
        connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *now) {
            // The window system left no window active after the dialog, or
            // the closed dialog's own.
            const QPointer<QWidget> back = std::exchange(returnTo_, nullptr);
            if ((!now || !now->isVisible()) && back && back->isVisible() && !QApplication::activeModalWidget())
                back->activateWindow();
        });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        const QEvent::Type type = e->type();
        if (type == QEvent::KeyPress || type == QEvent::MouseButtonPress) {
            returnTo_ = nullptr; // the user acts before any change of focus
            return false;
        }
        if (type != QEvent::Show && type != QEvent::Hide)
            return false;
        auto *w = qobject_cast<QWidget *>(watched);
        if (!w || !w->isWindow() || !w->isModal())
            return false;
        if (type == QEvent::Show) {
            if (QWidget *active = QApplication::activeWindow(); active && active != w && !behind_.contains(w)) {
                behind_.insert(w, active);
                // Once per dialog, however often it is shown again.
                connect(w, &QObject::destroyed, this, &ModalWatch::forget, Qt::UniqueConnection);
            }
            return false;
        }
        returnTo_ = behind_.take(w);
        const QWindow *focus = QGuiApplication::focusWindow();
        // A box that closes by itself (a help balloon the pointer left) while
        // the user works in another program: that program keeps the focus.
        if (!focus && QGuiApplication::applicationState() != Qt::ApplicationActive)
            returnTo_ = nullptr;
        if (returnTo_ && (!focus || focus == w->windowHandle())) {
            returnTo_->activateWindow();
            returnTo_ = nullptr;
        }
        return false;
    }

private:
    void forget(QObject *dialog) { behind_.remove(dialog); }

    QHash<QObject *, QPointer<QWidget>> behind_;
    QPointer<QWidget> returnTo_;
};

} // namespace

void returnToWindowAfterModals()
{
    static QPointer<ModalWatch> watch;
    if (!watch)
        watch = new ModalWatch(qApp);
}

} // namespace tv::ui
