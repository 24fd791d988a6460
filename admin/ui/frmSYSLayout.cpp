// "Nastavení programu": the window's controls in their framed sections
// (positions in twips as the window was designed).
#include "admin/ui/frmSYS.h"

#include "admin/OrganisationData.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/TextLimit.h"
#include "platform/ui/Twips.h"
#include "platform/ui/WindowFit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QTimer>

namespace tv::admin::ui {
namespace {

// Positions count from the parent's top left corner, so a control in a section keeps its numbers
// when the section moves. Four twips arguments become one pixel rectangle here; a twip is 1/1440
// inch, which makes 15 of them one pixel at 96 dpi.
void place(QWidget *w, int left, int top, int width, int height)
{
    w->setGeometry(tv::ui::twips::toPixels(QRect(left, top, width, height)));
}

// Callers use the returned box as the parent of the section's controls. Qt's parent ownership then
// deletes them with the window, which is why the helpers here use plain new and nothing is deleted
// by hand.
QGroupBox *frame(QWidget *parent, const QString &name, const QString &caption, int l, int t, int w, int h)
{
    auto *f = new QGroupBox(caption, parent);
    f->setObjectName(name);
    place(f, l, t, w, h);
    return f;
}

// The object name repeats the member's name with its index in brackets, such as "Text(23)" for
// Text[23], so that a control can be looked up by that name. Keep the two in step when renaming.
QLineEdit *edit(QWidget *parent, const QString &name, int l, int t, int w, int h = 315)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    place(e, l, t, w, h);
    return e;
}

// With the default heights a label is 255 twips and an edit box 315, so callers put the label 30
// twips lower than its box: (315 - 255) / 2 centres it on the row.
QLabel *label(QWidget *parent, const QString &text, int l, int t, int w, int h = 255)
{
    auto *lb = new QLabel(text, parent);
    place(lb, l, t, w, h);
    return lb;
}

QPushButton *button(QWidget *parent, const QString &name, const QString &text, int l, int t, int w = 1215,
                    int h = 360)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in an edit box
    // would then press one of them. Switching it off leaves Enter without a button to trigger.
    b->setAutoDefault(false);
    place(b, l, t, w, h);
    return b;
}

// The drop-down list beside a field: only its arrow shows (300 twips).
QComboBox *arrowList(QWidget *parent, const QString &name, int fieldLeft, int top, int fieldWidth)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    // The list starts where the field ends: for Combo3 that is 1920 + 2595 = 4515, and it reaches
    // to 4815. The caller repeats the field's left, top and width, so a moved or resized field
    // needs the same change in its arrowList call.
    place(c, fieldLeft + fieldWidth, top, 300, 315);
    return c;
}

} // namespace

// Fills the control pointers of the class, which are null until this has run; loading, showing
// settings and connecting handlers must therefore come after it. The sections are stacked by hand
// with 45 twips between them, for example 420 + 2475 = 2895 and the next at 2940, so a section
// that grows needs all those below it moved too.
void frmSYS::buildControls()
{
    setObjectName(QStringLiteral("frmSYS"));
    setWindowTitle(QStringLiteral("Nastavení programu"));
    // The sections stand at fixed places; a small screen scrolls them.
    QWidget *content = tv::ui::scrolledContent(this);

    QGroupBox *f2 = frame(content, QStringLiteral("Frame2"), {}, 120, 0, 12780, 375);
    Label1 = label(f2, QStringLiteral("Nastavení programu"), 120, 60, 6000, 280);
    Label1->setObjectName(QStringLiteral("Label1"));

    // QEL: the organisation's letterhead.
    QGroupBox *f1 = frame(content, QStringLiteral("Frame1(0)"), QStringLiteral("QEL"), 120, 420, 6375, 2475);
    struct Field { int index; const char *caption; int l, t, w; };
    // The index is the place in txtFields and in the letterhead columns, while the order of the
    // rows is the order of creation, which Qt takes as the default Tab order. That is why 8, the
    // second account number, stands before 7, the bank's name: Tab follows the lines on screen.
    const Field fields[] = {{0, "Firma:", 1440, 195, 4755},  {1, "Adresa:", 1440, 555, 4755},
                            {2, "PSČ:", 1440, 915, 855},     {3, "Město:", 3480, 915, 2715},
                            {4, "IČO:", 1440, 1275, 1665},   {5, "DIČ:", 4260, 1275, 1935},
                            {6, "Č.účtu 1:", 1440, 1635, 1665}, {8, "Č.účtu 2:", 4275, 1635, 1905},
                            {7, "Název banky:", 1440, 1995, 4755}};
    for (const Field &f : fields) {
        txtFields[f.index] = edit(f1, QStringLiteral("txtFields(%1)").arg(f.index), f.l, f.t, f.w);
        // The column is looked up by the box's own index, so txtFields and letterheadColumns()
        // must keep the same order. chopped(1) drops the colon, passing "Firma" for "Firma:".
        tv::ui::limitText(txtFields[f.index], db::Schema::System, u"sys_nastaveni", letterheadColumns().at(f.index),
                          QString::fromUtf8(f.caption).chopped(1));
        // Boxes in the left column (1440) share a label column at 120. A box further right has its
        // label 900 twips before it: "Město:" starts at 3480 - 900 = 2580 and, being 880 wide,
        // ends 20 short of the box.
        const int labelLeft = f.l == 1440 ? 120 : f.l - 900;
        label(f1, QString::fromUtf8(f.caption), labelLeft, f.t + 30, f.l == 1440 ? 1300 : 880);
    }

    // Print parameters.
    QGroupBox *f3 = frame(content, QStringLiteral("Frame3"), QStringLiteral("Parametry tisků"), 6600, 420, 6315, 2475);
    struct Param { int index; int top; const char *before; const char *after; };
    const Param params[] = {{10, 240, "Velikost fontu tiskové sestavy", "(1,2,3,4,..)"},
                            {14, 600, "Počet všech řádku v textovém bloku objednávky", ""},
                            {7, 960, "Posunout rámeček s adresou pro obálku vertikálně na", "řádku dolu"},
                            {12, 1320, "Posinout texty blok objednávky vlevo na", "znaků"}};
    for (const Param &p : params) {
        label(f3, QString::fromUtf8(p.before), 120, p.top + 30, 4500);
        // Text is a map with gaps in its keys, and operator[] adds a missing key with a null
        // pointer. Code that reads Text[n] must keep to the ten keys created in this method.
        Text[p.index] = edit(f3, QStringLiteral("Text(%1)").arg(p.index), 4680, p.top, 375);
        label(f3, QString::fromUtf8(p.after), 5100, p.top + 30, 1150);
    }
    Check1 = new QCheckBox(QStringLiteral("Zobrazit menu v okně prohlížeče IE "), f3);
    Check1->setObjectName(QStringLiteral("Check1"));
    place(Check1, 120, 1800, 4500, 255);
    cmdPageSetup = button(f3, QStringLiteral("cmdPageSetup"), QStringLiteral("Page setup"), 4860, 1920);

    // Grant filter and excluded accounts.
    QGroupBox *f8 = frame(content, QStringLiteral("Frame8"), QStringLiteral("Filtr zobrazení GRANTU"), 120, 2940, 8115,
                          1095);
    label(f8, QStringLiteral("Filtr          :   \"Vybrána Granty\""), 120, 270, 2700);
    Text[8] = edit(f8, QStringLiteral("Text(8)"), 2880, 240, 4635);
    // The whole text must consist of digits and commas, so "1001,1002" can be typed but a space or
    // a letter cannot; an empty filter is accepted. The validator acts on user input only, not on
    // text put in by setText(). The box owns it.
    Text[8]->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]*")), Text[8]));
    lblUctyNotControl = label(f8, QStringLiteral("Účty, u kterych revize vynechát:"), 120, 630, 2700);
    Text[16] = edit(f8, QStringLiteral("Text(16)"), 2880, 600, 4875);

    // The PC's database.
    QGroupBox *f5 = frame(content, QStringLiteral("Frame5"), QStringLiteral("Nastavení PC k MySQL databáze"), 8340,
                          2940, 4575, 1095);
    label(f5, QStringLiteral("Název DB PC:"), 120, 270, 1300);
    txtDNS = edit(f5, QStringLiteral("txtDNS"), 1500, 240, 2800);
    cmbStrediska = new QComboBox(f5);
    cmbStrediska->setObjectName(QStringLiteral("cmbStrediska"));
    cmbStrediska->setEnabled(false);
    // An explicit hide() outlasts the showing of the window, so the list stays out of sight until
    // some code shows it, and it would still be disabled then.
    cmbStrediska->hide();
    label(f5, QStringLiteral("IP serveru:"), 120, 630, 1300);
    txtIP = edit(f5, QStringLiteral("txtIP"), 1500, 600, 2800);

    // Orders folder, users and the logo.
    QGroupBox *f12 = frame(content, QStringLiteral("Frame12"),
                           QStringLiteral("Nastaveni adresáře,  seznam uživatele, logo QEL "), 120, 4080, 12795, 1875);
    label(f12, QStringLiteral("Adresář uložení HTML a PDF náhledů objednávek:"), 120, 360, 4725);
    Text[23] = edit(f12, QStringLiteral("Text(23)"), 120, 660, 4725);
    Command1_23 = button(f12, QStringLiteral("Command1(23)"), QStringLiteral("..."), 4860, 660, 375, 315);
    auto *label7 = label(f12, QStringLiteral(" Seznam uživatele programu Tarvido:"), 120, 1140, 3000);
    label7->setObjectName(QStringLiteral("Label7"));
    cmdUsers = button(f12, QStringLiteral("cmdUsers"), QStringLiteral("Editace uživatele"), 3120, 1080, 1800);
    cmdUsers->setToolTip(QStringLiteral("Seznam osob, E-mailové kontakty"));
    label(f12, QStringLiteral("Obrázek loga v PDF objednávkach:"), 5400, 360, 3000);
    // Index 5 of txtFile and cmdFile is the logo in this section; 0 to 3 are the footers and 4 the
    // footer picture, created further down. Until that code has run, those entries are null.
    txtFile[5] = edit(f12, QStringLiteral("txtFile(5)"), 5400, 660, 4200);
    cmdFile[5] = button(f12, QStringLiteral("cmdFile(5)"), QStringLiteral("..."), 9660, 660, 375, 315);
    Image2 = label(f12, {}, 10200, 240, 2400, 1500);
    Image2->setObjectName(QStringLiteral("Image2"));
    // The label stretches a picture to its full area without keeping the proportions. The area is
    // 2400 by 1500, or 8:5, so a picture of another shape is distorted unless it is fitted
    // beforehand.
    Image2->setScaledContents(true);

    // Signature data in orders.
    QGroupBox *f9 = frame(content, QStringLiteral("Frame9"), QStringLiteral("Podpisové údaje v objednávkách"), 120,
                          6000, 6615, 2895);
    label(f9, QStringLiteral("Přikazce operace:"), 120, 330, 1750);
    txtPrikaz = edit(f9, QStringLiteral("txtPrikaz"), 1920, 300, 2595);
    Combo3 = arrowList(f9, QStringLiteral("Combo3"), 1920, 300, 2595);
    cmdPrik = button(f9, QStringLiteral("cmdPrik"), QStringLiteral("Přikazce"), 5160, 240);
    label(f9, QStringLiteral("Správce rozpočtu:"), 120, 750, 1750);
    txtSprav = edit(f9, QStringLiteral("txtSprav"), 1920, 720, 2595);
    Combo4 = arrowList(f9, QStringLiteral("Combo4"), 1920, 720, 2595);
    cmdSprav = button(f9, QStringLiteral("cmdSprav"), QStringLiteral("Správce"), 5160, 660);
    label(f9, QStringLiteral("Vyřizuje"), 180, 1260, 1500);
    Text[5] = edit(f9, QStringLiteral("Text(5)"), 180, 1500, 1515);
    Combo1 = arrowList(f9, QStringLiteral("Combo1"), 180, 1500, 1515);
    // A phone with the country code ("+420 220 183 456") and an institute's
    // address do not fit one line beside the handling person: the phone and
    // its extension share it, the e-mail has the line below to the buttons.
    label(f9, QStringLiteral("Telefon"), 2100, 1260, 2655);
    Text[4] = edit(f9, QStringLiteral("Text(4)"), 2100, 1500, 2655);
    label(f9, QStringLiteral("Linka"), 4860, 1260, 1575);
    Text[6] = edit(f9, QStringLiteral("Text(6)"), 4860, 1500, 1575);
    label(f9, QStringLiteral("E-mail"), 180, 1980, 600);
    txtEmail = edit(f9, QStringLiteral("txtEmail"), 840, 1950, 4140);
    cmdSeznam_1 = button(f9, QStringLiteral("cmdSeznam(1)"), QStringLiteral("Objednávající"), 5100, 1920, 1275);
    cmdGrant = button(f9, QStringLiteral("cmdGrant"), QStringLiteral("&Řešitelé"), 3720, 1920, 1275);
    // The button's place, 3720 to 4995, lies over the e-mail box, which runs from 840 to 4980.
    // Showing it would need a new position for one of them.
    cmdGrant->hide();
    label(f9, QStringLiteral("Nastavit formulář objednávek:"), 120, 2490, 2400);
    label(f9, QStringLiteral("\"OBJEDNÁVKA\""), 2600, 2490, 1200);
    // Radio buttons with the same parent exclude each other in Qt, so both must stay children of
    // this frame, and another radio button added to it would join the pair. Neither is checked at
    // this point.
    Option1[0] = new QRadioButton(f9);
    Option1[0]->setObjectName(QStringLiteral("Option1(0)"));
    place(Option1[0], 3800, 2460, 300, 300);
    label(f9, QStringLiteral("\"POŽADAVEK\""), 4300, 2490, 1200);
    Option1[1] = new QRadioButton(f9);
    Option1[1]->setObjectName(QStringLiteral("Option1(1)"));
    place(Option1[1], 5500, 2460, 300, 300);

    // Footers of the order form.
    QGroupBox *f10 = frame(content, QStringLiteral("Frame10"), QStringLiteral("Patičky do formulaře objednávek"), 6840,
                           6000, 6075, 2895);
    // Rows are 390 twips apart, so the fourth starts at 300 + 3 * 390 = 1470 and ends at 1785,
    // just above the picture row at 1860. Check boxes do not exclude each other by themselves; a
    // rule that links the types has to be kept by the handlers.
    for (int i = 0; i < 4; ++i) {
        const int top = 300 + i * 390;
        chkTyp[i] = new QCheckBox(i < 3 ? QStringLiteral("Typ %1:").arg(i + 1) : QString(), f10);
        chkTyp[i]->setObjectName(QStringLiteral("chkTyp(%1)").arg(i));
        place(chkTyp[i], 120, top, i < 3 ? 900 : 195, 300);
        // The fourth check box has no text of its own and is only 195 wide, so its caption is a
        // separate label, starting at 360, past the box's end at 315.
        if (i == 3)
            label(f10, QStringLiteral("Typ 4:"), 360, top + 30, 600);
        txtFile[i] = edit(f10, QStringLiteral("txtFile(%1)").arg(i), 1080, top, 3600);
        cmdFile[i] = button(f10, QStringLiteral("cmdFile(%1)").arg(i), QStringLiteral("..."), 4740, top, 375, 315);
    }
    label(f10, QStringLiteral("Obrázek:"), 120, 1890, 900);
    txtFile[4] = edit(f10, QStringLiteral("txtFile(4)"), 1080, 1860, 3600);
    cmdFile[4] = button(f10, QStringLiteral("cmdFile(4)"), QStringLiteral("..."), 4740, 1860, 375, 315);
    label(f10, QStringLiteral("Náhled:"), 120, 2310, 900);
    Image1 = label(f10, {}, 1080, 2250, 3600, 540);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setScaledContents(true);

    // Cost centres. The list is wide enough for a centre's usual name in its
    // last column, which takes the list's width the others leave; the edit
    // fields stand beside it.
    Frame11 = frame(content, QStringLiteral("Frame11"), QStringLiteral("Seznam středisek v DB"), 120, 8940, 12795, 1950);
    auto *table = new QTableWidget(Frame11);
    table->setObjectName(QStringLiteral("MSFlexGrid2"));
    place(table, 120, 240, 6900, 1590);
    table->horizontalHeader()->setStretchLastSection(true);
    // centreGrid() returns a reference through this pointer and must not be called earlier. The
    // columns are not set here but in SetupCentreGrid(); a width given to the last one has no
    // effect while it is stretched.
    grid_ = new tv::ui::FlexGrid(table);
    label(Frame11, QStringLiteral("Název MySQL DB:"), 7140, 270, 1500);
    txtDBStred = edit(Frame11, QStringLiteral("txtDBStred"), 8700, 240, 1650);
    label(Frame11, QStringLiteral("Popis střediska:"), 7140, 630, 1500);
    txtStredisko = edit(Frame11, QStringLiteral("txtStredisko"), 8700, 600, 3960);
    label(Frame11, QStringLiteral("Kód střediska:"), 7140, 990, 1500);
    txtKodStred = edit(Frame11, QStringLiteral("txtKodStred"), 8700, 960, 1650);
    label(Frame11, QStringLiteral("IP PC:"), 10440, 270, 600);
    txtIPstred = edit(Frame11, QStringLiteral("txtIPstred"), 11040, 240, 1620);
    label(Frame11, QStringLiteral("IP DB:"), 10440, 990, 600);
    txtIPDB = edit(Frame11, QStringLiteral("txtIPDB"), 11040, 960, 1620);
    // Fixes the schema and table for the five visible centre boxes, so that each call names just
    // the column and the caption, here without a colon.
    const auto centreLimit = [](QLineEdit *box, QStringView column, const QString &caption) {
        tv::ui::limitText(box, db::Schema::System, u"sys_db_qel", column, caption);
    };
    centreLimit(txtDBStred, u"mysql_db", QStringLiteral("Název MySQL DB"));
    centreLimit(txtStredisko, u"name_stredisko", QStringLiteral("Popis střediska"));
    centreLimit(txtKodStred, u"code_stredisko", QStringLiteral("Kód střediska"));
    centreLimit(txtIPstred, u"ip_pc", QStringLiteral("IP PC"));
    centreLimit(txtIPDB, u"ip_server", QStringLiteral("IP DB"));
    // Hidden at once, so its position and its width of 10 twips do not matter; it gets no length
    // limit like the boxes above.
    txtIDstred = edit(Frame11, QStringLiteral("txtIDstred"), 0, 0, 10);
    txtIDstred->hide();
    cmdDelete = button(Frame11, QStringLiteral("cmdDelete"), QStringLiteral("Smazat záznam"), 8700, 1440, 1500, 360);
    cmdAdd = button(Frame11, QStringLiteral("cmdAdd"), QStringLiteral("Přidat záznam"), 10300, 1440, 1500, 360);
    // Both buttons start disabled and ignore clicks until other code enables them.
    cmdDelete->setEnabled(false);
    cmdAdd->setEnabled(false);

    // The two buttons stand on the scrolled content, below the last section, and scroll with it.
    // The index tells them apart in cmdOk_Click(): 0 is "Uložit", 1 is "Zavřit".
    cmdOk[0] = button(content, QStringLiteral("cmdOk(0)"), QStringLiteral("Uložit"), 10320, 10980);
    cmdOk[1] = button(content, QStringLiteral("cmdOk(1)"), QStringLiteral("Zavřit"), 11580, 10980);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The timer is only prepared here, not started. At 2 ms a tick, the steps at ticks 22, 42 and
    // 82 come no sooner than 44, 84 and 164 ms after the start.
    Timer1->setInterval(2);
    // The size follows from the layout: the sections reach 12915 to the right and the bottom
    // buttons end at 10980 + 360 = 11340, which leaves margins of 135 and 105. Enlarge it when
    // something is added beyond these edges.
    tv::ui::setDesignSize(this, tv::ui::twips::toPixels(QSize(13050, 11445)));
    // This comes last because it is handed the finished content; create new controls above it.
    tv::ui::fitCaptions(content);
}

} // namespace tv::admin::ui
