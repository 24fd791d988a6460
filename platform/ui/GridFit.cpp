// A grid's columns trimmed to its view where they overrun it by a sliver.
#include "platform/ui/GridFit.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableView>

namespace tv::ui {
namespace {

class SliverTrim : public QObject {
public:
    explicit SliverTrim(QTableView *view) : QObject(view), view_(view)
    {
        QHeaderView *h = view->horizontalHeader();
        connect(h, &QHeaderView::sectionResized, this, &SliverTrim::trim);
        connect(h, &QHeaderView::geometriesChanged, this, &SliverTrim::trim);
        view->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            trim();
        return false;
    }

private:
    void trim()
    {
        if (trimming_)
            return;
        QHeaderView *h = view_->horizontalHeader();
        const int overrun = h->length() - view_->viewport()->width();
        if (overrun <= 0 || overrun > kGridSliver)
            return;
        int widest = -1;
        for (int i = 0; i < h->count(); ++i)
            if (!h->isSectionHidden(i) && (widest < 0 || h->sectionSize(i) > h->sectionSize(widest)))
                widest = i;
        if (widest < 0 || h->sectionSize(widest) <= overrun)
            return;
        trimming_ = true;
        h->resizeSection(widest, h->sectionSize(widest) - overrun);
        trimming_ = false;
    }

    QTableView *view_;
    bool trimming_ = false;
};

} // namespace

void keepColumnsWithinView(QTableView *view)
{
    new SliverTrim(view);
}

} // namespace tv::ui
