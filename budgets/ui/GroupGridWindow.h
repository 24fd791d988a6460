// The base of the budget windows over one bound grid of the grants
// database: the connection and its recordset, the grid with its model and
// cell validation, the record number box, the command buttons by name, the
// driver's messages, and the pending row edit written before closing.
#pragma once

#include "platform/db/Connection.h"

#include <QDialog>

class QGridLayout;
class QLineEdit;
class QPushButton;
class QTableView;

namespace tv::db {
class RecordsetModel;
}
namespace tv::ui {
class DataGrid;
class FieldValidation;
}

namespace tv::budgets::ui {

class GroupGridWindow : public QDialog {
    Q_OBJECT
public:
    ~GroupGridWindow() override;

    // The grants database; ConnStrGranty() unless set before load().
    QString connectionString;

    tv::ui::DataGrid &grid() const { return *grid_; }
    QPushButton *button(const QString &name) const;
    QLineEdit *Text1() const { return Text1_; }

    void done(int result) override;

protected:
    explicit GroupGridWindow(QWidget *parent);

    // The heading "Label1" across the layout's first row.
    void addHeading(QGridLayout *lay, const QString &text, int columns);
    // The grid's view (named viewName), its DataGrid and model, the cell
    // validation and this window's key filter on the view, which runs before
    // the grid's own key handling.
    QTableView *createGrid(const QString &viewName);
    // Opens conn_ on connectionString or ConnStrGranty(); throws db::DbError.
    void openConnection();
    // Deletes the current row (drops a new one) and moves to the row that
    // takes its place; a refused delete is shown.
    void deleteCurrentRow();

    // The grid takes the focus, unless it is in the grid already (a cell
    // being typed keeps its caret when the window is shown again).
    void focusGrid();
    void showPosition();
    void showError(const QString &text);

    db::Connection conn_;
    db::Recordset rs_;
    db::RecordsetModel *model_ = nullptr;
    tv::ui::DataGrid *grid_ = nullptr;
    tv::ui::FieldValidation *validation_ = nullptr;
    QLineEdit *Text1_ = nullptr;

private:
    bool closeRefused_ = false;
};

} // namespace tv::budgets::ui
