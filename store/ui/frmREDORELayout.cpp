// The store window's controls: caption, item grid, detail panel with the
// receipt boxes, issue panel and command panel.
#include "store/ui/frmREDORE.h"

#include "platform/db/RecordsetModel.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/FieldValidation.h"
#include "platform/ui/TextLimit.h"
#include "platform/ui/WindowFit.h"
#include "tipmora/TipmoraCmd.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <QVBoxLayout>

namespace tv::store::ui {

namespace {

// The parent owns the new box, so no caller deletes it. The object name is the name the control
// can be looked up by, and it should match the member that receives the pointer.
QLineEdit *box(QWidget *parent, const char *name)
{
    auto *b = new QLineEdit(parent);
    b->setObjectName(QString::fromUtf8(name));
    return b;
}

// Captions come in as UTF-8 bytes and are decoded with fromUtf8; a Latin-1 conversion would garble
// Czech letters such as those in "Míra:".
QLabel *label(QWidget *parent, const char *name, const char *text)
{
    auto *l = new QLabel(QString::fromUtf8(text), parent);
    l->setObjectName(QString::fromUtf8(name));
    return l;
}

QPushButton *button(QWidget *parent, const char *name, const char *text, const char *tip = "")
{
    auto *b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QString::fromUtf8(name));
    b->setToolTip(QString::fromUtf8(tip));
    // Inside a QDialog a push button is auto-default, so Enter typed in a line box could click
    // one. Switched off here, Enter in a quantity or name box does not set off a button made by
    // this helper.
    b->setAutoDefault(false);
    return b;
}

// A picker's "..." button beside a box: as wide as its caption needs, so
// that the item's panels leave the list its room.
QPushButton *pickerButton(QWidget *parent, const char *name, const char *tip)
{
    QPushButton *b = button(parent, name, "...", tip);
    const QFontMetrics fm(b->font());
    // The caption's width plus four average characters of the button's own font. It is measured
    // once and then fixed, so a font set on the button later would not widen it.
    b->setFixedWidth(fm.horizontalAdvance(b->text()) + 4 * fm.averageCharWidth());
    return b;
}

} // namespace

// The order of the steps matters. The detail panel comes before the command panel, which disables
// two pickers the detail panel creates, and connectControls() comes last because the control
// pointers are null until their panels are built.
void frmREDORE::buildUi()
{
    auto *lay = new QGridLayout(this);

    auto *frame1 = new QFrame(this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    auto *f1 = new QHBoxLayout(frame1);
    Label1 = label(frame1, "Label1", "");
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    f1->addWidget(Label1);
    lay->addWidget(frame1, 0, 0, 1, 2);

    auto *view = new QTableView(this);
    view->setObjectName(QStringLiteral("DataGrid"));
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows can be selected at once; cmdDelete_Click reads them through selBookmarks() and
    // asks about the whole selection instead of the current item alone.
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_ = new tv::ui::DataGrid(view);
    model_ = new db::RecordsetModel(this);
    lay->addWidget(view, 1, 0);

    // The item's panels beside the list scroll where the window is lower
    // than they are (the issue panel opened on a 768 px screen).
    auto *column = new QWidget(this);
    column->setObjectName(QStringLiteral("SidePanel"));
    auto *side = new QVBoxLayout(column);
    side->setContentsMargins(0, 0, 0, 0);
    Text1 = box(column, "Text1");
    Text1->setReadOnly(true);
    Text1->setFocusPolicy(Qt::ClickFocus); // computed: looks read-only and Tab passes it
    Text1->setText(QStringLiteral("0"));
    Text1->setMaximumWidth(70);
    Text1->setStyleSheet(QStringLiteral("background-color: #C0C0C0"));
    side->addWidget(Text1);
    Frame3 = new QGroupBox(QStringLiteral("Informace o zboží"), column);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    buildDetailPanel(Frame3);
    side->addWidget(Frame3);
    // Frame5 has to be assigned before buildIssuePanel runs: that method reaches through Frame5 to
    // its parent, the column, to place the border there.
    Frame5 = new QFrame(column);
    Frame5->setObjectName(QStringLiteral("Frame5"));
    Frame5->setFrameShape(QFrame::Panel);
    Frame5->setFrameShadow(QFrame::Raised);
    // The panel paints its own background. Without it the border button lying behind would show
    // through the whole panel and not just as a rim around it.
    Frame5->setAutoFillBackground(true);
    buildIssuePanel(Frame5);
    side->addWidget(Frame5);
    // Spare height collects below the panels, so they stay at the top and do not spread apart when
    // the window is tall.
    side->addStretch();
    sideScroll_ = tv::ui::columnScroll(column, this);
    sideScroll_->setObjectName(QStringLiteral("SideScroll"));
    sideScroll_->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    // The maximum is pinned to the minimum, so the column keeps one width and the list gets the
    // rest. This relies on columnScroll having set a minimum width: Qt reports 0 for a widget
    // without one, and the column would collapse.
    sideScroll_->setMaximumWidth(sideScroll_->minimumWidth());
    lay->addWidget(sideScroll_, 1, 1);
    lay->addWidget(buildCommandPanel(this), 2, 0, 1, 2);
    // The list takes the width the panels leave.
    lay->setColumnStretch(0, 1);
    lay->setColumnStretch(1, 0);

    validation_ = new tv::ui::FieldValidation(this);
    connectControls();
    tv::ui::resizeWithinScreen(this, QSize(1100, 700));
}

// Builds the item's boxes from one table of rows, then the pickers, the unit list and the receipt
// frame. The members Text2 to Text9 are null until the loop has run, so whatever uses them must
// come after it.
void frmREDORE::buildDetailPanel(QWidget *parent)
{
    auto *g = new QGridLayout(parent);
    // The boxes stand from the top in the order Tab goes through them.
    const struct { const char *label, *caption, *box; } rows[] = {
        {"Label7", "Název zboží:", "Text4"},     {"Label11", "Z katalogu:", "Text8"},
        {"Label8", "Katalogové číslo:", "Text5"}, {"Label5", "Firma dodavátel:", "Text2"},
        {"Label9", "Poznámka:", "Text6"},        {"Label10", "Míra:", "Text7"},
        {"Label12", "Cena:", "Text9"},           {"Label6", "Zápis dne:", "Text3"},
    };
    // Entry i here must match entry i of the rows above. Entry 3, for example, names its box
    // "Text2" and fills the member Text2; reordering only one of the lists would put a box under
    // the wrong caption, and saveDetail would write its text into the wrong column.
    QLineEdit **boxes[] = {&Text4, &Text8, &Text5, &Text2, &Text6, &Text7, &Text9, &Text3};
    int r = 0;
    for (const auto &row : rows) {
        g->addWidget(label(parent, row.label, row.caption), r, 0);
        *boxes[r] = box(parent, row.box);
        g->addWidget(*boxes[r], r, 1);
        ++r;
    }
    // Each typed text takes what its column of the store table holds.
    const struct { QLineEdit *box; const char16_t *column; const char *caption; } typed[] = {
        {Text2, u"FIRMA", "Firma dodavátel"}, {Text4, u"Nazev", "Název zboží"}, {Text5, u"KATAL", "Katalogové číslo"},
        {Text6, u"POZNAM", "Poznámka"},       {Text7, u"Mira", "Míra"},         {Text8, u"ZKATALOG", "Z katalogu"},
    };
    // The table above copies the pointers, so it has to stand after the loop that creates the
    // boxes. The date in Text3 and the price in Text9 get no length limit here; validateDate and
    // saveDetail check them by their own rules.
    for (const auto &t : typed)
        tv::ui::limitText(t.box, db::Schema::Work, u"PLASTY", t.column, QString::fromUtf8(t.caption));
    Text3->setAlignment(Qt::AlignCenter);
    Text9->setAlignment(Qt::AlignRight);
    cmdFirmy = pickerButton(parent, "cmdFirmy", "Kartotéka firem");
    cmdKalendar = pickerButton(parent, "cmdKalendar", "Kalendář");
    // Each picker beside its box: the firm and the date.
    g->addWidget(cmdFirmy, 3, 2);
    // The rows 3 and 7 are written out by hand and follow the table of rows: index 3 is Text2,
    // index 7 is Text3. Moving a row there means changing these numbers too.
    g->addWidget(cmdKalendar, 7, 2);
    // The unit list is in no layout. openUnitList fills it, lays it exactly over Text7 and shows
    // it; until then it stays hidden.
    Combo1 = new QComboBox(parent);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->hide();

    Frame4 = new QFrame(parent);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    auto *f4 = new QGridLayout(Frame4);
    f4->addWidget(label(Frame4, "Label2", "Příjem, množství: "), 1, 0);
    // One label serves both receipt boxes: it spans columns 1 and 2, and the blanks inside the
    // text push the second word over TypBal2.
    f4->addWidget(label(Frame4, "Label3", "balení                    kusů"), 0, 1, 1, 2);
    TypBal1 = box(Frame4, "TypBal1");
    TypBal2 = box(Frame4, "TypBal2");
    cmdOk = button(Frame4, "cmdOk", "Uložit");
    f4->addWidget(TypBal1, 1, 1);
    f4->addWidget(TypBal2, 1, 2);
    f4->addWidget(cmdOk, 1, 3);
    // After the loop r is 8, the first free row, so the receipt stands below the eight boxes and
    // moves down by itself when a row is added.
    g->addWidget(Frame4, r, 0, 1, 3);
    // Tab goes through the detail in the item's order, then to the receipt.
    QWidget *const order[] = {Text4, Text8, Text5, Text2, Text6, Text7, Text9, Text3, TypBal1, TypBal2, cmdOk};
    // Each call links one widget to the one before it, hence the start at 1. The pickers were
    // created between Text3 and TypBal1 and would otherwise take the focus there; now they come
    // after cmdOk.
    for (size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

// Builds the panel that cmdVydej_Click fills and shows, with the date on top, the item and
// quantities in an inner frame, and the buttons below. The date box gets no length limit here.
void frmREDORE::buildIssuePanel(QWidget *parent)
{
    auto *g = new QGridLayout(parent);
    auto *text12 = box(parent, "Text12");
    text12->setText(QStringLiteral("Výdano dne:"));
    text12->setReadOnly(true);
    text12->setFrame(false);
    g->addWidget(text12, 0, 0);
    txtDatVyd = box(parent, "txtDatVyd");
    g->addWidget(txtDatVyd, 0, 1);
    cmdKalendar2 = pickerButton(parent, "cmdKalendar2", "Kalendář");
    g->addWidget(cmdKalendar2, 0, 2);

    auto *frame6 = new QFrame(parent);
    frame6->setObjectName(QStringLiteral("Frame6"));
    auto *f6 = new QGridLayout(frame6);
    const struct { const char *label, *caption, *box; } rows[] = {
        {"Label13", "Název zboží:", "txtNazevVydej"}, {"Label14", "Katalalogové číslo:", "txtKatalVydej"},
        {"Label15", "Mira :", "txtMira"},             {"Label16", "Komu:", "txtKomuVydej"},
    };
    // Paired by position with the rows above, as in the detail panel: both lists must be changed
    // together.
    QLineEdit **boxes[] = {&txtNazevVydej, &txtKatalVydej, &txtMira, &txtKomuVydej};
    int r = 0;
    for (const auto &row : rows) {
        f6->addWidget(label(frame6, row.label, row.caption), r, 0);
        *boxes[r] = box(frame6, row.box);
        f6->addWidget(*boxes[r], r, 1, 1, 2);
        ++r;
    }
    // The issue row's texts take what its columns hold.
    const struct { QLineEdit *box; const char16_t *column; const char *caption; } issued[] = {
        {txtNazevVydej, u"NAM_CHIM", "Název zboží"}, {txtKatalVydej, u"KATAL", "Katalogové číslo"},
        {txtMira, u"MIRA", "Míra"},                  {txtKomuVydej, u"KOMU", "Komu"},
    };
    // The limits come from the issue table, not from the item's, because these texts are stored in
    // the issue row and its columns may hold a different length.
    for (const auto &t : issued)
        tv::ui::limitText(t.box, db::Schema::Work, u"CHEM_VYD", t.column, QString::fromUtf8(t.caption));
    // r is 4 after the loop. The caption takes row 4 and the increment moves on to row 5, where
    // the label and both quantity boxes stand side by side.
    f6->addWidget(label(frame6, "Label4", "balení                    kusů"), r++, 1, 1, 2);
    f6->addWidget(label(frame6, "Label17", "Výdano, množství :"), r, 0);
    Text10 = box(frame6, "Text10");
    Text11 = box(frame6, "Text11");
    f6->addWidget(Text10, r, 1);
    f6->addWidget(Text11, r, 2);
    g->addWidget(frame6, 1, 0, 1, 3);

    // Never laid out and kept hidden: it only holds the combined quantity text that cmdVydej_Click
    // and cmdSaveVydej_Click make from Text10 and Text11.
    txtMnoz = box(parent, "txtMnoz");
    txtMnoz->hide();
    cmdSaveVydej = button(parent, "cmdSaveVydej", "Uložit");
    Command4 = button(parent, "Command4", "Zavřít");
    auto *bar = new QHBoxLayout;
    bar->addStretch();
    bar->addWidget(cmdSaveVydej);
    bar->addWidget(Command4);
    g->addLayout(bar, 2, 0, 1, 3);
    // The raised border behind the panel: shown and hidden with it, no action.
    Command3 = button(Frame5->parentWidget(), "Command3", "Command1");
    // It is a sibling of Frame5 and in no layout, because cmdVydej_Click sets its geometry from
    // Frame5's, four pixels larger on each side, and lowers it; both work only under a common
    // parent.
    Command3->setEnabled(false);
    Command3->hide();
}

QWidget *frmREDORE::buildCommandPanel(QWidget *parent)
{
    auto *frame2 = new QFrame(parent);
    frame2->setObjectName(QStringLiteral("Frame2"));
    auto *g = new QGridLayout(frame2);
    // The keys named in the tooltips are text only, as button() installs no shortcut. An ampersand
    // in a caption does give an Alt key: "Vý&dej" answers to Alt+D.
    cmdAdd = button(frame2, "cmdAdd", " Přidat", "Přidat položku (F1)");
    Command2 = button(frame2, "Command2", "&Editovat");
    cmdSave = button(frame2, "cmdSave", "Uložit");
    cmdDelete = button(frame2, "cmdDelete", "Smazat");
    cmdPrijem = button(frame2, "cmdPrijem", "&Příjem");
    cmdVydej = button(frame2, "cmdVydej", "Vý&dej");
    cmdArchVyd = button(frame2, "cmdArchVyd", "&Archiv výdeju");
    cmdOrder = button(frame2, "cmdOrder", "Objednáno");
    cmdArchObjedn = button(frame2, "cmdArchObjedn", "Objednáno archiv SKLAD");
    cmdPolozkaObjedn = button(frame2, "cmdPolozkaObjedn", "Objednáno archiv vybrané");
    cmdVyber = button(frame2, "cmdVyber", "Vy&ber");
    cmdTransfer = button(frame2, "cmdTransfer", "&Převzít položku");
    cmdCopy = button(frame2, "cmdCopy", "Kopírovat", "Kopírovat (F5)");
    cmdFind = button(frame2, "cmdFind", "?", "Najit v aktuálním sklade  (Ctrl+A)");
    cmdFindAll = button(frame2, "cmdFindAll", "??", "Najit ve všech skladech  (Ctrl+F)");
    cmdSklady = button(frame2, "cmdSklady", "&Změnit sklad");
    cmdClose = button(frame2, "cmdClose", "Zavřít");
    TipmoraCmd1 = new tipmora::TipmoraCmd(frame2);
    TipmoraCmd1->setObjectName(QStringLiteral("TipmoraCmd1"));
    // The help lists are handed over when the button is pressed.
    connect(TipmoraCmd1, &tipmora::TipmoraCmd::KelvraClick, this, [this] {
        // Both texts are lists split by "~" with two entries each. Keep their count and order
        // alike, so that a key stays beside its description.
        TipmoraCmd1->setStringHelpDescript(
            QStringLiteral("jednotlívý výběr položek~přenest výbrane položky do jiného skladu"));
        TipmoraCmd1->setStringHelpKey(QStringLiteral("Shift+Up/Dn~F5-Kopírovat"));
    });
    Combo2 = new QComboBox(frame2);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Combo5 = new QComboBox(frame2);
    Combo5->setObjectName(QStringLiteral("Combo5"));
    auto *text13 = box(frame2, "Text13");
    text13->setReadOnly(true);
    auto *text14 = box(frame2, "Text14");
    text14->setText(QStringLiteral("Rok:"));
    text14->setReadOnly(true);
    text14->setFrame(false);

    // The nine buttons fill columns 0 to 8. The next row has six buttons, then the year caption
    // and two combo boxes, and so ends at column 8 as well; the help button below uses that column
    // too.
    int c = 0;
    for (QPushButton *b : {cmdAdd, Command2, cmdSave, cmdDelete, cmdPrijem, cmdVydej, cmdArchVyd, cmdSklady, cmdClose})
        g->addWidget(b, 0, c++);
    c = 0;
    for (QPushButton *b : {cmdOrder, cmdArchObjedn, cmdPolozkaObjedn, cmdVyber, cmdTransfer, cmdCopy})
        g->addWidget(b, 1, c++);
    g->addWidget(text14, 1, c++);
    g->addWidget(Combo2, 1, c++);
    g->addWidget(Combo5, 1, c++);
    g->addWidget(text13, 2, 0);
    g->addWidget(cmdFind, 2, 1);
    g->addWidget(label(frame2, "Label18", "Najit v aktuálním sklade  (Ctrl+A)"), 2, 2, 1, 2);
    g->addWidget(cmdFindAll, 2, 4);
    g->addWidget(label(frame2, "Label19", "Najit ve všech skladech  (Ctrl+F)"), 2, 5, 1, 2);
    g->addWidget(TipmoraCmd1, 2, 8);

    // The pick waits for a window opened for an order; the pickers of the
    // detail boxes for edit mode.
    for (QWidget *w : std::initializer_list<QWidget *>{cmdVyber, cmdFirmy, cmdKalendar})
        w->setEnabled(false);
    // A widget hidden explicitly stays hidden when the window is shown, and its grid cell takes no
    // room, so it has to be shown by a call of its own.
    cmdTransfer->hide();
    return frame2;
}

} // namespace tv::store::ui
