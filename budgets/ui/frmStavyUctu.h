// "Tvorbá skupin účtů": the account groups (SkupUctu) with their account
// prefixes, opening amount and balance. Edit mode adds, edits and deletes
// groups and picks accounts; select mode (ViewUcty) is read-only and opens
// a group's postings in the viewer, whose balance is written back.
#pragma once

#include "budgets/ui/GroupGridWindow.h"

#include <functional>

namespace tv::import {
class frmImportPohyb;
}

namespace tv::budgets::ui {

class frmStavyUctu : public GroupGridWindow {
    Q_OBJECT
    Q_PROPERTY(bool ViewUcty MEMBER ViewUcty)
public:
    explicit frmStavyUctu(QWidget *parent = nullptr);
    ~frmStavyUctu() override;

    // Select mode; set before load().
    bool ViewUcty = false;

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
    QLineEdit *TextBox() const { return TextBox_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *e) override;

private:
    void buildUi();
    void gridKeyDown(int keyCode);
    bool gridValidate();
    void rowChanged();
    void enterOnAmount();
    // A typed opening amount in the current row: the amount and the balance
    // formatted as Enter formats them.
    void amountTyped();

    bool selectMode_ = false;
    QLineEdit *TextBox_ = nullptr;
};

} // namespace tv::budgets::ui
