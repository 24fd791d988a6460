// frmArchObj: the opening sequence, the combos, the rights by user type,
// activation, the centre switch and the window's commands.
#include "orders/archive/ui/frmArchObj.h"

#include "core/Connections.h"
#include "core/Globals.h"
#include "core/commands/CommandTable.h"
#include "core/TextHelpers.h"
#include "core/commands/ui/WindowRegistry.h"
#include "core/ui/frmMDIMain.h"
#include "documents/ui/DocumentCommands.h"
#include "documents/ui/frmSysPageSetup.h"
#include "orders/archive/ArchiveSetup.h"
#include "orders/archive/Centres.h"
#include "orders/archive/OrderStore.h"
#include "orders/archive/ui/BusyScope.h"
#include "orders/editor/HtmlEditorPanel.h"
#include "platform/db/DbError.h"
#include "platform/ui/FieldValidation.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/PlainText.h"
#include "platform/ui/UiService.h"
#include "platform/ui/ValueWidth.h"
#include "platform/ui/WindowFit.h"
#include "platform/ui/WindowHelpers.h"
#include "tipmora/TipmoraCmd.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>

namespace tv::orders {
namespace {

using core::globals;

} // namespace


// Builds the controls and wires them; the combos and the list are filled later by load().
// buildLayout has to come first, because connectHandlers uses grid_ and finds the other controls
// by their object names.
frmArchObj::frmArchObj(QWidget *parent) : QWidget(parent)
{
    viewType_ = globals().UserType;
    buildLayout();
    tv::ui::plainTextLabels(this);
    SetGridHeader();
    connectHandlers();
    connectPanelHandlers();
}

frmArchObj::~frmArchObj() = default;

// These lookups return null for an unknown name, and the callers here use the result unchecked. A
// control renamed in the layout must be renamed in each lookup as well.
QLineEdit *frmArchObj::field(const QString &name) const { return findChild<QLineEdit *>(name); }
QPushButton *frmArchObj::button(const QString &name) const { return findChild<QPushButton *>(name); }
QLabel *frmArchObj::label(const QString &name) const { return findChild<QLabel *>(name); }
QComboBox *frmArchObj::combo(const QString &name) const { return findChild<QComboBox *>(name); }

void frmArchObj::connectHandlers()
{
    connect(grid_, &ui::FlexGrid::RowColChange, this, &frmArchObj::MSFlexGrid2_RowColChange);
    // Only button 1 in column 7 below the header row toggles the hand-over, and view types 3 and 5
    // cannot toggle it at all.
    connect(grid_, &ui::FlexGrid::MouseDown, this, [this](int button, int, int, int) {
        if (button != 1 || viewType_ == 3 || viewType_ == 5)
            return;
        if (grid_->mouseCol() == 7 && grid_->mouseRow() >= 1)
            handOverToggle(grid_->mouseRow());
    });
    // The busy flag is dropped first, as the row handler does nothing while it is set. The column
    // goes back to 0 afterwards, wherever in the row the click fell.
    connect(grid_, &ui::FlexGrid::MouseUp, this, [this](int, int, int, int) {
        mRsDrawNot = false;
        MSFlexGrid2_RowColChange();
        grid_->setCol(0);
        FocusGridRow();
    });
    // QComboBox::activated comes only from a choice by the user, so the setCurrentIndex calls that
    // fill the combos do not start these handlers.
    connect(combo(QStringLiteral("Combo2")), &QComboBox::activated, this, &frmArchObj::Combo2_Click);
    connect(combo(QStringLiteral("Combo5")), &QComboBox::activated, this, &frmArchObj::Combo5_Click);
    connect(combo(QStringLiteral("cmbStrediska")), &QComboBox::activated, this, &frmArchObj::cmbStrediska_Click);
    // Pairs object names with slots, so a further plain button needs only a row here and a control
    // of that name in the layout.
    const struct {
        const char *name;
        void (frmArchObj::*slot)();
    } buttons[] = {
        {"cmdTop", &frmArchObj::cmdTop_Click},         {"cmdUp", &frmArchObj::cmdUp_Click},
        {"cmdDown", &frmArchObj::cmdDown_Click},       {"cmdBot", &frmArchObj::cmdBot_Click},
        {"cmdDelete", &frmArchObj::cmdDelete_Click},   {"cmdRecalk", &frmArchObj::cmdRecalk_Click},
        {"cmdPristup", &frmArchObj::cmdPristup_Click}, {"cmdRefresh", &frmArchObj::cmdRefresh_Click},
        {"cmdRozpocet", &frmArchObj::cmdRozpocet_Click}, {"cmdSetup", &frmArchObj::cmdSetup_Click},
        {"cmdView", &frmArchObj::cmdView_Click},       {"cmdCerpani", &frmArchObj::cmdCerpani_Click},
        {"cmdClose", &frmArchObj::cmdClose_Click},
    };
    for (const auto &b : buttons)
        connect(button(QLatin1String(b.name)), &QPushButton::clicked, this, b.slot);
    auto *help = findChild<tipmora::TipmoraCmd *>(QStringLiteral("TipmoraCmd1"));
    connect(help, &tipmora::TipmoraCmd::KelvraClick, this, [help] {
        // Seven keys for six descriptions, set as they stand.
        help->setStringHelpDescript(QStringLiteral(
            "Zkopírovat dokument~jednotlivý výběr položek~přenést výbrane položky do archivu~smazat výbrane "
            "položky~seznam grantů a rožpočtových částek~seznam objednaných položek výbraneho grantu"));
        help->setStringHelpKey(QStringLiteral("Kopírovat~<KeySpace> ~Přenest v archiv~Smazat~Rožpočet~~Čerpání"));
    });
}

void frmArchObj::showDbError(const QString &what, const std::exception &e) const
{
    // The cast gives null for an exception that is not a DbError; its what() text is shown
    // instead.
    const auto *dbe = dynamic_cast<const db::DbError *>(&e);
    const QString detail = dbe ? dbe->text() : QString::fromUtf8(e.what());
    ui::MsgBox(what + QStringLiteral("\r\n") + detail, ui::mb::Critical, QStringLiteral("Informace"));
}

// Two results have to be told apart: true with an empty `order` means the order is gone, false
// means the read failed and `order` keeps its former value. The read goes to listCs_, the database
// the list was bound on, even if the current centre has changed since.
bool frmArchObj::fetchOrder(qint64 nom, std::optional<QVariantHash> &order) const
{
    try {
        db::Connection c(listCs_);
        order = readOrder(c, nom);
        return true;
    } catch (const std::exception &e) {
        showDbError(QStringLiteral("Objednávku nelze načíst."), e);
        return false;
    }
}

// --- opening ---------------------------------------------------------------

bool frmArchObj::load()
{
    ui::HourglassGuard hourglass;
    // Stays 0 when the list has no row to stand on, which selects the empty-list branch below.
    qint64 nom = 0;
    {
        // Busy while the list and the panel are filled, however the opening ends.
        BusyScope busy(mRsDrawNot);
        // A failure here costs only the entries of Combo4: the message is shown and the opening
        // goes on.
        try {
            db::Connection sys(core::ConnStrSys());
            const QStringList types = seedAndReadHrazeno(sys);
            QComboBox *combo4 = combo(QStringLiteral("Combo4"));
            combo4->clear();
            combo4->addItems(types);
        } catch (const std::exception &e) {
            showDbError(QStringLiteral("Seznam zdrojů úhrady nelze načíst."), e);
        }
        // The combos must be filled before filterFromCombos reads them. GetDataStrediska also
        // belongs ahead of the list, as it can change CurrentDbName, and the list's connection
        // string is taken after it.
        CreateComboRok();
        GetDataStrediska(QStringLiteral("mysql_db"), core::GetDbName().trimmed());
        CreateComboRozpocet();
        CreateComboStrediska();

        listCs_ = core::ConnStrDb();
        listFilter_ = filterFromCombos();
        // Page 0 asks for the last page. On failure the opening ends here, and BusyScope still
        // gives the flag back.
        if (!FillGridPage(0))
            return false;
        // The last page is the one shown, so its number equals the page count.
        CurrentPage = pageWindow(listCount_, 0).pages;
        editor_->FillFontLists();
        if (hasDataRow() || grid_->rows() > 1) {
            grid_->setRow(grid_->rows() - 1);
            nom = currentNom();
        }
        // Marks are keyed by order number and would otherwise carry over into the newly opened
        // list.
        selected_.clear();
        if (nom == 0) {
            showEmptyList();
        } else {
            LoadDataGrant(nom);
            setListButtons(true);
        }
        // These run after the button states above, because applyRights takes away what
        // setListButtons may just have enabled, such as cmdDelete.
        SetCtlForm();
        applyRights();
    }
    // Runs after the busy scope has ended, with the flag back at its earlier value; nom is 0 for
    // an empty list.
    ShowDocument(nom);
    // CreateComboStrediska left the box on its first entry; its text is set to the label of the
    // centre in use.
    combo(QStringLiteral("cmbStrediska"))->setEditText(label(QStringLiteral("lblSelStredisko"))->text());
    {
        BusyScope busy(mRsDrawNot);
        grid_->setCol(0);
        FocusGridRow();
    }
    return true;
}

// Applies the rules of viewType_, not of the login, to the controls. It expects the list buttons
// to be set and the order to be loaded already, since it reads shownNom() and only ever withdraws
// cmdDelete.
void frmArchObj::applyRights()
{
    const bool centre = viewType_ != 4;
    combo(QStringLiteral("cmbStrediska"))->setVisible(centre);
    label(QStringLiteral("lblStrediska"))->setVisible(centre);
    // The opening runs again when the pharmacy view is switched: every
    // rule sets its control both ways.
    button(QStringLiteral("cmdPristup"))->setVisible(viewType_ != 2 && viewType_ != 3 && viewType_ != 5);
    button(QStringLiteral("cmdRozpocet"))->setEnabled(viewType_ != 3);
    button(QStringLiteral("cmdCerpani"))->setEnabled(viewType_ != 3);
    // The pharmacy and the order manager start on a locked panel.
    if (viewType_ == 3 || viewType_ == 5)
        EnableRecordPanel(false);
    if (!mayDeleteOrders(viewType_))
        button(QStringLiteral("cmdDelete"))->setEnabled(false);
    setOrderCommands(shownNom() > 0);
    // In view type 3 the button works only for a login of type 2; a login of type 3 sees it
    // disabled. In the other views it is enabled.
    button(QStringLiteral("cmdLekarna"))
        ->setEnabled(viewType_ != 3 || globals().UserTypeLogin == 2);
    button(QStringLiteral("cmdSetup"))->setEnabled(core::commands::ui::isWindowRegistered(QStringLiteral("frmSYS")));
}

// Combines "an order is shown" with the rights of the view: type 5 loses Command3 and cmdEdit,
// type 3 only cmdEdit. cmdSaveHTML is switched off here but not on, so enabling it is left to
// other code.
void frmArchObj::setOrderCommands(bool anyOrder)
{
    button(QStringLiteral("cmdView"))->setEnabled(anyOrder);
    button(QStringLiteral("cmdPDFForm"))->setEnabled(anyOrder);
    button(QStringLiteral("Command3"))->setEnabled(anyOrder && viewType_ != 5);
    button(QStringLiteral("cmdEdit"))->setEnabled(anyOrder && viewType_ != 3 && viewType_ != 5);
    if (!anyOrder)
        button(QStringLiteral("cmdSaveHTML"))->setEnabled(false);
}

void frmArchObj::showEmptyList()
{
    // Key 0 stands for no order; the panel is loaded with it before being locked.
    LoadDataGrant(0);
    EnableRecordPanel(false);
    leaveEditing();
    editor_->setDocumentHtml(QString());
    editorShowsOrder_ = false;
    statusBar_->clearMessage();
    field(QStringLiteral("txtRec"))->setText(QStringLiteral("0"));
    setOrderCommands(false);
    // A page without a row of the chosen state still pages to the others.
    if (listCount_ > 0)
        return;
    for (const char *b : {"cmdDown", "cmdUp", "cmdTop", "cmdBot"})
        button(QLatin1String(b))->setEnabled(false);
    setListButtons(false);
}

// Switching on is not the mirror of switching off: five buttons are disabled, but only cmdDelete
// and cmdCopy are given back here, each under its own condition.
void frmArchObj::setListButtons(bool enabled)
{
    if (!enabled) {
        for (const char *b : {"cmdDelete", "cmdCopy", "cmdRecalk", "cmdKalendar", "Command2"})
            button(QLatin1String(b))->setEnabled(false);
        return;
    }
    // The panel's buttons follow its lock (EnableRecordPanel).
    button(QStringLiteral("cmdDelete"))->setEnabled(mayDeleteOrders(viewType_));
    // Copying is offered only while no order is marked.
    button(QStringLiteral("cmdCopy"))->setEnabled(selected_.count() == 0);
}

void frmArchObj::CreateComboRok()
{
    BusyScope busy(mRsDrawNot);
    QComboBox *c = combo(QStringLiteral("Combo5"));
    c->clear();
    c->addItems(yearItems(QDate::currentDate()));
    c->setCurrentIndex(0);
}

// Rebuilds the state and grant choices and puts the combo back on its first entry. listFilter_ is
// untouched, so the list keeps the choices last applied to it.
void frmArchObj::CreateComboRozpocet()
{
    QStringList items;
    try {
        // The grants database is opened inside the callback, so a connection is made only if
        // stateAndGrantItems asks for the full list of grants.
        items = stateAndGrantItems(core::GetFiltrGrant(), [] {
            db::Connection granty(core::ConnStrGranty());
            return allPlanGrants(granty);
        });
    } catch (const std::exception &e) {
        showDbError(QStringLiteral("Seznam grantů nelze načíst."), e);
        // Without the grants the first five entries remain, indexes 0 to 4. cmdCerpani_Click
        // relies on the same border: a stateIndex of 5 or more is a grant.
        items = stateAndGrantItems(QStringLiteral(","), {}).mid(0, 5);
    }
    BusyScope busy(mRsDrawNot);
    QComboBox *c = combo(QStringLiteral("Combo2"));
    c->clear();
    c->addItems(items);
    c->setCurrentIndex(0);
}

void frmArchObj::CreateComboStrediska()
{
    // Stands as the only entry if the read below fails.
    QStringList items{QStringLiteral("- Výbrat -")};
    try {
        db::Connection sys(core::ConnStrSys());
        items = centreComboItems(sys);
    } catch (const std::exception &e) {
        showDbError(QStringLiteral("Seznam středisek nelze načíst."), e);
    }
    BusyScope busy(mRsDrawNot);
    QComboBox *c = combo(QStringLiteral("cmbStrediska"));
    c->clear();
    c->addItems(items);
    c->setCurrentIndex(0);
    // The names whole where they are of a usual length; a longer one shows
    // its beginning rather than widening the window past half the screen.
    ui::fitBoxToItems(c, ui::screenRoom(this).width() / 2);
}

// Nothing changes until the centre has been found and its database accepted. A failed read and an
// unusable database show a message, while an unknown centre returns false silently.
bool frmArchObj::GetDataStrediska(const QString &column, const QString &value)
{
    std::optional<Centre> centre;
    try {
        db::Connection sys(core::ConnStrSys());
        centre = findCentre(sys, column, value);
    } catch (const std::exception &e) {
        showDbError(QStringLiteral("Středisko nelze vyhledat."), e);
        return false;
    }
    if (!centre)
        return false;
    if (!centre->hasValidDatabase()) {
        ui::MsgBox(invalidCentreDatabaseMessage(*centre), ui::mb::Exclamation, QStringLiteral("Informace"));
        return false;
    }
    label(QStringLiteral("lblSelStredisko"))->setText(centre->label());
    // mysqlDb is optional and is dereferenced only after the hasValidDatabase check above.
    globals().CurrentDbName = *centre->mysqlDb;
    core::ui::ShowDbStatus();
    return true;
}

// --- activation, centre, commands ---------------------------------------------------

bool frmArchObj::event(QEvent *e)
{
    // Activation reaches Form_Activate by two ways: this event, and the state change of the MDI
    // frame connected below. Form_Activate therefore has to bear being called twice, which its
    // RefreshArchObj test provides for once a refresh is complete.
    if (e->type() == QEvent::WindowActivate)
        Form_Activate();
    // The frame is known only once the widget has been placed in it. UniqueConnection keeps a
    // repeated parent change from connecting the same frame twice.
    if (e->type() == QEvent::ParentChange) {
        // Inside the main window the MDI frame tells when the window becomes active.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            connect(sub, &QMdiSubWindow::windowStateChanged, this, &frmArchObj::frameStateChanged,
                    Qt::UniqueConnection);
    }
    return QWidget::event(e);
}

void frmArchObj::frameStateChanged(Qt::WindowStates before, Qt::WindowStates now)
{
    // Only the step from inactive to active counts; maximising a window that is already active
    // does not.
    if (!(before & Qt::WindowActive) && (now & Qt::WindowActive))
        Form_Activate();
}

// Reads the list again when RefreshArchObj asks for it, and goes to the last row of the last page.
// The request is cleared only at the very end, so after a failed read the next activation tries
// again.
void frmArchObj::Form_Activate()
{
    if (!globals().RefreshArchObj || mRsDrawNot)
        return;
    ui::HourglassGuard hourglass;
    if (!bindAndFill(core::ConnStrDb(), filterFromCombos(), 0))
        return;
    CurrentPage = pageWindow(listCount_, 0).pages;
    if (listCount_ <= 0) {
        showEmptyList();
        return;
    }
    {
        // Moving row and column under the flag keeps the grid's own signals quiet; the row handler
        // is then called once, after the scope.
        BusyScope busy(mRsDrawNot);
        grid_->setRow(grid_->rows() - 1);
        grid_->setCol(0);
    }
    field(QStringLiteral("txtRec"))->setText(grid_->textMatrix(grid_->row(), 0));
    MSFlexGrid2_RowColChange();
    setListButtons(true);
    globals().RefreshArchObj = false;
}

// Switches the list to the chosen centre in steps that can fail without effect: find the centre,
// check its database, read its list, and only then change CurrentDbName and the label. Each way
// out past the first test sets the combo text from the label, so it names the centre really in
// use.
void frmArchObj::cmbStrediska_Click()
{
    if (mRsDrawNot || viewType_ == 4)
        return;
    QComboBox *cmb = combo(QStringLiteral("cmbStrediska"));
    QLabel *lbl = label(QStringLiteral("lblSelStredisko"));
    std::optional<Centre> centre;
    // An entry without a code, or a code that finds nothing, leaves `centre` empty; the list is
    // then read again on the current database and no centre is changed.
    if (const auto code = centreCodeOfEntry(cmb->currentText())) {
        try {
            db::Connection sys(core::ConnStrSys());
            centre = findCentre(sys, QStringLiteral("code_stredisko"), *code);
        } catch (const std::exception &e) {
            showDbError(QStringLiteral("Středisko nelze vyhledat."), e);
            cmb->setEditText(lbl->text());
            return;
        }
    }
    if (centre && !centre->hasValidDatabase()) {
        ui::MsgBox(invalidCentreDatabaseMessage(*centre), ui::mb::Exclamation, QStringLiteral("Informace"));
        cmb->setEditText(lbl->text());
        return;
    }
    // The new centre's list opens first; only then does the centre change.
    CentreSwitching = true;
    // The connection string is passed in directly, because CurrentDbName still names the old
    // centre while the new list is being read.
    const bool ok = refreshList(centre ? core::connectionStringFor(*centre->mysqlDb) : core::ConnStrDb());
    if (ok && centre) {
        globals().CurrentDbName = *centre->mysqlDb;
        lbl->setText(centre->label());
        core::ui::ShowDbStatus();
    }
    cmb->setEditText(lbl->text());
    CentreSwitching = false;
}

void frmArchObj::cmdView_Click()
{
    if (mRsDrawNot)
        return;
    // 0 means that no order row is current, and the click then does nothing.
    const qint64 nom = currentNom();
    if (nom != 0)
        documents::ui::viewOrderDocument(listCs_, nom);
}

void frmArchObj::cmdCerpani_Click()
{
    if (mRsDrawNot)
        return;
    // The grant comes from the choices applied to the list, not from the combo, which may have
    // been rebuilt since. For the plain states, indexes 0 to 4, the report gets an empty grant.
    const QString grant = listFilter_.stateIndex >= 5 ? core::trimBlanks(listFilter_.grantItem) : QString();
    BusyScope busy(mRsDrawNot);
    documents::ui::showDrawingReport(grant, core::ConnStrGranty(), listCs_);
}

// Opens the grant plan as a new modal window, then rebuilds the grant combo so that it reflects
// what was changed there.
void frmArchObj::cmdRozpocet_Click()
{
    core::commands::WindowRequest r;
    r.window = QStringLiteral("frmGrantPlan");
    r.instance = core::commands::Instance::New;
    r.showing = core::commands::Showing::Modal;
    r.hourglass = true;
    r.properties = {{QStringLiteral("GrantActiv"), QStringLiteral("999999")}};
    core::commands::ui::openWindow(r, this, nullptr);
    CreateComboRozpocet();
}

// applyRights enables this button only while frmSYS is registered, so the request has a window to
// open.
void frmArchObj::cmdSetup_Click()
{
    core::commands::WindowRequest r;
    r.window = QStringLiteral("frmSYS");
    r.instance = core::commands::Instance::Shared;
    r.showing = core::commands::Showing::Modal;
    core::commands::ui::openWindow(r, this, nullptr);
}

// The conditions are tested from left to right, so SaveRecord runs only outside view types 3 and 5
// and with cmdPristup hidden. isHidden reports the button's own state, even when the window around
// it is not on screen.
void frmArchObj::cmdClose_Click()
{
    // A refused save keeps the window open with the user's values; an order
    // gone meanwhile has nothing left to save, and the window closes.
    if (viewType_ != 3 && viewType_ != 5 && button(QStringLiteral("cmdPristup"))->isHidden() &&
        SaveRecord() == SaveResult::Failed)
        return;
    close();
}

void frmArchObj::closeEvent(QCloseEvent *e)
{
    // Closing leaves the field the focus is in: its save runs first, and a
    // refused value keeps the window open with the focus on it.
    if (!validation_->settle()) {
        e->ignore();
        return;
    }
    // A view switched during the session must not outlast the window: the next instance takes its
    // view type from UserType, which goes back to the login's type.
    globals().UserType = globals().UserTypeLogin;
    selected_.clear();
    QWidget::closeEvent(e);
}

} // namespace tv::orders
