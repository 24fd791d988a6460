/*
 * Runs a dialog over the account groups in one of two modes, settled once in load(): editing the
 * groups, or choosing one to open its postings. The grid, the account box and the commands all
 * work on the current row of one recordset, rs_, and rowChanged() keeps that row in step with the
 * grid. A typed amount goes through the grid's column events into rs_, where amountTyped() formats
 * it; gridValidate() treats the amount cell again when the grid is left. The constructor only
 * builds controls and connections, so load() has to succeed before the commands have rows to act
 * on.
 */
#include "budgets/ui/frmStavyUctu.h"

#include "budgets/BudgetRights.h"
#include "budgets/GroupAmounts.h"
#include "budgets/ui/GridEditing.h"
#include "budgets/ui/WindowParts.h"
#include "core/Castka.h"
#include "core/Connections.h"
#include "core/Globals.h"
#include "core/commands/ui/TypedAmountBox.h"
#include "core/TextHelpers.h"
#include "import/ui/frmImportPohyb.h"
#include "platform/db/DbError.h"
#include "platform/db/RecordsetModel.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/PlainText.h"
#include "platform/ui/TextLimit.h"
#include "platform/ui/UiService.h"
#include "platform/ui/WindowHelpers.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace tv::budgets::ui {

namespace {
// These numbers must follow the order of the setColumns() list in load(), because the handlers
// compare them with grid_->col().
enum Col { ColUcet = 0, ColNazev = 1, ColCastka = 2, ColZustatek = 3, ColNom = 4 };
}

std::function<QString(QWidget *parent)> frmStavyUctu::accountPicker;

frmStavyUctu::frmStavyUctu(QWidget *parent) : GroupGridWindow(parent)
{
    setObjectName(QStringLiteral("frmStavyUctu"));
    setWindowTitle(QStringLiteral("Tvorbá skupin účtů"));
    buildUi();
    tv::ui::plainTextLabels(this);
}

frmStavyUctu::~frmStavyUctu() = default;

void frmStavyUctu::buildUi()
{
    auto *lay = new QGridLayout(this);
    addHeading(lay, QStringLiteral("Skupiny účtů"), 4);
    lay->addWidget(new QLabel(QStringLiteral("Čísla účtů :"), this), 1, 0);
    TextBox_ = new QLineEdit(this);
    TextBox_->setObjectName(QStringLiteral("TextBox"));
    // The limit is tied to SkupUctu.Ucet, the same field the textEdited handler below writes to.
    tv::ui::limitText(TextBox_, db::Schema::Grants, u"SkupUctu", u"Ucet", QStringLiteral("Čísla účtů"));
    lay->addWidget(TextBox_, 1, 1, 1, 3);

    lay->addWidget(createGrid(QStringLiteral("DataGrid")), 2, 0, 1, 4);

    lay->addWidget(new QLabel(QStringLiteral("Záznam číslo:"), this), 3, 0);
    Text1_ = recordNumberBox(this);
    lay->addWidget(Text1_, 3, 1);

    auto *bar = buttonRow(this, {{"cmdAdd", "&Přidat"}, {"cmdDelete", "F8-&Smazat"}, {"cmdInsert", "Úč&ty"},
                                 {"cmdSelect", "&Výběr"}, {"cmdClose", "&Konec"}});
    lay->addLayout(bar, 4, 0, 1, 4);

    connect(button("cmdAdd"), &QPushButton::clicked, this, &frmStavyUctu::cmdAdd_Click);
    connect(button("cmdDelete"), &QPushButton::clicked, this, &frmStavyUctu::cmdDelete_Click);
    connect(button("cmdInsert"), &QPushButton::clicked, this, &frmStavyUctu::cmdInsert_Click);
    connect(button("cmdSelect"), &QPushButton::clicked, this, &frmStavyUctu::ShowGroupDrawing);
    connect(button("cmdClose"), &QPushButton::clicked, this, &QDialog::reject);
    connect(grid_, &tv::ui::DataGrid::RowColChange, this, [this](int, int) { rowChanged(); });
    connect(grid_, &tv::ui::DataGrid::DblClick, this, [this] {
        if (selectMode_)
            ShowGroupDrawing();
    });
    // textEdited fires for the user's typing but not for setText(), so refilling the box in
    // rowChanged() or cmdInsert_Click() does not write back into the row.
    connect(TextBox_, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (!rs_.hasCurrentRow())
            return;
        try {
            rs_.setValue(QStringLiteral("Ucet"), text);
        } catch (const db::DbError &e) {
            showError(e.text());
        }
    });
    // gridValidate() returns true on both of its paths, so cancel ends up false and leaving the
    // grid is not held up.
    connect(grid_, &tv::ui::DataGrid::Validate, this, [this](bool &cancel) { cancel = !gridValidate(); });
    // A typed amount or balance follows the one rule; a refused one is said
    // and the cell keeps the stored amount.
    connect(grid_, &tv::ui::DataGrid::BeforeColUpdate, this, [this](int col, const QString &stored, bool &cancel) {
        // An amount of "" and "0" stays as typed until amountTyped() takes it.
        const QString typed = grid_->text().trimmed();
        // The exception for "" and "0" holds for the planned amount alone: a "0" typed there goes
        // straight on to amountTyped(), while a "0" typed as balance still passes
        // takeTypedAmountCell().
        if ((col == ColCastka && !typed.isEmpty() && typed != u"0") || col == ColZustatek)
            core::ui::takeTypedAmountCell(*grid_, stored, cancel);
    });
    // Whatever road a typed amount came by, it brings what Enter computes.
    connect(grid_, &tv::ui::DataGrid::AfterColUpdate, this, [this](int col) {
        if (col == ColCastka)
            amountTyped();
    });
    resize(760, 480);
}

bool frmStavyUctu::load()
{
    // Choosing is forced on a user whose type may not edit budgets, even if the caller left
    // ViewUcty false. Everything after this reads selectMode_, so changing ViewUcty later has no
    // effect until the next load().
    selectMode_ = ViewUcty || !userTypeEditsBudgets(core::globals().UserType);
    try {
        openConnection();
        rs_ = conn_.openTable(QStringLiteral("SkupUctu"));
        rs_.setSort(QStringLiteral("Ucet"));
        // Editing: each row written reads the right again. Choosing writes
        // only the viewer's balance back, which every user may.
        if (!selectMode_)
            rs_.setWriteCheck(budgetWriteCheck());
    } catch (const db::DbError &e) {
        showError(e.text());
        // Both ways out of load() switch the hourglass off, so a failed open does not leave it
        // showing.
        tv::ui::setHourglass(false);
        return false;
    }
    model_->setRecordset(rs_);
    model_->setColumns({{"Ucet", "      Čísla účtů", true, {}},
                        {"Nazev", "         Název skupiny účtů", true, {}},
                        {"Castka", "  Částka plan.,  Kč", true, {}},
                        {"Zustatek", "    Zůstatek,  Kč", true, {}},
                        {"nom", "nom", false, {}}});
    grid_->setSourceModel(model_);
    // The account column is hidden but stays a real column: cmdInsert_Click() makes it current,
    // and its text is edited in TextBox. Passing selectMode_ as the lock flag makes the first four
    // columns read-only when choosing.
    grid_->setColumn(ColUcet, {"      Čísla účtů", 1905, selectMode_, false, Qt::AlignLeft | Qt::AlignVCenter});
    grid_->setColumn(ColNazev, {"         Název skupiny účtů", 4005, selectMode_, true, Qt::AlignLeft | Qt::AlignVCenter});
    grid_->setColumn(ColCastka, {"  Částka plan.,  Kč", 1740, selectMode_, true, Qt::AlignRight | Qt::AlignVCenter});
    grid_->setColumn(ColZustatek, {"    Zůstatek,  Kč", 1740, selectMode_, true, Qt::AlignRight | Qt::AlignVCenter});
    grid_->setColumn(ColNom, {"nom", 915, true, false, Qt::AlignLeft | Qt::AlignVCenter});
    if (rs_.recordCount() > 0)
        grid_->setRecordRow(0);

    button("cmdAdd")->setEnabled(!selectMode_);
    button("cmdDelete")->setEnabled(!selectMode_);
    button("cmdInsert")->setEnabled(!selectMode_ && bool(accountPicker));
    button("cmdSelect")->setEnabled(selectMode_);
    TextBox_->setReadOnly(selectMode_);
    // Called directly so that the box and the record number are also set for an empty table, where
    // no grid row was selected above.
    rowChanged();
    tv::ui::setHourglass(false);
    return true;
}

void frmStavyUctu::showEvent(QShowEvent *e)
{
    GroupGridWindow::showEvent(e);
    focusGrid();
}

// Moves rs_ to the grid's row first and only then refills the box, which therefore shows the row
// that rs_ really stands on, even after a failed move. Without a current row the box is emptied.
void frmStavyUctu::rowChanged()
{
    try {
        followGridRow(*grid_, rs_);
    } catch (const db::DbError &e) {
        showError(e.text());
    }
    TextBox_->setText(rs_.hasCurrentRow() ? rs_.text(QStringLiteral("Ucet")) : QString());
    showPosition();
}

void frmStavyUctu::cmdAdd_Click()
{
    // The commands are public and can be called without their buttons, so each repeats the
    // conditions that load() used to enable them.
    if (selectMode_ || !rs_.isOpen())
        return;
    try {
        rs_.addNew();
        rs_.setValue(QStringLiteral("Ucet"), QString());
        rs_.setValue(QStringLiteral("Nazev"), QString());
        rs_.setValue(QStringLiteral("Castka"), QStringLiteral("0,00"));
        rs_.setValue(QStringLiteral("Zustatek"), QStringLiteral("0,00"));
    } catch (const db::DbError &e) {
        showError(e.text());
    }
    // Here the grid follows the recordset, the reverse of rowChanged(). The grid must stand on the
    // added row before rowChanged() runs, or followGridRow() would take rs_ back to the row the
    // grid was on.
    grid_->setRecordRow(rs_.currentPosition());
    rowChanged();
    grid_->view()->setFocus();
}

void frmStavyUctu::cmdDelete_Click()
{
    if (selectMode_ || !rs_.hasCurrentRow())
        return;
    if (tv::ui::MsgBox(QStringLiteral("Chcete opravdu zrušit skupinu ?"), 1 + 32, QStringLiteral("Zrušit záznam ?"))
        == tv::ui::vb::OK) {
        deleteCurrentRow();
        rowChanged();
    }
    grid_->view()->setFocus();
}

void frmStavyUctu::cmdInsert_Click()
{
    if (selectMode_ || !accountPicker || !rs_.hasCurrentRow())
        return;
    const QString picked = accountPicker(this);
    // Done before the test for an empty pick, so the account column becomes current even when the
    // picker was closed without a choice.
    grid_->setCol(ColUcet);
    if (picked.isEmpty())
        return;
    try {
        rs_.setValue(QStringLiteral("Ucet"), appendAccount(rs_.text(QStringLiteral("Ucet")), picked));
    } catch (const db::DbError &e) {
        showError(e.text());
    }
    // Read back from the row rather than from picked, so the box shows what the row holds, also
    // after a refused write.
    TextBox_->setText(rs_.text(QStringLiteral("Ucet")));
}

// Hands the group's accounts, name and amount to the viewer, shows it, and takes the balance it
// worked out back into the row. A viewer that fails to load leaves the old balance alone.
void frmStavyUctu::ShowGroupDrawing()
{
    if (!selectMode_ || !rs_.hasCurrentRow())
        return;
    import::frmImportPohyb viewer(this);
    viewer.connectionString = connectionString;
    viewer.SkupUctu = core::CutAtCtrlChar(rs_.text(QStringLiteral("Ucet")).trimmed());
    viewer.NazevActiv = rs_.text(QStringLiteral("Nazev")).trimmed();
    // A null amount is passed on as nullopt, so viewerAmount() can tell it from an empty text.
    viewer.CastkaSelect = viewerAmount(rs_.isNull(QStringLiteral("Castka"))
                                           ? std::nullopt
                                           : std::optional<QString>(rs_.text(QStringLiteral("Castka"))));
    viewer.TypeViewForm = 1;
    if (!viewer.load())
        return;
    if (showViewer)
        showViewer(viewer);
    else
        viewer.exec();
    try {
        // The balance is taken however the viewer was closed, as the result of exec() is not
        // looked at.
        rs_.setValue(QStringLiteral("Zustatek"), viewer.Zustatek);
    } catch (const db::DbError &e) {
        showError(e.text());
    }
}

// Formats the amount, steps to the balance column and formats the balance too. If the amount is
// refused, the column does not move and the balance stays as it was. Nothing is written by
// update() here. The caller must have checked that there is a current row.
void frmStavyUctu::enterOnAmount()
{
    try {
        rs_.setValue(QStringLiteral("Castka"), core::FormatCastka(rs_.text(QStringLiteral("Castka")).trimmed()));
        grid_->setCol(ColZustatek);
        rs_.setValue(QStringLiteral("Zustatek"), core::FormatCastka(rs_.text(QStringLiteral("Zustatek")).trimmed()));
    } catch (const db::DbError &e) {
        showError(e.text());
    }
}

void frmStavyUctu::amountTyped()
{
    if (selectMode_ || !rs_.hasCurrentRow())
        return;
    // The amount and the balance in the program's format, as Enter leaves
    // them; "" and "0" become "0,00" and are written at once, as leaving
    // the grid writes them.
    const LeftAmount a = amountOnLeave(rs_.text(QStringLiteral("Castka")).trimmed());
    const QString balance = core::FormatCastka(rs_.text(QStringLiteral("Zustatek")).trimmed());
    try {
        // Only a text that differs is set, so fields already in the right format are left
        // untouched; whether the row is written now depends on writeNow alone.
        if (a.text != rs_.text(QStringLiteral("Castka")))
            rs_.setValue(QStringLiteral("Castka"), a.text);
        if (balance != rs_.text(QStringLiteral("Zustatek")))
            rs_.setValue(QStringLiteral("Zustatek"), balance);
        if (a.writeNow)
            rs_.update();
    } catch (const db::DbError &e) {
        showError(e.text());
    }
}

// The order matters: an empty amount is filled first, then the account column may stop the key,
// and only keys that get past it reach the commands below.
void frmStavyUctu::gridKeyDown(int keyCode)
{
    tv::ui::HourglassGuard hourglass;
    const bool row = rs_.hasCurrentRow();
    try {
        if (row && rs_.text(QStringLiteral("Castka")).isEmpty())
            rs_.setValue(QStringLiteral("Castka"), QStringLiteral("0,00"));
    } catch (const db::DbError &e) {
        showError(e.text());
    }
    // The hidden account column takes only the keys of an account list.
    if (grid_->col() == ColUcet && !accountColumnKeyPasses(keyCode))
        return;
    // The two Enter branches exclude each other through selectMode_: when editing, Enter counts
    // only in the amount column; when choosing, it opens the viewer from whichever column let it
    // through.
    if (keyCode == 13 && row && grid_->col() == ColCastka && !selectMode_)
        enterOnAmount();
    if (keyCode == 13 && selectMode_)
        ShowGroupDrawing();
    if (keyCode == 119 && !selectMode_)
        cmdDelete_Click();
    if (keyCode == 27 || keyCode == 121)
        reject();
}

// commitEdit() comes first so that text still in the cell editor is in rs_ before the amount is
// read. Leaving from another column, without a row or in select mode changes nothing more.
bool frmStavyUctu::gridValidate()
{
    grid_->commitEdit();
    if (grid_->col() != ColCastka || !rs_.hasCurrentRow() || selectMode_)
        return true;
    const LeftAmount a = amountOnLeave(rs_.text(QStringLiteral("Castka")));
    try {
        rs_.setValue(QStringLiteral("Castka"), a.text);
        if (a.writeNow)
            rs_.update();
    } catch (const db::DbError &e) {
        showError(e.text());
    }
    return true;
}

bool frmStavyUctu::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grid_->view() && event->type() == QEvent::KeyPress) {
        const int code = keyCodeOf(static_cast<QKeyEvent *>(event));
        if (code == 0)
            return false;
        // F8 closes an open cell edit before the delete question is asked.
        if (code == 119)
            grid_->commitEdit();
        gridKeyDown(code);
        // A key the account column refuses goes no further; Enter, F8, Esc
        // and F10 are the grid's commands here, nothing else's.
        return (grid_->col() == ColUcet && !accountColumnKeyPasses(code)) || code == 13 || code == 119
            || code == 27 || code == 121;
    }
    return GroupGridWindow::eventFilter(watched, event);
}

} // namespace tv::budgets::ui
