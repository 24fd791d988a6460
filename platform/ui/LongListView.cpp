/*
 * Paints a slice of the model straight onto the viewport, taking the vertical scroll bar's value
 * as the number of the first row drawn. Keys and clicks go through setCurrentRow, which clamps,
 * scrolls and repaints. updateScrollBars has to follow each change of row count, viewport size or
 * widest text, because painting and hit testing both start from the bars. The horizontal range is
 * learnt while painting, so it grows as wider texts come into sight.
 */
#include "platform/ui/LongListView.h"

#include <QAbstractItemModel>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace tv::ui {

LongListView::LongListView(QWidget *parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    verticalScrollBar()->setSingleStep(1);
}

void LongListView::setModel(QAbstractItemModel *model)
{
    if (model_) {
        // Both receivers used below, the view and its viewport, have to be cut off, or the old
        // model would go on triggering updates.
        disconnect(model_, nullptr, this, nullptr);
        disconnect(model_, nullptr, viewport(), nullptr);
    }
    model_ = model;
    current_ = -1;
    widest_ = 0;
    if (model_) {
        const auto changed = [this] {
            // With row 9 current and 5 rows left, row 4 becomes current; with none left it becomes
            // -1, no current row.
            current_ = std::min(current_, rows() - 1);
            updateScrollBars();
            viewport()->update();
        };
        for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
            connect(model_, signal, this, changed);
        connect(model_, &QAbstractItemModel::modelReset, this, changed);
        connect(model_, &QAbstractItemModel::dataChanged, viewport(), qOverload<>(&QWidget::update));
    }
    updateScrollBars();
    viewport()->update();
}

int LongListView::rows() const
{
    return model_ ? model_->rowCount() : 0;
}

int LongListView::rowHeight() const
{
    // At least 1, since heights are divided by it.
    return std::max(1, fontMetrics().height());
}

int LongListView::visibleRows() const
{
    // Counts whole rows: 100 pixels at 16 a row give 6. The minimum of 1 keeps the page keys
    // moving in a very low view.
    return std::max(1, viewport()->height() / rowHeight());
}

QModelIndex LongListView::currentIndex() const
{
    return model_ && current_ >= 0 && current_ < rows() ? model_->index(current_, 0) : QModelIndex();
}

void LongListView::setCurrentRow(int row)
{
    // With no rows the upper bound below would be -1, under the lower one, which std::clamp does
    // not allow.
    if (rows() == 0)
        return;
    current_ = std::clamp(row, 0, rows() - 1);
    QScrollBar *v = verticalScrollBar();
    // Scrolls no further than needed: with 6 rows visible from row 0, going to row 8 sets the bar
    // to 3, showing rows 3 to 8.
    if (current_ < v->value())
        v->setValue(current_);
    else if (current_ >= v->value() + visibleRows())
        v->setValue(current_ - visibleRows() + 1);
    viewport()->update();
}

void LongListView::scrollToBottom()
{
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void LongListView::updateScrollBars()
{
    QScrollBar *v = verticalScrollBar();
    v->setRange(0, std::max(0, rows() - visibleRows()));
    v->setPageStep(visibleRows());
    QScrollBar *h = horizontalScrollBar();
    h->setRange(0, std::max(0, widest_ - viewport()->width()));
    h->setPageStep(viewport()->width());
}

void LongListView::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    const int height = rowHeight();
    const int first = verticalScrollBar()->value();
    // One row more than fits whole, for the one cut off at the bottom edge.
    const int last = std::min(rows(), first + visibleRows() + 1);
    const int x = -horizontalScrollBar()->value() + 2;
    const int widestBefore = widest_;
    for (int row = first; row < last; ++row) {
        QString text = model_->index(row, 0).data(Qt::DisplayRole).toString();
        text.replace(u'\r', u' ').replace(u'\n', u' ');
        const QRect line(0, (row - first) * height, viewport()->width(), height);
        if (row == current_) {
            p.fillRect(line, palette().brush(hasFocus() ? QPalette::Active : QPalette::Inactive, QPalette::Highlight));
            p.setPen(palette().color(QPalette::HighlightedText));
        } else {
            p.setPen(palette().color(QPalette::Text));
        }
        // Measured from a rectangle of no width, the text yields its full width, tabs included;
        // drawing in one that wide cuts nothing off.
        const QRect drawn = p.boundingRect(QRect(x, line.y(), 0, height), Qt::TextExpandTabs | Qt::TextSingleLine, text);
        p.drawText(QRect(x, line.y(), drawn.width(), height), Qt::TextExpandTabs | Qt::TextSingleLine, text);
        widest_ = std::max(widest_, drawn.width() + 4);
    }
    // widest_ only grows until the next setModel, so the repaints a new range may cause come to an
    // end.
    if (widest_ != widestBefore)
        updateScrollBars();
}

void LongListView::keyPressEvent(QKeyEvent *e)
{
    const int page = visibleRows();
    switch (e->key()) {
    case Qt::Key_Up: setCurrentRow(current_ - 1); break;
    case Qt::Key_Down: setCurrentRow(current_ + 1); break;
    case Qt::Key_PageUp: setCurrentRow(current_ - page); break;
    // With no current row (-1) this counts from row 0.
    case Qt::Key_PageDown: setCurrentRow(std::max(current_, 0) + page); break;
    case Qt::Key_Home: setCurrentRow(0); break;
    case Qt::Key_End: setCurrentRow(rows() - 1); break;
    default: QAbstractScrollArea::keyPressEvent(e); return;
    }
    e->accept();
}

void LongListView::mousePressEvent(QMouseEvent *e)
{
    // With the bar at 10 and rows 16 pixels high, a click at y = 40 means row 12. Clicks below the
    // last row change nothing.
    const int row = verticalScrollBar()->value() + int(e->position().y()) / rowHeight();
    if (row < rows())
        setCurrentRow(row);
    QAbstractScrollArea::mousePressEvent(e);
}

void LongListView::resizeEvent(QResizeEvent *e)
{
    QAbstractScrollArea::resizeEvent(e);
    updateScrollBars();
}

void LongListView::scrollContentsBy(int, int)
{
    // The vertical offset is in rows, not pixels, so the picture is redrawn rather than shifted.
    viewport()->update();
}

} // namespace tv::ui
