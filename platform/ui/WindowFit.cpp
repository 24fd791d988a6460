// Windows bounded by the screen's room, scrolling where they must.
#include "platform/ui/WindowFit.h"

#include "platform/ui/MdiChild.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace tv::ui {

namespace {

// A title bar and the frame around a window, before the window system tells.
constexpr int kTitleBar = 32;
constexpr int kFrame = 4;

// Set by scrolledContent() and looked up by designScroll(); the two must use the same name.
const char *const kScrollName = "designScroll";

// A scroll area that asks for the height of its whole content.
class ColumnScroll : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    // QScrollArea limits its own hint, so a tall column would ask for too little; the content's
    // hint plus the frame above and below replaces the height.
    QSize sizeHint() const override
    {
        QSize s = QScrollArea::sizeHint();
        if (widget())
            s.setHeight(widget()->sizeHint().height() + 2 * frameWidth());
        return s;
    }
};

// Gives nullptr for a window not prepared by scrolledContent(). Only direct children count, so a
// scroll area deeper inside is not taken for the window's own.
QScrollArea *designScroll(const QWidget *window)
{
    return window->findChild<QScrollArea *>(QLatin1String(kScrollName), Qt::FindDirectChildrenOnly);
}

// The smallest font a caption is made to fit with.
constexpr double kSmallestPoints = 7.0;

// Searches nested layouts too. Items that hold no layout pass a null one down, which ends the
// recursion with false.
bool inLayout(QLayout *layout, const QWidget *w)
{
    for (int i = 0; layout && i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget() == w || inLayout(item->layout(), w))
            return true;
    }
    return false;
}

// The text as drawn: "&" marks the mnemonic, "&&" is one "&".
QString shownText(const QString &text, bool mnemonic)
{
    if (!mnemonic)
        return text;
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Skips the mark and takes the character after it unseen, so "&Save && close" becomes
        // "Save & close"; a lone "&" at the end is kept.
        if (text.at(i) == u'&' && i + 1 < text.size())
            ++i;
        out += text.at(i);
    }
    return out;
}

int widestLine(const QFontMetrics &fm, const QString &text)
{
    int widest = 0;
    for (const QString &line : text.split(u'\n'))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

// The room a caption's text has: its width less what the style takes, cut
// where a sibling laid over it begins. -1 when `w` is no caption to fit.
int captionRoom(const QWidget *w)
{
    int room = -1;
    if (auto *l = qobject_cast<const QLabel *>(w)) {
        if (l->text().isEmpty() || !l->pixmap().isNull() || l->wordWrap())
            return -1;
        room = l->contentsRect().width() - 2 * l->margin();
    } else if (auto *b = qobject_cast<const QAbstractButton *>(w)) {
        if (b->text().isEmpty())
            return -1;
        const QStyle *st = b->style();
        room = b->width() - (b->icon().isNull() ? 0 : b->iconSize().width() + 4);
        if (qobject_cast<const QCheckBox *>(b))
            room -= st->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, b)
                    + st->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, b);
        else if (qobject_cast<const QRadioButton *>(b))
            room -= st->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, b)
                    + st->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, b);
        else if (qobject_cast<const QPushButton *>(b))
            room -= st->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b)
                    + 2 * st->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
        else
            return -1;
    } else {
        return -1;
    }
    // A control laid over the caption's right part leaves it the part before.
    if (const QWidget *parent = w->parentWidget()) {
        const QObjectList &siblings = parent->children();
        // Later children are drawn above earlier ones, so only those after the caption can cover
        // it. A caption at x 10 under a sibling at x 70 keeps 60 pixels, less its own margins.
        for (qsizetype i = siblings.indexOf(const_cast<QWidget *>(w)) + 1; i < siblings.size(); ++i) {
            auto *s = qobject_cast<const QWidget *>(siblings.at(i));
            if (s && !s->isHidden() && !s->isWindow() && s->geometry().intersects(w->geometry())
                && s->x() > w->x())
                room = std::min(room, s->x() - w->x() - (w->width() - w->contentsRect().width()));
        }
    }
    return room;
}

QString captionText(const QWidget *w)
{
    if (auto *l = qobject_cast<const QLabel *>(w))
        return shownText(l->text(), l->buddy() != nullptr);
    // The cast relies on captionRoom() having accepted the widget first, which leaves only labels
    // and buttons. A label treats "&" as a mark only when it has a buddy.
    return shownText(static_cast<const QAbstractButton *>(w)->text(), true);
}

} // namespace

QSize screenRoom(const QWidget *window)
{
    // The parent decides the screen, since a window not yet shown may not be on its final one.
    const QWidget *anchor = window->parentWidget() ? window->parentWidget() : window;
    const QScreen *screen = anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
    // Without a screen the room is the largest size a widget can have, so nothing gets cut.
    if (!screen)
        return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    const QSize available = screen->availableGeometry().size();
    return {available.width() - kFrame, available.height() - kTitleBar - kFrame};
}

// Works only for the direct content of an MDI frame that sits in an area; other widgets get the
// screen's room.
QSize mdiRoom(const QWidget *content)
{
    const auto *frame = qobject_cast<const QMdiSubWindow *>(content->parentWidget());
    const QMdiArea *area = frame ? frame->mdiArea() : nullptr;
    if (!area)
        return screenRoom(content);
    // The frame's title bar and borders around its content.
    const QSize decoration = frame->size() - content->size();
    // The measured difference can be too small before the frame is laid out, so the style's own
    // measures serve as the lower bound.
    const int title = std::max(decoration.height(), frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, frame));
    const int border = std::max(decoration.width(), 2 * frame->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, frame));
    return area->viewport()->size() - QSize(border, title);
}

void resizeWithinScreen(QWidget *window, QSize size)
{
    window->resize(size.boundedTo(screenRoom(window)));
}

// Callers put their controls into the returned widget and then call setDesignSize(). The window
// must not have a layout yet. The content keeps its own size because the scroll area does not
// resize it, and it is deleted together with the window.
QWidget *scrolledContent(QWidget *window)
{
    auto *lay = new QVBoxLayout(window);
    lay->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(window);
    scroll->setObjectName(QLatin1String(kScrollName));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(false);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("content"));
    scroll->setWidget(content);
    lay->addWidget(scroll);
    return content;
}

// Fixes the content at `size`, then fits the window around it: exactly that size where there is
// room, otherwise the room itself with scroll bars. It can be called again, and does nothing for a
// window without the scroll area of scrolledContent().
void setDesignSize(QWidget *window, QSize size)
{
    QScrollArea *scroll = designScroll(window);
    if (!scroll)
        return;
    scroll->widget()->setFixedSize(size);
    auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget());
    const QSize room = frame ? mdiRoom(window) : screenRoom(window);
    // Taken before the window is resized below; afterwards the difference would no longer be the
    // frame's title bar and borders.
    const QSize decoration = frame ? frame->size() - window->size() : QSize();
    if (size.width() <= room.width() && size.height() <= room.height()) {
        window->setFixedSize(size);
        if (frame)
            frame->resize(size + decoration);
        return;
    }
    // Too large: the room there is, with space for the scroll bars (one bar
    // may leave too little room for the other way).
    const int bar = window->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll);
    // For a design of 790 x 700 in a room of 800 x 600 with 16-pixel bars, the height needs a
    // vertical bar; then 790 + 16 exceeds 800, so a horizontal one is needed too.
    bool across = size.width() > room.width(), down = size.height() > room.height();
    for (int pass = 0; pass < 2; ++pass) {
        across = across || (down && size.width() + bar > room.width());
        down = down || (across && size.height() + bar > room.height());
    }
    const QSize withBars(size.width() + (down ? bar : 0), size.height() + (across ? bar : 0));
    // An earlier call may have fixed the window's size, so the minimum is released first. The
    // maximum stops the user from pulling the window past its content: in the example it is 806 x
    // 716, while the window opens at 800 x 600.
    window->setMinimumSize(0, 0);
    window->setMaximumSize(withBars);
    window->resize(withBars.boundedTo(room));
    if (frame) {
        frame->resize(window->size() + decoration);
        // The callback runs this function again with the same design size, so the room is measured
        // anew and the window can return to its full size.
        growWithArea(frame, size + decoration, [window, size] { setDesignSize(window, size); });
    }
}

// Only widens, up to the screen's room; views other than a QTableView are left alone.
void widenForColumns(QWidget *window, const QAbstractItemView *view)
{
    auto *table = qobject_cast<const QTableView *>(view);
    if (!table)
        return;
    const int room = screenRoom(window).width();
    // The window's layout may give the view only a share of what it gains.
    for (int pass = 0; pass < 8; ++pass) {
        if (window->layout())
            window->layout()->activate(); // the view's width at the window's size
        // The columns against the view's inside, less a vertical scroll bar
        // that a longer list shows.
        int needed = table->horizontalHeader()->length();
        if (!table->verticalScrollBar()->isVisible())
            needed += table->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        // With a window of 600, a viewport of 400 and 516 needed, 716 is wanted. If the view gets
        // half of the 116 gained, the next pass finds 58 still missing and wants 774.
        const int wanted = std::min(window->width() + needed - table->viewport()->width(), room);
        if (wanted <= window->width())
            return;
        window->resize(wanted, window->height());
    }
}

// Adds the height the content lacks in its viewport, up to the screen's room, and never makes the
// window lower. The column should be laid out already, because the viewport's present height is
// what counts.
void growForColumn(QWidget *window, const QScrollArea *column)
{
    if (!column->widget())
        return;
    const int missing = column->widget()->sizeHint().height() - column->viewport()->height();
    const int wanted = std::min(window->height() + missing, screenRoom(window).height());
    if (missing > 0 && wanted > window->height())
        window->resize(window->width(), wanted);
}

QScrollArea *columnScroll(QWidget *column, QWidget *parent)
{
    auto *scroll = new ColumnScroll(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(column);
    // With the horizontal bar switched off, anything wider than the viewport could not be reached,
    // so the minimum keeps room for the column and a vertical bar.
    scroll->setMinimumWidth(column->minimumSizeHint().width()
                            + scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    return scroll;
}

// Shrinks the font of captions placed by hand until their text fits. Widgets in a layout are
// skipped, as the layout sets their size. Sizes must be final before the call, since the room is
// read from the present geometry.
void fitCaptions(QWidget *root)
{
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (inLayout(w->parentWidget()->layout(), w))
            continue;
        const int room = captionRoom(w);
        if (room < 0)
            continue;
        const QString text = captionText(w);
        QFont font = w->font();
        // Goes down in half points: a 9-point text too wide at 8 but fitting at 7.5 stops there.
        // At 7 points it stops even if the text is still too wide. A font set in pixels reports a
        // point size of -1 and stays as it is.
        while (widestLine(QFontMetrics(font), text) > room && font.pointSizeF() - 0.5 >= kSmallestPoints)
            font.setPointSizeF(font.pointSizeF() - 0.5);
        // Set only on a change, because a widget with its own font size no longer follows its
        // parent's.
        if (font != w->font())
            w->setFont(font);
    }
}

} // namespace tv::ui
