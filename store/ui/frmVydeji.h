// "Výdej": the issue archive of one store (OpenFile its name, the heading,
// and OpenTable its table; both blank from the main menu, which lists the
// issues without a store), sorted by item name and catalogue number, and its
// report "Tisk výdeju". Set OpenFile and OpenTable, call load(), then exec().
#pragma once

#include "platform/db/Recordset.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tv::db {
class RecordsetModel;
}
namespace tv::ui {
class DataGrid;
}

namespace tv::store::ui {

class frmVydeji : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString OpenFile MEMBER OpenFile)
    Q_PROPERTY(QString OpenTable MEMBER OpenTable)
public:
    explicit frmVydeji(QWidget *parent = nullptr);
    ~frmVydeji() override;

    QString OpenFile;
    QString OpenTable;
    // The working database; ConnStrDb() unless set before load().
    QString connectionString;
    // The folder of the report; GetZadankySaveDir() unless set.
    QString reportFolder;
    // Shows the written report; defaults to the browser window.
    std::function<void(const QString &file)> viewHtml;

    // Reads the store's issues; a database failure is shown, and false returned.
    bool load();

    tv::ui::DataGrid &grid() const { return *grid_; }
    db::Recordset issues() const { return issues_; }

    void cmdArchVyd_Click();

    QLabel *Label3 = nullptr;
    QLineEdit *Text1 = nullptr;
    QPushButton *cmdArchVyd = nullptr, *Command4 = nullptr;

protected:
    bool event(QEvent *event) override;

private:
    void showPosition();

    db::Recordset issues_;
    db::RecordsetModel *model_ = nullptr;
    tv::ui::DataGrid *grid_ = nullptr;
    QString sklad_;
};

} // namespace tv::store::ui
