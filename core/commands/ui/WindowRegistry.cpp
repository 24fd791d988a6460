/*
 * Keeps a table of windows by name and carries out requests to open them. An opener, when
 * registered, takes over the whole request; otherwise openWindow takes the shared instance or
 * builds a window, sets its properties and then shows it as asked. The table has no lock and holds
 * widgets, so it belongs to the GUI thread.
 */
#include "core/commands/ui/WindowRegistry.h"

#include "core/Globals.h"
#include "platform/ui/MdiChild.h"
#include "platform/ui/WindowHelpers.h"

#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QHash>
#include <QMdiArea>
#include <QMetaObject>
#include <QMetaProperty>
#include <QPointer>

namespace tv::core::commands::ui {
namespace {

struct Entry {
    WindowFactory factory;
    WindowOpener opener;
    // Turns null when the window is deleted, so the next shared request builds a new one.
    QPointer<QWidget> shared;
};

QHash<QString, Entry> &entries()
{
    static QHash<QString, Entry> e;
    return e;
}

// Closing a window hides it; this waits for that (or its deletion).
class CloseWatcher : public QObject {
public:
    CloseWatcher(QWidget *w, QEventLoop *loop) : loop_(loop) { w->installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Hide)
            loop_->quit();
        return false;
    }

private:
    QEventLoop *loop_;
};

bool setProperties(QWidget *w, const QList<WindowProperty> &properties)
{
    for (const WindowProperty &p : properties) {
        const QByteArray name = p.name.toUtf8();
        const int index = w->metaObject()->indexOfProperty(name.constData());
        // Properties written before a failing one keep their new values, which matters for a
        // shared window because it lives on.
        if (index < 0 || !w->metaObject()->property(index).write(w, p.value)) {
            qWarning("Window %s has no writable property %s", w->metaObject()->className(), name.constData());
            return false;
        }
    }
    return true;
}

} // namespace

void registerWindow(const QString &name, WindowFactory factory)
{
    entries()[name].factory = std::move(factory);
}

void registerWindowOpener(const QString &name, WindowOpener opener)
{
    entries()[name].opener = std::move(opener);
}

void unregisterWindow(const QString &name)
{
    entries().remove(name);
}

bool isWindowRegistered(const QString &name)
{
    const auto it = entries().constFind(name);
    return it != entries().cend() && (it->factory || it->opener);
}

QWidget *sharedWindow(const QString &name)
{
    const auto it = entries().constFind(name);
    return it == entries().cend() ? nullptr : it->shared.data();
}

void execModal(QWidget *window)
{
    if (auto *dialog = qobject_cast<QDialog *>(window)) {
        dialog->exec();
        return;
    }
    QPointer<QWidget> guard(window);
    QEventLoop loop;
    CloseWatcher watcher(window, &loop);
    // Covers a window deleted without a hide event reaching the watcher; the loop would otherwise
    // never end.
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    // The window may already have closed itself during show(). The quit() from that hide came
    // before exec() and has no effect on it, so entering the loop now would wait forever.
    if (guard && guard->isVisible())
        loop.exec();
    if (guard)
        guard->setWindowModality(Qt::NonModal);
}

bool openWindow(const WindowRequest &request, QWidget *owner, QMdiArea *mdi)
{
    auto it = entries().find(request.window);
    if (it == entries().end())
        return false;
    if (it->opener)
        return it->opener(request, owner, mdi);
    if (!it->factory)
        return false;

    std::optional<tv::ui::HourglassGuard> hourglass;
    if (request.hourglass)
        hourglass.emplace();

    QWidget *w = nullptr;
    const bool shared = request.instance == Instance::Shared;
    if (shared)
        w = it->shared.data();
    if (!w) {
        w = it->factory(owner);
        if (!w)
            return false;
        if (shared)
            it->shared = w;
    }
    const bool fresh = !shared;
    // Only a window built for this request is dropped; the shared one stays for later requests.
    auto dropFresh = [&] {
        if (fresh)
            w->deleteLater();
    };
    if (!setProperties(w, request.properties)) {
        dropFresh();
        return false;
    }

    if (request.showing == Showing::Unseen) {
        if (!request.call.isEmpty())
            QMetaObject::invokeMethod(w, request.call.toUtf8().constData(), Qt::DirectConnection);
        return true;
    }
    if (request.normalState)
        w->setWindowState(w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));

    if (request.showing == Showing::Modal) {
        // Ended before the modal loop starts, otherwise it would last until the user closes the
        // window.
        hourglass.reset();
        // The window can be deleted while the loop runs, so w must not be used afterwards without
        // this check.
        QPointer<QWidget> guard(w);
        execModal(w);
        // Cleared only once the window has closed, so the flag is not reset here while the window
        // may still read it.
        if (request.clearStoreFromOrder)
            globals().StoreFromOrder = false;
        if (fresh && guard)
            guard->deleteLater();
        return true;
    }

    // Modeless: a fresh window deletes itself when it is closed.
    if (fresh)
        w->setAttribute(Qt::WA_DeleteOnClose);
    // Dialogs are left out of the MDI area and shown as windows of their own.
    if (mdi && !qobject_cast<QDialog *>(w))
        tv::ui::addMdiChild(mdi, w);
    tv::ui::showInFront(w);
    return true;
}

} // namespace tv::core::commands::ui
