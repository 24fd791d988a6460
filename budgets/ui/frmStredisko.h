// "Středisko": every grant's plan per account group (SkupUctuGrant) with
// drawn amount, balance and percent, the totals of the shown rows, plan
// editing, the comparison of the plans with the grants' budgets, finding a
// grant and deleting rows. Plan edits, deletion and comparison are for user
// types 2 and 5 only.
#pragma once

#include "platform/db/Connection.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace tv::db {
class RecordsetModel;
}
namespace tv::ui {
class DataGrid;
class FieldValidation;
}

namespace tv::budgets::ui {

class frmStredisko : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString NameArchiv MEMBER NameArchiv)
    Q_PROPERTY(QString DelGrant MEMBER DelGrant)
public:
    explicit frmStredisko(QWidget *parent = nullptr);
    ~frmStredisko() override;

    QString NameArchiv;
    QString DelGrant;
    // The grants database; ConnStrGranty() unless set before load().
    QString connectionString;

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
    void cmdFind_Click();
    void headClick(int col);

    db::Recordset rows() const { return rs_; }
    tv::ui::DataGrid &grid() const { return *grid_; }
    QLineEdit *txtCelkem(int index) const;
    QLineEdit *Text1() const { return Text1_; }
    QPushButton *button(const QString &name) const;
    QString PlanBeforeEdit;

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *e) override;

private:
    void buildUi();
    bool mayEdit() const;
    void openRows(const QString &order = {});
    void showTotals();
    void showPosition();
    void rowColChanged();
    void formatPlanCell();
    void gridKeyDown(int keyCode);
    void planConfirmed();
    void showError(const QString &text);
    QString userList() const;

    db::Connection conn_;
    db::Recordset rs_;
    bool closeRefused_ = false;
    bool plansEmpty_ = false;
    bool emptyShown_ = false;
    db::RecordsetModel *model_ = nullptr;
    tv::ui::DataGrid *grid_ = nullptr;
    tv::ui::FieldValidation *validation_ = nullptr;
    QLineEdit *Text1_ = nullptr;
    QLineEdit *txtCelkem_[4] = {nullptr, nullptr, nullptr, nullptr};
};

} // namespace tv::budgets::ui
