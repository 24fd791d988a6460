// Window checks: plain-text labels, texts that fit, controls within reach.
#include "tests/support/WindowChecks.h"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>
#include <utility>

namespace tv::test {

namespace {

// Rounding of fonts and frames: a pixel either way is no cut.
constexpr int kSlack = 1;

// Line breaks and runs of blanks become single blanks, which keeps a report on one line. A text of
// 41 characters is shown as its first 40 and "…".
QString shortText(const QString &text)
{
    QString t = text.simplified();
    return t.size() > 40 ? t.left(40) + QStringLiteral("…") : t;
}

// Keeps the part after the last "::", so "tv::ui::LoginWindow" is reported as "LoginWindow".
QString className(const QWidget *w)
{
    return QString::fromLatin1(w->metaObject()->className()).section(QStringLiteral("::"), -1);
}

// The text as drawn: "&" marks the mnemonic, "&&" is one "&".
QString withoutMnemonic(const QString &text)
{
    // The match takes the character after "&" along with it, so "&File" gives "File" and "A && B"
    // gives "A & B": the second "&" is already used up and starts no match of its own.
    static const QRegularExpression mark(QStringLiteral("&(.)"));
    return QString(text).replace(mark, QStringLiteral("\\1"));
}

// Measures line by line, because a text with line breaks is as wide as its longest line and not as
// the sum of them.
int widestLine(const QFontMetrics &fm, const QString &text)
{
    int widest = 0;
    for (const QString &line : text.split(u'\n'))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

QString cut(const QWidget *w, const QString &text, int needed, int room)
{
    // The values go in with a single arg() call, so a "%2" within the checked text is not taken
    // for a place to fill.
    return QStringLiteral("%1: '%2' needs %3 px, has %4").arg(widgetPath(w), shortText(text), QString::number(needed), QString::number(room));
}

// A sibling stacked above `w` whose rectangle covers `rect` (in the parent's
// coordinates): a control, a label with text or a frame that draws.
const QWidget *coveringSibling(const QWidget *w, const QRect &rect)
{
    const QWidget *parent = w->parentWidget();
    if (!parent)
        return nullptr;
    const QObjectList &siblings = parent->children();
    // Qt keeps a parent's children in stacking order, the topmost last, so only those after `w`
    // can lie over it. The cast is there for indexOf(), which wants a non-const pointer; nothing
    // is changed.
    for (qsizetype i = siblings.indexOf(const_cast<QWidget *>(w)) + 1; i < siblings.size(); ++i) {
        auto *s = qobject_cast<const QWidget *>(siblings.at(i));
        if (!s || !s->isVisible() || s->isWindow() || !s->geometry().intersects(rect))
            continue;
        // A label with neither text nor picture hides nothing worth reporting.
        if (auto *l = qobject_cast<const QLabel *>(s); l && l->text().isEmpty() && l->pixmap().isNull())
            continue;
        // A bare frame without a frame shape draws nothing. Labels and scroll areas are QFrames
        // too, but they show content even with no frame, so they are kept as possible covers.
        if (auto *f = qobject_cast<const QFrame *>(s); f && !qobject_cast<const QLabel *>(s)
                                                         && !qobject_cast<const QAbstractScrollArea *>(s)
                                                         && f->frameShape() == QFrame::NoFrame)
            continue;
        // Other widgets, such as a plain QWidget used as a container, are not counted as covers.
        if (!qobject_cast<const QFrame *>(s) && !qobject_cast<const QAbstractButton *>(s)
            && !qobject_cast<const QLineEdit *>(s) && !qobject_cast<const QComboBox *>(s)
            && !qobject_cast<const QAbstractSpinBox *>(s) && !qobject_cast<const QGroupBox *>(s))
            continue;
        // The first cover found from the bottom up, which need not be the topmost one.
        return s;
    }
    return nullptr;
}

// Compares the size the text needs by its font with the room inside the label. Reports at most one
// cut, the width before the height, and then separately whether a sibling lies over the drawn
// text.
void checkLabel(const QLabel *l, QStringList &out)
{
    if (l->text().isEmpty() || !l->pixmap().isNull() || l->textFormat() == Qt::RichText)
        return;
    // Placed wholly outside its parent's area: never seen, so never cut.
    if (l->parentWidget() && !l->parentWidget()->rect().intersects(l->geometry()))
        return;
    // QLabel treats "&" as a mnemonic mark only when it has a buddy; otherwise the sign is drawn
    // and takes up width.
    const QString text = l->buddy() ? withoutMnemonic(l->text()) : l->text();
    const QFontMetrics fm(l->font());
    QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    int indent = l->indent();
    // A negative indent leaves the choice to QLabel, which for a label with a frame uses half the
    // width of an "x".
    if (indent < 0 && l->frameWidth() > 0)
        indent = fm.horizontalAdvance(u'x') / 2;
    if (indent > 0)
        room.setWidth(room.width() - indent);
    // Wrapped text adapts to the width, so only the height can be short. This branch returns
    // before the test for covering siblings.
    if (l->wordWrap()) {
        const int needed = l->heightForWidth(l->width());
        if (needed > l->height() + kSlack)
            out << cut(l, text, needed, l->height()) + QStringLiteral(" (height)");
        return;
    }
    const int width = widestLine(fm, text);
    // The leading lies between lines, so the last line does not need it: two lines with a spacing
    // of 16 and a leading of 1 need 2 * 16 - 1 = 31 px.
    const int height = int(text.count(u'\n') + 1) * fm.lineSpacing() - fm.leading();
    if (width > room.width() + kSlack)
        out << cut(l, text, width, room.width());
    else if (height > room.height() + fm.descent())
        out << cut(l, text, height, room.height()) + QStringLiteral(" (height)");
    // The text as it stands in the label, in the parent's coordinates.
    const QRect drawn = QStyle::alignedRect(l->layoutDirection(), QStyle::visualAlignment(l->layoutDirection(), l->alignment()),
                                            QSize(std::min(width, room.width()), std::min(height, room.height())), room)
                            .translated(l->pos());
    if (const QWidget *s = coveringSibling(l, drawn))
        out << QStringLiteral("%1: '%2' covered by %3").arg(widgetPath(l), shortText(text), widgetPath(s));
}

// Adds up what the style puts beside the text. A push button with 50 px of text, a 16 px icon, a
// margin of 4 and a frame of 1 needs 50 + (16 + 4) + 4 + 2 = 76 px; with kSlack, a width of 75
// passes and 74 is reported.
void checkButton(const QAbstractButton *b, QStringList &out)
{
    if (b->text().isEmpty())
        return;
    // In this style the button shows its icon alone, so its text cannot be cut.
    if (auto *tb = qobject_cast<const QToolButton *>(b); tb && tb->toolButtonStyle() == Qt::ToolButtonIconOnly)
        return;
    const QString text = withoutMnemonic(b->text());
    const QFontMetrics fm(b->font());
    const QStyle *st = b->style();
    const int icon = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
    int needed = widestLine(fm, text) + icon;
    // Check boxes and radio buttons have an indicator and a gap before the text where other
    // buttons have a margin and a frame on both sides.
    if (qobject_cast<const QCheckBox *>(b))
        needed += st->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, b)
                  + st->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, b);
    else if (qobject_cast<const QRadioButton *>(b))
        needed += st->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, b)
                  + st->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, b);
    else
        needed += st->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b)
                  + 2 * st->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
    if (needed > b->width() + kSlack)
        out << cut(b, text, needed, b->width());
}

void checkGroupBox(const QGroupBox *g, QStringList &out)
{
    if (g->title().isEmpty())
        return;
    // Measured on a copy of the font, so the box itself is left as it is.
    QFont bold = g->font();
    bold.setBold(true); // the style draws the title in bold
    const QString text = withoutMnemonic(g->title());
    const int needed = QFontMetrics(bold).horizontalAdvance(text) + 16;
    if (needed > g->width() + kSlack)
        out << cut(g, text, needed, g->width());
}

// Reports a heading wider than its column, or else one that the edge of the view cuts. The loop
// runs over logical columns, while the last one shown is looked up in visual order because the
// user can move columns.
void checkHeader(const QHeaderView *h, QStringList &out)
{
    if (h->orientation() != Qt::Horizontal || !h->model())
        return;
    const int margin = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    int lastShown = h->count() - 1; // in visual order
    // Skips hidden and zero-width columns at the right end. With no column shown lastShown ends at
    // -1, and the loop below then passes over each section too.
    while (lastShown >= 0 && (h->isSectionHidden(h->logicalIndex(lastShown)) || h->sectionSize(h->logicalIndex(lastShown)) <= 0))
        --lastShown;
    for (int i = 0; i < h->count(); ++i) {
        if (h->isSectionHidden(i) || h->sectionSize(i) <= 0)
            continue;
        const QString text = h->model()->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
        if (text.isEmpty())
            continue;
        // A font set by the model for one heading, bold for instance, takes the place of the
        // header's own.
        const QVariant font = h->model()->headerData(i, Qt::Horizontal, Qt::FontRole);
        const QFontMetrics fm(font.isValid() ? font.value<QFont>() : h->font());
        int needed = widestLine(fm, text) + margin;
        // The sort mark takes room from the heading of the sorted column alone.
        if (h->isSortIndicatorShown() && h->sortIndicatorSection() == i)
            needed += h->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, h);
        if (needed > h->sectionSize(i) + kSlack) {
            out << QStringLiteral("%1: column %2 '%3' needs %4 px, has %5")
                       .arg(widgetPath(h->parentWidget()), QString::number(i), shortText(text),
                            QString::number(needed), QString::number(h->sectionSize(i)));
            // A heading cut by its own column is reported once, without the test against the
            // view's edge.
            continue;
        }
        // The last column begun in the view but cut by its edge: every
        // column shows but this heading, which shows whole only by scrolling.
        const int start = h->sectionViewportPosition(i);
        // A column 100 px wide that starts at 240 in a view of 300 shows 60 px; a heading that
        // needs 80 is reported as "shows 60 of 80 px until scrolled", one that needs 55 is not.
        const int shown = h->viewport()->width() - start;
        if (i == h->logicalIndex(lastShown) && start >= 0 && shown > 0 && shown < h->sectionSize(i)
            && needed > shown + kSlack)
            out << QStringLiteral("%1: column %2 '%3' shows %4 of %5 px until scrolled")
                       .arg(widgetPath(h->parentWidget()), QString::number(i), shortText(text),
                            QString::number(std::max(shown, 0)), QString::number(needed));
    }
}

bool isControl(const QWidget *w)
{
    // Scroll bars are sliders too, but they belong to their area and are not controls in their own
    // right.
    if (auto *s = qobject_cast<const QAbstractSlider *>(w))
        return !qobject_cast<const QScrollBar *>(s);
    // QHeaderView is a QAbstractItemView, so headers count here as well; insideControl then
    // assigns them to their table.
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLineEdit *>(w)
           || qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
           || qobject_cast<const QAbstractItemView *>(w) || qobject_cast<const QPlainTextEdit *>(w)
           || qobject_cast<const QTextEdit *>(w) || qobject_cast<const QTabBar *>(w);
}

// A control inside another control (a combo box's edit, a grid's cell editor,
// a header) is reached with its owner.
bool insideControl(const QWidget *w, const QWidget *window)
{
    // The walk stops before `window`, which is not tested itself: a check started on a widget that
    // is a control still sees the controls inside it.
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (isControl(p))
            return true;
    return false;
}

// How far a scroll area whose viewport is `w` can move its content the
// `o` way from where it stands: [lo, hi] in pixels; {0, 0} when it cannot
// scroll (no such area, or its bar is switched off).
std::pair<int, int> scrollReach(const QWidget *w, Qt::Orientation o)
{
    auto *area = qobject_cast<const QAbstractScrollArea *>(w->parentWidget());
    // Only the viewport scrolls. Other children of the area, such as its scroll bars, keep their
    // place.
    if (!area || area->viewport() != w)
        return {0, 0};
    const bool horizontal = o == Qt::Horizontal;
    if ((horizontal ? area->horizontalScrollBarPolicy() : area->verticalScrollBarPolicy()) == Qt::ScrollBarAlwaysOff)
        return {0, 0};
    const QScrollBar *bar = horizontal ? area->horizontalScrollBar() : area->verticalScrollBar();
    // Scrolling to value v moves the content by (current value - v).
    return {bar->value() - bar->maximum(), bar->value() - bar->minimum()};
}

// Where `c` is cut on its way up to its window, or "" when it can be seen whole.
QString cutBy(const QWidget *c, const QRect &area)
{
    // Carries the rectangle upwards in the coordinates of one ancestor after another and tests it
    // against each, so a control cut by a frame deep inside is found even though the window itself
    // has room.
    QRect rect = c->rect();
    for (const QWidget *child = c; !child->isWindow(); child = child->parentWidget()) {
        const QWidget *p = child->parentWidget();
        rect.translate(child->pos());
        const QRect room = p->rect();
        // The directions are tested apart, since an area may scroll in one and not in the other.
        for (const Qt::Orientation o : {Qt::Horizontal, Qt::Vertical}) {
            const bool horizontal = o == Qt::Horizontal;
            const int lo = horizontal ? rect.left() : rect.top(), hi = horizontal ? rect.right() : rect.bottom();
            const int roomLo = horizontal ? room.left() : room.top(), roomHi = horizontal ? room.right() : room.bottom();
            if (lo >= roomLo - kSlack && hi <= roomHi + kSlack)
                continue;
            // The shift that brings the control in, if the area can scroll that far.
            const auto [reachLo, reachHi] = scrollReach(p, o);
            // The smallest move that brings the overrunning edge in. In a viewport of 0..299 a
            // control at 320..380 needs 299 - 380 = -81 and then stands at 239..299; the bar must
            // allow that move. A control larger than the room still sticks out at the other edge
            // after the shift and is reported.
            const int shift = lo < roomLo ? roomLo - lo : roomHi - hi;
            if (shift >= reachLo && shift <= reachHi && lo + shift >= roomLo - kSlack && hi + shift <= roomHi + kSlack) {
                // The shifted place is kept, because the ancestors further up see the control
                // where it stands after scrolling.
                rect.translate(horizontal ? shift : 0, horizontal ? 0 : shift);
                continue;
            }
            return QStringLiteral("cut by %1 (%2 %3..%4 of %5..%6)")
                .arg(widgetPath(p), horizontal ? QStringLiteral("x") : QStringLiteral("y"), QString::number(lo),
                     QString::number(hi), QString::number(roomLo), QString::number(roomHi));
        }
    }
    // Where the control then stands on the screen.
    const QRect onScreen = rect.translated(c->window()->mapToGlobal(QPoint(0, 0)));
    if (!area.adjusted(-kSlack, -kSlack, kSlack, kSlack).contains(onScreen))
        return QStringLiteral("outside the screen (%1,%2 %3x%4)")
            .arg(onScreen.x())
            .arg(onScreen.y())
            .arg(onScreen.width())
            .arg(onScreen.height());
    return {};
}

} // namespace

// Names the widget by the way down from its window, such as "LoginWindow/frame/QLabel 'Name'". The
// walk ends at the first window, so the owner of a dialog is not part of the path.
QString widgetPath(const QWidget *w)
{
    QStringList parts;
    for (const QWidget *p = w; p; p = p->parentWidget()) {
        QString name = p->objectName();
        // Names that begin with "qt_" are given by Qt to its internal widgets, such as a scroll
        // area's viewport; the class name says more.
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
            name = className(p);
        // Only the widget asked about gets its text; its ancestors are named without one.
        if (p == w) {
            QString text;
            if (auto *l = qobject_cast<const QLabel *>(w))
                text = l->text();
            else if (auto *b = qobject_cast<const QAbstractButton *>(w))
                text = b->text();
            else if (auto *g = qobject_cast<const QGroupBox *>(w))
                text = g->title();
            if (!text.isEmpty())
                name += QStringLiteral(" '%1'").arg(shortText(text));
        }
        parts.prepend(name);
        if (p->isWindow())
            break;
    }
    return parts.join(u'/');
}

QStringList richTextLabels(const QWidget *root)
{
    QStringList out;
    // findChildren() does not return the widget it is called on, so a root that is a label is
    // added by hand.
    QList<const QLabel *> labels;
    if (auto *l = qobject_cast<const QLabel *>(root))
        labels << l;
    for (const QLabel *l : root->findChildren<QLabel *>())
        labels << l;
    for (const QLabel *l : labels)
        if (l->textFormat() != Qt::PlainText)
            out << QStringLiteral("%1 (%2)").arg(widgetPath(l), l->textFormat() == Qt::RichText ? "rich text" : "auto text");
    return out;
}

// Chart texts are items of a graphics scene and not widgets, so the label checks cannot meet them.
// Views are looked for below `root`; a root that is itself a view is not read.
QStringList chartTexts(const QWidget *root)
{
    QStringList out;
    for (const QGraphicsView *v : root->findChildren<QGraphicsView *>()) {
        if (!v->scene())
            continue;
        for (const QGraphicsItem *item : v->scene()->items())
            if (auto *text = qgraphicsitem_cast<const QGraphicsTextItem *>(item))
                out << text->toPlainText();
    }
    return out;
}

namespace {

// `root` and the widgets under it that are shown.
QList<const QWidget *> shownWidgets(const QWidget *root)
{
    // isVisible() is false while an ancestor is hidden, so the window must have been shown before
    // the checks built on this list can find anything.
    QList<const QWidget *> out;
    if (root->isVisible())
        out << root;
    for (const QWidget *w : root->findChildren<QWidget *>())
        if (w->isVisible())
            out << w;
    return out;
}

} // namespace

// Picks the measure by the kind of widget. Widgets of other kinds are passed over here; contents
// of line edits and grid cells belong to cutValues().
QStringList cutTexts(const QWidget *root)
{
    QStringList out;
    for (const QWidget *w : shownWidgets(root)) {
        if (auto *l = qobject_cast<const QLabel *>(w))
            checkLabel(l, out);
        else if (auto *b = qobject_cast<const QAbstractButton *>(w))
            checkButton(b, out);
        else if (auto *g = qobject_cast<const QGroupBox *>(w))
            checkGroupBox(g, out);
        else if (auto *h = qobject_cast<const QHeaderView *>(w))
            checkHeader(h, out);
    }
    return out;
}

namespace {

// A date, a time, a number, an amount or a number of an order or a person.
bool isStructuredValue(const QString &text)
{
    // After an optional sign the text must begin with a digit and go on with digits and
    // separators, with "Kč" allowed at the end: "8:30" and "-1 250,50 Kč" match, "12 ks" and an
    // empty text do not.
    static const QRegularExpression value(
        QStringLiteral("^[-+]?[0-9][0-9 \u00A0.,:/\-]*( ?Kč)?$"));
    return value.match(text.trimmed()).hasMatch();
}

// Inside a line edit's frame the style leaves its frame and two pixels each
// side of the text.
int lineEditRoom(const QLineEdit *e)
{
    // A box 100 px wide with a frame of 1 px and no text margins leaves 100 - 2 - 4 = 94 px for
    // the text.
    const QMargins tm = e->textMargins();
    const int frame = e->hasFrame() ? 2 * e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e) : 0;
    return e->contentsRect().width() - frame - 4 - tm.left() - tm.right();
}

void checkLineEdit(const QLineEdit *e, QStringList &out)
{
    const QString text = e->displayText();
    // Only structured values are held to the width; free text may be longer than its box. In other
    // echo modes the value is not shown as typed.
    if (e->echoMode() != QLineEdit::Normal || !isStructuredValue(text))
        return;
    const int needed = e->fontMetrics().horizontalAdvance(text);
    if (needed > lineEditRoom(e) + kSlack)
        out << cut(e, text, needed, lineEditRoom(e));
}

void checkCells(const QAbstractItemView *view, QStringList &out)
{
    const QAbstractItemModel *m = view->model();
    const auto *table = qobject_cast<const QTableView *>(view);
    if (!m || !table)
        return;
    // The style's focus margin plus one pixel, on both sides of the cell's text.
    const int margin = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    for (int c = 0; c < m->columnCount(); ++c) {
        if (table->isColumnHidden(c) || table->columnWidth(c) <= 0)
            continue;
        // The rows a user sees first are enough to meet the column's values.
        for (int r = 0; r < std::min(m->rowCount(), 60); ++r) {
            if (table->isRowHidden(r))
                continue;
            const QModelIndex i = m->index(r, c);
            const QString text = i.data(Qt::DisplayRole).toString();
            // A cell that spans several columns has more room than the width of this one.
            if (!isStructuredValue(text) || table->columnSpan(r, c) > 1)
                continue;
            const QVariant font = i.data(Qt::FontRole);
            const QFontMetrics fm(font.isValid() ? font.value<QFont>() : view->font());
            const int needed = fm.horizontalAdvance(text) + margin;
            if (needed > table->columnWidth(c) + kSlack) {
                out << QStringLiteral("%1: cell %2,%3 '%4' needs %5 px, has %6")
                           .arg(widgetPath(view), QString::number(r), QString::number(c), shortText(text),
                                QString::number(needed), QString::number(table->columnWidth(c)));
                break; // one cut cell says it for the column
            }
        }
    }
}

} // namespace

QStringList cutValues(const QWidget *root)
{
    QStringList out;
    for (const QWidget *w : shownWidgets(root)) {
        if (auto *e = qobject_cast<const QLineEdit *>(w))
            checkLineEdit(e, out);
        else if (auto *v = qobject_cast<const QAbstractItemView *>(w))
            checkCells(v, out);
    }
    return out;
}

namespace {

// A grid whose columns overrun its view by at most this part of each is a
// grid laid out for a wider window, not one wider than any.
constexpr int kGiveDivisor = 3;

// Looks for two faults: a grid that scrolls sideways although its text columns could give up the
// missing width, and a cell that wraps in a row with room for one line.
void checkGrid(const QTableView *table, QStringList &out)
{
    const QAbstractItemModel *m = table->model();
    if (!m)
        return;
    // In pixels whatever the scroll mode (per item the bar counts columns).
    const QHeaderView *header = table->horizontalHeader();
    const int overrun = header->length() - table->viewport()->width();
    // What the columns of text could give up: a third of each, never cutting
    // a heading.
    int spare = 0;
    for (int c = 0; c < header->count(); ++c) {
        // One structured value among the first 60 rows makes the column a column of values. It
        // gives up no width, because a shortened number or date can no longer be read.
        bool values = false;
        for (int r = 0; r < std::min(m->rowCount(), 60) && !values; ++r)
            values = isStructuredValue(m->index(r, c).data(Qt::DisplayRole).toString());
        if (header->isSectionHidden(c) || values)
            continue;
        const int width = header->sectionSize(c);
        const int heading = header->isHidden() ? 0 : header->sectionSizeHint(c);
        // A column of 90 px may go down to 60. With a heading that needs 70 it gives 90 - 70 = 20
        // px, with one that needs 40 the full 30; a column narrower than its heading gives 0.
        spare += std::max(0, width - std::max(width - width / kGiveDivisor, heading));
    }
    // An overrun of 25 px with 30 to spare is reported; one of 200 is not, as the grid is then too
    // wide for this view anyway.
    if (table->horizontalScrollBar()->isVisible() && overrun > 0 && overrun <= spare)
        out << QStringLiteral("%1: scrolls sideways for %2 px, which its columns could give (%3 px)")
                   .arg(widgetPath(table), QString::number(overrun), QString::number(spare));
    // The cell test below is about wrapped lines, so it has no meaning for a table that does not
    // wrap.
    if (!table->wordWrap())
        return;
    const int margin = 2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1);
    for (int c = 0; c < m->columnCount(); ++c) {
        if (table->isColumnHidden(c) || table->columnWidth(c) <= 0)
            continue;
        for (int r = 0; r < std::min(m->rowCount(), 60); ++r) {
            if (table->isRowHidden(r) || table->columnSpan(r, c) > 1)
                continue;
            const QModelIndex i = m->index(r, c);
            const QString text = i.data(Qt::DisplayRole).toString();
            const QVariant font = i.data(Qt::FontRole);
            const QFontMetrics fm(font.isValid() ? font.value<QFont>() : table->font());
            // Wrapped into lines that the row has no room for: the lines
            // shown are not the beginning.
            if (fm.horizontalAdvance(text) + margin > table->columnWidth(c) + kSlack
                && table->rowHeight(r) < 2 * fm.lineSpacing()) {
                out << QStringLiteral("%1: cell %2,%3 '%4' wraps in a row of one line")
                           .arg(widgetPath(table), QString::number(r), QString::number(c), shortText(text));
                // One report stands for the whole column.
                break;
            }
        }
    }
}

} // namespace

// A line edit scrolls its text to keep the cursor in view, so a long text with the cursor at its
// end shows the end. Setting the text leaves the cursor there, and a box filled by the program has
// to be put back to position 0.
QStringList boxStartFaults(const QWidget *root)
{
    QStringList out;
    for (const QWidget *w : shownWidgets(root)) {
        const auto *e = qobject_cast<const QLineEdit *>(w);
        // The focused box is left out, since there the cursor stands where the user is working.
        if (!e || e->hasFocus() || e->echoMode() != QLineEdit::Normal || e->cursorPosition() == 0)
            continue;
        if (e->fontMetrics().horizontalAdvance(e->displayText()) > lineEditRoom(e) + kSlack)
            out << QStringLiteral("%1: shows the end of '%2'").arg(widgetPath(e), shortText(e->displayText()));
    }
    return out;
}

namespace {

// Narrower than isControl(): fields that hold a value, without buttons, lists, sliders and tab
// bars.
bool isBox(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w)
           || qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QPlainTextEdit *>(w)
           || qobject_cast<const QTextEdit *>(w);
}

// `w`'s rectangle in `root`'s coordinates.
QRect rectIn(const QWidget *w, const QWidget *root)
{
    // mapTo() needs `root` to be `w` itself or one of its ancestors.
    return QRect(w->mapTo(root, QPoint(0, 0)), w->size());
}

// A control stacked above `box` among its siblings that covers a third of it or more.
const QWidget *coveringControl(const QWidget *box)
{
    const QWidget *parent = box->parentWidget();
    if (!parent)
        return nullptr;
    const QObjectList &siblings = parent->children();
    const int area = box->width() * box->height();
    // As in coveringSibling(), later children lie above earlier ones; here only controls count as
    // covers.
    for (qsizetype i = siblings.indexOf(const_cast<QWidget *>(box)) + 1; i < siblings.size(); ++i) {
        auto *s = qobject_cast<const QWidget *>(siblings.at(i));
        if (!s || !s->isVisible() || s->isWindow() || !isControl(s))
            continue;
        const QRect common = s->geometry().intersected(box->geometry());
        // Multiplied out to stay in whole numbers: on a box of 90 x 20 = 1800 px a common part of
        // 30 x 20 counts (3 * 600 = 1800) and one of 29 x 20 does not (1740). The test for an
        // empty common part keeps out a sibling that only stands beside the box.
        if (!common.isEmpty() && 3 * common.width() * common.height() >= area)
            return s;
    }
    return nullptr;
}

// A caption's partner: a control or a label (a value may come later) beside
// the caption on its line, or a control or text just below it, from the
// caption's left edge on.
bool hasPartner(const QLabel *caption, const QWidget *root, const QList<const QWidget *> &shown)
{
    const QRect c = rectIn(caption, root);
    // The distance allowed grows with the font: with a text height of 15 px a partner may begin up
    // to 45 px past the caption's right edge or below its bottom.
    const int gap = 3 * caption->fontMetrics().height();
    for (const QWidget *w : shown) {
        // A container around the caption would otherwise be taken for its partner.
        if (w == caption || w->isAncestorOf(caption) || caption->isAncestorOf(w))
            continue;
        const auto *l = qobject_cast<const QLabel *>(w);
        if (!isControl(w) && !l)
            continue;
        const QRect r = rectIn(w, root);
        // On the same line when the middle of the caption lies within the other widget's height,
        // so fields taller than the caption still match.
        const bool sameLine = r.top() <= c.center().y() + kSlack && r.bottom() >= c.center().y() - kSlack;
        const bool beside = sameLine && r.left() >= c.left() && r.left() <= c.right() + gap;
        // An empty label is accepted beside the caption but not below it, where a widget must be a
        // control or show text.
        const bool below = (!l || !l->text().isEmpty()) && r.left() >= c.left() - kSlack && r.left() <= c.right()
                           && r.top() >= c.bottom() - kSlack && r.top() <= c.bottom() + gap;
        if (beside || below)
            return true;
    }
    return false;
}

} // namespace

QStringList hiddenBoxes(const QWidget *root)
{
    QStringList out;
    // Collected once and handed on to hasPartner(), which goes through the whole list for each
    // caption.
    const QList<const QWidget *> shown = shownWidgets(root);
    for (const QWidget *w : shown) {
        // The edit inside a combo box or a spin box is judged with its owner, so a covered box is
        // reported once.
        if (isBox(w) && !insideControl(w, root)) {
            if (const QWidget *over = coveringControl(w))
                out << QStringLiteral("%1: under %2").arg(widgetPath(w), widgetPath(over));
        } else if (auto *l = qobject_cast<const QLabel *>(w)) {
            // A caption placed wholly outside its parent's area is never seen.
            if (l->text().trimmed().endsWith(u':') && l->parentWidget()
                && l->parentWidget()->rect().intersects(l->geometry()) && !hasPartner(l, root, shown))
                out << QStringLiteral("%1: a caption with no box beside it").arg(widgetPath(l));
        }
    }
    return out;
}

QStringList gridFaults(const QWidget *root)
{
    QStringList out;
    for (const QWidget *w : shownWidgets(root))
        if (auto *t = qobject_cast<const QTableView *>(w))
            checkGrid(t, out);
    return out;
}

// `area` is in screen coordinates, and the result depends on where the window stands when the
// check runs.
QStringList unreachableControls(const QWidget *window, const QRect &area)
{
    QStringList out;
    for (const QWidget *c : window->findChildren<QWidget *>()) {
        // Disabled controls are passed over, as the user cannot work them in this state; a window
        // is best checked in the state that enables them.
        if (!isControl(c) || !c->isVisible() || !c->isEnabled() || insideControl(c, window))
            continue;
        if (const QString why = cutBy(c, area); !why.isEmpty())
            out << widgetPath(c) + QStringLiteral(": ") + why;
    }
    return out;
}

} // namespace tv::test
