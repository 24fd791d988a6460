// frmArchObj: building the window's controls (list header bar, combos, the
// list grid with its paging strip, totals and legend, the command buttons
// and the record panel).
#include "orders/archive/ui/frmArchObj.h"

#include "documents/ui/OrderPdf.h"
#include "documents/ui/frmSysPageSetup.h"
#include "orders/OrderColumnRoom.h"
#include "orders/archive/ui/ArchivePictures.h"
#include "orders/editor/HtmlEditorPanel.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/TextLimit.h"
#include "platform/ui/ValueWidth.h"
#include "platform/ui/WindowFit.h"
#include "tipmora/TipmoraCmd.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <limits>

namespace tv::orders {
namespace {

// The object name is what label(), field(), button() and combo() are given to find a control, and
// panelKey() and fieldLeft() branch on it. A changed name therefore still compiles and fails only
// at run time.
QLabel *addLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

QPushButton *addButton(QWidget *parent, const char *name, const QString &text, const QString &tip = {})
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    if (!tip.isEmpty())
        b->setToolTip(tip);
    return b;
}

// Takes a QString, unlike the two above, because many names carry an index, such as txtFields(3);
// fieldLeft() recognises such boxes by the part before the number.
QLineEdit *addEdit(QWidget *parent, const QString &name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

// The box takes what the order's column holds, less `besideBox` for the
// other parts of a "#" column; the message names it `caption`.
void limitToOrderColumn(QLineEdit *box, const QString &column, const QString &caption, int besideBox = 0)
{
    ui::limitText(box, {orderColumnRoom(column, besideBox), caption});
}

} // namespace

// Builds the controls of the left column from top to bottom, then the record panel. The handlers
// of the panel's fields are not attached here; connectPanelHandlers() does that once the boxes
// exist.
void frmArchObj::buildLayout()
{
    setObjectName(QStringLiteral("frmArchObj"));
    setWindowTitle(QStringLiteral("Seznam zádanek"));
    auto *outer = new QVBoxLayout(this);
    auto *main = new QHBoxLayout;
    outer->addLayout(main, 1);
    // Made this early because buildEditorFrame() hands it to the editor. It stands at the bottom
    // since it is added to outer after main.
    statusBar_ = new QStatusBar(this);
    statusBar_->setObjectName(QStringLiteral("StatusBar1"));
    statusBar_->setSizeGripEnabled(false);
    outer->addWidget(statusBar_);
    auto *left = new QVBoxLayout;
    // List and panel share the width 3 to 2, as far as their minimum widths allow: of 1500 px
    // about 900 go to the list.
    main->addLayout(left, 3);

    // Header: the shown centre on a line of its own, above the centre
    // switch, state and year. A long centre name neither widens the window:
    // the caption takes the list's width and wraps, the switch shows the
    // start of the names.
    QLabel *selected = addLabel(this, "lblSelStredisko", QStringLiteral("P000 - Středisko"));
    selected->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    selected->setWordWrap(true);
    left->addWidget(selected);
    auto *bar = new QHBoxLayout;
    auto *lblStrediska = addLabel(this, "lblStrediska", QStringLiteral("Středisko:"));
    bar->addWidget(lblStrediska);
    auto *cmb = new QComboBox(this);
    cmb->setObjectName(QStringLiteral("cmbStrediska"));
    cmb->setEditable(true);
    // The box can be typed in, but with NoInsert a typed text does not become a new item of the
    // list.
    cmb->setInsertPolicy(QComboBox::NoInsert);
    cmb->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cmb->setMinimumContentsLength(24);
    bar->addWidget(cmb, 1);
    left->addLayout(bar);

    auto *frame2 = new QHBoxLayout;
    frame2->addWidget(addLabel(this, "Label11", QStringLiteral("Stav:")));
    auto *combo2 = new QComboBox(this);
    combo2->setObjectName(QStringLiteral("Combo2"));
    frame2->addWidget(combo2);
    frame2->addWidget(addLabel(this, "Label12", QStringLiteral("Rok:")));
    auto *combo5 = new QComboBox(this);
    combo5->setObjectName(QStringLiteral("Combo5"));
    combo5->setEditable(true);
    combo5->setInsertPolicy(QComboBox::NoInsert);
    // Up to four digits pass, an empty box too: "2024" can be typed, a fifth digit or a letter
    // cannot.
    combo5->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), combo5));
    frame2->addWidget(combo5);
    frame2->addStretch();
    left->addLayout(frame2);

    // The list grid.
    table_ = new QTableWidget(this);
    table_->setObjectName(QStringLiteral("MSFlexGrid2"));
    grid_ = new ui::FlexGrid(table_);
    // Row 0 is the header, so data rows start at 1; the loop in itemFieldLeft() and the clamp in
    // cmdCopy_Click() rely on it.
    grid_->setFixedRows(1);
    grid_->setFixedCols(0);
    // The cyan is repeated in the legend below for the chosen row, so the two have to change
    // together.
    grid_->setSelectionColors(QColor(0, 255, 255), QColor(0, 0, 160));
    // Both are watched because Qt sends keys and focus to the table but mouse events to its
    // viewport.
    table_->installEventFilter(this);
    table_->viewport()->installEventFilter(this);
    left->addWidget(table_, 1);

    // Paging strip and totals.
    auto *strip = new QHBoxLayout;
    // The arrows take the room of their text, not of a captioned button.
    auto arrow = [this](const char *name, const char *text, const QString &tip) {
        QPushButton *b = addButton(this, name, QLatin1String(text), tip);
        // The 20 px are added for the space around the text: a text 14 px wide gives a button of
        // 34 px.
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(b->text()) + 20);
        return b;
    };
    strip->addWidget(arrow("cmdBot", "|<", QStringLiteral("Na začátek")));
    strip->addWidget(arrow("cmdDown", "<", QStringLiteral("Stranka dolů")));
    strip->addWidget(addLabel(this, "Label25", QStringLiteral("Stránka:")));
    auto *txtPage = addEdit(this, QStringLiteral("txtPage"));
    txtPage->setReadOnly(true);
    txtPage->setMaximumWidth(50);
    strip->addWidget(txtPage);
    strip->addWidget(arrow("cmdUp", ">", QStringLiteral("Stranka nahoru")));
    strip->addWidget(arrow("cmdTop", ">|", QStringLiteral("Na konec")));
    strip->addWidget(addLabel(this, "Label26", QStringLiteral("Počet stránek:")));
    auto *txtPages = addEdit(this, QStringLiteral("txtPages"));
    txtPages->setReadOnly(true);
    txtPages->setMaximumWidth(50);
    strip->addWidget(txtPages);
    strip->addStretch();
    strip->addWidget(addLabel(this, "Label20", QStringLiteral("0.00")));
    strip->addWidget(addLabel(this, "Label21", QStringLiteral("0.00")));
    left->addLayout(strip);

    // Legend of the state colours.
    auto *legend = new QFrame(this);
    legend->setObjectName(QStringLiteral("Frame8"));
    // Two rows of colours, so that the list keeps to its part of the window.
    auto *legendLay = new QGridLayout(legend);
    // The first two entries have the same white, so the italic caption is what tells them apart.
    const struct {
        QColor colour;
        const char *caption;
        bool italic;
    } items[] = {
        {QColor(255, 255, 255), "- vytvořena", true},         {QColor(255, 255, 255), "- připravena", false},
        {QColor(0, 255, 255), "- vybrána, kursor", false},    {QColor(255, 255, 0), "- stáv výřizování", false},
        {QColor(128, 255, 128), "- dodáno", false},           {QColor(255, 128, 128), "- vyfakturována", false},
        {QColor(192, 192, 192), "- zaúčtována", false},
    };
    constexpr int kLegendColumns = 4;
    int at = 0;
    for (const auto &it : items) {
        auto *box = new QLabel(legend);
        box->setFixedSize(12, 12);
        box->setStyleSheet(QStringLiteral("background: %1; border: 1px solid gray").arg(it.colour.name()));
        // The captions hold Czech letters, so they are read as UTF-8; the Latin-1 conversion used
        // for the object names would garble them.
        auto *caption = new QLabel(QString::fromUtf8(it.caption), legend);
        QFont f = caption->font();
        f.setItalic(it.italic);
        caption->setFont(f);
        // Each entry takes two grid columns, box and caption. Entry 5 goes to row 5 / 4 = 1 and,
        // since 5 % 4 = 1, to columns 2 and 3.
        legendLay->addWidget(box, at / kLegendColumns, 2 * (at % kLegendColumns));
        legendLay->addWidget(caption, at / kLegendColumns, 2 * (at % kLegendColumns) + 1);
        ++at;
    }
    // Column 8, after the four pairs, is empty and takes the spare width, which keeps each caption
    // next to its box.
    legendLay->setColumnStretch(2 * kLegendColumns, 1);
    left->addWidget(legend);

    // Commands, in rows: one row of all would make the window wider than a
    // 1280 px screen.
    auto *archiv = addButton(this, "cmdArchiv", QStringLiteral("Archivy"));
    // Hidden widgets take no room in a layout, so this button and the next keep their places in
    // the row without leaving a gap.
    archiv->hide();
    auto *transfer = addButton(this, "cmdTransfer", QStringLiteral("&Přenest v archiv"));
    transfer->hide();
    transfer->setEnabled(false);
    auto *help = new tipmora::TipmoraCmd(this);
    help->setObjectName(QStringLiteral("TipmoraCmd1"));
    help->setToolTip(QStringLiteral("Nápověda"));
    // The order in these lists is the order on the screen. Each button belongs to the window from
    // its creation, so the lists may end with this method.
    const QList<QList<QWidget *>> commandRows = {
        {addButton(this, "cmdDelete", QStringLiteral("&Smazat")), addButton(this, "cmdCopy", QStringLiteral("&Kopírovat")),
         archiv, transfer, addButton(this, "cmdRefresh", QStringLiteral("Refresh")),
         addButton(this, "cmdLekarna", QStringLiteral("Lékárna"), QStringLiteral("Objednávky na Lekárně")),
         addButton(this, "cmdView", QStringLiteral("&Zobrazit"))},
        {addButton(this, "cmdPDFForm", QStringLiteral("Náhled v PDF"), QStringLiteral("Náhled v PDF")),
         addButton(this, "cmdPageSetup", QStringLiteral("Nastavení tiskové stránky"),
                   QStringLiteral("Nastavení tiskové stránky")),
         addButton(this, "cmdCerpani", QStringLiteral("Čerpání")),
         addButton(this, "cmdRozpocet", QStringLiteral("Rozpočet"))},
        {addButton(this, "cmdSetup", QStringLiteral("Nastavení programu")),
         addButton(this, "cmdClose", QStringLiteral("Zavřít")), help},
    };
    for (const QList<QWidget *> &row : commandRows) {
        auto *cmds = new QHBoxLayout;
        for (QWidget *w : row)
            cmds->addWidget(w);
        cmds->addStretch();
        left->addLayout(cmds);
    }
    connect(button(QStringLiteral("cmdPDFForm")), &QPushButton::clicked, this, [this] {
        // The flag marks work on the list in progress, when the current row may not be the one the
        // user means. A number of 0 stands for no order, and then no PDF is asked for.
        if (mRsDrawNot)
            return;
        if (const qint64 nom = currentNom(); nom != 0)
            documents::ui::showOrderPdf(listCs_, nom);
    });
    connect(button(QStringLiteral("cmdPageSetup")), &QPushButton::clicked, this,
            [this] { documents::ui::frmSysPageSetup::showPageSetup(this); });

    // The record panel scrolls up and down where the window is lower than it
    // (a 768 px screen), never sideways.
    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("FramePanel"));
    buildRecordPanel(panel);
    QScrollArea *panelScroll = ui::columnScroll(panel, this);
    panelScroll->setObjectName(QStringLiteral("PanelScroll"));
    main->addWidget(panelScroll, 2);
    buildMailFrame();
}

// Adds the tool bar frame to the layout of panel, which has to exist already. Where the frame
// stands follows from when buildRecordPanel() calls this: after the letter lines and before the
// item lines.
void frmArchObj::buildEditorFrame(QWidget *panel)
{
    auto *frame = new QFrame(panel);
    frame->setObjectName(QStringLiteral("frToolBar"));
    auto *lay = new QVBoxLayout(frame);
    lay->setContentsMargins(0, 0, 0, 0);
    auto *strip = new QHBoxLayout;
    strip->addWidget(addButton(frame, "cmdEdit", QStringLiteral("Upravit"), QStringLiteral("Unlock")));
    strip->addWidget(addButton(frame, "cmdSaveHTML", QStringLiteral("Uložit"), QStringLiteral("Save")));
    strip->addStretch();
    lay->addLayout(strip);
    editor::EditorHost host;
    host.statusPrefix = QStringLiteral("objedn.text ");
    host.frozenWhileBrowsing = true;
    host.extraFonts = {QStringLiteral("Wingdings")};
    host.enterInsertsBreak = true;
    host.imageByPath = true;
    host.statusBar = statusBar_;
    editor_ = new editor::HtmlEditorPanel(host, frame);
    editor_->setObjectName(QStringLiteral("HtmlEditorPanel"));
    editor_->setMinimumHeight(260);
    lay->addWidget(editor_, 1);
    frame->hide();
    panel->layout()->addWidget(frame);
}

void frmArchObj::buildMailFrame()
{
    // The mail hand-over panel: part of the window's layout, never shown.
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame6"));
    auto *lay = new QVBoxLayout(frame);
    lay->addWidget(addButton(frame, "cmdVelmora", QString(), QStringLiteral("Velmora ")));
    auto *text3 = addEdit(frame, QStringLiteral("Text3"));
    text3->setText(QStringLiteral("Seznam k odeslání:"));
    lay->addWidget(text3);
    auto *table = new QTableWidget(frame);
    table->setObjectName(QStringLiteral("MSFlexGrid1"));
    auto *mail = new ui::FlexGrid(table);
    // One header row and five entries numbered "1." to "5.", so the loop ends one below the row
    // count.
    mail->setRows(6);
    mail->setCols(2);
    mail->setFixedRows(1);
    for (int r = 1; r <= 5; ++r)
        mail->setTextMatrix(r, 0, QStringLiteral("%1.").arg(r));
    mail->setColWidth(0, 500);
    mail->setColWidth(1, 3000);
    lay->addWidget(table);
    lay->addWidget(addButton(frame, "cmdSend", QString(), QStringLiteral("Odeslat seznam na Velmora ")));
    auto *clear = addButton(frame, "cmdClear", QString(), QStringLiteral("Smazat E-mail"));
    clear->hide();
    lay->addWidget(clear);
    auto *exitExp = addButton(frame, "cmdExitExp", QStringLiteral("&Close"), QStringLiteral("Zavřít tento okno"));
    exitExp->hide();
    lay->addWidget(exitExp);
    auto *picture1 = new QLabel(frame);
    picture1->setObjectName(QStringLiteral("Picture1"));
    lay->addWidget(picture1);
    // The frame is in no layout of the window, so if shown it would lie over the controls in the
    // top left corner. Hiding it hides its children with it.
    frame->hide();
    // This button and the label after it belong to the window, not to the frame, so they need a
    // hide() of their own.
    auto *command1 = addButton(this, "Command1", QString());
    command1->hide();
    command1->setEnabled(false);
    auto *picture2 = new QLabel(this);
    picture2->setObjectName(QStringLiteral("Picture2"));
    picture2->hide();
}

// Builds the panel's parts in their order from above: letter lines, editor, item lines, supplier
// and order data. ShowDocument() chooses among the first three by the order's kind. txtFields_ is
// filled in three rounds, items, supplier and a hidden rest, so that no entry is left null for
// connectPanelHandlers().
void frmArchObj::buildRecordPanel(QWidget *panel)
{
    auto *lay = new QVBoxLayout(panel);

    // Item lines (Frame1).
    auto *frame1 = new QFrame(panel);
    frame1->setObjectName(QStringLiteral("Frame1"));
    auto *items = new QGridLayout(frame1);
    // The captions stand in row 0 and line k in row k + 1; the columns are number, goods,
    // quantity, unit price, store button and total. Column 4 has no caption because it holds just
    // the buttons. With eight lines the note follows in rows 9 and 10.
    items->addWidget(addLabel(frame1, "lblZbor", QStringLiteral("Zboží")), 0, 1);
    items->addWidget(addLabel(frame1, "lblMnoz", QStringLiteral("Množ.")), 0, 2);
    items->addWidget(addLabel(frame1, "Label9", QStringLiteral("Cena za 1")), 0, 3);
    items->addWidget(addLabel(frame1, "Label10", QStringLiteral("Celkem")), 0, 5);
    for (int k = 0; k < 8; ++k) {
        const ItemLineControls &c = kItemLines[k];
        auto *number = addEdit(frame1, QStringLiteral("txtLabel1(%1)").arg(k));
        number->setText(QStringLiteral("%1.").arg(k + 1));
        number->setReadOnly(true);
        number->setAlignment(Qt::AlignCenter);
        number->setMaximumWidth(30);
        txtLabel1_[k] = number;
        items->addWidget(number, k + 1, 0);
        // Each box is put both on the grid and into txtFields_ under its own index, through which
        // the other methods reach it. The lambda captures by reference and is used only within
        // this turn of the loop.
        auto make = [&](int index, int column, Qt::Alignment align) {
            auto *e = addEdit(frame1, QStringLiteral("txtFields(%1)").arg(index));
            e->setAlignment(align);
            txtFields_[index] = e;
            items->addWidget(e, k + 1, column);
            return e;
        };
        // Typed, each box takes its longest input, with a message beyond it;
        // a longer stored text shows and stays whole.
        const auto typed = [&](int index, int column, int longest, const QString &name, Qt::Alignment align) {
            ui::limitText(make(index, column, align), {db::ColumnLimit::characters(longest), name});
        };
        typed(c.goods, 1, 150, QStringLiteral("Zboží"), Qt::AlignLeft);
        // The first two lines take quantities of up to 50 characters, the other six up to 15.
        typed(c.quantity, 2, k < 2 ? 50 : 15, QStringLiteral("Množství"), Qt::AlignRight);
        typed(c.unitPrice, 3, 50, QStringLiteral("Cena za 1"), Qt::AlignRight);
        auto *sklad = addButton(frame1, "", QStringLiteral("…"));
        sklad->setObjectName(QStringLiteral("cmdSklad(%1)").arg(k));
        sklad->setMaximumWidth(24);
        sklad->setToolTip(QStringLiteral("Sklad"));
        cmdSklad_[k] = sklad;
        items->addWidget(sklad, k + 1, 4);
        // Made without typed(), since nobody types into the total and no message about its length
        // is needed. setMaxLength() also cuts texts set by code at 50 characters.
        auto *total = make(c.lineTotal, 5, Qt::AlignRight);
        total->setMaxLength(50);
        total->setReadOnly(true);
        total->setFocusPolicy(Qt::ClickFocus); // computed: looks read-only and Tab passes it
        total->setStyleSheet(QStringLiteral("background: rgb(224,224,224); color: rgb(0,0,128)"));
    }
    items->addWidget(addLabel(frame1, "Label7", QStringLiteral("Poznámka")), 9, 0, 1, 2);
    QLineEdit *note = addEdit(frame1, QStringLiteral("txtPozn"));
    // The note is only a part of column Text1, so the room kept for the rest is taken off its
    // limit.
    limitToOrderColumn(note, QStringLiteral("Text1"), QStringLiteral("Poznámka"), kHashAfterPart);
    items->addWidget(note, 10, 0, 1, 6);

    // Letter lines (shown for letters), then the editor's frame.
    auto *letters = new QFrame(panel);
    letters->setObjectName(QStringLiteral("Frame7"));
    auto *lettersLay = new QVBoxLayout(letters);
    for (int i = 0; i < 5; ++i) {
        text1_[i] = addEdit(letters, QStringLiteral("Text1(%1)").arg(i));
        // Boxes count from 0 and columns from 1: Text1(0) is limited by LineRec1, Text1(4) by
        // LineRec5.
        limitToOrderColumn(text1_[i], QStringLiteral("LineRec%1").arg(i + 1),
                           QStringLiteral("Řádek dopisu %1").arg(i + 1), kHashAfterPart);
        lettersLay->addWidget(text1_[i]);
    }
    // The subject line: nothing reads or stores it, so it takes no typing.
    auto *subject = new QHBoxLayout;
    subject->addWidget(addLabel(letters, "lblVec", QStringLiteral("Věc")));
    auto *txtOsoba = addEdit(letters, QStringLiteral("txtOsoba"));
    txtOsoba->setReadOnly(true);
    subject->addWidget(txtOsoba);
    lettersLay->addLayout(subject);
    letters->hide();
    lay->addWidget(letters);
    buildEditorFrame(panel);
    lay->addWidget(frame1);

    // Supplier and order blocks.
    auto *frame5 = new QFrame(panel);
    frame5->setObjectName(QStringLiteral("Frame5"));
    auto *form = new QGridLayout(frame5);
    // The boxes take the room the captions leave.
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);
    int row = 0;
    // Puts caption and box side by side, column 0 in the left pair of grid columns and column 1 in
    // the right. row is shared by all calls and moves on only after a right-hand box, so the left
    // one of a row has to come first.
    auto addField = [&](const QString &caption, QLineEdit *e, int column = 0) {
        form->addWidget(new QLabel(caption, frame5), row, column * 2);
        form->addWidget(e, row, column * 2 + 1);
        if (column == 1)
            ++row;
    };
    // Captions, columns, message names and kSupplierFields are read with the same i, so all four
    // must keep the same order. The fifth caption is empty because "PSČ, Město" before it covers
    // both the postcode and the town.
    const char *supplierCaptions[] = {"Firma:", "Z katalogu:", "Adresa:", "PSČ, Město", "", "Tel.:", "Fax:"};
    const char16_t *supplierColumns[] = {u"Firma", u"Pobocka", u"Adres", u"PSC", u"Mesto", u"Tel", u"Fax"};
    const char *supplierNames[] = {"Firma", "Z katalogu", "Adresa", "PSČ", "Město", "Tel.", "Fax"};
    for (int i = 0; i < 7; ++i) {
        auto *e = addEdit(frame5, QStringLiteral("txtFields(%1)").arg(kSupplierFields[i]));
        limitToOrderColumn(e, QString::fromUtf16(supplierColumns[i]), QString::fromUtf8(supplierNames[i]));
        txtFields_[kSupplierFields[i]] = e;
        addField(QString::fromUtf8(supplierCaptions[i]), e, i % 2);
    }
    // Seven boxes end on a left-hand one: i = 6 stands alone in row 3 and addField() has not moved
    // on. 3 * 2 = 6 is less than 7, so row becomes 4 and the order block starts on a fresh line.
    if (row * 2 < 7)
        ++row;
    // Each box with the longest value it usually shows (none for free text).
    const struct {
        const char *name;
        const char *caption;
        const QString *sample;
    } orderFields[] = {
        {"Text6", "Interni číslo objedn. :", &ui::sample::OrderNumber},
        {"txtDatObj", "Zapsáno dne:", &ui::sample::Date},
        {"Text2", "Objednáno přes:", nullptr},
        {"Text8", "Číslo objednávky:", &ui::sample::Number9},
        {"txtGrant", "Číslo GRANTU:", nullptr},
        {"txtPrijemce", "Přijemce:", nullptr},
        {"txtHrazeno", "Hrazeno z:", nullptr},
        {"Text7", "Dodáno  dne:", &ui::sample::Date},
        {"Text9", "Zaúčtováno:", &ui::sample::Date},
        {"txtCena", "Předpokladaná cena s DPH, Kč:", &ui::sample::Amount},
        {"txtCastka", "Skutečna cena, Kč:", &ui::sample::Amount},
        {"txtZauct", "Zaúčtováno, Kč:", &ui::sample::Amount},
    };
    // Alternates between left and right. The twelve boxes fill six whole rows, 4 to 9, so row
    // stands at 10 for the combo that follows. With an odd number of boxes Combo4 would land on
    // the last one.
    int column = 0;
    for (const auto &f : orderFields) {
        QLineEdit *box = addEdit(frame5, QLatin1String(f.name));
        if (f.sample)
            ui::fitBoxTo(box, *f.sample);
        addField(QString::fromUtf8(f.caption), box, column);
        column = 1 - column;
    }
    // The typed boxes of whole columns and of "#" parts (the amounts follow their own rule).
    limitToOrderColumn(field(QStringLiteral("Text2")), QStringLiteral("Cis_global"), QStringLiteral("Objednáno přes"));
    limitToOrderColumn(field(QStringLiteral("Text8")), QStringLiteral("objWF"), QStringLiteral("Číslo objednávky"));
    limitToOrderColumn(field(QStringLiteral("txtGrant")), QStringLiteral("GRANT"), QStringLiteral("Číslo GRANTU"));
    // Castka also holds the two amounts, so the recipient gets only what is left of the column
    // beside them; composeCastka() joins the three.
    limitToOrderColumn(field(QStringLiteral("txtPrijemce")), QStringLiteral("Castka"), QStringLiteral("Přijemce"),
                       kCastkaBesideRecipient);
    limitToOrderColumn(field(QStringLiteral("txtHrazeno")), QStringLiteral("Prikazce"), QStringLiteral("Hrazeno z"),
                       kPrikazceBesideSource);
    auto *combo4 = new QComboBox(frame5);
    combo4->setObjectName(QStringLiteral("Combo4"));
    form->addWidget(new QLabel(QStringLiteral("Hrazeno z:"), frame5), row, 0);
    form->addWidget(combo4, row, 1);
    ++row;
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(addButton(frame5, "cmdKalendar", QStringLiteral("Kalendář")));
    buttons->addWidget(addButton(frame5, "Command2", QStringLiteral("Kalendář")));
    buttons->addWidget(addButton(frame5, "cmdRecalk", QStringLiteral("Přepočítat"), QStringLiteral("Přepočítat cenu")));
    buttons->addWidget(addButton(frame5, "cmdPristup", QStringLiteral("Přístup"), QStringLiteral("Kalendář")));
    buttons->addWidget(addButton(frame5, "Command3", QStringLiteral("Uložit"), QStringLiteral("Save")));
    form->addLayout(buttons, row, 0, 1, 4);
    ++row;
    // Shows the number of the order in the panel, or 0 when the list is empty; ShowDocument()
    // writes it.
    auto *txtRec = addEdit(frame5, QStringLiteral("txtRec"));
    txtRec->setReadOnly(true);
    form->addWidget(txtRec, row, 1);
    lay->addWidget(frame5);

    // Hidden holders of the composite columns: each holds its column's
    // whole text, also beyond a line edit's own 32 767 characters.
    const auto holder = [&](const QString &name) {
        QLineEdit *e = addEdit(panel, name);
        e->setMaxLength(std::numeric_limits<int>::max());
        e->hide();
        return e;
    };
    for (int i = 0; i < 9; ++i)
        txtData_[i] = holder(QStringLiteral("txtData(%1)").arg(i));
    // These two are reached by name: fieldLeft() keeps the paid-from text in Text4 and the
    // converted note in Text5.
    for (const char *name : {"Text4", "Text5"})
        holder(QLatin1String(name));
    // txtFields 14 to 23 hold nothing of this panel.
    for (int i = 0; i < kTxtFieldsCount; ++i)
        if (!txtFields_[i]) {
            // Hidden boxes fill the unused numbers, because connectPanelHandlers() goes through
            // txtFields_ without testing for null.
            txtFields_[i] = addEdit(panel, QStringLiteral("txtFields(%1)").arg(i));
            txtFields_[i]->hide();
        }
    // Takes the spare height, so the blocks keep together at the top.
    lay->addStretch();
}

} // namespace tv::orders
