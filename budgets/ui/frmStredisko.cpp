/*
 * Lists the budget of each account group per grant, with plan, drawn amount, balance and percent,
 * and keeps three totals under the grid. A typed plan goes in two steps: planTyped() sets the
 * balance and percent in the row and raises planTyped_, then planConfirmed() writes the row and
 * adjusts the totals. Until that second step the row must stay current, so moving, sorting and
 * searching first call settleTypedPlan() or settleTyped() and stop if it fails. openRows()
 * replaces the recordset and sets up the grid again, on load, on a new sort order and after a
 * grant's rows are deleted.
 */
#include "budgets/ui/frmStredisko.h"

#include "budgets/BudgetRights.h"
#include "budgets/BudgetStore.h"
#include "budgets/DeleteGrantActiv.h"
#include "budgets/ui/GridEditing.h"
#include "budgets/ui/WindowParts.h"
#include "core/Castka.h"
#include "core/Connections.h"
#include "core/Globals.h"
#include "core/commands/ui/TypedAmountBox.h"
#include "documents/ui/DocumentCommands.h"
#include "platform/db/DbError.h"
#include "platform/db/RecordsetModel.h"
#include "platform/db/SqlText.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/PlainText.h"
#include "platform/ui/UiService.h"
#include "platform/ui/WindowHelpers.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>

namespace tv::budgets::ui {

namespace {
// Must stay the position of Castka_plan in the column lists of openRows(), because the editing
// handlers recognise the plan cell by it.
constexpr int ColPlan = 3;
const QString Plan = QStringLiteral("Castka_plan");
} // namespace

frmStredisko::frmStredisko(QWidget *parent) : GroupGridWindow(parent)
{
    setObjectName(QStringLiteral("frmStredisko"));
    setWindowTitle(QStringLiteral("Středisko"));
    buildUi();
    tv::ui::plainTextLabels(this);
}

frmStredisko::~frmStredisko() = default;

void frmStredisko::buildUi()
{
    auto *lay = new QGridLayout(this);
    addHeading(lay, QStringLiteral("Počateční částky za STŘEDISKO dle skupiny účtů"), 6);
    lay->addWidget(createGrid(QStringLiteral("DataGrid(0)")), 1, 0, 1, 6);

    lay->addWidget(new QLabel(QStringLiteral("Záznam číslo : "), this), 2, 0);
    Text1_ = recordNumberBox(this);
    lay->addWidget(Text1_, 2, 1);
    lay->addWidget(new QLabel(QStringLiteral("Celkem za středisko, Kč "), this), 2, 2);
    for (int i = 1; i <= 3; ++i) {
        // Index 1 is the plan total, 2 the drawn total and 3 the balance total; slot 0 is not
        // filled here. Box 1 lands in layout column 3 and box 3 in column 5.
        txtCelkem_[i] = new QLineEdit(QStringLiteral("0,00"), this);
        txtCelkem_[i]->setObjectName(QStringLiteral("txtCelkem(%1)").arg(i));
        txtCelkem_[i]->setReadOnly(true);
        txtCelkem_[i]->setAlignment(Qt::AlignRight);
        lay->addWidget(txtCelkem_[i], 2, 2 + i);
    }

    auto *bar = buttonRow(this, {{"cmdCompare", "&Porovnání"}, {"cmdFind", "F7-&Najit"}, {"cmdDelete", "F8-&Smazat"},
                                 {"cmdPrint", ""}, {"cmdClose", "Zavřít"}});
    button("cmdPrint")->setToolTip(QStringLiteral("Tisk"));
    button("cmdPrint")->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    lay->addLayout(bar, 3, 0, 1, 6);

    connect(button("cmdCompare"), &QPushButton::clicked, this, &frmStredisko::cmdCompare_Click);
    connect(button("cmdFind"), &QPushButton::clicked, this, &frmStredisko::cmdFind_Click);
    connect(button("cmdDelete"), &QPushButton::clicked, this, &frmStredisko::cmdDelete_Click);
    connect(button("cmdPrint"), &QPushButton::clicked, this, &frmStredisko::cmdPrint_Click);
    connect(button("cmdClose"), &QPushButton::clicked, this, &QDialog::reject);
    connect(grid_, &tv::ui::DataGrid::RowColChange, this, [this](int, int) { rowColChanged(); });
    connect(grid_, &tv::ui::DataGrid::HeadClick, this, &frmStredisko::headClick);
    connect(grid_, &tv::ui::DataGrid::Click, this, &frmStredisko::formatPlanCell);
    // A typed amount follows the one rule; a refused one is said and the cell keeps the stored amount.
    connect(grid_, &tv::ui::DataGrid::BeforeColUpdate, this, [this](int col, const QString &stored, bool &cancel) {
        if (col == ColPlan)
            core::ui::takeTypedAmountCell(*grid_, stored, cancel);
    });
    // A typed plan, whatever road it came by (Enter, Tab, Esc, a click
    // elsewhere, the close), takes its balance and percent into the row
    // with it, as Enter computes them; the totals follow once it is written.
    connect(grid_, &tv::ui::DataGrid::AfterColUpdate, this, [this](int col) {
        if (col == ColPlan)
            planTyped();
    });
    // The order is needed: committing puts the typed text into the row and can raise planTyped_,
    // formatting tidies it, and settling writes it. The cancel flag is not touched, so a refused
    // write is reported but does not hold the user in the grid.
    connect(grid_, &tv::ui::DataGrid::Validate, this, [this](bool &) {
        grid_->commitEdit();
        formatPlanCell();
        settleTypedPlan();
    });
    resize(1000, 560);
}

QLineEdit *frmStredisko::txtCelkem(int index) const
{
    return index >= 1 && index <= 3 ? txtCelkem_[index] : nullptr;
}

bool frmStredisko::mayEdit() const
{
    // Asked from the globals each time instead of being stored, so every check goes by the user
    // type of that moment.
    return userTypeEditsBudgets(core::globals().UserType);
}

QString frmStredisko::userList() const
{
    return core::GetFiltrGrant();
}

bool frmStredisko::load()
{
    try {
        OpenGroupBudgetSources();
    } catch (const db::DbError &e) {
        showError(e.text());
        return false;
    }
    const bool may = mayEdit();
    button("cmdDelete")->setEnabled(may);
    button("cmdCompare")->setEnabled(may);
    tv::ui::setHourglass(false);
    return true;
}

// The connection has to be open before the other two calls use it. The result for empty plans is
// only remembered here; showEvent() tells the user once the window is visible.
void frmStredisko::OpenGroupBudgetSources()
{
    openConnection();
    plansEmpty_ = grantPlansEmpty(conn_);
    openRows();
}

// Drops the old recordset along with the mark of a typed plan, so a caller that wants to keep such
// a plan must settle it first, as headClick() does.
void frmStredisko::openRows(const QString &order)
{
    planTyped_ = false; // the rows are read anew
    rs_ = openGroupBudgets(conn_, userList(), order);
    rs_.setWriteCheck(budgetWriteCheck()); // each row written reads the right again
    model_->setRecordset(rs_);
    const bool may = mayEdit();
    // The plan and the two Rezerv fields are editable, and only for users with the right. The grid
    // columns below state the same rule the other way round, as a lock (!may), so the two lists
    // must be changed together and kept in the same order.
    model_->setColumns({{"Grant", "  GRANT", false, {}},
                        {"Ucet", "         Skupína účtů", false, {}},
                        {"Nazev", "               Název účtů", false, {}},
                        {"Castka_plan", "  Rozpočet,  Kč", may, {}},
                        {"Castka_cerpani", "  Čerpání,  Kč", false, {}},
                        {"Zustatek", "  Zůstatek,  Kč", false, {}},
                        {"Procent", "    V %", false, {}},
                        {"Rezerv1", "Rezerv1", may, {}},
                        {"Rezerv2", "Rezerv2", may, {}},
                        {"id", "nom", false, {}}});
    grid_->setSourceModel(model_);
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    grid_->setColumn(0, {"  GRANT", 795, true, true, Qt::AlignCenter});
    grid_->setColumn(1, {"         Skupína účtů", 6000, true, true, left});
    grid_->setColumn(2, {"               Název účtů", 2505, true, true, left});
    grid_->setColumn(3, {"  Rozpočet,  Kč", 1350, !may, true, right});
    grid_->setColumn(4, {"  Čerpání,  Kč", 1350, true, true, right});
    grid_->setColumn(5, {"  Zůstatek,  Kč", 1350, true, true, right});
    grid_->setColumn(6, {"    V %", 750, true, true, right});
    grid_->setColumn(7, {"Rezerv1", 1740, !may, false, left});
    grid_->setColumn(8, {"Rezerv2", 1740, !may, false, left});
    grid_->setColumn(9, {"nom", 915, true, false, left});
    if (rs_.recordCount() > 0)
        grid_->setRecordRow(0);
    ShowTotals();
    showPosition();
}

// Sums the rows anew. If an amount cannot be summed, summarize() throws before the first box is
// set and all three keep their earlier texts. A plan edit does not come here: planConfirmed()
// adjusts the totals itself.
void frmStredisko::ShowTotals()
{
    try {
        const BudgetSummary s = summarize(rs_);
        txtCelkem_[1]->setText(s.totals.plan.text());
        txtCelkem_[2]->setText(s.totals.cerpani.text());
        txtCelkem_[3]->setText(s.totals.zustatek.text());
    } catch (const core::AmountError &e) {
        showError(e.text());
    }
}

void frmStredisko::showEvent(QShowEvent *e)
{
    GroupGridWindow::showEvent(e);
    // emptyShown_ limits the message to the first showing, as the event comes again whenever the
    // window is hidden and reopened.
    if (plansEmpty_ && !emptyShown_) {
        emptyShown_ = true;
        tv::ui::MsgBoxPos(QStringLiteral("Není vytvořen seznam GRANTu s rozpočtovýma částkama!"), 64, QString());
    }
    focusGrid();
}

// When this runs, the grid has moved but rs_ still stands on the row that was left, and that is
// why settleTypedPlan() writes the right row. Only after it succeeds may followGridRow() move rs_.
void frmStredisko::rowColChanged()
{
    // The row left with a typed plan is written with its figures first; a
    // refused write keeps the row (said), as a refused move does.
    if (!settleTypedPlan()) {
        showPosition();
        return;
    }
    try {
        followGridRow(*grid_, rs_);
    } catch (const db::DbError &e) {
        showError(e.text());
    }
    if (grid_->col() == ColPlan && rs_.hasCurrentRow()) {
        // Kept before formatting, as the old value that planConfirmed() later needs to correct the
        // total.
        PlanBeforeEdit = rs_.text(Plan);
        formatPlanCell();
    }
    showPosition();
}

// The plan cell shown in the program's amount format (users who may edit).
void frmStredisko::formatPlanCell()
{
    if (!mayEdit() || grid_->col() != ColPlan || !rs_.hasCurrentRow())
        return;
    const QString formatted = core::FormatCastka(rs_.text(Plan));
    // An equal text ends here, so merely clicking a cell that is already formatted does not change
    // the row.
    if (formatted == rs_.text(Plan))
        return;
    try {
        rs_.setValue(Plan, formatted);
    } catch (const db::DbError &e) {
        showError(e.text());
    }
}

// Computes balance and percent from the plan and the drawn amount and sets them in the row without
// writing it; the callers decide when to call update(). Nulls go in as nullopt, distinct from
// empty text. The figures are meant for use only when the result is true.
bool frmStredisko::takeRowFigures(RowFigures &figures)
{
    auto opt = [this](const QString &f) {
        return rs_.isNull(f) ? std::nullopt : std::optional<QString>(rs_.text(f));
    };
    try {
        figures = budgets::CalkulRowUctu(opt(Plan), opt(QStringLiteral("Castka_cerpani")));
        rs_.setValue(QStringLiteral("Zustatek"), figures.zustatek);
        rs_.setValue(QStringLiteral("Procent"), figures.procent);
        return true;
    } catch (const db::DbError &e) {
        showError(e.text());
    } catch (const core::AmountError &e) {
        showError(e.text());
    }
    return false;
}

// Works the figures out again and writes the row. An empty result means that nothing was written,
// be it for a missing right, no current row or an error already shown, and planConfirmed() relies
// on that. It does not need planTyped() to have run, so Enter can use it on an unchanged plan.
QString frmStredisko::CalkulRowUctu()
{
    if (!mayEdit() || !rs_.hasCurrentRow())
        return {};
    RowFigures r;
    if (!takeRowFigures(r))
        return {};
    try {
        rs_.update();
        return r.joined();
    } catch (const db::DbError &e) {
        showError(e.text());
    }
    return {};
}

void frmStredisko::planTyped()
{
    if (!mayEdit() || !rs_.hasCurrentRow())
        return;
    RowFigures r;
    planTyped_ = takeRowFigures(r);
}

// With no typed plan waiting this is true at once and writes nothing; otherwise the answer is
// whether the write succeeded.
bool frmStredisko::settleTypedPlan()
{
    return !planTyped_ || planConfirmed();
}

bool frmStredisko::settleTyped()
{
    // Text still in the cell editor must reach the row first, or settleTypedPlan() would not know
    // of it.
    grid_->commitEdit();
    return settleTypedPlan();
}

// Writes first and touches the mark and the totals only afterwards, so a refused write leaves the
// plan waiting and the totals unchanged. An error in the totals is shown but still returns true,
// because the row itself has been written.
bool frmStredisko::planConfirmed()
{
    if (CalkulRowUctu().isEmpty())
        return false;
    planTyped_ = false;
    const QString plan = rs_.text(Plan);
    try {
        txtCelkem_[1]->setText(planTotalAfterEdit(txtCelkem_[1]->text(), PlanBeforeEdit, plan));
        // Uses the plan total that was just set one line above, so the two lines cannot be
        // swapped.
        txtCelkem_[3]->setText(balanceTotal(txtCelkem_[1]->text(), txtCelkem_[2]->text()));
    } catch (const core::AmountError &e) {
        showError(e.text());
    }
    // The written plan becomes the new starting value, so that confirming twice does not count the
    // change twice. Going from 100,00 to 150,00, the first call passes 100,00 and 150,00 to
    // planTotalAfterEdit(), a second Enter passes 150,00 and 150,00.
    PlanBeforeEdit = plan;
    return true;
}

void frmStredisko::gridKeyDown(int keyCode)
{
    // F8 and F7 return before the code below can fill an empty plan with "0,00".
    if (keyCode == 119) {
        cmdDelete_Click();
        return;
    }
    if (keyCode == 118) {
        FindBudgetGrant();
        return;
    }
    if (mayEdit() && rs_.hasCurrentRow()) {
        try {
            if (rs_.text(Plan).trimmed().isEmpty())
                rs_.setValue(Plan, QStringLiteral("0,00"));
            if (keyCode == 13) {
                // Enter jumps to the plan column from wherever it was pressed, so the column test
                // further down holds and the row's plan is confirmed.
                grid_->setCol(ColPlan);
                rs_.setValue(Plan, core::FormatCastka(rs_.text(Plan)));
                grid_->view()->setFocus();
            }
        } catch (const db::DbError &e) {
            showError(e.text());
        }
        if (keyCode == 13 && grid_->col() == ColPlan)
            planConfirmed();
    }
    if (keyCode == 27 || keyCode == 121)
        reject();
}

bool frmStredisko::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grid_->view() && event->type() == QEvent::KeyPress) {
        const int code = keyCodeOf(static_cast<QKeyEvent *>(event));
        if (code == 0)
            return false;
        gridKeyDown(code);
        // The five command keys stop here; other keys have been through gridKeyDown() too but
        // still go on to the view.
        return code == 13 || code == 118 || code == 119 || code == 27 || code == 121;
    }
    return GroupGridWindow::eventFilter(watched, event);
}

void frmStredisko::cmdPrint_Click()
{
    if (!rs_.isOpen() || !rs_.hasCurrentRow())
        return;
    documents::ui::printBudgetGroups(conn_.connectionString(), rs_);
}

void frmStredisko::cmdDelete_Click()
{
    if (!mayEdit() || !rs_.hasCurrentRow())
        return;
    // Ends an open edit before the question, so after a refusal the typed plan is in the row and
    // still waits to be settled.
    grid_->commitEdit();
    if (tv::ui::MsgBox(QStringLiteral("Chcete opravdu zrušit položku ?"), 1 + 48, QStringLiteral("Delete row"))
        == tv::ui::vb::OK) {
        // A plan typed into the row goes with it.
        planTyped_ = false;
        // planTyped_ has to be down by now: a row change during or after the delete would
        // otherwise make settleTypedPlan() write figures for a row that is going away.
        deleteCurrentRow();
        ShowTotals();
        showPosition();
    }
    grid_->view()->setFocus();
}

void frmStredisko::cmdCompare_Click()
{
    if (!mayEdit())
        return;
    std::optional<QString> CompareText;
    try {
        // The comparison is given the connection and not rs_, so changes still held in the row are
        // written first.
        rs_.update();
        CompareText = compareGrantPlans(conn_, userList());
    } catch (const db::DbError &e) {
        showError(e.text());
        return;
    } catch (const core::AmountError &e) {
        showError(e.text());
        return;
    }
    if (CompareText)
        tv::ui::MsgBox(*CompareText, 64, QString());
}

void frmStredisko::FindBudgetGrant()
{
    if (!rs_.hasCurrentRow() || !settleTyped())
        return;
    const QString answer = tv::ui::InputBox(QStringLiteral("Zadejte číslo GRANTu:"), QStringLiteral("Find"));
    try {
        // The list is sorted by grant even when the answer is empty; only the search is skipped
        // then.
        rs_.setSort(QStringLiteral("Grant"));
        if (!answer.isEmpty()) {
            rs_.moveFirst();
            // The added star makes it a search by beginning: the answer 12 looks for 12*, which
            // finds 12 as well as 125. After a miss the first row is made current again.
            if (!rs_.find(QStringLiteral("GRANT LIKE ") + db::filterQuote(answer + u'*'))) {
                tv::ui::MsgBoxPos(QStringLiteral("Záznam nebyl nalezen..."), 48, QStringLiteral("Find"));
                rs_.moveFirst();
            }
        }
    } catch (const db::DbError &e) {
        showError(e.text());
    }
    if (rs_.hasCurrentRow())
        grid_->setRecordRow(rs_.currentPosition());
    if (!answer.isEmpty())
        grid_->selectCellText();
    showPosition();
    grid_->view()->setFocus();
}

void frmStredisko::headClick(int col)
{
    const QString order = budgetColumnOrder(col);
    // A column without a sort order is turned away before settleTyped(), so clicking its heading
    // writes nothing.
    if (order.isEmpty() || !settleTyped())
        return;
    try {
        rs_.update();
        openRows(order);
    } catch (const db::DbError &e) {
        showError(e.text());
    }
}

// Also works on a window that was not loaded, since it opens the connection itself. DelGrant must
// be set beforehand. Pending changes are written before the rows are deleted through the
// connection, and openRows() then reads the list anew, because rs_ would still hold the deleted
// rows.
void frmStredisko::DeleteGrantActiv()
{
    tv::ui::HourglassGuard hourglass;
    try {
        if (!conn_.isOpen())
            openConnection();
        if (rs_.isOpen())
            rs_.update();
        budgets::deleteGrantGroupRows(conn_, DelGrant, budgetWriteCheck());
        openRows();
    } catch (const db::DbError &e) {
        showError(e.text());
    }
}

} // namespace tv::budgets::ui
