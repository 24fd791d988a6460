/*
 * Runs a dialog with two linked grids: the grants, and below them the account groups of the
 * current grant, with totals, rights, typed amounts, printing and posting views. load() opens the
 * database and calls openGrantList(), which ends in grantRowChanged(); that filters the account
 * levels, reads the groups through openGroups() and redraws the grant line. GroupCalcMode is
 * raised while code swaps or walks the rows, so the row handlers leave the details alone. An
 * amount typed into a grid is marked as pending and must be settled before its rows are read
 * again, because reading replaces the recordset that holds it. Selected groups feed either the
 * postings viewer or the HTML list.
 */
#include "grants/drawing/ui/frmGranty.h"

#include "core/Castka.h"
#include "core/Connections.h"
#include "core/Globals.h"
#include "core/TextHelpers.h"
#include "core/commands/PrintParams.h"
#include "core/commands/ui/ViewHtml.h"
#include "core/commands/ui/WindowRegistry.h"
#include "documents/BuildObjLJ.h"
#include "documents/GrantListReport.h"
#include "documents/GroupReport.h"
#include "documents/ListReport.h"
#include "documents/ui/DocumentCommands.h"
#include "documents/ui/frmSysPageSetup.h"
#include "grants/drawing/AccountLists.h"
#include "grants/drawing/DrawingStore.h"
#include "grants/drawing/DrawingWrites.h"
#include "grants/drawing/GrantFigures.h"
#include "grants/drawing/PlanEdit.h"
#include "grants/drawing/SelectedListHtml.h"
#include "grants/register/ui/frmGrantPlan.h"
#include "import/PostingsQuery.h"
#include "import/ui/frmImportPohyb.h"
#include "platform/Paths.h"
#include "platform/db/DbError.h"
#include "platform/db/RowChanges.h"
#include "platform/db/RecordsetModel.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/PlainText.h"
#include "platform/ui/ValueWidth.h"
#include "platform/ui/WindowFit.h"
#include "platform/ui/UiService.h"
#include "platform/ui/WindowHelpers.h"
#include "tipmora/TipmoraCmd.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTableView>
#include <QTableWidget>

#include <utility>

namespace tv::grants {

using core::Castka;

namespace {

// A null field and a missing current row both come back as nullopt, so each caller picks its own
// fallback, for example value_or("0,00") for a label and an empty text for a name.
std::optional<QString> optField(const db::Recordset &rs, const QString &field)
{
    if (!rs.hasCurrentRow() || rs.isNull(field))
        return std::nullopt;
    return rs.text(field);
}


// Indexed by the column of the grant grid, so the order must match the columns set in
// openGrantList(). Column 0 has no entry because grantHeadClick() sorts it by two fields.
const char *const GrantAmountFields[] = {"", "Castka1", "Poskytnute", "Castka3", "Castka2"};

// The same rows with the same values, in the same order.
bool sameRows(const db::Recordset &a, const db::Recordset &b)
{
    // The sizes are compared first, so the indexes used below exist in both recordsets. Rows are
    // compared by position: the same rows in another order count as different.
    if (a.recordCount() != b.recordCount() || a.fieldCount() != b.fieldCount())
        return false;
    for (int i = 0; i < a.recordCount(); ++i)
        for (int f = 0; f < a.fieldCount(); ++f)
            if (a.valueAt(i, f) != b.valueAt(i, f))
                return false;
    return true;
}

} // namespace

// Builds the widgets and the default handlers without touching the database; load() has to follow.
// The two handlers are plain function members, so whoever creates the window can replace them.
frmGranty::frmGranty(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGranty"));
    setWindowTitle(QStringLiteral("Čerpání nákladů GRANTu"));
    buildUi();
    tv::ui::plainTextLabels(this);
    viewHtml = [](const QString &file) { core::commands::ui::ViewHTML(file); };
    // The register gets the same connection string as this window and is shown modally, and just
    // when its own load() succeeded.
    openBudgetRegister = [this](const QString &grant, const QString &nameArchiv) {
        frmGrantPlan plan(this);
        plan.GrantActiv = grant;
        plan.NameArchiv = nameArchiv;
        plan.connectionString = connectionString;
        if (plan.load())
            plan.exec();
    };
}

frmGranty::~frmGranty() = default;

// Widgets are found by object name. An unknown name gives a null pointer, and the callers use the
// result at once, so renaming a widget means changing each place that looks it up.
QLabel *frmGranty::label(const QString &name) const { return findChild<QLabel *>(name); }
QPushButton *frmGranty::button(const QString &name) const { return findChild<QPushButton *>(name); }

// Returns false after telling the user when the database fails, and the window should then not be
// shown. An empty connectionString means the default connection of the grants.
bool frmGranty::load()
{
    ui::HourglassGuard hourglass;
    try {
        const QString cs = connectionString.isEmpty() ? core::ConnStrGranty() : connectionString;
        conn_.open(cs);
        const GrantSources sources = OpenGrantSources(conn_);
        // An empty register of grants is reported but does not stop the loading; the window opens
        // with empty lists.
        if (sources.grants == 0)
            ui::MsgBoxPos(QStringLiteral("Není vytvořen seznam GRANTU s rozpočtovýma částkama!"), 64, QString());
        label("lblDatOd")->setText(sources.from);
        label("lblDatDo")->setText(sources.to);
        // The levels must be open and both sort orders set before openGrantList(): its query uses
        // grantOrder_, and the grantRowChanged() call at its end filters the levels.
        levels_.open(cs);
        grantOrder_ = QStringLiteral("`stredisko`, `_grant`");
        groupOrder_ = QStringLiteral("`Ucet`");
        openGrantList(1);
        showListTotals();
    } catch (const db::DbError &e) {
        ui::MsgBoxPos(e.text(), 48, QString());
        return false;
    }
    applyRights();
    InitGrantLineHeader();
    // Wide enough for the groups' figures, "Zůstatek, Kč" included, and the
    // grants' columns, where the screen has the room.
    ui::widenForColumns(this, groupGrid_->view());
    ui::widenForColumns(this, grantGrid_->view());
    return true;
}

// Fills the heading row 0; ShowGrantLine() fills row 1. Widths are in twips, 1440 to the inch, so
// 1665 is about 1.16 inches.
void frmGranty::InitGrantLineHeader()
{
    const struct {
        const char *text;
        int widthTwips;
    } header[] = {{"GRANT", 800}, {"     Čerpání v Kč", 1665}, {"    Zůstatek, Kč", 1670}, {" Čerpání v %", 1270}};
    for (int c = 0; c < 4; ++c) {
        flex_->setTextMatrix(0, c, QString::fromUtf8(header[c].text));
        flex_->setColWidth(c, header[c].widthTwips);
    }
    flex_->setCellAlignment(0, 0, Qt::AlignRight | Qt::AlignVCenter);
}

bool frmGranty::mayRecalculate() const
{
    return userTypeRecalculates(core::globals().UserType);
}

// Columns 1 and 2 of the grant grid are Castka1 and Poskytnute, column 3 of the group grid is
// Castka_plan. The locks cover typing in the grids; storeGrantAmount(), cmdRefresh_Click() and
// ActualSkupUctu() ask mayRecalculate() again for themselves.
void frmGranty::applyRights()
{
    const bool may = mayRecalculate();
    button("cmdActual")->setVisible(may);
    button("cmdActual")->setEnabled(may);
    button("cmdRefresh")->setEnabled(may);
    grantGrid_->setLocked(1, !may);
    grantGrid_->setLocked(2, !may);
    grantGrid_->setAllowUpdate(may);
    groupGrid_->setLocked(3, !may);
    // Depends on whether a handler is set, not on the type of user.
    button("cmdPocatCastky")->setEnabled(bool(openBudgetRegister));
}

// Reads the list anew in the order of grantOrder_ and makes the row at position, counted from 1,
// the current one. Callers handle a DbError. Replacing grants_ drops any typed amount that has not
// been stored.
void frmGranty::openGrantList(int position)
{
    // While the model is exchanged the grid may report row changes; with the flag up
    // grantRowChanged() ignores them.
    GroupCalcMode = true;
    grants_ = grants::openGrantList(conn_, core::GetFiltrGrant(), grantOrder_);
    grantModel_->setRecordset(grants_);
    grantModel_->setColumns({{"_grant", " GRANT", false, {}},
                             {"Castka1", "Rozpočet plán, Kč.", true, {}},
                             {"Poskytnute", "Poskytnuté, Kč.", true, {}},
                             {"Castka3", "  Zůstátek, Kč.", false, {}},
                             {"Castka2", "        Název GRANTu", false, {}}});
    grantGrid_->setSourceModel(grantModel_);
    GroupCalcMode = false;
    const int count = grants_.recordCount();
    if (count > 0) {
        // The list may have become shorter. Position 7 in a list of 5 becomes 5, which is row 4 in
        // the grid, as the grid counts from 0.
        const int pos = std::clamp(position, 1, count);
        grants_.setAbsolutePosition(pos);
        grantGrid_->setRecordRow(pos - 1);
    }
    // Called also for an empty list, so that the groups, totals and labels of the former grant are
    // replaced.
    grantRowChanged();
}

QString frmGranty::currentGrant() const
{
    return grants_.hasCurrentRow() ? grants_.text(QStringLiteral("_grant")) : QString();
}

// Brings everything that depends on the current grant into line with the row of the grant grid. It
// has two ways through: with a typed amount pending it stores that first and returns, otherwise it
// moves the recordset and reads the groups.
void frmGranty::grantRowChanged()
{
    if (GroupCalcMode || !grants_.isOpen())
        return;
    // At this point grants_ still stands on the grant left, while the view is already on the one
    // chosen. The chosen grant is remembered by its value, since storing reads the list again and
    // row numbers need not stay the same.
    if (typedGrantColumn_ >= 0 && grants_.hasCurrentRow()) {
        // The grant left with an amount typed: stored first, as Enter
        // stores it (the list read again), then the grant chosen.
        const QVariant chosen = grantGrid_->view()->currentIndex().siblingAtColumn(0).data();
        const int col = grantGrid_->col();
        // This comes back into grantRowChanged() through openGrantList(). The pending mark is
        // cleared by then, so the inner call takes the ordinary way below.
        settleGrantAmount();
        for (int i = 0; i < grants_.recordCount(); ++i)
            if (grants_.valueAt(i, grants_.fieldIndex(QStringLiteral("_grant"))) == chosen) {
                grantGrid_->setRecordRow(i);
                grantGrid_->setCol(col);
            }
        return;
    }
    const int row = grantGrid_->recordRow();
    // Grid rows count from 0, recordset positions from 1. A row outside the list leaves the
    // position as it is.
    if (row >= 0 && row < grants_.recordCount())
        grants_.setAbsolutePosition(row + 1);
    const QString g = currentGrant();
    // The account levels follow the grant (its whole number).
    levels_.filterLevelOne(AccountLevels::grantKey(grants_));
    // The comparison has to come before CurGrant is overwritten below. For the same grant shown
    // again AccPath is not reset here.
    if (g != levels_.CurGrant)
        levels_.AccPath = QStringLiteral(" ");
    FilterAccountLevels(AccountLevels::LevelOne);
    levels_.CurGrant = g;
    ShowAccountPath(AccountLevels::LevelOne);
    // The groups of the new grant, sorted by Ucet again.
    groupOrder_ = QStringLiteral("`Ucet`");
    // A failure to read the groups is reported here, and the grant line is still redrawn
    // afterwards.
    try {
        SyncSkupUctuGrant(g, true);
    } catch (const db::DbError &e) {
        ui::MsgBoxPos(e.text(), 48, QString());
    }
    ShowGrantLine();
    InitGrantLineHeader();
}

// Text1 shows the position counted from 1, or 0 when there is no current grant.
void frmGranty::showGrantPosition()
{
    const QString name = grants_.hasCurrentRow() ? grants_.text(QStringLiteral("Castka2")) : QString();
    label("lblName")->setText(name);
    label("lblName2")->setText(name);
    findChild<QLineEdit *>(QStringLiteral("Text1"))
        ->setText(QString::number(grants_.hasCurrentRow() ? grants_.absolutePosition() : 0));
}

// Shows the totals as well, so a caller that changes the filter has no need to call
// ShowLevelTotals().
void frmGranty::FilterAccountLevels(int index)
{
    levels_.filterLevels(index, AccountLevels::grantKey(grants_));
    ShowLevelTotals();
}

// A caption without a value means that its label keeps the text it has.
void frmGranty::ShowAccountPath(int index)
{
    const auto captions = levels_.accountPath(index);
    for (int k = 0; k < 4; ++k)
        if (captions[k])
            findChild<QLabel *>(QStringLiteral("Label(%1)").arg(k))->setText(*captions[k]);
}

// Null plans are repaired before the totals are taken; if the repair fails, the totals are shown
// all the same.
void frmGranty::ShowLevelTotals()
{
    try {
        repairNullPlan(grants_);
    } catch (const db::DbError &e) {
        ui::MsgBoxPos(e.text(), 48, QString());
    }
    // A level whose filter or reading failed is shown as it stands, and why.
    if (const QStringList errors = levels_.takeErrors(); !errors.isEmpty())
        ui::MsgBoxPos(errors.join(u'\n'), 48, QString());
    const auto totals = levels_.levelTotals(grants_);
    // The total boxes are shared out by number: 0 to 3 belong to the account levels, 4, 8 and 9 to
    // showListTotals(), and 5 to 7 to showGroupTotals() and enterPlan().
    for (int k = 0; k < 4; ++k)
        txtCelkem(k)->setText(totals[k]);
    showGrantPosition();
}

// Settling comes first because groups_ still stands on the row left; once the position is moved,
// the typed plan would be looked for on the wrong row. In GroupCalcMode just the position follows
// the grid.
void frmGranty::groupRowChanged()
{
    // The row left with a typed plan: written, totalled and checked against
    // the grant's plan as Enter does, before the move.
    if (!GroupCalcMode)
        settleTypedPlan();
    const int row = groupGrid_->recordRow();
    if (groups_.isOpen() && row >= 0 && row < groups_.recordCount())
        groups_.setAbsolutePosition(row + 1);
    if (GroupCalcMode)
        return;
    ShowGrantSummary();
    // OldPlan must hold the plan from before the typing, as enterPlan() hands it to planEntered()
    // together with the new one.
    if (groupGrid_->col() == 3 && groups_.hasCurrentRow())
        OldPlan = groups_.text(QStringLiteral("Castka_plan"));
}

// Moving into the plan column within the same row changes no row, so OldPlan is taken here too.
void frmGranty::groupCellChanged()
{
    if (groupGrid_->col() == 3 && groups_.hasCurrentRow())
        OldPlan = groups_.text(QStringLiteral("Castka_plan"));
}

// commitEdit() brings the text from the open editor into the recordset before it is read back. The
// cell is written again just when formatting changes the text, which spares an untouched row a
// needless edit.
void frmGranty::formatPlanCell()
{
    if (groupGrid_->col() != 3 || !groups_.hasCurrentRow())
        return;
    groupGrid_->commitEdit();
    const QString stored = groups_.text(QStringLiteral("Castka_plan"));
    const QString formatted = core::FormatCastka(stored);
    if (formatted != stored)
        groupGrid_->setText(formatted);
}

// Outside the plan column a double click does what button 5 does: the postings of the group, or
// the HTML list if groups are selected. In the plan column it selects the text for typing and
// filters the levels by the group.
void frmGranty::groupDblClick()
{
    if (groupGrid_->col() != 3) {
        ShowGrantSummary();
        cmdPictTablList_Click(5);
        return;
    }
    groupGrid_->selectCellText();
    if (groups_.hasCurrentRow()) {
        FilterAccountLevels(5);
        ShowAccountPath(5);
        ShowGrantLine();
    }
}

// Refreshes the window after another window of the program has closed. grantRowChanged() reads the
// groups again, so changes made in that window appear.
void frmGranty::activate()
{
    // Message boxes shown further down can themselves change the activation and lead back here;
    // the guard ends such a nested call and is reset on any way out.
    if (activating_)
        return;
    const QScopedValueRollback guard(activating_, true);
    if (KeepLineOnce)
        KeepLineOnce = false;
    else
        ShowGrantLine();
    showGrantPosition();
    grantRowChanged();
    grantGrid_->setCol(0);
    grantGrid_->view()->setFocus();
}

// Reads the groups of a grant and puts them into the grid, keeping the current group and column
// when the grant is the same. If the rows have not changed the grid is left alone. A DbError goes
// to the caller.
void frmGranty::openGroups(const QString &grant)
{
    // A plan typed into the rows shown is entered before they are read anew.
    settleTypedPlan();
    // The same grant shown again (an activation): the current group stays.
    const qint64 keepId = groups_.hasCurrentRow() && groups_.text(QStringLiteral("Grant")) == grant
        ? groups_.value(QStringLiteral("id")).toLongLong()
        : 0;
    const int keepCol = std::max(0, groupGrid_->col());
    // The id as last sort term gives rows with equal names or amounts a fixed order; without it
    // sameRows() could see a change where there is none. groupOrder_ goes into the SQL text as it
    // stands and must be a valid sort term, while the grant is bound as a parameter.
    db::Recordset fresh = conn_.openRecordset(
        QStringLiteral("SELECT * FROM `SkupUctuGrant` WHERE `Grant` = ? ORDER BY ") + groupOrder_ + QStringLiteral(", `id`"),
        {grant});
    // Nothing changed: the grid keeps its rows (a click in progress still acts).
    if (keepId != 0 && groups_.editMode() == db::Recordset::EditMode::None && sameRows(groups_, fresh)) {
        // The totals and the summary also show the grant's own amounts, which may have changed
        // although its groups did not.
        showGroupTotals();
        ShowGrantSummary();
        return;
    }
    // From here to the lowering of the flag the grid and the recordset may disagree.
    // groupRowChanged() then neither settles a plan nor redraws the summary.
    GroupCalcMode = true;
    planTyped_ = false;
    groups_ = fresh;
    // The check belongs to the recordset, so each newly read one needs it before a plan can be
    // written.
    groups_.setWriteCheck(drawingWriteCheck(core::loggedInActor()));
    groupModel_->setRecordset(groups_);
    // The column order is relied on elsewhere: 3 is the plan in applyRights(), formatPlanCell()
    // and groupKeyDown(), and 2 to 6 match the field table in groupHeadClick().
    groupModel_->setColumns({{"Grant", "Grant", false, {}},
                             {"Ucet", "Ucet", false, {}},
                             {"Nazev", "        Ú č e t", false, {}},
                             {"Castka_plan", "Rozpočet, Kč", mayRecalculate(), [](const QVariant &v) {
                                  return core::FormatCastka(v.toString());
                              }},
                             {"Castka_cerpani", " Čerpání, Kč", false, {}},
                             {"Zustatek", " Zůstatek, Kč", false, {}},
                             {"Procent", "   V %", false, {}},
                             {"Rezerv1", "Rezerv1", false, {}},
                             {"Rezerv2", "Rezerv2", false, {}}});
    groupGrid_->setSourceModel(groupModel_);
    // The grant, the account list and the percentage take no more than their
    // headings or values need, so the figures beside them show whole.
    ui::fitColumnToHeading(groupGrid_->view(), 0, QStringLiteral("888888"));
    ui::fitColumnToHeading(groupGrid_->view(), 1, QStringLiteral("501,502,503"));
    ui::fitColumnToHeading(groupGrid_->view(), 6, QStringLiteral("100,00"));
    // The reserve texts hold a blank and nothing reads them: their room goes
    // to the group's name.
    groupGrid_->setColWidth(7, 0);
    groupGrid_->setColWidth(8, 0);
    // The former group is looked for by id because its row may have moved. With keepId 0, for
    // another grant or no current group, the loop does not run.
    const int idField = groups_.fieldIndex(QStringLiteral("id"));
    for (int i = 0; keepId != 0 && i < groups_.recordCount(); ++i)
        if (groups_.valueAt(i, idField).toLongLong() == keepId) {
            groups_.setAbsolutePosition(i + 1);
            groupGrid_->setRecordRow(i);
            groupGrid_->setCol(keepCol);
            break;
        }
    GroupCalcMode = false;
    showGroupTotals();
    ShowGrantSummary();
}

// Shows the figures of the current grant in row 1 and keeps the balance and the percentage in
// CurZustatek and CurProcent, from where cmdPictTablList_Click() passes them to the viewer.
// Without a current grant, grantLine() gets nullopt.
void frmGranty::ShowGrantLine()
{
    std::optional<GrantAmounts> g;
    if (grants_.hasCurrentRow())
        g = GrantAmounts{grants_.text(QStringLiteral("_grant")), optField(grants_, "Castka1"),
                         optField(grants_, "Poskytnute"), optField(grants_, "Castka3"),
                         optField(grants_, "Castka2")};
    const GrantLine line = grantLine(g);
    CurZustatek = line.zustatek;
    CurProcent = line.procent;
    const QColor red(255, 0, 0);
    const QColor blue(0, 0, 255);
    const QColor text = palette().color(QPalette::ButtonText);
    flex_->setTextMatrix(1, 0, line.grant);
    flex_->setTextMatrix(1, 1, line.cerpani);
    flex_->setTextMatrix(1, 2, line.zustatek);
    // The trailing blanks hold the right-aligned figure off the edge of the cell.
    flex_->setTextMatrix(1, 3, line.procent + QStringLiteral("   "));
    flex_->setCellForeColor(1, 0, line.grantRed ? red : text);
    flex_->setCellForeColor(1, 1, text);
    flex_->setCellForeColor(1, 2, line.balanceRed ? red : blue);
    flex_->setCellForeColor(1, 3, line.balanceRed ? red : blue);
    for (int c = 1; c < 4; ++c)
        flex_->setCellAlignment(1, c, Qt::AlignRight | Qt::AlignVCenter);
    for (int c = 0; c < 4; ++c)
        flex_->setCellFontBold(1, c, true);
}

// Sums through valueAt(), which takes a row number, so the current grant does not move. A null
// amount is added as an empty text.
void frmGranty::showListTotals()
{
    core::CastkaTotal s1, sp, s3;
    for (int i = 0; i < grants_.recordCount(); ++i) {
        s1.add(grants_.valueAt(i, grants_.fieldIndex("Castka1")).toString());
        sp.add(grants_.valueAt(i, grants_.fieldIndex("Poskytnute")).toString());
        s3.add(grants_.valueAt(i, grants_.fieldIndex("Castka3")).toString());
    }
    txtCelkem(8)->setText(s1.text());
    txtCelkem(9)->setText(sp.text());
    txtCelkem(4)->setText(s3.text());
}

// Adds up the groups from the rows themselves, whereas enterPlan() corrects the shown totals after
// one edit. Nulls are passed on as nullopt, not as empty texts.
void frmGranty::showGroupTotals()
{
    GroupTotals t;
    for (int i = 0; i < groups_.recordCount(); ++i) {
        auto v = [&](const char *f) -> std::optional<QString> {
            const QVariant x = groups_.valueAt(i, groups_.fieldIndex(f));
            return x.isNull() ? std::nullopt : std::optional<QString>(x.toString());
        };
        t.add(v("Castka_plan"), v("Castka_cerpani"), v("Zustatek"));
    }
    txtCelkem(5)->setText(t.plan.text());
    txtCelkem(6)->setText(t.cerpani.text());
    txtCelkem(7)->setText(t.zustatek.text());
    label("Label27")->setText(txtCelkem(6)->text());
    // This balance uses the amount granted, Poskytnute, from the current row of the grant list, so
    // grants_ must already stand on the grant whose groups are shown.
    label("Label35")->setText(t.actualBalance(optField(grants_, "Poskytnute")));
}

void frmGranty::ShowGrantSummary()
{
    if (!groups_.hasCurrentRow()) {
        for (const char *n : {"Label5", "Label9", "Label10"})
            label(n)->clear();
        return;
    }
    label("Label5")->setText(groups_.text("Grant"));
    // "501,502,503" becomes "501, 502, 503". cmdTiskSkupUctu_Click() takes the accounts from this
    // label, so the printed report has the blanks too.
    label("Label9")->setText(groups_.text("Ucet").replace(u',', QStringLiteral(", ")));
    label("Label10")->setText(groups_.text("Nazev"));
    label("label18")->setText(optField(groups_, "Castka_plan").value_or("0,00"));
    label("Label19")->setText(optField(groups_, "Castka_cerpani").value_or("0,00"));
    label("Label20")->setText(optField(groups_, "Zustatek").value_or("0,00"));
    label("Label21")->setText(optField(groups_, "Procent").value_or("0,00"));
    // Both amounts fall back to "0,00", so grantDifferenceText() gets a text for a null amount as
    // well.
    const QString plan = optField(grants_, "Castka1").value_or("0,00").trimmed();
    const QString granted = optField(grants_, "Poskytnute").value_or("0,00").trimmed();
    label("Label32")->setText(plan);
    label("Label33")->setText(granted);
    label("Label34")->setText(grantDifferenceText(plan, granted));
    label("Label29")->setText(label("Label10")->text());
    label("Label30")->setText(label("Label5")->text());
}

// Copies the texts of the row as they are now. The selection keeps such copies, so the list
// written later shows the amounts from the moment of selecting, also after another grant is shown.
std::optional<SelEntry> frmGranty::currentGroupEntry() const
{
    if (!groups_.hasCurrentRow())
        return std::nullopt;
    return SelEntry{groups_.value("id").toLongLong(), groups_.text("Grant"), groups_.text("Nazev"),
                    groups_.text("Ucet"), groups_.text("Castka_plan"), groups_.text("Castka_cerpani"),
                    groups_.text("Zustatek"), groups_.text("Procent")};
}

// One key can ask for several actions, done in this order: select all, toggle, enter the plan,
// close. A refused plan returns early, so nothing after it is done.
void frmGranty::groupKeyDown(int keyCode, int shiftMask)
{
    const GroupKeyAction a = classifyGroupKey(keyCode, shiftMask);
    if (a.selectAll) {
        // currentGroupEntry() reads the current row, so the recordset itself is walked through.
        // The flag keeps the row handlers quiet until the position is set back.
        GroupCalcMode = true;
        QList<SelEntry> rows;
        for (groups_.moveFirst(); !groups_.eof(); groups_.moveNext())
            rows.append(*currentGroupEntry());
        selection_.addAll(rows);
        // Puts the recordset back on the grid's row. A grid row of -1 would give position 0, which
        // max() raises to 1.
        if (groups_.recordCount() > 0)
            groups_.setAbsolutePosition(std::max(1, groupGrid_->recordRow() + 1));
        GroupCalcMode = false;
    }
    if (a.toggle) {
        if (const auto e = currentGroupEntry())
            selection_.toggle(*e);
    }
    // The marks are rebuilt from the selection by id after each key, so they agree with it
    // whatever the key did.
    groupGrid_->clearSelBookmarks();
    for (int i = 0; i < groups_.recordCount(); ++i)
        if (selection_.isSelected(groups_.valueAt(i, groups_.fieldIndex("id")).toLongLong()))
            groupGrid_->addSelBookmark(i);
    if (a.enter && groupGrid_->col() == 3 && groups_.hasCurrentRow()) {
        if (!enterPlan())
            return;
        groupGrid_->view()->setFocus();
    }
    if (a.close)
        reject();
}

// Writes the plan of the current group, then brings the plan and balance totals up to date and
// warns if planEntered() gives a reason. Returns false just when the write was refused; a warning
// does not undo the plan.
bool frmGranty::enterPlan()
{
    // Cleared before anything else, because a message box below can lead through activate() and
    // openGroups() to settleTypedPlan(), which would otherwise enter the same plan again.
    planTyped_ = false;
    try {
        groups_.update();
    } catch (const db::DbError &e) {
        // Refused: the grid shows the stored plan again.
        groups_.cancelUpdate();
        ui::MsgBoxPos(e.text(), 48, QString());
        return false;
    }
    PlanEditResult r;
    try {
        // The totals are taken from the text of the boxes, not added up anew. Boxes 5 and 6 must
        // therefore belong to the rows shown, and OldPlan must be the plan that box 5 still
        // includes.
        r = planEntered(txtCelkem(5)->text(), OldPlan, groups_.text("Castka_plan"), txtCelkem(6)->text(),
                        optField(grants_, "Castka1"), currentGrant());
    } catch (const core::AmountError &e) {
        // A stored amount beyond the range: the plan is stored, the totals stay.
        ui::MsgBoxPos(e.text(), 48, QString());
        OldPlan = groups_.text("Castka_plan");
        return true;
    }
    txtCelkem(5)->setText(r.planTotal);
    txtCelkem(7)->setText(r.balanceTotal);
    // The stored plan becomes the starting point of the next edit; otherwise a second change in
    // the same cell would be reckoned from an outdated plan.
    OldPlan = groups_.text("Castka_plan");
    if (r.warning)
        ui::MsgBoxPos(*r.warning, 48, QString());
    return true;
}

// True also when nothing is pending or no row is current; false means that the database refused
// the plan.
bool frmGranty::settleTypedPlan()
{
    return !planTyped_ || !groups_.hasCurrentRow() || enterPlan();
}

// Columns 0 and 1 do not sort. Clicking the same heading again gives the same order, with no
// change of direction, and the order lasts until grantRowChanged() sets it back to Ucet.
void frmGranty::groupHeadClick(int col)
{
    static const char *const fields[] = {nullptr, nullptr, "Nazev", "Castka_plan", "Castka_cerpani", "Zustatek", "Procent"};
    if (col < 2 || col > 6)
        return;
    // Amounts and percentages sort by value.
    groupOrder_ = col == 2 ? QStringLiteral("`Nazev`") : import::amountOrder(QString::fromUtf8(fields[col]));
    try {
        openGroups(currentGrant());
    } catch (const db::DbError &e) {
        ui::MsgBoxPos(e.text(), 48, QString());
    }
}

void frmGranty::grantHeadClick(int col)
{
    if (col < 0 || col > 4)
        return;
    // %1 stands for the direction and is replaced wherever it occurs, so both fields of column 0
    // turn together.
    const QString term = col == 0 ? QStringLiteral("`stredisko` %1, `_grant` %1")
        : col == 4               ? QStringLiteral("`Castka2` %1")
                                 : import::amountOrder(QString::fromUtf8(GrantAmountFields[col])) + QStringLiteral(" %1");
    const QString desc = term.arg(QStringLiteral("DESC"));
    // The first click on a heading sorts descending, the second ascending, the third descending
    // again. The starting order carries no direction, so it differs from desc and the first click
    // on column 0 gives DESC.
    grantOrder_ = grantOrder_ == desc ? term.arg(QStringLiteral("ASC")) : desc;
    try {
        openGrantList(1);
    } catch (const db::DbError &e) {
        ui::MsgBoxPos(e.text(), 48, QString());
    }
}

// A pending amount is stored in the column where it was typed, as the grid may have moved on
// since. Otherwise the text of the current cell is stored.
bool frmGranty::storeCurrentGrantAmount()
{
    if (typedGrantColumn_ >= 0)
        return settleGrantAmount();
    storeGrantAmount(grantGrid_->col(), grantGrid_->text());
    return true;
}

// exchange() clears the mark before the store, since storing reads the list again and reaches
// grantRowChanged(), which tests it. The amount is read from the recordset, so an open editor must
// be committed beforehand, as done() does.
bool frmGranty::settleGrantAmount()
{
    const int col = std::exchange(typedGrantColumn_, -1);
    if (col < 0 || !grants_.hasCurrentRow())
        return true;
    return storeGrantAmount(col, grants_.text(QString::fromLatin1(GrantAmountFields[col])));
}

// Writes one amount of the current grant and reads the list again. Returns true also when there is
// nothing to do: another column, no current row or no right to change. False means that the amount
// was not stored.
bool frmGranty::storeGrantAmount(int col, const QString &typed)
{
    if ((col != 1 && col != 2) || !grants_.hasCurrentRow())
        return true;
    if (!mayRecalculate())
        return true;
    const QString t = core::FormatCastka(typed.trimmed());
    const int pos = grants_.absolutePosition();
    bool stored = false;
    try {
        // Dropping the pending edit brings back the amount as it was read, which saveGrantAmount()
        // needs for its comparison. The typed text has already been formatted into t and is not
        // lost.
        if (grants_.editMode() != db::Recordset::EditMode::None)
            grants_.cancelUpdate();
        // The amount as the list showed it guards the write.
        const QString grant = currentGrant();
        const QString column = col == 1 ? QStringLiteral("Castka1") : QStringLiteral("Poskytnute");
        switch (saveGrantAmount(conn_, drawingWriteCheck(core::loggedInActor()), grant, column,
                                grants_.value(column), t)) {
        case db::RowSave::Saved:
            stored = true;
            break;
        case db::RowSave::Changed:
            ui::MsgBoxPos(db::rowChangedMessage(), 48, QString());
            break;
        case db::RowSave::Gone:
            ui::MsgBoxPos(QStringLiteral("GRANT %1 již v seznamu není.").arg(grant), 48, QString());
            break;
        }
        // Reached after all three outcomes, so the grid shows what is stored now, also after a
        // refusal. As stored is set earlier, an error in this reading does not turn a finished
        // write into a failure.
        openGrantList(pos);
        showListTotals();
    } catch (const db::DbError &e) {
        ui::MsgBoxPos(e.text(), 48, QString());
    }
    grantGrid_->setCol(col);
    grantGrid_->view()->setFocus();
    return stored;
}

// Reckons the figures from the plan and the drawn amount of the current group and returns them as
// one text; nothing is written.
QString frmGranty::CalkulRowUctu() const
{
    if (!groups_.hasCurrentRow())
        return groupRowFigures(std::nullopt, std::nullopt).joined();
    return groupRowFigures(optField(groups_, "Castka_plan"), optField(groups_, "Castka_cerpani")).joined();
}

// Stores the balance of the grant and reads the list again at the same position. The result is set
// before the reading, so it is returned even if the reading fails; nullopt is also the answer to a
// failed save.
std::optional<QString> frmGranty::SumCastkaImport(bool, const QString &grant)
{
    std::optional<QString> balance;
    const int pos = grants_.isOpen() ? grants_.absolutePosition() : 1;
    try {
        balance = saveGrantBalance(conn_, drawingWriteCheck(core::loggedInActor()), grant);
        openGrantList(pos > 0 ? pos : 1);
        showListTotals();
    } catch (const db::DbError &e) {
        ui::MsgBoxPos(e.text(), 48, QString());
    }
    return balance;
}

// The group view always shows its totals.
void frmGranty::SyncSkupUctuGrant(const QString &grant, bool)
{
    openGroups(grant);
}

// Recalculates the groups in the database and then shows them. The result tells cmdRefresh_Click()
// whether the balance of the grant may follow.
bool frmGranty::RefreshSkupUcty(const QString &grant, bool)
{
    if (!grants_.hasCurrentRow())
        return false;
    ui::HourglassGuard hourglass;
    try {
        refreshGrantGroups(conn_, grant, drawingWriteCheck(core::loggedInActor()));
        SyncSkupUctuGrant(grant, true);
    } catch (const db::DbError &e) {
        ui::MsgBoxPos(e.text(), 48, QString());
        return false;
    }
    return true;
}

void frmGranty::cmdRefresh_Click()
{
    if (!mayRecalculate())
        return;
    ui::HourglassGuard hourglass;
    // Taken now, because the steps below open the list anew. The groups are recalculated before
    // the grant's balance, and if they fail the balance is left as it was. The list is read again
    // in either case.
    const int pos = grants_.absolutePosition();
    if (grants_.hasCurrentRow()) {
        const QString grant = currentGrant();
        if (RefreshSkupUcty(grant, true))
            SumCastkaImport(false, grant);
    }
    try {
        grantOrder_ = QStringLiteral("`stredisko`, `_grant`");
        openGrantList(pos > 0 ? pos : 1);
        showListTotals();
    } catch (const db::DbError &e) {
        ui::MsgBoxPos(e.text(), 48, QString());
    }
    grantGrid_->setCol(0);
}

// Works on the grants that core::GetFiltrGrant() lets through, the same filter as the list shown,
// and only after the user confirms.
void frmGranty::ActualSkupUctu()
{
    if (!mayRecalculate())
        return;
    if (ui::MsgBox(QStringLiteral("Opravu chcete provest aktualizace čérpaní částek všech účtů?"), 1 + 32,
                   QStringLiteral("Informace")) != ui::vb::OK)
        return;
    ui::HourglassGuard hourglass;
    try {
        recalcAllGrants(conn_, core::GetFiltrGrant(), drawingWriteCheck(core::loggedInActor()));
    } catch (const db::DbError &e) {
        ui::MsgBoxPos(e.text(), 48, QString());
        return;
    }
    ui::MsgBoxPos(QStringLiteral("Akce byla úspěšně ukončena..."), 64, QString());
}

void frmGranty::cmdActual_Click()
{
    // The list is read again at this position even if the user declined the recalculation.
    const int pos = grants_.isOpen() ? grants_.absolutePosition() : 1;
    ActualSkupUctu();
    try {
        grantOrder_ = QStringLiteral("`stredisko`, `_grant`");
        openGrantList(pos > 0 ? pos : 1);
        showListTotals();
    } catch (const db::DbError &e) {
        ui::MsgBoxPos(e.text(), 48, QString());
    }
}

void frmGranty::cmdFind_Click() { FindGrant(); }

// Typing 12 searches for "12*", the first grant in the present order that begins with 12. If none
// is found the first grant becomes current. An empty answer leaves the current grant alone.
void frmGranty::FindGrant()
{
    if (!grants_.isOpen() || grants_.eof())
        return;
    const QString answer = ui::InputBox(QStringLiteral("Zadejte číslo GRANTu:"), QStringLiteral("Find"));
    if (!answer.isEmpty()) {
        grants_.moveFirst();
        if (!grants_.find(QStringLiteral("_GRANT LIKE ") + db::filterQuote(answer + u'*'))) {
            ui::MsgBoxPos(QStringLiteral("GRANT ") + answer + QStringLiteral(" není najden..."), 48,
                          QStringLiteral("Find"));
            grants_.moveFirst();
        }
        grantGrid_->setRecordRow(grants_.currentPosition());
        // Called directly so that the groups and totals follow the grant found.
        grantRowChanged();
    }
    grantGrid_->setCol(0);
    grantGrid_->view()->setFocus();
}

void frmGranty::cmdPocatCastky_Click()
{
    if (!openBudgetRegister)
        return;
    // The message does not stop the command: with an empty list the register opens with an empty
    // grant.
    if (!grants_.hasCurrentRow())
        ui::MsgBox(QStringLiteral("Není seznam počátečných částek u vybraných GRANTů!"), 64,
                   QStringLiteral("Informace"));
    openBudgetRegister(grants_.recordCount() > 0 ? currentGrant() : QString(), NameArchiv);
}

// The window is asked for by name through the registry, so this code needs no header of it;
// NameArchiv is handed over as a named property.
void frmGranty::cmdGraf_Click()
{
    core::commands::WindowRequest r;
    r.window = QStringLiteral("frmGraph");
    r.hourglass = true;
    r.properties = {{QStringLiteral("NameArchiv"), NameArchiv}};
    core::commands::ui::openWindow(r, this, nullptr);
}

void frmGranty::cmdStredisko_Click()
{
    core::commands::WindowRequest r;
    r.window = QStringLiteral("frmStredisko");
    r.properties = {{QStringLiteral("NameArchiv"), NameArchiv}};
    core::commands::ui::openWindow(r, this, nullptr);
}

// Gathers the accounts of level one as filtered now, thus for the current grant. If the level is
// not open, the list is made from no accounts.
QString frmGranty::MemUcetFiltr() const
{
    QStringList accounts;
    const db::Recordset levelOne = levels_.member(AccountLevels::LevelOne);
    if (levelOne.isOpen()) {
        const int ucet = levelOne.fieldIndex(QStringLiteral("Ucet"));
        for (int i = 0; i < levelOne.recordCount(); ++i)
            accounts << levelOne.valueAt(i, ucet).toString();
    }
    return levelOneAccountList(accounts);
}

// Selection and marks have to be cleared together, since the marks are redrawn from the selection
// just on a key press.
void frmGranty::ClearSelection()
{
    selection_.clear();
    groupGrid_->clearSelBookmarks();
    KeepLineOnce = true;
    core::globals().CerpaniVyber = 0;
}

// Index 4 shows the postings of the whole grant over its level-one accounts, index 5 those of the
// current group. With groups selected, index 5 writes the HTML list instead and opens no viewer.
void frmGranty::cmdPictTablList_Click(int index)
{
    ui::HourglassGuard hourglass;
    if (index == 5 && !selection_.isEmpty()) {
        BuildListHtm(5);
        return;
    }
    auto viewer = std::make_unique<import::frmImportPohyb>(this);
    viewer->connectionString = connectionString;
    viewer->NameArchiv = NameArchiv;
    viewer->TypeViewForm = 2;
    QString accounts;
    if (index == 4) {
        if (!grants_.hasCurrentRow())
            return;
        accounts = MemUcetFiltr().trimmed();
        viewer->NazevActiv = optField(grants_, "Castka2").value_or(QString()).trimmed();
        viewer->CastkaSelect = core::FormatCastka(optField(grants_, "Castka1").value_or("0").trimmed()).trimmed();
        viewer->RozpPoskytn = optField(grants_, "Poskytnute").value_or(QString()).trimmed();
        viewer->ProcentAll = CurProcent;
        viewer->Zustatek = CurZustatek;
    } else {
        // This "0" stays when no group is current; otherwise the group's plan replaces it below.
        viewer->CastkaSelect = QStringLiteral("0");
        if (groups_.hasCurrentRow()) {
            grantGrid_->setCol(1);
            accounts = core::CutAtCtrlChar(groups_.text("Ucet")).trimmed();
            viewer->NazevActiv = groups_.text("Nazev");
            // Overwrites the grant's figures kept by ShowGrantLine(), which sets them again the
            // next time it runs.
            CurProcent = groups_.text("Procent");
            CurZustatek = groups_.text("Zustatek");
            viewer->CastkaSelect = groups_.text("Castka_plan");
        }
        viewer->ProcentAll = CurProcent;
        viewer->Zustatek = CurZustatek;
    }
    // With groups selected, the selected groups' accounts.
    const QString selected = selection_.accountList();
    // Selected groups take precedence over the accounts gathered above, for index 4 too.
    viewer->SkupUctu = selected.isEmpty() ? accounts : selected;
    viewer->NazevActivGrant = optField(grants_, "Castka2").value_or(QString());
    // The group button names no grant past the end of the group list.
    viewer->GrantActiv = index == 5 && !groups_.hasCurrentRow() ? QString() : currentGrant();
    viewer->SelIndex = short(index);
    // The delete button is disabled after loading and before showing. A showViewer handler, if
    // set, takes the place of the modal exec().
    if (viewer->load()) {
        viewer->cmdDel()->setEnabled(false);
        if (showViewer)
            showViewer(*viewer);
        else
            viewer->exec();
    }
    // The selection is used up by this command, whether or not the viewer could load.
    KeepLineOnce = true;
    selection_.clear();
    groupGrid_->clearSelBookmarks();
    if (index == 4) {
        grantGrid_->setCol(0);
        grantGrid_->view()->setFocus();
    } else if (groups_.hasCurrentRow()) {
        groupGrid_->view()->setFocus();
    }
}

// Writes the list of the selected groups to a file, shows it and returns its path. An empty path
// means failure or no groups; the selection is then kept, so the command can be repeated.
QString frmGranty::BuildListHtm(int index)
{
    if (!groups_.hasCurrentRow() && groups_.recordCount() == 0)
        return {};
    SelectedListInput in;
    in.selIndex = short(index);
    QString fontParam;
    // Failing to read the print parameter does not stop the list; the default font parameter is
    // used.
    try {
        fontParam = core::PrintParam1(QString());
    } catch (const db::DbError &) {
        fontParam = core::printParamDefault(1);
    }
    in.fontSize = listFontSize(fontParam);
    in.investigator = optField(grants_, "Castka2").value_or(QString());
    in.entries = selection_.entries();
    // Called while selectedListBytes() builds the document, hence inside the try block below,
    // where its database errors are caught.
    in.postings = [this](const QString &grant, const QString &ucet) {
        return documents::readPostings(import::openGroupPostings(conn_, grant, ucet));
    };
    QString path;
    try {
        path = documents::listReportPath();
        // The document is complete before the writing starts, because the argument is evaluated
        // first. An error while reading postings therefore leaves an earlier file untouched.
        const QString failure = paths::writeFileSafely(path, selectedListBytes(in));
        if (!failure.isEmpty()) {
            ui::MsgBoxPos(failure, 48, QString());
            return {};
        }
    } catch (const db::DbError &e) {
        ui::MsgBoxPos(e.text(), 48, QString());
        return {};
    } catch (const paths::PathError &e) {
        ui::MsgBoxPos(e.text(), 48, QString());
        return {};
    } catch (const core::AmountError &e) {
        ui::MsgBoxPos(e.text(), 48, QString()); // a stored amount beyond the range
        return {};
    }
    groupGrid_->view()->setFocus();
    if (viewHtml)
        viewHtml(path);
    ClearSelection();
    return path;
}

void frmGranty::cmdPrint_Click()
{
    if (!grants_.isOpen() || grants_.recordCount() == 0)
        return;
    // Each of the two dates is followed by "~", the last one too, so the text has the form
    // from~to~.
    const QString period = label("lblDatOd")->text() + QLatin1Char('~') + label("lblDatDo")->text() + QLatin1Char('~');
    // The report is built inside the callback, so the building runs under the control of
    // showDocument().
    documents::ui::showDocument([&] { return documents::TiskGrantTabl(documents::readGrantRows(grants_), period); },
                                viewHtml);
    core::globals().CerpaniVyber = 0;
}

// Takes the name, the accounts and the totals from the labels and boxes on the screen, so the
// heading of the report agrees with the window.
void frmGranty::cmdTiskSkupUctu_Click()
{
    if (!groups_.isOpen())
        return;
    documents::GroupReportOwner owner;
    owner.grant = grants_.hasCurrentRow() ? grants_.text(QStringLiteral("_grant")) : QString();
    owner.name = label("lblName2")->text();
    owner.accounts = label("Label9")->text();
    // Boxes 5, 6 and 7 become totals 0, 1 and 2: plan, drawn and balance.
    for (int i = 0; i < 3; ++i)
        owner.totals[i] = txtCelkem(5 + i)->text();
    documents::ui::showDocument(
        [&] {
            documents::BuildObjLJ builder;
            builder.TypeViewForm = 1;
            return documents::CreateSestavuUctu(builder, owner, documents::readGroupRows(groups_));
        },
        viewHtml);
}

// When the window loses activation, a null activeWindow() means that the focus went outside the
// program. This is remembered in programAway_ and used up by the next activation, which then skips
// activate().
void frmGranty::changeEvent(QEvent *e)
{
    QDialog::changeEvent(e);
    if (e->type() != QEvent::ActivationChange)
        return;
    // The window is activated when it takes over from another window of the
    // program (a window opened from it closes). The program coming back from
    // another program or from the task bar finds the window as it was left,
    // an amount being typed too.
    if (!isActiveWindow())
        programAway_ = QApplication::activeWindow() == nullptr;
    else if (!std::exchange(programAway_, false))
        activate();
}

void frmGranty::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    if (TipmoraCmd1)
        TipmoraCmd1->CloseHelp();
}

// QDialog's accept() and reject() both end here, so this is the one place where pending amounts
// are settled on closing.
void frmGranty::done(int result)
{
    // A plan typed into the group grid or an amount typed into the grant
    // list is written on the way out, with what Enter computes. A refused
    // write is said and keeps the window open on what is stored now; the
    // next close closes.
    groupGrid_->commitEdit();
    // Each commitEdit() must precede its settling, as the typed text is still in the editor until
    // then. The result is kept, not acted on at once, so that the grant amount is tried even after
    // a refused plan.
    const bool planStored = settleTypedPlan();
    grantGrid_->commitEdit();
    if (!settleGrantAmount() || !planStored)
        return;
    TipmoraCmd1->CloseHelp();
    QDialog::done(result);
}

// Escape goes through reject() to done(), so it stores typed amounts like any other way of
// closing.
void frmGranty::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace tv::grants
