// "Rozpočet": the budget plan register window.
#include "grants/register/ui/frmGrantPlan.h"

#include "core/Castka.h"
#include "core/commands/ui/TypedAmountBox.h"
#include "core/Connections.h"
#include "core/commands/UserRights.h"
#include "core/Globals.h"
#include "core/VbNumber.h"
#include "grants/register/ui/frmDocuments.h"
#include "platform/ProfileFile.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "grants/register/ui/WindowCommands.h"
#include "platform/ui/FieldValidation.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/PlainText.h"
#include "platform/ui/TextLimit.h"
#include "platform/ui/Twips.h"
#include "platform/ui/UiService.h"
#include "platform/ui/UnsavedQuestion.h"
#include "platform/ui/ValueWidth.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tv::grants {

// Keeps a grid of grants and a panel of edit boxes in step, and sends edits through GrantRegister
// to the database. load() must succeed first: it creates register_, which most handlers use
// unchecked. FillGrantGrid() then copies the register's shown rows into the grid, and
// ShowGrantRow() copies the current row into the boxes and remembers the texts, so that
// grantTyped() can later tell whether the user changed them. Moving to another row or closing the
// window passes through settleTyped(). While gridLoading_ is up, row changes made by the code
// itself leave the boxes alone.
std::function<QString(const QString &)> frmGrantPlan::datePicker;

namespace {

const QColor kPink(255, 192, 192);
const QColor kLightGrey(224, 224, 224);

// Changes this box's palette only, so read-only state and background are set separately and
// callers must keep the two in step.
void setBoxBackground(QLineEdit *box, const QColor &colour)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Base, colour);
    box->setPalette(p);
}

// Default leaves the switch and ends as left alignment, as would a CellAlign value added without a
// case of its own.
Qt::Alignment alignmentOf(CellAlign a)
{
    switch (a) {
    case CellAlign::Left: return Qt::AlignLeft | Qt::AlignVCenter;
    case CellAlign::Centre: return Qt::AlignCenter;
    case CellAlign::Right: return Qt::AlignRight | Qt::AlignVCenter;
    case CellAlign::Default: break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

} // namespace

frmGrantPlan::frmGrantPlan(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGrantPlan"));
    setWindowTitle(QStringLiteral("Rozpočet"));
    buildControls();
    tv::ui::plainTextLabels(this);
    // The default opener reads connectionString when it is called, not here, so it gets the value
    // in force after load(). When the documents cannot be loaded, the dialog is not shown.
    openDocuments = [this](const QString &grant, bool onlyView) {
        frmDocuments docs(this);
        docs.GrantActiv = grant;
        docs.OnlyView = onlyView;
        docs.connectionString = connectionString;
        if (docs.load())
            docs.exec();
    };
}

frmGrantPlan::~frmGrantPlan() = default;

void frmGrantPlan::buildControls()
{
    auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    // Each label is kept in lblLabels under its index; applyModeAndRights() later fetches 3, 10
    // and 11 from there to hide them together with their check boxes.
    auto label = [this](int index, const char *text) {
        auto *l = new QLabel(QString::fromUtf8(text), this);
        l->setObjectName(QStringLiteral("lblLabels(%1)").arg(index));
        lblLabels.insert(index, l);
        return l;
    };
    auto button = [this](const QString &name, const char *text) {
        auto *b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(name);
        // Buttons in a QDialog are auto-default unless told otherwise, so Enter in an edit box
        // could press one of them, for instance the delete button.
        b->setAutoDefault(false);
        return b;
    };

    auto *table = new QTableWidget(this);
    table->setObjectName(QStringLiteral("MSFlexGrid2"));
    grid_ = new tv::ui::FlexGrid(table);

    // Qt's default Tab order follows the order of creation, so moving these lines changes how the
    // user steps through the boxes.
    Text4 = edit("Text4");
    Text8 = edit("Text8");
    Text5 = edit("Text5");
    Text2 = edit("Text2");
    Text7 = edit("Text7");
    Text9 = edit("Text9");
    Text3 = edit("Text3");
    Text1 = edit("Text1");
    Text6 = edit("Text6");
    // Takes the permitted length from the named GrantyPlan column, so a box accepts no more text
    // than its column can hold.
    const auto limit = [](QLineEdit *box, QStringView column, const QString &caption) {
        tv::ui::limitText(box, tv::db::Schema::Grants, u"GrantyPlan", column, caption);
    };
    limit(Text2, u"cislo", QStringLiteral("Číslo projektu"));
    limit(Text7, u"stredisko", QStringLiteral("Nákladové středisko"));
    limit(Text9, u"agentura", QStringLiteral("Grantová agentura"));
    // The column is called Castka2, yet it carries the text shown under "Řešitel". The same holds
    // for castka2 in saveGrant() and for ColCastka2 in the grid.
    limit(Text6, u"Castka2", QStringLiteral("Řešitel"));
    Text4->setReadOnly(true);
    setBoxBackground(Text4, kPink);
    // The two project dates are never typed; they change through the calendar buttons beside them,
    // or with the row shown.
    for (QLineEdit *e : {Text3, Text1}) {
        e->setReadOnly(true);
        setBoxBackground(e, kLightGrey);
    }
    Check1 = new QCheckBox(this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check2 = new QCheckBox(this);
    Check2->setObjectName(QStringLiteral("Check2"));
    Check3 = new QCheckBox(this);
    Check3->setObjectName(QStringLiteral("Check3"));
    PocetDocum = new QLabel(QStringLiteral("0"), this);
    PocetDocum->setObjectName(QStringLiteral("PocetDocum"));
    Command2 = button(QStringLiteral("Command2"), "...");
    cmdNewRow = button(QStringLiteral("cmdNewRow"), "Přidat nový");
    cmdEdit = button(QStringLiteral("cmdEdit"), "Změnit číslo GRANTu");
    cmdSave = button(QStringLiteral("cmdSave"), "Uložit");
    cmdDelete = button(QStringLiteral("cmdDelete"), "Smazat GRANT");
    cmdKalendar[0] = button(QStringLiteral("cmdKalendar(0)"), "...");
    cmdKalendar[1] = button(QStringLiteral("cmdKalendar(1)"), "...");
    Command1 = button(QStringLiteral("Command1"), "Zavřít");

    // Edit panel "Informace o GRANTu".
    auto *panel = new QGroupBox(QStringLiteral("Informace o GRANTu"), this);
    panel->setObjectName(QStringLiteral("Frame1"));
    // The controls were created with the dialog as parent; adding them to this layout makes the
    // panel their parent.
    auto *pl = new QGridLayout(panel);
    pl->addWidget(label(1, "GRANT:"), 0, 0);
    pl->addWidget(Text4, 0, 1);
    pl->addWidget(label(5, "Rozpočet plán, Kč:"), 1, 0);
    pl->addWidget(Text8, 1, 1);
    pl->addWidget(label(4, "Poskytnuté,     Kč:"), 2, 0);
    pl->addWidget(Text5, 2, 1);
    pl->addWidget(label(30, "Číslo projektu:"), 3, 0);
    pl->addWidget(Text2, 3, 1);
    pl->addWidget(label(7, "Nákladové středisko:"), 4, 0);
    pl->addWidget(Text7, 4, 1);
    pl->addWidget(label(8, "Grantová agentura:"), 0, 2);
    pl->addWidget(Text9, 0, 3);
    pl->addWidget(label(0, "Zahájení projektu:"), 1, 2);
    pl->addWidget(Text3, 1, 3);
    pl->addWidget(cmdKalendar[0], 1, 4);
    pl->addWidget(label(2, "Ukončení projektu:"), 2, 2);
    pl->addWidget(Text1, 2, 3);
    pl->addWidget(cmdKalendar[1], 2, 4);
    pl->addWidget(label(6, "Řešitel:"), 3, 2);
    pl->addWidget(Text6, 3, 3);
    pl->addWidget(label(3, "Archiv:"), 4, 2);
    pl->addWidget(Check1, 4, 3);
    pl->addWidget(label(12, "Počet dokumentů:"), 5, 0);
    pl->addWidget(PocetDocum, 5, 1);
    pl->addWidget(label(9, "Zobrazit dokumenty:"), 5, 2);
    pl->addWidget(Command2, 5, 3);
    pl->addWidget(label(10, "Skrýt archivní:"), 6, 0);
    pl->addWidget(Check2, 6, 1);
    pl->addWidget(label(11, "Skrýt ukončené:"), 6, 2);
    pl->addWidget(Check3, 6, 3);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {cmdNewRow, cmdEdit, cmdSave, cmdDelete})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(Command1);

    auto *gridFrame = new QGroupBox(this);
    gridFrame->setObjectName(QStringLiteral("Frame3"));
    auto *gl = new QVBoxLayout(gridFrame);
    auto *caption = new QLabel(QStringLiteral("Rozpočtové částky"), gridFrame);
    caption->setObjectName(QStringLiteral("Label1"));
    gl->addWidget(caption);
    gl->addWidget(table);

    auto *main = new QVBoxLayout(this);
    main->addWidget(gridFrame, 1);
    main->addWidget(panel);
    main->addLayout(buttons);
    resize(900, 620);

    validation_ = new tv::ui::FieldValidation(this);
    // Both amount boxes share one rule. saveGrant() runs it again on each of them, so a save does
    // not depend on the user having left the box first.
    validation_->setValidator(Text5, [this] { return formatAmountBox(Text5); });
    validation_->setValidator(Text8, [this] { return formatAmountBox(Text8); });
    // Closing saves nothing: a refused amount does not keep the user in.
    validation_->setCausesValidation(Command1, false);

    connect(grid_, &tv::ui::FlexGrid::RowColChange, this, &frmGrantPlan::rowColChange);
    // Row 0 holds the captions, so only a click there goes to captionClicked(). A click on a data
    // row is handled through RowColChange.
    connect(grid_, &tv::ui::FlexGrid::Click, this, [this] {
        if (grid_->mouseRow() == 0 && grid_->mouseCol() >= grid_->fixedCols())
            captionClicked(grid_->mouseCol());
    });
    connect(grid_, &tv::ui::FlexGrid::DblClick, this, &frmGrantPlan::MSFlexGrid2_DblClick);
    connect(cmdNewRow, &QPushButton::clicked, this, &frmGrantPlan::cmdNewRow_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmGrantPlan::cmdEdit_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmGrantPlan::cmdSave_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmGrantPlan::cmdDelete_Click);
    connect(cmdKalendar[0], &QPushButton::clicked, this, [this] { cmdKalendar_Click(0); });
    connect(cmdKalendar[1], &QPushButton::clicked, this, [this] { cmdKalendar_Click(1); });
    connect(Command2, &QPushButton::clicked, this, &frmGrantPlan::Command2_Click);
    // Connected to clicked, which a setChecked() call does not emit. With toggled, load() would
    // run the handlers while restoring the boxes and write the settings back.
    connect(Check2, &QCheckBox::clicked, this, &frmGrantPlan::Check2_Click);
    connect(Check3, &QCheckBox::clicked, this, &frmGrantPlan::Check3_Click);
    // accept() ends in done(), so this button also asks about typed values before the window
    // closes.
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
}

bool frmGrantPlan::withConnection(const std::function<void(tv::db::Connection &)> &work)
{
    return runOnConnection(connectionString, work);
}

bool frmGrantPlan::load()
{
    if (!grantsConnectionOrMessage(connectionString))
        return false;
    const auto &g = tv::core::globals();
    // Created before applyModeAndRights(), which asks the register for its mode and rights. The
    // rows themselves are read from the database after that.
    register_ = std::make_unique<GrantRegister>(GrantActiv, tv::core::loggedInActor(), g.UserFiltrGrant);
    applyModeAndRights();
    if (!withConnection([this](tv::db::Connection &c) { register_->load(c); }))
        return false;

    // Raised so that row changes during the build do not fill the boxes. FillGrantGrid() lowers it
    // when it ends, which is why it is raised again before the first row is chosen.
    gridLoading_ = true;
    setupGrantGrid();
    if (register_->mode() == RegisterMode::Full) {
        // The stored hiding rules, only for the full register.
        const auto store = tv::settings::userStore();
        Check2->setChecked(tv::core::Val(store.read("NASTAVENI", "ARCHIVNI", "", 255)) == 1);
        Check3->setChecked(tv::core::Val(store.read("NASTAVENI", "UKONCENE", "", 255)) == 1);
    }
    // Must come before FillGrantGrid(), because the fill takes whatever the register then counts
    // as shown. Outside the full register the stored settings are not read and the boxes keep
    // their unchecked start state.
    register_->setHideArchived(Check2->isChecked());
    register_->setHideEnded(Check3->isChecked());
    FillGrantGrid();
    if (grid_->rows() > 1) {
        gridLoading_ = true;
        grid_->setRow(1);
        grid_->setTopRow(1);
        grid_->setCol(0);
    }
    gridLoading_ = false;
    // Fills the boxes and takes the first snapshot of their texts. With no data row it empties and
    // locks them.
    ShowGrantRow(false);
    if (register_->mode() == RegisterMode::Full)
        FocusGrantRow();
    return true;
}

void frmGrantPlan::applyModeAndRights()
{
    const RegisterRights r = register_->rights();
    // Kept for the window's life: fillGrantRow() passes it to panelForRow() for each data row, so
    // the state chosen at load still counts after the user moves.
    loadPanel_ = panelAtLoad(register_->mode(), tv::core::globals().UserType);
    const bool single = register_->mode() == RegisterMode::SingleGrant;
    for (QPushButton *b : {cmdEdit, cmdNewRow, cmdDelete, cmdSave})
        b->setVisible(r.editGrants);
    // A missing index in QMap's operator[] would insert a null pointer and setVisible() would then
    // crash, so buildControls() must have made labels 10 and 11.
    for (QWidget *w : {static_cast<QWidget *>(Check2), static_cast<QWidget *>(Check3),
                       static_cast<QWidget *>(lblLabels[10]), static_cast<QWidget *>(lblLabels[11])})
        w->setVisible(r.showHidingChecks);
    Check1->setVisible(userTypeEditsGrants(tv::core::globals().UserType));
    // isVisible() is still false for a child while the window is not shown. isVisibleTo(this)
    // tells whether the box will be visible once the window is.
    lblLabels[3]->setVisible(Check1->isVisibleTo(this)); // "Archiv:" beside its box
    Check1->setEnabled(r.editGrants);
    setPanel(loadPanel_);
    if (single) {
        QPalette p = Command2->palette();
        p.setColor(QPalette::Button, QColor(192, 192, 192));
        Command2->setPalette(p);
        resize(width(), tv::ui::twips::toPixels(4600));
    }
}

void frmGrantPlan::setPanel(const EditPanelState &state)
{
    // Text4 and the two date boxes are missing here on purpose of the rule that they stay
    // read-only in every state; the dates follow the calendar buttons instead.
    for (QLineEdit *e : {Text8, Text5, Text2, Text7, Text9, Text6}) {
        e->setReadOnly(state.locked);
        // A state that is locked but not grey changes no colour: the boxes keep the background of
        // the previous state.
        if (state.greyBackground)
            setBoxBackground(e, kLightGrey);
        else if (!state.locked)
            setBoxBackground(e, Qt::white);
    }
    cmdKalendar[0]->setEnabled(state.calendarsEnabled);
    cmdKalendar[1]->setEnabled(state.calendarsEnabled);
}

// Builds the caption row and the column layout; data rows come later from FillGrantGrid(). No
// column is fixed, so the row number in column 0 can be selected like the others.
void frmGrantPlan::setupGrantGrid()
{
    const bool withGrant = !GrantActiv.isEmpty();
    grid_->setCols(GrantColumnCount);
    grid_->setRows(1);
    grid_->setFixedRows(1);
    grid_->setFixedCols(0);
    for (int c = 0; c < GrantColumnCount; ++c) {
        const GrantColumnSpec spec = grantColumn(c, withGrant);
        grid_->setTextMatrix(0, c, QString::fromUtf8(spec.caption));
        grid_->setCellFontBold(0, c, true);
        grid_->setColWidth(c, spec.widthTwips);
    }
    // Amounts and dates show whole in the grid's font.
    for (int c : {int(ColCastka1), int(ColPoskytnute)})
        tv::ui::fitColumnTo(grid_->table(), c, tv::ui::sample::Amount);
    for (int c : {int(ColZahajeni), int(ColUkonceni)})
        tv::ui::fitColumnTo(grid_->table(), c, tv::ui::sample::Date);
}

// Rebuilds the data rows from the register's current view. It leaves gridLoading_ down whatever it
// was before, so a caller that goes on to move the row must raise it again. It touches neither the
// boxes nor their snapshot; callers follow with ShowGrantRow() where the boxes must follow.
void frmGrantPlan::FillGrantGrid()
{
    gridLoading_ = true;
    grid_->setRows(1);
    shown_ = register_->shownRows();
    {
        // The inner block ends the guard's life before gridLoading_ is lowered, so the fill is
        // complete when row changes count again.
        tv::ui::FlexGridFillGuard guard(*grid_);
        const bool withGrant = !GrantActiv.isEmpty();
        grid_->setRows(int(shown_.size()) + 1);
        for (int i = 0; i < shown_.size(); ++i) {
            // Row 0 is the caption row, so shown_[0] lands in grid row 1 and is numbered "1.",
            // shown_[1] in row 2, and so on.
            const int n = i + 1;
            const GrantRow &r = shown_[i];
            const QColor colour = QColor::fromRgb(rowColourRgb(grantRowColour(r, register_->mode())));
            grid_->setTextMatrix(n, 0, QStringLiteral("%1.").arg(n));
            grid_->setCellAlignment(n, 0, Qt::AlignRight | Qt::AlignVCenter);
            grid_->setCellBackColor(n, 0, colour);
            for (int c = 1; c < GrantColumnCount; ++c) {
                grid_->setTextMatrix(n, c, grantCell(r, c));
                grid_->setCellAlignment(n, c, alignmentOf(grantColumn(c, withGrant).align));
                // The row colour stops at ColArchiv; columns after it keep the grid's own
                // background.
                if (c <= ColArchiv)
                    grid_->setCellBackColor(n, c, colour);
            }
        }
    }
    gridLoading_ = false;
}

// Brings the panel in line with the grid's current row. During loading it just refreshes the
// document count. Otherwise typed values are settled first, because ShowGrantRow() would overwrite
// them.
void frmGrantPlan::rowColChange()
{
    if (!gridLoading_) {
        // Another row chosen with the grant on screen typed over: saved to
        // that grant or dropped as the user says; "Storno" keeps its row.
        const int row = grid_->row();
        // Read before anything else happens: the refill below can change which grant stands at
        // this row index, so the target is remembered by grant number.
        const QString chosen = row >= 1 && row < grid_->rows() ? grid_->textMatrix(row, ColGrant) : QString();
        if (chosen != shownGrant_ && grantTyped()) {
            const bool settled = settleTyped();
            if (settled)
                FillGrantGrid(); // the saved values in their row
            // Needed again after FillGrantGrid(), or selectGrant() would bring a nested pass
            // through this handler.
            gridLoading_ = true;
            selectGrant(settled ? chosen : shownGrant_);
            gridLoading_ = false;
            if (!settled) {
                showDocumentCount();
                return;
            }
        }
        gridLoading_ = true;
        ShowGrantRow(false);
        gridLoading_ = false;
    }
    showDocumentCount();
}

// The order is free but the set is not: the result is compared as a whole with an earlier one, so
// an editable control left out here would change without grantTyped() noticing.
QStringList frmGrantPlan::boxTexts() const
{
    QStringList texts;
    for (QLineEdit *e : {Text4, Text8, Text5, Text2, Text7, Text9, Text3, Text1, Text6})
        texts << e->text();
    texts << (Check1->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    return texts;
}

// False before load(), without the right to edit, and when no grant is recorded for the panel,
// since there is then nothing to save the boxes to.
bool frmGrantPlan::grantTyped() const
{
    return register_ && register_->rights().editGrants && !shownGrant_.isEmpty() && boxTexts() != shownBoxes_;
}

bool frmGrantPlan::settleTyped()
{
    // A second call while the question or the save is still running returns true at once, so the
    // user is not asked twice. The rollback guard resets the flag on each way out.
    if (settling_ || !grantTyped())
        return true;
    QScopedValueRollback guard(settling_, true);
    // SaveResult::Reread counts as a failed save here, so the caller stays on the grant instead of
    // moving on or closing.
    return tv::ui::settleUnsaved(QStringLiteral("Změny GRANTu %1 nejsou uloženy. Uložit je?").arg(shownGrant_),
                                 QStringLiteral("GRANTY"), [this] { return saveGrant() == SaveResult::Saved; });
}

void frmGrantPlan::done(int result)
{
    // Returning without the base call leaves the dialog open. Esc and the title bar reach this
    // point through QDialog::reject().
    if (!settleTyped())
        return;
    QDialog::done(result);
}

void frmGrantPlan::showDocumentCount()
{
    const int row = grid_->row();
    if (row < 1 || row >= grid_->rows()) {
        PocetDocum->setText(QStringLiteral("0"));
        return;
    }
    const QString grant = grid_->textMatrix(row, ColGrant);
    int n = 0;
    // Opens a connection for each call. If the query fails, n stays 0 and the label shows "0"
    // after the error message.
    withConnection([&](tv::db::Connection &c) { n = countDocuments(c, grant); });
    PocetDocum->setText(QString::number(n));
}

// Boxes must be refilled through here and not by fillGrantRow() alone. The snapshot is taken after
// the fill, so it holds the texts as the boxes really keep them and an untouched panel compares
// equal.
void frmGrantPlan::ShowGrantRow(bool clear)
{
    fillGrantRow(clear);
    shownBoxes_ = boxTexts();
    const int row = grid_->row();
    shownGrant_ = !clear && row >= 1 && row < grid_->rows() ? grid_->textMatrix(row, ColGrant) : QString();
}

void frmGrantPlan::fillGrantRow(bool clear)
{
    const bool editable = register_ && register_->rights().editGrants;
    if (clear) {
        // Text4 is left out because cmdNewRow_Click() has already put the new grant's number
        // there, and saveGrant() takes the number from it.
        for (QLineEdit *e : {Text8, Text5, Text2, Text7, Text9, Text3, Text1, Text6})
            e->clear();
        setPanel({false, false, true});
        return;
    }
    const int row = grid_->row();
    if (row < 1 || row >= grid_->rows()) {
        // No data row: the boxes stay empty, never the captions, and locked,
        // as nothing typed there could be stored.
        for (QLineEdit *e : {Text4, Text8, Text5, Text2, Text7, Text9, Text3, Text1, Text6})
            e->clear();
        Check1->setChecked(false);
        setPanel({true, true, false});
        return;
    }
    Text4->setText(grid_->textMatrix(row, ColGrant));
    Text8->setText(grid_->textMatrix(row, ColCastka1));
    Text5->setText(grid_->textMatrix(row, ColPoskytnute));
    Text2->setText(grid_->textMatrix(row, ColCislo));
    Text7->setText(grid_->textMatrix(row, ColStredisko));
    Text9->setText(grid_->textMatrix(row, ColAgentura));
    Text3->setText(grid_->textMatrix(row, ColZahajeni));
    Text1->setText(grid_->textMatrix(row, ColUkonceni));
    Text6->setText(grid_->textMatrix(row, ColCastka2));
    // The grid holds the archive mark as text, so it is turned into a number; a cell reading "1"
    // checks the box.
    const bool archived = tv::core::Val(grid_->textMatrix(row, ColArchiv)) == 1;
    Check1->setChecked(archived);
    setPanel(panelForRow(editable, archived, loadPanel_));
}

// Stretches the selection from the current column to ColCastka2. Callers put the column at 0
// first, so the row appears selected from its start.
void frmGrantPlan::FocusGrantRow()
{
    grid_->setColSel(ColCastka2);
    grid_->table()->setFocus();
}

// Compares the number exactly, including case. When the grant is not among the shown rows, the
// current row stays where it is. Callers raise gridLoading_ around it to keep rowColChange() from
// refilling the boxes.
void frmGrantPlan::selectGrant(const QString &grant)
{
    for (int r = 1; r < grid_->rows(); ++r) {
        if (grid_->textMatrix(r, ColGrant) == grant) {
            grid_->setRow(r);
            grid_->setCol(0);
            return;
        }
    }
}

void frmGrantPlan::captionClicked(int column)
{
    if (!register_->clickCaption(column))
        return;
    grid_->setCol(column);
    // The refill may place another grant at the old row index, so the selection is restored by
    // number.
    const QString current = Text4->text();
    FillGrantGrid();
    gridLoading_ = true;
    selectGrant(current);
    gridLoading_ = false;
}

void frmGrantPlan::showOutcome(const CommandOutcome &outcome)
{
    // An outcome without a message passes silently, so callers can hand over each result and test
    // ok() separately.
    if (outcome.message.isEmpty())
        return;
    if (outcome.kind == CommandOutcome::Duplicate)
        tv::ui::MsgBoxPos(outcome.message, tv::ui::mb::Information);
    else
        tv::ui::MsgBox(outcome.message, tv::ui::mb::Exclamation);
}

bool frmGrantPlan::mayEdit()
{
    // Checked where the action runs, whatever the buttons show.
    return allowedOrRefused(register_ && register_->rights().editGrants);
}

namespace {
// A grant number goes into GrantyPlan and the rows of the grant's other tables.
tv::ui::TextLimit grantNumberLimit()
{
    return {tv::db::columnLimit(tv::db::Schema::Grants, u"GrantyPlan", u"_grant"), QStringLiteral("Číslo GRANTu")};
}
} // namespace

void frmGrantPlan::cmdNewRow_Click()
{
    if (!mayEdit())
        return;
    const QString answer = tv::ui::InputBox(QStringLiteral("Zadejte číslo noveho GRANTu: "),
                                            QStringLiteral("Přidat položku"), QString(), grantNumberLimit(),
                                            tv::ui::Separators::Tilde);
    CommandOutcome outcome;
    if (!withConnection([&](tv::db::Connection &c) { outcome = register_->newGrant(c, answer); }))
        return;
    showOutcome(outcome);
    if (!outcome.ok())
        return;
    FillGrantGrid();
    gridLoading_ = true;
    // The new grant may be absent from the shown rows, in which case the selection does not move.
    // Text4 is therefore set directly, and before ShowGrantRow(true), which leaves it alone.
    selectGrant(answer.trimmed());
    Text4->setText(answer.trimmed());
    gridLoading_ = false;
    ShowGrantRow(true);
    Text8->setFocus();
}

void frmGrantPlan::cmdEdit_Click()
{
    const int row = grid_->row();
    if (row < 1 || row >= grid_->rows() || !mayEdit())
        return;
    // The old number is taken before the dialog opens and identifies the grant to renumber; the
    // row index serves only to update the cell afterwards.
    const QString old = grid_->textMatrix(row, ColGrant);
    const QString answer = tv::ui::InputBox(QStringLiteral("Číslo GRANTu :"), QStringLiteral("Editovat položku"), old,
                                            grantNumberLimit(), tv::ui::Separators::Tilde);
    CommandOutcome outcome;
    if (!withConnection([&](tv::db::Connection &c) { outcome = register_->renumber(c, old, answer); }))
        return;
    showOutcome(outcome);
    if (outcome.ok()) {
        grid_->setTextMatrix(row, ColGrant, answer.trimmed());
        gridLoading_ = true;
        // Must run before rowColChange(). Until shownGrant_ holds the new number, that handler
        // would take the renumbered row for a different grant.
        ShowGrantRow(false);
        gridLoading_ = false;
        rowColChange();
    } else if (outcome.kind == CommandOutcome::NotFound) {
        FillGrantGrid();
        ShowGrantRow(false);
    }
}

void frmGrantPlan::cmdSave_Click()
{
    if (saveGrant() == SaveResult::Stopped)
        return;
    FillGrantGrid();
    gridLoading_ = true;
    // Row 1 is the fallback: if the saved grant is no longer shown, for example archived while
    // archived grants are hidden, selectGrant() finds nothing and the first row stays current.
    if (grid_->rows() > 1)
        grid_->setRow(1);
    selectGrant(Text4->text());
    gridLoading_ = false;
    ShowGrantRow(false);
    FocusGrantRow();
}

// Checks rights and the box being edited, then both amounts, and only then writes. The values go
// to the register as the box texts, under the number in Text4. It does not refill the grid; that
// is left to the caller.
frmGrantPlan::SaveResult frmGrantPlan::saveGrant()
{
    if (!mayEdit() || !validation_->validateCurrent())
        return SaveResult::Stopped;
    // A refused amount stops the save; its box keeps the typed text.
    for (QLineEdit *box : {Text5, Text8}) {
        if (!formatAmountBox(box)) {
            tv::core::ui::focusRefused(box);
            return SaveResult::Stopped;
        }
    }
    GrantValues v;
    v.grant = Text4->text();
    v.poskytnute = Text5->text();
    v.castka2 = Text6->text();
    v.castka1 = Text8->text();
    v.zahajeni = Text3->text();
    v.ukonceni = Text1->text();
    v.cislo = Text2->text();
    v.stredisko = Text7->text();
    v.archiv = Check1->isChecked();
    v.agentura = Text9->text();
    CommandOutcome outcome;
    if (!withConnection([&](tv::db::Connection &c) { outcome = register_->save(c, v); }))
        return SaveResult::Stopped;
    showOutcome(outcome);
    // These two outcomes leave the snapshot as it was, so the typed values still count as unsaved.
    if (outcome.kind == CommandOutcome::Ignored || outcome.kind == CommandOutcome::NoRights)
        return SaveResult::Stopped;
    // Written, or refused with the rows read anew: the boxes follow the grid.
    shownBoxes_ = boxTexts();
    return outcome.ok() ? SaveResult::Saved : SaveResult::Reread;
}

void frmGrantPlan::cmdDelete_Click()
{
    const int r = grid_->row();
    if (r < 1 || r >= grid_->rows() || !mayEdit())
        return;
    const QString g = grid_->textMatrix(r, ColGrant);
    if (tv::ui::MsgBox(QStringLiteral("Chcete opravdu zrušit GRANT %1?").arg(g),
                       tv::ui::mb::OKCancel | tv::ui::mb::Exclamation, QStringLiteral("Delete row"))
        != tv::ui::vb::OK)
        return;
    CommandOutcome outcome;
    if (!withConnection([&](tv::db::Connection &c) { outcome = register_->remove(c, g); }))
        return;
    showOutcome(outcome);
    // Runs whether or not the deletion succeeded, so the grid again shows what the register now
    // holds.
    FillGrantGrid();
    gridLoading_ = true;
    grid_->setCol(0);
    // The row above the deleted one is chosen. With five grants, deleting row 3 leaves rows() at 5
    // and clamp(2, 1, 4) gives 2; deleting row 1 gives 0, raised to 1. The test matters, since
    // std::clamp is undefined when the upper bound, here 0 for an empty list, lies below the
    // lower.
    if (grid_->rows() > 1)
        grid_->setRow(std::clamp(r - 1, 1, grid_->rows() - 1));
    gridLoading_ = false;
    ShowGrantRow(false);
    showDocumentCount();
    FocusGrantRow();
}

void frmGrantPlan::cmdKalendar_Click(int index)
{
    // datePicker is an empty std::function until the program sets it, and calling it then would
    // throw.
    if (!register_->rights().editGrants || !datePicker)
        return;
    QLineEdit *box = index == 0 ? Text3 : Text1;
    // The calendar opens at the field's own date; cancelled leaves the field.
    const QString date = datePicker(box->text().trimmed());
    if (date != QLatin1String("00:00:00"))
        box->setText(date);
}

// Meant for Text8 and Text5 alone: a box other than Text8 is compared with the ColPoskytnute cell.
// A locked box passes unchecked, and a blank one becomes "0,00" before the amount is taken.
bool frmGrantPlan::formatAmountBox(QLineEdit *box)
{
    if (box->isReadOnly())
        return true;
    if (box->text().trimmed().isEmpty())
        box->setText(QStringLiteral("0,00"));
    // A refused amount is said and the box keeps it to be mended.
    const int row = grid_->row();
    const QString stored = row >= 1 && row < grid_->rows()
                               ? grid_->textMatrix(row, box == Text8 ? ColCastka1 : ColPoskytnute)
                               : QString();
    return tv::core::ui::takeTypedAmount(box, stored);
}

void frmGrantPlan::Command2_Click()
{
    if (Text4->text().isEmpty() || !openDocuments)
        return;
    openDocuments(Text4->text(), !register_->rights().editDocuments);
    // Documents may have been added or deleted in the dialog, so the count is read again once it
    // closes.
    showDocumentCount();
}

void frmGrantPlan::MSFlexGrid2_DblClick()
{
    const int row = grid_->row();
    if (row < 1 || row >= grid_->rows() || !openDocuments)
        return;
    // Takes the grant from the grid row, whereas the button takes it from Text4. Both open the
    // dialog for viewing only when the right to edit documents is missing.
    openDocuments(grid_->textMatrix(row, ColGrant), !register_->rights().editDocuments);
    showDocumentCount();
}

void frmGrantPlan::Check2_Click()
{
    tv::settings::userStore().write("NASTAVENI", "ARCHIVNI", Check2->isChecked() ? "1" : "0");
    // The register must know the new rule before the refill. The grid may then stand on another
    // grant, so the boxes and the document count are renewed too.
    register_->setHideArchived(Check2->isChecked());
    FillGrantGrid();
    ShowGrantRow(false);
    showDocumentCount();
}

void frmGrantPlan::Check3_Click()
{
    tv::settings::userStore().write("NASTAVENI", "UKONCENE", Check3->isChecked() ? "1" : "0");
    register_->setHideEnded(Check3->isChecked());
    FillGrantGrid();
    ShowGrantRow(false);
    showDocumentCount();
}

} // namespace tv::grants
