// MDI children whose frame goes with their content; windows brought to the front.
#include "platform/ui/MdiChild.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

#include <algorithm>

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
        if (frame_ && frame_->isVisible() && (!content_ || content_->isHidden()))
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
    explicit AreaGrowth(QMdiArea *area) : QObject(area), area_(area) { area->viewport()->installEventFilter(this); }

    static AreaGrowth *of(QMdiArea *area)
    {
        if (auto *g = area->findChild<AreaGrowth *>(QString(), Qt::FindDirectChildrenOnly))
            return g;
        return new AreaGrowth(area);
    }

    void remember(QMdiSubWindow *frame, QSize wanted)
    {
        const QSize before = wanted_.value(frame);
        wanted_.insert(frame, before.isValid() ? before.expandedTo(wanted) : wanted);
        connect(frame, &QObject::destroyed, this, [this, frame] { wanted_.remove(frame); }, Qt::UniqueConnection);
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
        const QSize room = area_->viewport()->size();
        for (auto it = wanted_.begin(); it != wanted_.end();) {
            QMdiSubWindow *frame = it.key();
            if (frame->isMaximized() || frame->isMinimized() || !frame->isVisible()) {
                ++it;
                continue;
            }
            const QSize size = it.value().boundedTo(room).expandedTo(frame->size());
            if (size != frame->size()) {
                frame->resize(size);
                frame->move(std::max(0, std::min(frame->x(), room.width() - size.width())),
                            std::max(0, std::min(frame->y(), room.height() - size.height())));
            }
            it = size == it.value() ? wanted_.erase(it) : std::next(it);
        }
    }

    QMdiArea *area_;
    QHash<QMdiSubWindow *, QSize> wanted_;
};

} // namespace

void growWithArea(QMdiSubWindow *frame, QSize wanted)
{
    if (QMdiArea *area = frame ? frame->mdiArea() : nullptr)
        AreaGrowth::of(area)->remember(frame, wanted);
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
