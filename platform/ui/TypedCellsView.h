// A table view where Tab and Shift+Tab go to the next (previous) cell the
// user can type into, passing locked and hidden columns, on to the next row;
// past the last one the focus leaves the view as between boxes.
#pragma once

#include <QTableView>

namespace tv::ui {

class TypedCellsView : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
};

} // namespace tv::ui
