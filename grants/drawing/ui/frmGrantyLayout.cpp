// frmGranty: building the window's controls (grids, summary panels, the
// command bar, the hidden level frame and the help button).
#include "grants/drawing/ui/frmGranty.h"

#include "core/Castka.h"
#include "core/Globals.h"
#include "core/commands/ui/TypedAmountBox.h"
#include "core/commands/ui/WindowRegistry.h"
#include "documents/ui/frmSysPageSetup.h"
#include "platform/db/RecordsetModel.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/FieldValidation.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/UiService.h"
#include "platform/ui/WindowHelpers.h"
#include "tipmora/TipmoraCmd.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QTableWidget>

namespace tv::grants {

// Creates the window's controls, gives them object names, places them in one grid layout and
// connects their signals to the handlers of the class. Columns 0 to 3 hold the grant list and what
// belongs to it, columns 4 to 7 the account groups. An amount typed into either grid passes
// BeforeColUpdate, where it may be refused, then AfterColUpdate, which only marks it as pending in
// typedGrantColumn_ or planTyped_, and is written later by Enter or by Validate. The buttons are
// made from a table first, because the later connections look them up by name.
// buildHiddenControls() runs last and adds totals 0 to 3 to the txtCelkem_ map begun here.
void frmGranty::buildUi()
{
    auto *lay = new QGridLayout(this);
    // Returns the label so that the caller can go on with it: Label23 gets its colour that way,
    // Label6 its two date labels.
    auto addLabel = [&](const QString &name, const QString &text, int r, int c, int span = 1) {
        auto *l = new QLabel(text, this);
        l->setObjectName(name);
        lay->addWidget(l, r, c, 1, span);
        return l;
    };
    // The index is both the key in txtCelkem_ and part of the object name, and says nothing about
    // the position: boxes 8, 9 and 4 stand side by side under the grant list. Keep the number when
    // a box moves.
    auto addBox = [&](int index, int r, int c) {
        auto *e = new QLineEdit(QStringLiteral("0,00"), this);
        e->setObjectName(QStringLiteral("txtCelkem(%1)").arg(index));
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        txtCelkem_[index] = e;
        lay->addWidget(e, r, c);
    };
    // Only creates the button; the loop over the table decides which bar or cell it goes to.
    auto addButton = [&](const QString &name, const QString &text, const QString &tip) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setToolTip(tip);
        return b;
    };

    addLabel("Label23", "Seznam GRANTu", 0, 0)->setStyleSheet("color: rgb(128,0,0)");
    // The period's first and last posting dates sit in the caption's gaps.
    auto *period = addLabel("Label6", "Aktualizace za období od                           do          ", 1, 0, 4);
    period->setStyleSheet("color: rgb(0,0,128)");
    // The date labels are children of the caption outside any layout, placed by pixel offsets
    // measured once here. A change of the caption's text or font must come before this
    // measurement.
    const QFontMetrics fm(period->font());
    const QString caption = period->text();
    auto *datOd = new QLabel(period);
    datOd->setObjectName(QStringLiteral("lblDatOd"));
    // The offset covers the text up to and including " od ", four characters, so the date starts
    // right behind it.
    datOd->move(fm.horizontalAdvance(caption.left(caption.indexOf(QStringLiteral(" od ")) + 4)), 0);
    auto *datDo = new QLabel(period);
    datDo->setObjectName(QStringLiteral("lblDatDo"));
    // The last "do" is wanted, since "období" earlier in the caption contains "do" too. Adding 3
    // covers the two letters and the blank after them.
    datDo->move(fm.horizontalAdvance(caption.left(caption.lastIndexOf(QStringLiteral("do")) + 3)), 0);
    // Both labels are still empty, and a label outside a layout does not grow with its text, so
    // the width of a full date and a blank is reserved now.
    for (QLabel *date : {datOd, datDo})
        date->setMinimumWidth(fm.horizontalAdvance(QStringLiteral("00.00.0000 ")));
    addLabel("Label37", "Čerpání dle skupin účtů ", 0, 4);
    // Captions of the group frame with their values beside them.
    addLabel("Label11", "GRANT   -", 1, 4);
    addLabel("lblName2", "", 1, 5);
    addLabel("Label5", "", 1, 6);
    addLabel("Label12", "Název účtu -", 2, 4);
    addLabel("Label10", "", 2, 5, 2);
    addLabel("Label13", "Skupina          -", 3, 4);
    addLabel("Label9", "", 3, 5, 2);

    auto *grantView = new QTableView(this);
    grantView->setObjectName(QStringLiteral("DataGridGr"));
    grantGrid_ = new ui::DataGrid(grantView);
    // Only created here and owned by the window; this function neither gives the model rows nor
    // attaches it to the grid.
    grantModel_ = new db::RecordsetModel(this);
    lay->addWidget(grantView, 4, 0, 1, 4);
    auto *groupView = new QTableView(this);
    groupView->setObjectName(QStringLiteral("DataGrid(5)"));
    groupGrid_ = new ui::DataGrid(groupView);
    groupModel_ = new db::RecordsetModel(this);
    lay->addWidget(groupView, 4, 4, 1, 4);

    addLabel("lblName", "", 5, 0, 4);
    addLabel("Label8", "Celkem, Kč", 6, 0);
    addBox(8, 6, 1);
    addBox(9, 6, 2);
    addBox(4, 6, 3);
    addLabel("Label22", "Celkem,  Kč", 5, 4);
    addBox(5, 5, 5);
    addBox(6, 5, 6);
    addBox(7, 5, 7);

    auto *flexTable = new QTableWidget(this);
    flexTable->setObjectName(QStringLiteral("MSFlexGrid1"));
    flex_ = new ui::FlexGrid(flexTable);
    // Row 0 is the header and row 1 the line of the current grant.
    flex_->setRows(2);
    flex_->setCols(4);
    lay->addWidget(flexTable, 7, 0, 2, 4);

    // The frames "Za GRANT:" and " Za účet:": a caption with its unit and
    // the value beside it; the grant and the group name head each frame.
    struct PanelLine {
        // `value` is the object name of the value label, not its text. The tables below rely on
        // this order of members.
        const char *value, *caption, *unit;
    };
    const PanelLine grantPanel[] = {{"Label32", "Rozpočet", "Kč"}, {"Label27", "Čerpání", "Kč"},
                                    {"Label35", "Zůstatek fakt", "Kč"}, {"Label33", "Poskytnuté", "Kč"},
                                    {"Label34", "Rozdil,", "Kč"}};
    // Qt compares object names with case, so "label18" must be looked up with its small first
    // letter, unlike its neighbours.
    const PanelLine groupPanel[] = {{"label18", "Rozpočet", "Kč"}, {"Label19", "Čerpání", "Kč"},
                                    {"Label20", "Zůstatek", "Kč"}, {"Label21", "Zůstatek", "%"}};
    // `lines` is taken by reference so that the array keeps its length, five lines for the grant
    // and four for the group. Taken by value it would decay to a pointer and the range loop would
    // not compile.
    auto addPanel = [&](const char *frameName, const char *title, const char *head, auto &lines, int col) {
        auto *frame = new QGroupBox(QString::fromUtf8(title), this);
        frame->setObjectName(QString::fromLatin1(frameName));
        auto *grid = new QGridLayout(frame);
        auto *headLabel = new QLabel(frame);
        headLabel->setObjectName(QString::fromLatin1(head));
        // A long name wraps instead of squeezing the figures below it.
        headLabel->setWordWrap(true);
        grid->addWidget(headLabel, 0, 0, 1, 3);
        // Row 0 is taken by the head label, so the five grant lines fill rows 1 to 5.
        int r = 1;
        for (const PanelLine &l : lines) {
            grid->addWidget(new QLabel(QString::fromUtf8(l.caption), frame), r, 0);
            auto *value = new QLabel(QStringLiteral("0,00"), frame);
            // Only the value gets an object name; the caption and the unit are fixed text and stay
            // unnamed.
            value->setObjectName(QString::fromLatin1(l.value));
            value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->addWidget(value, r, 1);
            // r moves on in the last of the three calls, so caption, value and unit share one row.
            grid->addWidget(new QLabel(QString::fromUtf8(l.unit), frame), r++, 2);
        }
        // Three rows from row 6 reach down to row 8, where the summary line on the left ends too.
        // Two columns for each frame put them side by side at 4 and 6.
        lay->addWidget(frame, 6, col, 3, 2);
    };
    addPanel("Frame6", "Za GRANT:", "Label30", grantPanel, 4);
    addPanel("Frame5", " Za účet:", "Label29", groupPanel, 6);

    auto *bar = new QHBoxLayout;
    auto *text1 = new QLineEdit(QStringLiteral("0"), this);
    text1->setObjectName(QStringLiteral("Text1"));
    text1->setReadOnly(true);
    text1->setMaximumWidth(60);
    bar->addWidget(text1);
    // Picture buttons have a picture and no caption.
    const QStyle::StandardPixmap noPicture = QStyle::SP_CustomBase;
    // The order here is the order from left to right within each bar. SP_CustomBase marks a button
    // without a picture, as Qt's own standard pictures all lie below it.
    const struct {
        const char *name, *text, *tip;
        QStyle::StandardPixmap picture;
    } buttons[] = {
        {"cmdGraf", "", "Graf", QStyle::SP_FileDialogInfoView},
        {"cmdPageSetup", "", "Nastavení tiskové stránky", QStyle::SP_FileDialogDetailedView},
        {"cmdPrint", "", "Tisk seznamu GRANTu", QStyle::SP_DialogSaveButton},
        {"cmdActual", "Přepočet všech GRANTu", "", noPicture},
        {"cmdStredisko", "Středisko", "Počateční částky za STŘEDISKO", noPicture},
        {"cmdPocatCastky", "Rozpočet", "Seznám rozpočtových částek", noPicture},
        {"cmdFind", "Najit", "Find", noPicture},
        {"cmdClose", "Zavřít", "Exit", noPicture},
        {"cmdRefresh", "", "Aktualizace skupiny", QStyle::SP_BrowserReload},
        {"cmdTiskSkupUctu", "", "Tisk všech skupin účtů", QStyle::SP_FileDialogListView},
        {"cmdPictTablList(4)", "", "Položký MD/DAL", QStyle::SP_FileDialogContentsView},
        {"cmdPictTablList(5)", "", "Položký MD/DAL", QStyle::SP_FileDialogContentsView},
    };
    auto *groupBar = new QHBoxLayout;
    // The stretch comes before the buttons and pushes them to the right edge.
    groupBar->addStretch();
    for (const auto &b : buttons) {
        QPushButton *button = addButton(b.name, QString::fromUtf8(b.text), QString::fromUtf8(b.tip));
        // In a QDialog a push button is auto-default, so Enter could click one. Enter belongs to
        // the grids here, where it stores the amount or the plan.
        button->setAutoDefault(false);
        if (b.picture != noPicture)
            button->setIcon(ui::pictureButtonIcon(style()->standardIcon(b.picture)));
        const QString name = QString::fromLatin1(b.name);
        // Of the twelve buttons three go to the group bar, one to the list header and eight to the
        // bottom bar. A button added to the table lands in the bottom bar unless its name is
        // tested here.
        if (name == u"cmdRefresh" || name == u"cmdTiskSkupUctu" || name == u"cmdPictTablList(5)")
            groupBar->addWidget(button); // top right of the group area
        else if (name == u"cmdPictTablList(4)")
            lay->addWidget(button, 0, 3, Qt::AlignRight); // on the list header
        else
            bar->addWidget(button);
    }
    lay->addLayout(groupBar, 0, 5, 1, 3);
    lay->addLayout(bar, 13, 0, 1, 8);

    // The registry is asked once, while the window is built, so frmGraph and frmStredisko have to
    // be registered before that for their buttons to start enabled.
    button("cmdGraf")->setEnabled(core::commands::ui::isWindowRegistered(QStringLiteral("frmGraph")));
    button("cmdStredisko")->setEnabled(core::commands::ui::isWindowRegistered(QStringLiteral("frmStredisko")));
    connect(button("cmdGraf"), &QPushButton::clicked, this, &frmGranty::cmdGraf_Click);
    connect(button("cmdStredisko"), &QPushButton::clicked, this, &frmGranty::cmdStredisko_Click);

    connect(button("cmdPageSetup"), &QPushButton::clicked, this,
            [this] { documents::ui::frmSysPageSetup::showPageSetup(this); });
    connect(button("cmdFind"), &QPushButton::clicked, this, &frmGranty::cmdFind_Click);
    connect(button("cmdRefresh"), &QPushButton::clicked, this, &frmGranty::cmdRefresh_Click);
    connect(button("cmdActual"), &QPushButton::clicked, this, &frmGranty::cmdActual_Click);
    connect(button("cmdPocatCastky"), &QPushButton::clicked, this, &frmGranty::cmdPocatCastky_Click);
    connect(button("cmdPrint"), &QPushButton::clicked, this, &frmGranty::cmdPrint_Click);
    connect(button("cmdTiskSkupUctu"), &QPushButton::clicked, this, &frmGranty::cmdTiskSkupUctu_Click);
    // One handler serves both buttons and tells them apart by the index: 4 is the button on the
    // grant list's header, 5 the one in the group bar.
    connect(button("cmdPictTablList(4)"), &QPushButton::clicked, this, [this] { cmdPictTablList_Click(4); });
    connect(button("cmdPictTablList(5)"), &QPushButton::clicked, this, [this] { cmdPictTablList_Click(5); });

    // The signal's two numbers are dropped, because grantRowChanged() takes no arguments.
    connect(grantGrid_, &ui::DataGrid::RowColChange, this, [this](int, int) { grantRowChanged(); });
    connect(grantGrid_, &ui::DataGrid::HeadClick, this, &frmGranty::grantHeadClick);
    // The grid's edit cycle: typed amounts are formatted before they reach
    // the list, the totals follow, and leaving the grid stores the amount.
    validation_ = new ui::FieldValidation(this);
    // Both grids share one FieldValidation, and the close button is made known to the same object
    // further down.
    grantGrid_->attachValidation(*validation_);
    groupGrid_->attachValidation(*validation_);
    // A refused amount is said and the cell keeps the stored one.
    connect(grantGrid_, &ui::DataGrid::BeforeColUpdate, this, [this](int col, const QString &stored, bool &cancel) {
        // Columns 1 and 2 are the amounts of a grant. The same test stands in AfterColUpdate
        // below; a column added to one of them alone would be stored unchecked, or checked and
        // never marked as pending.
        if (col == 1 || col == 2)
            core::ui::takeTypedAmountCell(*grantGrid_, stored, cancel);
    });
    // A typed amount is stored as Enter stores it on every road that keeps
    // it: leaving the grid, another grant, Esc and the window's close.
    grantGrid_->setEscapeKeepsTyped(true);
    grantGrid_->setEditOutlastsWindow(true);
    // Nothing is written here. An amount typed into column 2 sets typedGrantColumn_ to 2, where -1
    // means that nothing waits, and storeCurrentGrantAmount() does the write later.
    connect(grantGrid_, &ui::DataGrid::AfterColUpdate, this, [this](int col) {
        if (col == 1 || col == 2)
            typedGrantColumn_ = col;
        // Outside the column test, so the totals are shown again after an update of any column.
        showListTotals();
    });
    // A typed amount refused on its way out keeps the user in the list.
    connect(grantGrid_, &ui::DataGrid::Validate, this, [this](bool &cancel) { cancel = !storeCurrentGrantAmount(); });
    // groupCellChanged() notes the plan as it was before the edit, and the totals can then be
    // moved by the difference when the new plan is entered.
    connect(groupGrid_, &ui::DataGrid::Change, this, &frmGranty::groupCellChanged);
    connect(groupGrid_, &ui::DataGrid::BeforeColUpdate, this, [this](int col, const QString &stored, bool &cancel) {
        // Column 3 is the plan, the one group column whose typed text is checked and marked as
        // pending here.
        if (col == 3)
            core::ui::takeTypedAmountCell(*groupGrid_, stored, cancel);
    });
    // Esc closes the window with a typed plan, and every road that keeps a
    // typed plan enters it.
    groupGrid_->setEscapeKeepsTyped(true);
    groupGrid_->setEditOutlastsWindow(true);
    // Without a current group row there is no record the plan could be written to, so nothing is
    // marked.
    connect(groupGrid_, &ui::DataGrid::AfterColUpdate, this, [this](int col) {
        if (col == 3 && groups_.hasCurrentRow())
            planTyped_ = true;
    });
    // The cell is formatted first and the pending plan entered after that. settleTypedPlan()
    // returns false on a refused write; turned round into cancel, that keeps the user in the grid.
    connect(groupGrid_, &ui::DataGrid::Validate, this, [this](bool &cancel) {
        formatPlanCell();
        cancel = !settleTypedPlan();
    });
    // "Zavřít" closes at its click also when the over-budget warning of the
    // plan it enters takes the mouse's release.
    connect(button("cmdClose"), &QPushButton::clicked, this, &QDialog::reject);
    validation_->setClosesWindow(button("cmdClose"));
    // The result of storing is not used here, since Enter does not leave the grid; Validate is the
    // place where a false result holds the user back. Key 118 starts the search for a grant.
    connect(grantGrid_, &ui::DataGrid::KeyDown, this, [this](int &key, int) {
        if (key == 13)
            storeCurrentGrantAmount();
        else if (key == 118)
            cmdFind_Click();
    });
    connect(groupGrid_, &ui::DataGrid::RowColChange, this, [this](int, int) { groupRowChanged(); });
    // The key arrives by reference. groupKeyDown() must see it before it is set to 0, because Esc
    // is handled there.
    connect(groupGrid_, &ui::DataGrid::KeyDown, this, [this](int &key, int shift) {
        groupKeyDown(key, shift);
        // Esc has closed the window, or said why it stays: the window does
        // not take the key a second time.
        if (key == 27)
            key = 0;
    });
    connect(groupGrid_, &ui::DataGrid::HeadClick, this, &frmGranty::groupHeadClick);
    // A click clears the selection as well as GotFocus does, since a click in a grid that already
    // has the focus brings no GotFocus.
    connect(groupGrid_, &ui::DataGrid::Click, this, [this] {
        ClearSelection();
        formatPlanCell();
    });
    connect(groupGrid_, &ui::DataGrid::DblClick, this, &frmGranty::groupDblClick);
    connect(groupGrid_, &ui::DataGrid::GotFocus, this, &frmGranty::ClearSelection);
    // The models report database errors by signal, so without these two connections a failed read
    // or write in a grid would show no message from here.
    connect(groupModel_, &db::RecordsetModel::errorOccurred, this,
            [](const QString &text) { ui::MsgBoxPos(text, 48, QString()); });
    connect(grantModel_, &db::RecordsetModel::errorOccurred, this,
            [](const QString &text) { ui::MsgBoxPos(text, 48, QString()); });
    buildHiddenControls();
    resize(1000, 640);
}

// Builds the frame that stays hidden but is still filled: ShowAccountPath() and ShowLevelTotals()
// put their text into these labels and boxes, so they have to exist although nobody sees them.
// Each level takes two grid rows, the path in row 2k and the caption with its total in row 2k + 1;
// level 3 therefore uses rows 6 and 7.
void frmGranty::buildHiddenControls()
{
    // Frame1 is never shown: the account levels' path captions and totals.
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    // Hiding the frame hides its children too, so the labels and boxes made below need no hide()
    // of their own.
    frame->hide();
    auto *lay = new QGridLayout(frame);
    // One name for each of the four levels, indexed by k in the loop; the fourth is Label7, not
    // Label4.
    const char *const captions[] = {"Label1", "Label2", "Label3", "Label7"};
    for (int k = 0; k < 4; ++k) {
        auto *path = new QLabel(frame);
        path->setObjectName(QStringLiteral("Label(%1)").arg(k));
        lay->addWidget(path, 2 * k, 0, 1, 2);
        auto *caption = new QLabel(k == 3 ? QStringLiteral("Celkem čerpání, Kč :") : QStringLiteral("Celkem, Kč :"), frame);
        caption->setObjectName(QString::fromLatin1(captions[k]));
        lay->addWidget(caption, 2 * k + 1, 0);
        auto *box = new QLineEdit(QStringLiteral("0,00"), frame);
        box->setObjectName(QStringLiteral("txtCelkem(%1)").arg(k));
        box->setReadOnly(true);
        box->setAlignment(Qt::AlignRight);
        // Keys 0 to 3 join the map in which addBox() has put 4 to 9, so txtCelkem(index) serves
        // hidden and visible totals alike.
        txtCelkem_[k] = box;
        lay->addWidget(box, 2 * k + 1, 1);
    }
    // The help button is hidden by the window's design.
    TipmoraCmd1 = new tipmora::TipmoraCmd(this);
    TipmoraCmd1->setObjectName(QStringLiteral("TipmoraCmd1"));
    // The button is a child of the window and not of the hidden frame, and it is in no layout.
    // Without its own hide() it would show in the window's top left corner.
    TipmoraCmd1->hide();
}

} // namespace tv::grants
