/*
 * Finds the target of Tab and Shift+Tab by walking the grid as one row-by-row sequence of cells;
 * other cursor moves go to QTableView.
 */
#include "platform/ui/TypedCellsView.h"

namespace tv::ui {

QModelIndex TypedCellsView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    if (action != MoveNext && action != MovePrevious)
        return QTableView::moveCursor(action, modifiers);
    const QModelIndex current = currentIndex();
    const QAbstractItemModel *m = model();
    const int cols = m ? m->columnCount(rootIndex()) : 0;
    const int rows = m ? m->rowCount(rootIndex()) : 0;
    if (!current.isValid() || cols == 0)
        return QTableView::moveCursor(action, modifiers);
    const int step = action == MoveNext ? 1 : -1;
    // With 4 columns, row 1, column 2 is position 6; Tab tries 7, then 8, which is row 2, column
    // 0.
    for (int at = current.row() * cols + current.column() + step; at >= 0 && at < rows * cols; at += step) {
        const QModelIndex cell = m->index(at / cols, at % cols, rootIndex());
        if (!isColumnHidden(cell.column()) && !isRowHidden(cell.row()) && (m->flags(cell) & Qt::ItemIsEditable))
            return cell;
    }
    return {};
}

} // namespace tv::ui
