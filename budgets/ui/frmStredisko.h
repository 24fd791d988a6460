// "Středisko": every grant's plan per account group (SkupUctuGrant) with
// drawn amount, balance and percent, the totals of the shown rows, plan
// editing, the comparison of the plans with the grants' budgets, finding a
// grant and deleting rows. Plan edits, deletion and comparison are for user
// types 2 and 5 only.
#pragma once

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
    void planConfirmed();
    QString userList() const;

    bool plansEmpty_ = false;
    bool emptyShown_ = false;
    QLineEdit *txtCelkem_[4] = {nullptr, nullptr, nullptr, nullptr};
};

} // namespace tv::budgets::ui
