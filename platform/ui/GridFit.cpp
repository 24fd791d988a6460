// A grid's columns give up what they overrun the view by, from those with
// the most to spare.
#include "platform/ui/GridFit.h"

#include <QEvent>
#include <QHash>
#include <QHeaderView>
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
        connect(h, &QHeaderView::sectionResized, this, [this](int section, int, int width) {
            // A width the program sets is the designed one from now on.
            if (!fitting_)
                designed_.insert(section, width);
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

    // A column that shows a number, a date or an amount (a cell without a
    // letter) keeps its width: such a value is never cut.
    bool holdsValues(int column) const
    {
        const QAbstractItemModel *m = view_->model();
        for (int r = 0; m && r < std::min(m->rowCount(), 60); ++r) {
            QString text = m->index(r, column).data(Qt::DisplayRole).toString();
            text.remove(QStringLiteral("Kč"));
            if (!text.trimmed().isEmpty() && std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); }))
                return true;
        }
        return false;
    }

    void fit()
    {
        // A view not shown has no width of its own yet: it fits when shown.
        if (fitting_ || !view_->isVisible())
            return;
        QHeaderView *h = view_->horizontalHeader();
        struct Column {
            int section;
            int designed;
            int spare; // what it may give: a third, never cutting its heading or a value
        };
        std::vector<Column> columns;
        int length = 0;
        for (int i = 0; i < h->count(); ++i) {
            if (h->isSectionHidden(i))
                continue;
            const int designed = designed_.value(i, h->sectionSize(i));
            designed_.insert(i, designed);
            const int heading = h->isHidden() ? 0 : h->sectionSizeHint(i);
            const int floor = std::max(designed - designed / kGridGiveDivisor, heading);
            columns.push_back({i, designed, holdsValues(i) ? 0 : std::max(0, designed - floor)});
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
        if (overrun > 0 && overrun <= spare) {
            std::sort(columns.begin(), columns.end(), [](const Column &a, const Column &b) { return a.spare > b.spare; });
            for (const Column &c : columns) {
                const int given = std::min(overrun, c.spare);
                widths[c.section] -= given;
                overrun -= given;
            }
        }
        fitting_ = true;
        for (auto it = widths.cbegin(); it != widths.cend(); ++it)
            if (h->sectionSize(it.key()) != it.value())
                h->resizeSection(it.key(), it.value());
        fitting_ = false;
    }

    QTableView *view_;
    QHash<int, int> designed_; // the widths the program set
    bool fitting_ = false;
    bool pending_ = false;
};

} // namespace

void keepColumnsWithinView(QTableView *view)
{
    new ColumnFit(view);
}

} // namespace tv::ui
