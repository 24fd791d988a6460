// "Tvorbá skupin účtů": the account groups (SkupUctu) with their account
// prefixes, opening amount and balance. Edit mode adds, edits and deletes
// groups and picks accounts; select mode (ViewUcty) is read-only and opens
// a group's postings in the viewer, whose balance is written back.
#pragma once

#include "platform/db/Connection.h"

#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;

namespace tv::db {
class RecordsetModel;
}
namespace tv::ui {
class DataGrid;
class FieldValidation;
}
namespace tv::import {
class frmImportPohyb;
}

namespace tv::budgets::ui {

class frmStavyUctu : public QDialog {
    Q_OBJECT
    Q_PROPERTY(bool ViewUcty MEMBER ViewUcty)
public:
    explicit frmStavyUctu(QWidget *parent = nullptr);
    ~frmStavyUctu() override;

    // Select mode; set before load().
    bool ViewUcty = false;
    // The grants database; ConnStrGranty() unless set before load().
    QString connectionString;

    // The account picker (the imported account list): returns the picked
    // account, "" when closed without a pick. Registered by the program;
    // while none is, "Úč&ty" stays disabled.
    static std::function<QString(QWidget *parent)> accountPicker;
    // Shows the postings viewer modally (tests replace it).
    std::function<void(import::frmImportPohyb &viewer)> showViewer;

    // Opens the groups and applies the mode; a database error becomes a
    // message and false.
    bool load();
    // Select mode as load() settled it (also for users without the right).
    bool selectMode() const { return selectMode_; }

    // Commands (public for the window's tests).
    void cmdAdd_Click();
    void cmdDelete_Click();
    void cmdInsert_Click();
    void ShowGroupDrawing();

    db::Recordset groups() const { return rs_; }
    tv::ui::DataGrid &grid() const { return *grid_; }
    QPushButton *button(const QString &name) const;
    QLineEdit *TextBox() const { return TextBox_; }
    QLineEdit *Text1() const { return Text1_; }

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *e) override;

private:
    void buildUi();
    void gridKeyDown(int keyCode);
    bool gridValidate();
    void showPosition();
    void rowChanged();
    void enterOnAmount();
    void showError(const QString &text);

    db::Connection conn_;
    db::Recordset rs_;
    bool closeRefused_ = false;
    bool selectMode_ = false;
    db::RecordsetModel *model_ = nullptr;
    tv::ui::DataGrid *grid_ = nullptr;
    tv::ui::FieldValidation *validation_ = nullptr;
    QLineEdit *TextBox_ = nullptr;
    QLineEdit *Text1_ = nullptr;
};

} // namespace tv::budgets::ui
