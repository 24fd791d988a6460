/*
 * Provides the common behaviour of dialogs that edit one recordset in one grid. A derived window
 * opens the connection, fills rs_, calls createGrid() and sets Text1_ itself. Deleting, focusing
 * and closing dereference grid_, and showPosition() dereferences Text1_, so both must exist before
 * those calls. Driver errors end in showError(), whether they come from the model's signal or from
 * a caught exception.
 */
#include "budgets/ui/GroupGridWindow.h"

#include "budgets/ui/GridEditing.h"
#include "core/Connections.h"
#include "platform/db/DbError.h"
#include "platform/db/RecordsetModel.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/FieldValidation.h"
#include "platform/ui/TypedCellsView.h"
#include "platform/ui/UiService.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace tv::budgets::ui {

GroupGridWindow::GroupGridWindow(QWidget *parent) : QDialog(parent) {}

GroupGridWindow::~GroupGridWindow() = default;

QPushButton *GroupGridWindow::button(const QString &name) const { return findChild<QPushButton *>(name); }

void GroupGridWindow::addHeading(QGridLayout *lay, const QString &text, int columns)
{
    auto *heading = new QLabel(text, this);
    heading->setObjectName(QStringLiteral("Label1"));
    lay->addWidget(heading, 0, 0, 1, columns);
}

QTableView *GroupGridWindow::createGrid(const QString &viewName)
{
    // Tab goes from one cell the user can type into to the next.
    auto *view = new tv::ui::TypedCellsView(this);
    view->setObjectName(viewName);
    grid_ = new tv::ui::DataGrid(view);
    model_ = new db::RecordsetModel(this);
    connect(model_, &db::RecordsetModel::errorOccurred, this, &GroupGridWindow::showError);
    validation_ = new tv::ui::FieldValidation(this);
    grid_->attachValidation(*validation_);
    // Esc closes the window with what was typed; a cell being typed stays
    // open while the window is away (minimized, behind another).
    grid_->setEscapeKeepsTyped(true);
    grid_->setEditOutlastsWindow(true);
    // Qt runs the filter installed last first, so this call stays after the DataGrid is built.
    view->installEventFilter(this);
    return view;
}

void GroupGridWindow::openConnection()
{
    conn_.open(connectionString.isEmpty() ? core::ConnStrGranty() : connectionString);
}

void GroupGridWindow::deleteCurrentRow()
{
    try {
        // A row still being added is not in the table yet, so it is cancelled rather than deleted.
        if (rs_.editMode() == db::Recordset::EditMode::AddNew)
            rs_.cancelUpdate();
        else
            rs_.deleteCurrent();
        // Past the end, the last remaining row becomes current; on a position without a row the
        // recordset steps forward. With no rows left neither move is made.
        if (rs_.eof() && rs_.recordCount() > 0)
            rs_.moveLast();
        else if (!rs_.hasCurrentRow() && rs_.recordCount() > 0)
            rs_.moveNext();
    } catch (const db::DbError &e) {
        showError(e.text());
    }
    if (rs_.hasCurrentRow())
        grid_->setRecordRow(rs_.currentPosition());
}

void GroupGridWindow::focusGrid()
{
    QWidget *view = grid_->view();
    QWidget *focus = focusWidget();
    if (focus != view && !view->isAncestorOf(focus))
        view->setFocus();
}

void GroupGridWindow::showPosition()
{
    Text1_->setText(recordNumberText(rs_));
}

void GroupGridWindow::showError(const QString &text)
{
    tv::ui::MsgBoxPos(text, 48, QString());
}

// QDialog sends accept(), reject() and the title bar's close button through here, so a refused
// write holds the window open whichever way it is closed.
void GroupGridWindow::done(int result)
{
    // A pending row edit is written on the way out.
    if (writePendingEdit(*grid_, rs_, closeRefused_))
        QDialog::done(result);
}

} // namespace tv::budgets::ui
