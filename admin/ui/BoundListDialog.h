// The base of the small list windows (handling persons, name lists, e-mail
// contacts): one table of the system database in a bound grid, add through
// an input box, rename by double-click, delete of the current row, and the
// list of values already present. Pending edits are written however the
// window closes; a refused write is shown and the row stays as it was.
#pragma once

#include "admin/PersonLists.h"
#include "platform/db/DataControl.h"
#include "platform/db/RecordsetModel.h"

#include <QDialog>

#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QTableView;

namespace tv::ui {
class DataGrid;
}

namespace tv::admin::ui {

class BoundListDialog : public QDialog {
    Q_OBJECT
public:
    // The system database unless set before load().
    QString connectionString;

    tv::ui::DataGrid &grid() const { return *grid_; }
    db::Recordset recordset() const { return data_.recordset(); }
    const DuplicateList &duplicates() const { return duplicates_; }
    bool writable() const { return writable_; }

    // Handlers (public for the windows' tests).
    void cmdAdd_Click() { addClicked(); }
    void cmdDelete_Click() { deleteClicked(); }
    void DataGrid_DblClick() { doubleClicked(); }

    QPushButton *cmdAdd = nullptr, *cmdDelete = nullptr, *cmdClose = nullptr;
    QLabel *Label1 = nullptr;

protected:
    // refusesTilde: the values go into "~" records (the person lists), so
    // typed cells and answers refuse "~".
    BoundListDialog(QWidget *parent, db::RecordsetModel *model, bool refusesTilde = true);

    // The window's name and title, the heading above the grid and the three
    // buttons below it (delete, add, close); the close button accepts the
    // window when closeAccepts, else rejects it.
    void setUpWindow(const QString &name, const QString &title, const QString &heading, const QString &addText,
                     const QString &deleteText, const QString &closeText, bool closeAccepts);

    // Opens `table` sorted by `sort` into the grid and fills the duplicate
    // list from keyField. The list is writable for the logged-in user when
    // `writableFor` allows the user's type; every write then reads the type
    // stored now in the user's row in its transaction and is refused when
    // it no longer allows it. False after a message when it cannot be read.
    bool openList(const QString &table, const QString &sort, std::vector<db::RecordsetModel::Column> columns,
                  const QString &keyField, const std::function<bool(int)> &writableFor);

    // Appends a row with the given values; the value of the key field goes
    // into the duplicate list. False (and a message) when it was refused.
    bool appendRow(const QList<QPair<QString, QVariant>> &values, const QString &keyValue);
    // Asks, then deletes the current row (by the table's id).
    void deleteCurrentRow(const QString &question, const QString &title);
    // Renames the key field of the current row through an input box.
    void renameCurrentRow(const QString &prompt);
    // Asks for a new value; "" when cancelled or empty or a duplicate.
    QString askNewValue(const QString &prompt);
    // Moves the recordset to the grid's current row; false when there is none.
    bool toCurrentRow();
    // Writes a pending edit; false after a message when refused.
    bool savePending();
    // A rights refusal when the list may not be written.
    bool mayWrite();

    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // F-key of the add button (F7 or F5).
    int addKey_ = Qt::Key_F7;
    virtual void addClicked() = 0;
    virtual void deleteClicked() = 0;
    virtual void doubleClicked() {}

    db::DataControl data_;
    db::RecordsetModel *model_;
    tv::ui::DataGrid *grid_ = nullptr;
    QTableView *view_ = nullptr;
    DuplicateList duplicates_;
    QString keyField_;
    QString table_;
    bool writable_ = false;
    // The contact list keeps a deleted address as taken until it closes.
    bool deletedStayTaken_ = false;

private:
    QString askText(const QString &prompt, const QString &title, const QString &old) const;
    bool refusedAnswer(const QString &answer) const;

    bool refusesTilde_;
};

} // namespace tv::admin::ui
