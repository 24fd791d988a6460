// The grant drawing window "Čerpání nákladů GRANTu": the grant list with its
// totals and the summary line of the current grant, the account groups of
// the current grant with plan, drawing, balance and percent, plan editing
// with the over-budget warning, the group selection, the drill-down into
// postings, the HTML list of selected groups and the recalculations. The
// account levels and the help button are hidden by design and kept current.
#pragma once

#include "grants/drawing/AccountLevels.h"
#include "grants/drawing/GroupSelection.h"
#include "platform/db/Connection.h"

#include <QDialog>

#include <functional>
#include <map>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace tv::db {
class RecordsetModel;
}
namespace tv::ui {
class DataGrid;
class FieldValidation;
class FlexGrid;
}
namespace tv::import {
class frmImportPohyb;
}
namespace tipmora {
class TipmoraCmd;
}

namespace tv::grants {

class frmGranty : public QDialog {
    Q_OBJECT
public:
    explicit frmGranty(QWidget *parent = nullptr);
    ~frmGranty() override;

    QString NameArchiv;
    bool ViewMainNot = false;
    // The grants database; ConnStrGranty() unless set before load().
    QString connectionString;
    // Shows the postings viewer modally (tests replace it).
    std::function<void(import::frmImportPohyb &viewer)> showViewer;
    // Shows a generated HTML file: the core's browser window (tests replace it).
    std::function<void(const QString &file)> viewHtml;
    // Opens the budget register for a grant (frmGrantPlan, modal); unset
    // leaves cmdPocatCastky disabled.
    std::function<void(const QString &grant, const QString &nameArchiv)> openBudgetRegister;

    // Opens the data, fills the totals and the current grant; a database
    // error becomes a message and false.
    bool load();

    // Public operations of the window.
    QString MemUcetFiltr() const;
    void ActualSkupUctu();
    // The summary line of the current grant (MSFlexGrid1 row 1, bold) and
    // its header row with the column widths.
    void ShowGrantLine();
    void InitGrantLineHeader();
    // The "Za GRANT:" and " Za účet:" panels and the group captions.
    void ShowGrantSummary();
    // Asks for a grant number and moves the list to the first grant that
    // begins with it.
    void FindGrant();
    // Plan, balance and percent of the current group row joined by "/".
    QString CalkulRowUctu() const;
    // Castka3 of `grant` := its plan as stored now less its level-1
    // drawing, under the right read again; the list is read again at its
    // position. Returns the balance stored (flag not read; nullopt: not
    // stored, the reason shown).
    std::optional<QString> SumCastkaImport(bool flag, const QString &grant);
    // The grant's group rows shown with their totals (always); writes
    // nothing.
    void SyncSkupUctuGrant(const QString &grant, bool ShowTotals);
    // The grant's group rows in step with the definitions (missing groups
    // added, groups of removed definitions deleted) and their drawing
    // recalculated from the postings, under the right read again; then
    // shown. False when nothing was written (the reason shown).
    bool RefreshSkupUcty(const QString &grant, bool ShowTotals);

    // Event handlers (public for the window's tests).
    void grantRowChanged();
    // Activation: the summary line (unless KeepLineOnce), the position
    // and the grant list's row change.
    void activate();
    void groupRowChanged();
    // Change in the group grid: the plan before the edit.
    void groupCellChanged();
    // The plan cell's text as FormatCastka gives it (click, leaving the grid).
    void formatPlanCell();
    void groupDblClick();
    void groupKeyDown(int keyCode, int shiftMask);
    void groupHeadClick(int col);
    void grantHeadClick(int col);
    // False when the amount was not stored (said: refused, changed or the
    // grant deleted on another PC); the list is read again either way.
    bool storeGrantAmount(int col, const QString &typed);
    // An amount typed into the grant list and not yet stored: stored as
    // Enter stores it, on the road that keeps it; false when not stored.
    bool settleGrantAmount();
    // Enter and leaving the grant list: the amount typed, else the current
    // cell's, stored; false when a typed amount was not stored.
    bool storeCurrentGrantAmount();
    void cmdRefresh_Click();
    void cmdActual_Click();
    void cmdFind_Click();
    void cmdPocatCastky_Click();
    // The grant list and the account groups of the current grant as list
    // reports (List.htm) in the browser window.
    void cmdPrint_Click();
    void cmdTiskSkupUctu_Click();
    // The charts and the grant budgets by account group, new modal windows
    // given this window's NameArchiv.
    void cmdGraf_Click();
    void cmdStredisko_Click();
    void cmdPictTablList_Click(int index);
    void ClearSelection();
    // The HTML list of the selected groups; the file written, "" when none.
    QString BuildListHtm(int index);

    // Controls and state for tests.
    db::Recordset grants() const { return grants_; }
    db::Recordset groups() const { return groups_; }
    const AccountLevels &levels() const { return levels_; }
    tipmora::TipmoraCmd *helpButton() const { return TipmoraCmd1; }
    const GroupSelection &selection() const { return selection_; }
    ui::DataGrid &groupGrid() const { return *groupGrid_; }
    ui::DataGrid &grantGrid() const { return *grantGrid_; }
    ui::FlexGrid &summaryLine() const { return *flex_; }
    QLineEdit *txtCelkem(int index) const { return txtCelkem_.at(index); }
    QLabel *label(const QString &name) const;
    QPushButton *button(const QString &name) const;
    QString OldPlan;

    // The account levels (hidden): re-filter below a member, path captions
    // Label(0..3), totals txtCelkem(0..3) with the position and name.
    void FilterAccountLevels(int index);
    void ShowAccountPath(int index);
    void ShowLevelTotals();

    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void changeEvent(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void buildUi();
    void buildHiddenControls();
    void showGrantPosition();
    void openGrantList(int position);
    void openGroups(const QString &grant);
    void showGroupTotals();
    void showListTotals();
    void applyRights();
    bool mayRecalculate() const;
    std::optional<SelEntry> currentGroupEntry() const;
    // Enter on a group's plan: the row written, the totals moved by the
    // plan's change and the warning when the groups exceed the grant's
    // plan; false (said, the stored plan shown again) when not written.
    bool enterPlan();
    // A plan typed into the group grid and not yet entered: entered now, as
    // every road that keeps it does (Tab, another row, leaving the grid,
    // the close); false when its write was refused.
    bool settleTypedPlan();
    QString currentGrant() const;

    db::Connection conn_;
    db::Recordset grants_;
    db::Recordset groups_;
    AccountLevels levels_;
    QString grantOrder_;
    QString groupOrder_;
    bool GroupCalcMode = false;
    bool KeepLineOnce = false;
    bool activating_ = false;
    bool programAway_ = false; // left for another program or the task bar
    bool planTyped_ = false; // a typed group plan not yet entered
    int typedGrantColumn_ = -1; // the grant list's column of an amount typed, not yet stored
    QString CurZustatek;
    QString CurProcent;
    GroupSelection selection_;
    db::RecordsetModel *grantModel_ = nullptr;
    db::RecordsetModel *groupModel_ = nullptr;
    ui::DataGrid *grantGrid_ = nullptr;
    ui::DataGrid *groupGrid_ = nullptr;
    ui::FlexGrid *flex_ = nullptr;
    ui::FieldValidation *validation_ = nullptr;
    std::map<int, QLineEdit *> txtCelkem_;
    tipmora::TipmoraCmd *TipmoraCmd1 = nullptr;
};

} // namespace tv::grants
