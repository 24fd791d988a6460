/*
 * Measures a sample in the widget's own font, adds what the style, frame and margins take, and
 * sets the result as a box's minimum width or a column's width. The box functions only ever raise
 * the minimum width, so a wider one set before them survives. Of the column functions,
 * fitColumnTo() only widens, while fitColumnToHeading() sets the width and may also narrow it. The
 * widths are worked out at the call, so a font or style changed later needs another call.
 */
#include "platform/ui/ValueWidth.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTableView>

#include <algorithm>

namespace tv::ui {
namespace {

// The line edit's own margin beside its text, and room for the cursor.
constexpr int kLineEditTextMargin = 2;
constexpr int kCursor = 2;

} // namespace

int boxWidthFor(const QLineEdit *box, const QString &sample)
{
    const QMargins tm = box->textMargins();
    const int text = box->fontMetrics().horizontalAdvance(sample) + 2 * kLineEditTextMargin + kCursor + tm.left()
                     + tm.right();
    QStyleOptionFrame opt;
    opt.initFrom(box);
    opt.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, box) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    const QSize inner(text, box->fontMetrics().height());
    const int frame = box->hasFrame() ? 2 * opt.lineWidth : 0;
    const QSize outer = box->style()->sizeFromContents(QStyle::CT_LineEdit, &opt, inner, box);
    const QMargins cm = box->contentsMargins();
    // The style's answer is not accepted below the text plus its frame; contents margins come on
    // top of either.
    return std::max(outer.width(), text + frame) + cm.left() + cm.right();
}

void fitBoxTo(QLineEdit *box, const QString &sample)
{
    box->setMinimumWidth(std::max(box->minimumWidth(), boxWidthFor(box, sample)));
}

void fitBoxTo(QComboBox *box, const QString &sample)
{
    QStyleOptionComboBox opt;
    opt.initFrom(box);
    opt.editable = box->isEditable();
    opt.frame = box->hasFrame();
    const QSize inner(box->fontMetrics().horizontalAdvance(sample) + 2 * kLineEditTextMargin + kCursor,
                      box->fontMetrics().height());
    const int width = box->style()->sizeFromContents(QStyle::CT_ComboBox, &opt, inner, box).width();
    box->setMinimumWidth(std::max(box->minimumWidth(), width));
}

void fitBoxToItems(QComboBox *box, int widest)
{
    QString longest;
    // Items are compared by drawn width, not by character count; an empty list leaves an empty
    // sample.
    for (int i = 0; i < box->count(); ++i)
        if (box->fontMetrics().horizontalAdvance(box->itemText(i)) > box->fontMetrics().horizontalAdvance(longest))
            longest = box->itemText(i);
    // fitBoxTo() raises the minimum without regard to `widest`, so the result is cut afterwards,
    // but not below the old minimum. With 300 needed and `widest` 200, an old minimum of 80
    // becomes 200 and one of 250 stays 250.
    const int before = box->minimumWidth();
    fitBoxTo(box, longest);
    box->setMinimumWidth(std::max(before, std::min(box->minimumWidth(), widest)));
}

int columnWidthFor(const QAbstractItemView *view, const QString &sample)
{
    // The item delegate leaves a focus-frame margin and a pixel each side.
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    return view->fontMetrics().horizontalAdvance(sample) + 2 * margin + 2;
}

void fitColumnToHeading(QTableView *view, int column, const QString &sample)
{
    if (view->isColumnHidden(column))
        return;
    // The header has its own font and margin, so the heading is measured apart from the cells. The
    // view must have its model by now.
    const QHeaderView *header = view->horizontalHeader();
    const QString heading = view->model()->headerData(column, Qt::Horizontal).toString();
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const int forHeading = header->fontMetrics().horizontalAdvance(heading) + 2 * margin + 2;
    view->setColumnWidth(column, std::max(forHeading, columnWidthFor(view, sample)));
}

void fitColumnTo(QTableView *view, int column, const QString &sample)
{
    if (view->isColumnHidden(column))
        return;
    const int needed = columnWidthFor(view, sample);
    if (view->columnWidth(column) < needed)
        view->setColumnWidth(column, needed);
}

} // namespace tv::ui
