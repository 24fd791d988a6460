// MDI children whose frame goes with their content; windows brought to the front.
#include "platform/ui/MdiChild.h"

#include "platform/ui/WindowFit.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <utility>

namespace tv::ui {

namespace {

// Closes the frame once its content has closed or gone. The check runs after
// the close event: a content that refuses to close stays in its frame.
class FrameFollower : public QObject {
public:
    FrameFollower(QMdiSubWindow *frame, QWidget *content) : QObject(frame), frame_(frame), content_(content)
    {
        content->installEventFilter(this);
        connect(content, &QObject::destroyed, this, [this] { followLater(); });
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Close)
            followLater();
        return false;
    }

private:
    void followLater()
    {
        QMetaObject::invokeMethod(this, [this] { follow(); }, Qt::QueuedConnection);
    }
    void follow()
    {
        // A minimised frame hides its content itself: that content closed
        // only once it is gone (a content that refused stays).
        if (frame_ && frame_->isVisible() && (!content_ || (content_->isHidden() && !frame_->isMinimized())))
            frame_->close();
    }

    QPointer<QMdiSubWindow> frame_;
    QPointer<QWidget> content_;
};

// The frame of an MDI child given by its frame or its content.
QMdiSubWindow *frameOf(QWidget *window)
{
    if (auto *frame = qobject_cast<QMdiSubWindow *>(window))
        return frame;
    return mdiFrameOf(window);
}

void bringForward(QWidget *window)
{
    if (QMdiSubWindow *frame = frameOf(window)) {
        if (frame->isMinimized())
            frame->showNormal();
        frame->show();
        if (QMdiArea *area = frame->mdiArea()) {
            area->setActiveSubWindow(frame);
            if (QWidget *top = area->window()) {
                top->raise();
                top->activateWindow();
            }
        }
        frame->raise();
        if (QWidget *content = frame->widget(); content && !content->isAncestorOf(QApplication::focusWidget()))
            content->setFocus();
        return;
    }
    QWidget *top = window->window();
    if (top->isMinimized())
        top->showNormal();
    top->show();
    top->raise();
    top->activateWindow();
}

// Frames made smaller than they asked for, to fit the area's visible part,
// grow back toward that size as the area grows (the main window maximised).
class AreaGrowth : public QObject {
public:
    explicit AreaGrowth(QMdiArea *area) : QObject(area), area_(area)
    {
        setObjectName(QLatin1String(kName));
        area->viewport()->installEventFilter(this);
    }

    // The area's one (found by name: the class has no meta-object of its own).
    static AreaGrowth *of(QMdiArea *area)
    {
        if (QObject *g = area->findChild<QObject *>(QLatin1String(kName), Qt::FindDirectChildrenOnly))
            return static_cast<AreaGrowth *>(g);
        return new AreaGrowth(area);
    }

    void remember(QMdiSubWindow *frame, QSize wanted, std::function<void()> relayout)
    {
        // A closed frame's size goes with it: a frame made later at the same
        // address must not inherit it. Watched once, however often it asks.
        if (!watched_.contains(frame)) {
            watched_.insert(frame);
            connect(frame, &QObject::destroyed, this, [this, frame] {
                watched_.remove(frame);
                wanted_.remove(frame);
                relayouts_.remove(frame);
            });
        }
        const QSize before = wanted_.value(frame);
        wanted_.insert(frame, before.isValid() ? before.expandedTo(wanted) : wanted);
        if (relayout)
            relayouts_.insert(frame, std::move(relayout));
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Resize)
            grow();
        return false;
    }

private:
    void grow()
    {
        if (wanted_.isEmpty())
            return;
        // A window laid out again may resize the area (its scroll bars): that
        // round comes after this one, which works on copies meanwhile.
        if (growing_) {
            QTimer::singleShot(0, this, &AreaGrowth::grow);
            return;
        }
        growing_ = true;
        // Only the frames the area still holds: one being destroyed is gone
        // from its list before it is gone.
        // A relayout may destroy a frame the round has yet to reach.
        QList<QPointer<QMdiSubWindow>> frames;
        for (QMdiSubWindow *frame : area_->subWindowList())
            frames.append(frame);
        const QHash<QMdiSubWindow *, QSize> wanted = wanted_;
        const QHash<QMdiSubWindow *, std::function<void()>> relayouts = relayouts_;
        QHash<QMdiSubWindow *, QSize> still;
        const QSize room = area_->viewport()->size();
        for (QMdiSubWindow *frame : std::as_const(frames)) {
            if (!frame || !wanted.contains(frame))
                continue;
            const QSize asked = wanted.value(frame);
            if (!frame->isMaximized() && !frame->isMinimized() && frame->isVisible()) {
                if (const auto relayout = relayouts.value(frame)) {
                    relayout(); // the window lays itself out for the room there is now
                    if (frame->width() < asked.width() || frame->height() < asked.height())
                        still.insert(frame, asked);
                    continue;
                }
                const QSize size = asked.boundedTo(room).expandedTo(frame->size());
                if (size != frame->size()) {
                    frame->resize(size);
                    frame->move(std::max(0, std::min(frame->x(), room.width() - size.width())),
                                std::max(0, std::min(frame->y(), room.height() - size.height())));
                }
                if (size == asked)
                    continue; // grown as asked: done
            }
            still.insert(frame, asked);
        }
        // What the relayouts asked for meanwhile counts too; a frame destroyed
        // meanwhile has left wanted_ and stays out.
        for (auto it = still.begin(); it != still.end();) {
            if (!wanted_.contains(it.key())) {
                it = still.erase(it);
                continue;
            }
            it.value() = it.value().expandedTo(wanted_.value(it.key()));
            ++it;
        }
        wanted_ = still;
        for (auto it = relayouts_.begin(); it != relayouts_.end();)
            it = wanted_.contains(it.key()) ? std::next(it) : relayouts_.erase(it);
        growing_ = false;
    }

    static constexpr const char *kName = "tvAreaGrowth";
    QMdiArea *area_;
    QHash<QMdiSubWindow *, QSize> wanted_;
    QHash<QMdiSubWindow *, std::function<void()>> relayouts_;
    QSet<QMdiSubWindow *> watched_; // frames whose destruction drops their entries
    bool growing_ = false;
};

// A main window in its normal size grows, as far as its screen has room, so
// that its area holds `least` without scrolling: a child that cannot be made
// smaller opens whole, its title bar's buttons in sight.
void growAreaFor(QMdiArea *area, QSize least)
{
    QWidget *main = area->window();
    if (!main || main == area || main->isMaximized() || main->isFullScreen() || main->isMinimized())
        return;
    // The area's room without scroll bars (those of a child too large for it).
    const QSize room = area->contentsRect().size();
    const QSize lack(std::max(0, least.width() - room.width()), std::max(0, least.height() - room.height()));
    if (lack.width() == 0 && lack.height() == 0)
        return;
    const QSize size = (main->size() + lack).boundedTo(screenRoom(main)).expandedTo(main->size());
    if (size == main->size())
        return;
    const QScreen *screen = main->screen() ? main->screen() : QGuiApplication::primaryScreen();
    const QRect outer = main->frameGeometry();
    const QSize outerSize = size + (outer.size() - main->size());
    main->resize(size);
    if (!screen)
        return;
    // Moved back onto the screen where it grew past its edge.
    const QRect avail = screen->availableGeometry();
    main->move(std::max(avail.left(), std::min(outer.left(), avail.right() + 1 - outerSize.width())),
               std::max(avail.top(), std::min(outer.top(), avail.bottom() + 1 - outerSize.height())));
}

} // namespace

void growWithArea(QMdiSubWindow *frame, QSize wanted, std::function<void()> relayout)
{
    if (QMdiArea *area = frame ? frame->mdiArea() : nullptr)
        AreaGrowth::of(area)->remember(frame, wanted, std::move(relayout));
}

QMdiSubWindow *mdiFrameOf(const QWidget *content)
{
    return content ? qobject_cast<QMdiSubWindow *>(content->parentWidget()) : nullptr;
}

QMdiSubWindow *addMdiChild(QMdiArea *area, QWidget *content, Qt::WindowFlags flags)
{
    if (QMdiSubWindow *frame = mdiFrameOf(content); frame && frame->mdiArea() == area)
        return frame;
    QMdiSubWindow *frame = area->addSubWindow(content, flags);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    // The area gives a new child the size it asks for only as far as its
    // visible part reaches; the rest comes as the area grows.
    const QSize wanted = frame->sizeHint().expandedTo(frame->minimumSizeHint());
    if (frame->width() < wanted.width() || frame->height() < wanted.height())
        growWithArea(frame, wanted.expandedTo(frame->size()));
    new FrameFollower(frame, content);
    return frame;
}

void showInFront(QWidget *window)
{
    if (!window)
        return;
    if (QMdiSubWindow *frame = frameOf(window)) {
        frame->show();
        // A child opens within the area's visible part: smaller where its
        // layout lets it, and moved in; the area places a child wider than
        // itself with its left part outside, so its title bar and left edge
        // come first.
        if (QMdiArea *area = frame->mdiArea()) {
            const QSize room = area->viewport()->size();
            // Never below what the content needs: such a child scrolls the area.
            QSize least = frame->minimumSizeHint();
            if (const QWidget *content = frame->widget())
                least = least.expandedTo(content->minimumSize() + (frame->size() - content->size()));
            growAreaFor(area, least);
            if (frame->width() > room.width() || frame->height() > room.height()) {
                growWithArea(frame, frame->size());
                frame->resize(frame->size().boundedTo(room).expandedTo(least));
            }
            frame->move(std::min(frame->x(), room.width() - frame->width()),
                        std::min(frame->y(), room.height() - frame->height()));
        }
        if (frame->x() < 0 || frame->y() < 0)
            frame->move(std::max(0, frame->x()), std::max(0, frame->y()));
    }
    bringForward(window);
    QPointer<QWidget> guard(window);
    QTimer::singleShot(0, window, [guard] {
        if (guard && guard->isVisible())
            bringForward(guard);
    });
}

} // namespace tv::ui
