// "Středisko": every grant's plan per account group (SkupUctuGrant) with
// drawn amount, balance and percent, the totals of the shown rows, plan
// editing, the comparison of the plans with the grants' budgets, finding a
// grant and deleting rows. Plan edits, deletion and comparison are for user
// types 2 and 5 only.
#pragma once

#include "budgets/BudgetFigures.h"
#include "budgets/ui/GroupGridWindow.h"

namespace tv::budgets::ui {

class frmStredisko : public GroupGridWindow {
    Q_OBJECT
    Q_PROPERTY(QString NameArchiv MEMBER NameArchiv)
    Q_PROPERTY(QString DelGrant MEMBER DelGrant)
public:
    explicit frmStredisko(QWidget *parent = nullptr);
    ~frmStredisko() override;

    QString NameArchiv;
    QString DelGrant;

    // Opens the rows the user's grant list admits and shows the totals; a
    // database error becomes a message and false.
    bool load();

    // Recomputes the current row's balance and percent and writes the row;
    // "plan/balance/percent", "" when nothing was written.
    QString CalkulRowUctu();
    // Deletes every row of DelGrant (budgets::DeleteGrantActiv) and reads the
    // rows again.
    Q_INVOKABLE void DeleteGrantActiv();

    // Commands (public for the window's tests).
    void cmdCompare_Click();
    void cmdDelete_Click();
    // The account groups of every grant as a list report (List.htm); the
    // list keeps its row.
    void cmdPrint_Click();
    void cmdFind_Click() { FindBudgetGrant(); }
    void headClick(int col);

    db::Recordset rows() const { return rs_; }
    QLineEdit *txtCelkem(int index) const;
    QString PlanBeforeEdit;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *e) override;

private:
    void buildUi();
    bool mayEdit() const;
    // The connection, the empty-plans flag and the rows of the load.
    void OpenGroupBudgetSources();
    void openRows(const QString &order = {});
    // Sorts by grant and moves to the first grant that begins with the answer.
    void FindBudgetGrant();
    void ShowTotals();
    void rowColChanged();
    void formatPlanCell();
    void gridKeyDown(int keyCode);
    // Enter on the plan: the row's figures written, the totals moved by the
    // plan's change; false (said) when the row was not written.
    bool planConfirmed();
    // The balance and percent of the current row's plan put into the row
    // (not yet written); false (said) when they cannot be computed.
    bool takeRowFigures(RowFigures &figures);
    // A plan typed into the current row: its figures taken at once, the
    // write and the totals left to settleTypedPlan() or the row's write.
    void planTyped();
    // A typed plan not yet confirmed: written with its figures and added to
    // the totals as Enter does; false when the write was refused.
    bool settleTypedPlan();
    // Before a command that moves or rereads the rows: an open cell editor
    // committed and a typed plan settled.
    bool settleTyped();
    QString userList() const;

    bool plansEmpty_ = false;
    bool planTyped_ = false; // a typed plan whose totals wait for its write
    bool emptyShown_ = false;
    QLineEdit *txtCelkem_[4] = {nullptr, nullptr, nullptr, nullptr};
};

} // namespace tv::budgets::ui
