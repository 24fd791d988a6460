// A grid's columns give up what they overrun the view by, from those with
// the most to spare.
#include "platform/ui/GridFit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QHeaderView>
#include <QSet>
#include <QStyle>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace tv::ui {
namespace {

class ColumnFit : public QObject {
public:
    explicit ColumnFit(QTableView *view) : QObject(view), view_(view)
    {
        QHeaderView *h = view->horizontalHeader();
        connect(h, &QHeaderView::sectionResized, this, [this, h](int section, int, int width) {
            // A width the program sets is the designed one from now on; one
            // the user drags stays as dragged.
            if (!fitting_) {
                designed_.insert(section, width);
                if (h->underMouse() && QGuiApplication::mouseButtons() != Qt::NoButton)
                    userSized_.insert(section);
            }
            fit();
        });
        connect(h, &QHeaderView::geometriesChanged, this, &ColumnFit::fit);
        // New cells may show values: looked at once the model is done (also
        // while the view is being destroyed, when it must not be).
        if (QAbstractItemModel *m = view->model()) {
            connect(m, &QAbstractItemModel::dataChanged, this, &ColumnFit::fitLater);
            connect(m, &QAbstractItemModel::modelReset, this, &ColumnFit::fitLater);
            connect(m, &QAbstractItemModel::rowsInserted, this, &ColumnFit::fitLater);
        }
        view->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            fit();
        return false;
    }

private:
    void fitLater()
    {
        if (!pending_) {
            pending_ = true;
            QTimer::singleShot(0, this, [this] {
                pending_ = false;
                fit();
            });
        }
    }

    // A number, a date or an amount: a text without a letter.
    static bool isValue(QString text)
    {
        text.remove(QStringLiteral("Kč"));
        return !text.trimmed().isEmpty() && std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); });
    }

    // A column that shows a number, a date or an amount keeps the width its
    // values need: such a value is never cut.
    bool holdsValues(int column) const
    {
        const QAbstractItemModel *m = view_->model();
        for (int r = 0; m && r < std::min(m->rowCount(), 60); ++r)
            if (isValue(m->index(r, column).data(Qt::DisplayRole).toString()))
                return true;
        return false;
    }

    // The width the widest of the first rows' texts of `column` needs (of
    // its values only, with `valuesOnly`; of every row, with `allRows`).
    int contentWidth(int column, bool valuesOnly = false, bool allRows = false) const
    {
        const QAbstractItemModel *m = view_->model();
        const int margin = 2 * (view_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view_) + 1) + 2;
        int widest = 0;
        for (int r = 0; m && r < (allRows ? m->rowCount() : std::min(m->rowCount(), 60)); ++r) {
            if (view_->isRowHidden(r) || view_->columnSpan(r, column) > 1)
                continue;
            const QModelIndex i = m->index(r, column);
            const QString text = i.data(Qt::DisplayRole).toString();
            if (text.isEmpty() || (valuesOnly && !isValue(text)))
                continue;
            const QVariant font = i.data(Qt::FontRole);
            const QFontMetrics fm(font.isValid() ? font.value<QFont>() : view_->font());
            widest = std::max(widest, fm.horizontalAdvance(text) + margin);
        }
        return widest;
    }

    // A column of some width shows its heading whole.
    int headingWidth(int section) const
    {
        const QHeaderView *h = view_->horizontalHeader();
        const bool titled = !h->isHidden()
                            && !view_->model()->headerData(section, Qt::Horizontal).toString().trimmed().isEmpty();
        return titled ? h->sectionSizeHint(section) : 0;
    }

    struct Column {
        int section;
        int designed;
        int spare; // what it may give: a third, never cutting its heading or a value
        int uncut; // what it may give without cutting any of its texts
    };

    // Columns within the view: one whose heading and texts need less than its
    // width lends the rest to columns whose texts it cuts, from the left.
    // Widths the user gave, and a last column stretched to the view's edge,
    // stay as they are.
    void lendSpareToCut(const std::vector<Column> &columns, QHash<int, int> &widths) const
    {
        const QHeaderView *h = view_->horizontalHeader();
        const int stretched = h->stretchLastSection() ? h->logicalIndex(h->count() - 1) : -1;
        struct Lender {
            int section;
            int spare;
        };
        std::vector<Lender> lenders;
        std::vector<std::pair<int, int>> cut; // section, what its texts lack
        for (const Column &c : columns) {
            if (c.designed <= 0 || userSized_.contains(c.section) || c.section == stretched)
                continue;
            const int width = widths.value(c.section);
            const int texts = contentWidth(c.section);
            const int need = std::max({texts, headingWidth(c.section), h->minimumSectionSize()});
            if (texts > width)
                cut.emplace_back(c.section, texts - width);
            else if (need < width)
                lenders.push_back({c.section, width - need});
        }
        if (cut.empty())
            return;
        // A lender of values keeps what a value in any row needs, not only
        // the first rows' values.
        for (Lender &l : lenders)
            if (holdsValues(l.section))
                l.spare = std::max(0, std::min(l.spare, widths.value(l.section) - contentWidth(l.section, true, true)));
        std::sort(lenders.begin(), lenders.end(), [](const Lender &a, const Lender &b) { return a.spare > b.spare; });
        for (auto &[section, lacks] : cut)
            for (Lender &l : lenders) {
                const int lent = std::min(lacks, l.spare);
                l.spare -= lent;
                lacks -= lent;
                widths[l.section] -= lent;
                widths[section] += lent;
            }
    }

    void fit()
    {
        // A view not shown has no width of its own yet: it fits when shown.
        if (fitting_ || !view_->isVisible())
            return;
        QHeaderView *h = view_->horizontalHeader();
        std::vector<Column> columns;
        int length = 0;
        for (int i = 0; i < h->count(); ++i) {
            if (h->isSectionHidden(i))
                continue;
            designed_.insert(i, designed_.value(i, h->sectionSize(i)));
            const int heading = headingWidth(i);
            const int designed = designed_.value(i) > 0 ? std::max(designed_.value(i), heading) : 0;
            // A column of values gives only what its values and heading leave.
            const int floor = holdsValues(i) ? std::max(heading, contentWidth(i, true))
                                             : std::max(designed - designed / kGridGiveDivisor, heading);
            columns.push_back({i, designed, std::max(0, designed - floor),
                               std::max(0, designed - std::max(floor, contentWidth(i)))});
            length += designed;
        }
        int overrun = length - view_->viewport()->width();
        int spare = 0;
        for (const Column &c : columns)
            spare += c.spare;
        // Within the view, or far wider than it (then it scrolls): as designed.
        QHash<int, int> widths;
        for (const Column &c : columns)
            widths.insert(c.section, c.designed);
        // Columns that overrun by less than the last one's width give what
        // they can even where it is not enough, though no text of theirs is
        // cut for it: the last heading then shows more of itself before the
        // view scrolls.
        const auto shown = std::find_if(columns.rbegin(), columns.rend(), [](const Column &c) { return c.designed > 0; });
        const int last = shown == columns.rend() ? 0 : shown->designed;
        if (overrun > spare && overrun < last)
            for (Column &c : columns)
                c.spare = c.uncut;
        if (overrun > 0 && (overrun <= spare || overrun < last)) {
            std::sort(columns.begin(), columns.end(), [](const Column &a, const Column &b) { return a.spare > b.spare; });
            for (const Column &c : columns) {
                const int given = std::min(overrun, c.spare);
                widths[c.section] -= given;
                overrun -= given;
            }
        } else if (overrun < 0 && !h->stretchLastSection()) {
            // Room left in the view: a column whose texts it cuts takes what
            // they need of it, from the left.
            int room = -overrun;
            for (const Column &c : columns) {
                if (room <= 0)
                    break;
                if (c.designed <= 0 || userSized_.contains(c.section))
                    continue;
                const int taken = std::min(room, contentWidth(c.section) - c.designed);
                if (taken > 0) {
                    widths[c.section] += taken;
                    room -= taken;
                }
            }
        }
        if (overrun <= 0)
            lendSpareToCut(columns, widths);
        fitting_ = true;
        for (auto it = widths.cbegin(); it != widths.cend(); ++it)
            if (h->sectionSize(it.key()) != it.value())
                h->resizeSection(it.key(), it.value());
        fitting_ = false;
    }

    QTableView *view_;
    QHash<int, int> designed_; // the widths the program set
    QSet<int> userSized_;      // columns the user gave a width
    bool fitting_ = false;
    bool pending_ = false;
};

} // namespace

void keepColumnsWithinView(QTableView *view)
{
    new ColumnFit(view);
}

} // namespace tv::ui
