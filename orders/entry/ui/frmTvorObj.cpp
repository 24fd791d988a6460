/*
 * Entry window for one order, whose body is a grid of store items, a plain services text or a rich
 * text, by the order's kind. build() makes the widgets for all three, and load() reserves the
 * number and row and shows the body of the kind set beforehand. From then on the row exists and
 * each save writes the window's whole content into it: content() gathers the boxes, writeOrder()
 * stores them, and savedContent_ keeps the result for the question on closing. busy_ refuses a
 * save inside a save, closing_ means nothing more is asked, and nom_ at 0 means there is no row to
 * write.
 */
#include "orders/entry/ui/frmTvorObj.h"

#include "core/Castka.h"
#include "core/Connections.h"
#include "core/Globals.h"
#include "core/TextHelpers.h"
#include "core/commands/CommandTable.h"
#include "core/commands/ui/TypedAmountBox.h"
#include "core/commands/ui/WindowRegistry.h"
#include "core/commands/ui/frmKalendar.h"
#include "documents/ui/frmSysPageSetup.h"
#include "orders/OrderColumnRoom.h"
#include "orders/editor/HtmlEditorPanel.h"
#include "orders/entry/OrderNumber.h"
#include "orders/entry/OrderPrice.h"
#include "orders/entry/ui/EnterEscRouter.h"
#include "orders/entry/ui/OrderWindowCommands.h"
#include "orders/entry/ui/OrderWindowParts.h"
#include "orders/entry/ui/frmFirmy.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/ui/FieldValidation.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/SeparatorGuard.h"
#include "platform/ui/PlainText.h"
#include "platform/ui/TextLimit.h"
#include "platform/ui/Twips.h"
#include "platform/ui/UiService.h"
#include "platform/ui/WindowFit.h"
#include "platform/ui/WindowHelpers.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tv::orders::ui {
namespace {

// Grid rows 1 to 8 are the order's items, row 0 being the header. The grid shows more rows than
// that, but content() and RecalcOrderPrice() stop here. pickItem() has the same bound written as
// 9, so the two change together.
constexpr int kItemRows = 8;
// Parts the supplier record that comes back from the firm register.
constexpr int kSep = '#';
// Parts the item line that the item picker returns.
constexpr int kTilde = '~';

QString today()
{
    return QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
}

// The right of the order's kind, read again where its number is reserved
// and where it is saved.
tv::core::WriteCheck orderRightCheck(int typObjedn)
{
    // A kind that is neither text nor services is checked as a store order, so a further kind
    // needs its own branch here.
    return tv::core::actionWriteCheck(typObjedn == kind::Text       ? tv::core::commands::Action::TextOrder
                                      : typObjedn == kind::Services ? tv::core::commands::Action::ServicesOrder
                                                                    : tv::core::commands::Action::StoreOrder);
}

} // namespace

// The three hooks may be empty. load() enables the store and item buttons by whether their hooks
// are set, so they have to be set before it runs; the handlers test them again before the call.
std::function<tv::core::StoreRef(QWidget *)> frmTvorObj::storeChooser;
// Takes the store by reference and may change it. The line it returns is name, price for one and
// unit, parted by "~"; an empty line means that no item was picked.
std::function<QString(tv::core::StoreRef &, QWidget *)> frmTvorObj::itemPicker;
std::function<void(const QString &, qint64, QWidget *)> frmTvorObj::documentView;

frmTvorObj::frmTvorObj(QWidget *parent) : QWidget(parent)
{
    build();
    // Has to follow build(), because the labels do not exist before it.
    tv::ui::plainTextLabels(this);
}

frmTvorObj::~frmTvorObj()
{
    // The editor's widgets lose the focus as they go: that saves nothing.
    closing_ = true;
    // The child widgets are deleted by the QWidget base destructor, when this class's own members
    // are already destroyed. Without the disconnect, an editorLeft signal sent at that point would
    // run its lambda on those members.
    disconnect(editor_, nullptr, this, nullptr);
}

// Places the window at the right edge of the main one, 250 twips in and 300 down. With a main
// width of 15000 and an own width of 10080, x is 4670. The result is in twips too, and x turns
// negative when the main window is narrower than the own width plus 250.
QPoint frmTvorObj::windowPosition(int mainWidthTwips, int ownWidthTwips)
{
    return {mainWidthTwips - ownWidthTwips - 250, 300};
}

QString frmTvorObj::orderNumber() const
{
    return txtObjCislo->text();
}

void frmTvorObj::build()
{
    setObjectName(QStringLiteral("frmTvorObj"));
    setWindowTitle(QStringLiteral("Objednávka"));
    // The size is in twips, 1440 to the inch, so 7 by 6.25 inches.
    resize(tv::ui::twips::toPixels(QSize(10080, 9000)));

    const NumberAndDate boxes = numberAndDate(this);
    txtObjCislo = boxes.number;
    datDatum = boxes.date;
    cmdKalendar = boxes.calendar;
    cmdFirmy = commandButton(this, "cmdFirmy", QStringLiteral("Kartotéka firem"));
    for (int i = 0; i < 7; ++i)
        txtField[size_t(i)] = namedEdit(this, QStringLiteral("txtField(%1)").arg(i));
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    txtGrant = namedEdit(this, QStringLiteral("txtGrant"));
    txtStredisko = namedEdit(this, QStringLiteral("txtStredisko"));
    // Filled from the grant filter: it looks read-only and Tab passes it.
    txtStredisko->setReadOnly(true);
    txtStredisko->setFocusPolicy(Qt::ClickFocus);
    txtStredisko->setStyleSheet(QStringLiteral("background-color: #C0C0C0"));
    Combo4 = new QComboBox(this);
    Combo4->setObjectName(QStringLiteral("Combo4"));
    Text3 = namedEdit(this, QStringLiteral("Text3"));
    txtPozn = namedEdit(this, QStringLiteral("txtPozn"));

    auto *head = new QGridLayout;
    addNumberAndDate(head, boxes, QStringLiteral("Objednávka číslo:"));
    head->addWidget(cmdFirmy, 0, 5);
    // A null caption marks a box that shares the line of the one before it. Box 3 goes to row 4,
    // column 1, without moving the row on; box 4 then takes columns 2 to 5 of the same row 4, and
    // box 5 starts row 5. The grant line therefore lands on row 7.
    const char *labels[] = {"Dodavátel:", "Z katalogu:", "Adresa:", "PSČ, Město:", nullptr, "Tel.:", "Fax:"};
    int row = 1;
    for (int i = 0; i < 7; ++i) {
        if (labels[i]) {
            head->addWidget(new QLabel(QString::fromUtf8(labels[i]), this), row, 0);
            head->addWidget(txtField[size_t(i)], row, 1, 1, i == 3 ? 1 : 5);
            if (i != 3)
                ++row;
        } else {
            head->addWidget(txtField[size_t(i)], row, 2, 1, 4);
            ++row;
        }
    }
    head->addWidget(new QLabel(QStringLiteral("Číslo GRANTU"), this), row, 0);
    head->addWidget(Combo1, row, 1);
    head->addWidget(txtGrant, row, 2, 1, 2);
    head->addWidget(new QLabel(QStringLiteral("Středisko:"), this), row, 4);
    head->addWidget(txtStredisko, row, 5);
    ++row;
    head->addWidget(new QLabel(QStringLiteral("Hrazeno z"), this), row, 0);
    head->addWidget(Combo4, row, 1);
    head->addWidget(Text3, row, 2, 1, 4);
    ++row;
    head->addWidget(txtPozn, row, 0, 1, 6);

    // Items of a store order.
    itemFrame_ = new QGroupBox(QStringLiteral("Objednávám zboží:"), this);
    MSHFlexGrid1 = new QTableWidget(itemFrame_);
    MSHFlexGrid1->setObjectName(QStringLiteral("MSHFlexGrid1"));
    MSHFlexGrid1->setTabKeyNavigation(false); // Tab goes on to the quantity; the arrows move between cells
    grid_ = new tv::ui::FlexGrid(MSHFlexGrid1);
    Text1 = namedEdit(itemFrame_, QStringLiteral("Text1"));
    cmdAddRow = pictureButton(itemFrame_, "cmdAddRow", QStringLiteral("Výbrat"), QStringLiteral("↓"));
    cmdDel = commandButton(itemFrame_, "cmdDel", QStringLiteral("Smazat řádek"));
    cmdSklady = commandButton(itemFrame_, "cmdSklady", QStringLiteral("Sklady"));
    // Stays hidden until layoutByKind() shows it for a store order.
    cmdSklady->hide();
    Label14 = new QLabel(QStringLiteral("Atuální sklad"), itemFrame_);
    Label14->setObjectName(QStringLiteral("Label14"));
    Label13 = new QLabel(itemFrame_);
    Label13->setObjectName(QStringLiteral("Label13"));
    cmdSelect = commandButton(itemFrame_, "cmdSelect", QStringLiteral("Zobrazit"));
    auto *items = new QGridLayout(itemFrame_);
    items->addWidget(MSHFlexGrid1, 0, 0, 1, 6);
    items->addWidget(new QLabel(QStringLiteral("Množství (číslo):"), itemFrame_), 1, 0);
    items->addWidget(Text1, 1, 1);
    items->addWidget(cmdAddRow, 1, 2);
    items->addWidget(cmdDel, 1, 3);
    items->addWidget(cmdSklady, 2, 0);
    items->addWidget(Label14, 2, 1);
    items->addWidget(Label13, 2, 2, 1, 2);
    items->addWidget(cmdSelect, 2, 4);

    txtCena = namedEdit(this, QStringLiteral("txtCena"));
    txtCena->setAlignment(Qt::AlignRight);
    cmdRecalk = pictureButton(this, "cmdRecalk", QStringLiteral("Přepočítat cenu"), QStringLiteral("="));
    auto *price = new QHBoxLayout;
    price->addStretch(1);
    price->addWidget(new QLabel(QStringLiteral("Předpokladaná cena s DPH, Kč:"), this));
    price->addWidget(txtCena);
    price->addWidget(cmdRecalk);

    // Body of a services order.
    Frame5 = new QGroupBox(QStringLiteral("Objednávám zboží:"), this);
    Frame5->setObjectName(QStringLiteral("Frame5"));
    Text2 = new QPlainTextEdit(Frame5);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text2->setTabChangesFocus(true); // Tab goes on to the next box, as in every box
    auto *label12 = new QLabel(QStringLiteral("Nový řádek začnete klávesou Enter."), Frame5);
    label12->setObjectName(QStringLiteral("Label12"));
    auto *services = new QVBoxLayout(Frame5);
    services->addWidget(Text2);
    services->addWidget(label12);

    // Body of a text order.
    editor_ = new tv::orders::editor::HtmlEditorPanel({QString(), true, false}, this);

    cmdView = commandButton(this, "cmdView", QStringLiteral("Zobrazit"));
    cmdSave = commandButton(this, "cmdSave", QStringLiteral("&Uložit"));
    cmdClose = commandButton(this, "cmdClose", QStringLiteral("Zavřít"));
    cmdPageSetup = pictureButton(this, "cmdPageSetup", QStringLiteral("Page setup"), QStringLiteral("Tisk"));
    cmdSetup = pictureButton(this, "cmdSetup", QStringLiteral("Nastavení programu"), QStringLiteral("Nastavení"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdPageSetup);
    buttons->addWidget(cmdSetup);
    buttons->addStretch(1);
    buttons->addWidget(cmdView);
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdClose);

    // The window's page scrolls up and down where the window is lower than
    // it (the text order's editor in the MDI area of a 768 px screen).
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("OrderPage"));
    auto *main = new QVBoxLayout(page);
    main->addLayout(head);
    main->addWidget(itemFrame_, 1);
    main->addWidget(Frame5, 1);
    main->addWidget(editor_, 1);
    main->addLayout(price);
    main->addLayout(buttons);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(tv::ui::columnScroll(page, this));

    keys_ = new EnterEscRouter(this, cmdSave, cmdClose);
    // Enter in the quantity box takes the quantity into its line; in the
    // items grid it picks an item into the row.
    keys_->keepEnter(Text1);
    keys_->keepEnter(MSHFlexGrid1);
    // Tab follows the window down: the note, then the order's body (the items,
    // the services text or the rich text, past its tool bar), then the price.
    QWidget::setTabOrder(txtPozn, Text2);
    editor_->placeInTabOrder(txtPozn, txtCena);
    // The boxes go into the order's "~" record; the source of payment and the
    // note are also "#" sub-fields (Prikazce, Text1).
    for (QLineEdit *e : {txtField[0], txtField[1], txtField[2], txtField[3], txtField[4], txtField[5], txtField[6],
                         txtGrant, txtCena, Text1})
        tv::ui::refuseSeparators(e, tv::ui::Separators::Tilde);
    for (QLineEdit *e : {Text3, txtPozn})
        tv::ui::refuseSeparators(e, tv::ui::Separators::TildeAndHash);

    // Each typed box takes what its column holds (a "#" part less the other parts).
    const auto limit = [](QWidget *box, const tv::db::ColumnLimit &room, const QString &caption) {
        tv::ui::limitText(box, {room, caption});
    };
    // The index in both lists is the index of txtField, of the captions above, of
    // OrderContent::supplier and of the parts of the register's record in pickSupplier(). Moving a
    // name in one of them means moving it in the others.
    const char16_t *supplierColumns[] = {u"Firma", u"Pobocka", u"Adres", u"PSC", u"Mesto", u"Tel", u"Fax"};
    const char *supplierNames[] = {"Dodavátel", "Z katalogu", "Adresa", "PSČ", "Město", "Tel.", "Fax"};
    for (int i = 0; i < 7; ++i)
        limit(txtField[size_t(i)], orderColumnRoom(supplierColumns[i]), QString::fromUtf8(supplierNames[i]));
    limit(txtGrant, orderColumnRoom(u"GRANT"), QStringLiteral("Číslo GRANTU"));
    limit(Text3, orderColumnRoom(u"Prikazce", kPrikazceBesideSource), QStringLiteral("Hrazeno z"));
    limit(txtPozn, orderColumnRoom(u"Text1", kHashAfterPart), QStringLiteral("Poznámka"));
    limit(Text1, orderColumnRoom(u"Poc1"), QStringLiteral("Množství"));
    // Each line break of the services text is stored as "<br>".
    limit(Text2, tv::db::ColumnLimit::bytes(orderColumnRoom(u"file_html_text").size() / 4),
          QStringLiteral("Objednávám zboží"));

    validation_ = new tv::ui::FieldValidation(this);
    // Pressing Close must not run the validator of the box being left: its save would store the
    // text before closeEvent() has asked whether to keep it.
    validation_->setCausesValidation(cmdClose, false);
    // The result of the save is dropped on purpose of the focus: the box may be left even when
    // storing failed. The content then still differs from savedContent_, so closing asks about it.
    const auto saveOnLeave = [this] {
        SaveOrder();
        return true;
    };
    validation_->setValidator(Text2, saveOnLeave);
    validation_->setValidator(Text3, saveOnLeave);
    validation_->setValidator(txtGrant, saveOnLeave);
    // Unlike the other boxes that save on leaving, the price can hold the focus: priceLeft()
    // returns false for an amount it refuses.
    validation_->setValidator(txtCena, [this] { return priceLeft(); });
    // Every road out of the window asks as its close does, the caret in any
    // box: what was typed since the last save is saved, as the user who typed
    // it, or let go.
    validation_->setSettle([this] { return settleTyped(); });
    // Let go before another user logs in: the window closes, its row keeps
    // what the last save stored.
    validation_->setLetGo([this] {
        // A window with nothing unsaved stays open.
        if (!unsavedChanges())
            return;
        // Set before close(), so that closeEvent() lets the window go without a question.
        closing_ = true;
        close();
    });
    validation_->setValidator(datDatum, [this] {
        // An emptied date is not kept: the previous one comes back.
        if (datDatum->text().isEmpty())
            datDatum->setText(lastDate_);
        return true;
    });

    // For the services text the viewport is watched and not the widget itself, since a scroll area
    // gets its mouse events there.
    for (QObject *o : {static_cast<QObject *>(datDatum), static_cast<QObject *>(txtCena),
                       static_cast<QObject *>(Text1), static_cast<QObject *>(MSHFlexGrid1),
                       static_cast<QObject *>(Text2->viewport()), static_cast<QObject *>(txtField[0])})
        o->installEventFilter(this);

    connect(cmdSave, &QPushButton::clicked, this, &frmTvorObj::saveAndClose);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdFirmy, &QPushButton::clicked, this, &frmTvorObj::pickSupplier);
    connect(cmdSklady, &QPushButton::clicked, this, &frmTvorObj::chooseStore);
    connect(cmdSelect, &QPushButton::clicked, this, &frmTvorObj::pickItem);
    connect(cmdAddRow, &QToolButton::clicked, this, &frmTvorObj::transferQuantity);
    connect(cmdDel, &QPushButton::clicked, this, &frmTvorObj::clearRow);
    connect(cmdKalendar, &QToolButton::clicked, this, &frmTvorObj::pickDate);
    // The new price is put into the box first, because SaveOrder() stores what the box shows.
    connect(cmdRecalk, &QToolButton::clicked, this, [this] {
        RecalcOrderPrice();
        SaveOrder();
    });
    connect(cmdView, &QPushButton::clicked, this, [this] {
        if (documentView)
            documentView(connectionString_, nom_, this);
    });
    connect(cmdPageSetup, &QToolButton::clicked, this,
            [this] { tv::documents::ui::frmSysPageSetup::showPageSetup(this); });
    connect(cmdSetup, &QToolButton::clicked, this, [this] { openSettingsChecked(this); });
    // The activated signal comes from the user's choice and not from setCurrentIndex(). That is
    // why load() calls paidFromChosen() itself after selecting the first entry.
    connect(Combo1, qOverload<int>(&QComboBox::activated), this, &frmTvorObj::grantChosen);
    connect(Combo4, qOverload<int>(&QComboBox::activated), this, &frmTvorObj::paidFromChosen);
    connect(grid_, &tv::ui::FlexGrid::Click, this, [this] {
        CurrentRow = grid_->row();
        grid_->setCellBackColor(grid_->row(), grid_->col(), QColor(255, 255, 192));
    });
    connect(grid_, &tv::ui::FlexGrid::DblClick, this, &frmTvorObj::pickItem);
    connect(editor_, &tv::orders::editor::HtmlEditorPanel::editorLeft, this, [this] {
        // Closing the window moves the focus too: that is no edit to save.
        if (typObjedn_ == kind::Text && !closing_ && isVisible())
            SaveOrder();
    });
}

// Needs the order's kind to be set already, as the right that is checked and the layout depend on
// it. The lists are read before the number is reserved, so a failure there uses up no number. On
// false a message has been shown, and the caller should not show the window as a usable order.
bool frmTvorObj::load()
{
    // Keeps paidFromChosen() from saving while the window is being filled. Each way out of load()
    // has to reset it, or later choices in the two lists would no longer be stored.
    IsLoading = true;
    namespace db = tv::db;
    try {
        // Every grant, whatever the user's grant filter.
        db::Connection granty(tv::core::ConnStrGranty());
        db::Recordset grants = granty.openTable(QStringLiteral("GrantyPlan"));
        grants.setSort(QStringLiteral("_GRANT"));
        Combo1->clear();
        // The count is tested first, so an empty table leaves the list empty without asking for a
        // record.
        for (grants.moveFirst(); grants.recordCount() > 0 && !grants.eof(); grants.moveNext())
            Combo1->addItem(grants.text(QStringLiteral("_GRANT")));
        // No grant is the order's until the user chooses one.
        Combo1->setCurrentIndex(-1);
        db::Connection sys(tv::core::ConnStrSys());
        db::Recordset paid = sys.openTable(QStringLiteral("sys_hrazeno"));
        Combo4->clear();
        for (; !paid.eof(); paid.moveNext())
            Combo4->addItem(paid.text(QStringLiteral("Typ")));
    } catch (const db::DbError &e) {
        tv::ui::MsgBoxPos(QStringLiteral("Objednávku nelze otevřít: ") + e.message(), tv::ui::mb::Exclamation);
        IsLoading = false;
        return false;
    }
    // The first source of payment is the default. Its text is in Text3 before savedContent_ is
    // taken, so it does not count as something the user typed.
    if (Combo4->count() > 0) {
        Combo4->setCurrentIndex(0);
        paidFromChosen(0);
    }

    // Column 0 is the name, 1 the quantity, 2 the unit and 3 the price for one. content(),
    // RecalcOrderPrice(), pickItem() and putQuantity() use these numbers directly.
    grid_->setCols(4);
    grid_->setRows(15);
    grid_->setFixedRows(1);
    grid_->setFixedCols(0);
    const QString headers[4] = {QString(35, QLatin1Char(' ')) + QStringLiteral("Název materialu"),
                                QStringLiteral(" Množství"), QStringLiteral(" Míra"), QStringLiteral(" Cena za 1")};
    const int widths[4] = {5100, 850, 650, 1050};
    for (int c = 0; c < 4; ++c) {
        grid_->setTextMatrix(0, c, headers[c]);
        grid_->setColWidth(c, widths[c]);
    }
    for (int r = 1; r <= kItemRows; ++r) {
        grid_->setCellAlignment(r, 0, Qt::AlignLeft | Qt::AlignVCenter);
        grid_->setCellBackColor(r, 0, Qt::white);
        grid_->setCellAlignment(r, 2, Qt::AlignCenter);
    }
    grid_->setRow(1);
    grid_->setCol(0);
    CurrentRow = 1;

    try {
        connectionString_ = tv::core::ConnStrDb();
        // From here on the order has a row in the database, even if the user closes the window at
        // once. The nonzero nom_ is what lets writeOrder() and unsavedChanges() work.
        const ReservedOrder reserved = ReserveOrderNumber(connectionString_, orderRightCheck(typObjedn_));
        nom_ = reserved.nom;
        txtObjCislo->setText(reserved.cisObj);
    } catch (const db::DbError &e) {
        tv::ui::MsgBoxPos(reserveFailedMessage(e.message()), tv::ui::mb::Exclamation);
        IsLoading = false;
        return false;
    }
    // Takes the first entry of the filter: "A,B,C" gives "A", a filter without a comma is taken
    // whole, and an empty one leaves the box empty.
    txtStredisko->setText(tv::core::GetFiltrGrant().section(QLatin1Char(','), 0, 0));
    datDatum->setText(today());
    // The date to fall back on when the box is emptied; pickDate() renews it.
    lastDate_ = datDatum->text();
    txtCena->clear();

    layoutByKind();
    // Has to come after the default date, centre and payment source are in their boxes, otherwise
    // unsavedChanges() would take them for the user's typing.
    savedContent_ = content(); // what the reserved row holds, as far as the window shows it
    // There is nothing stored to show yet; the first successful writeOrder() enables the button.
    cmdView->setEnabled(false);
    cmdSklady->setEnabled(bool(storeChooser));
    cmdSelect->setEnabled(bool(itemPicker));
    cmdSetup->setEnabled(tv::core::commands::ui::isWindowRegistered(QStringLiteral("frmSYS")));
    editor_->FillFontLists();
    IsLoading = false;
    tv::ui::setHourglass(false);
    return true;
}

// Shows the body that belongs to the kind and hides the other two. For a kind outside the three it
// returns early and leaves the widgets as build() made them.
void frmTvorObj::layoutByKind()
{
    const int k = typObjedn_;
    if (k != kind::Store && k != kind::Text && k != kind::Services)
        return;
    Label14->setVisible(k == kind::Store);
    cmdSklady->setVisible(k == kind::Store);
    cmdSelect->setVisible(k == kind::Store);
    itemFrame_->setVisible(k == kind::Store);
    editor_->setVisible(k == kind::Text);
    Frame5->setVisible(k == kind::Services);
    // A store order's price is worked out from the grid, the other kinds have it typed.
    // writeOrder() reads this flag to decide whether the price must pass the check for typed
    // amounts.
    txtCena->setReadOnly(k == kind::Store);
}

// Reads the boxes without changing them. The rich text is not included: writeOrder() adds it, and
// unsavedChanges() hands the editor over separately. A quantity still standing in its box is
// missing too, until takeTypedQuantity() puts it into the grid.
OrderContent frmTvorObj::content() const
{
    OrderContent c;
    c.kind = typObjedn_;
    c.cisObj = txtObjCislo->text();
    for (int i = 0; i < 7; ++i)
        c.supplier[size_t(i)] = txtField[size_t(i)]->text();
    // The box can be empty here when a save starts before its validator has put the previous date
    // back.
    c.date = datDatum->text().isEmpty() ? lastDate_ : datDatum->text();
    c.stredisko = txtStredisko->text();
    c.hrazeno = Text3->text();
    c.note = txtPozn->text();
    c.price = txtCena->text();
    c.grants = txtGrant->text();
    // Grid row 1 becomes items[0] and row 8 becomes items[7]. Blank rows are passed on as well, so
    // an item keeps its place when a row above it is cleared.
    for (int r = 1; r <= kItemRows; ++r)
        c.items[size_t(r - 1)] = {grid_->textMatrix(r, 0), grid_->textMatrix(r, 1), grid_->textMatrix(r, 2),
                                  grid_->textMatrix(r, 3)};
    c.servicesText = Text2->toPlainText();
    return c;
}

bool frmTvorObj::SaveOrder()
{
    // A save asked for while one runs (the focus moving during its wait or
    // its message) is the same save.
    if (busy_)
        return false;
    // The old value comes back on each return and also on an exception. Code that already holds
    // busy_, as saveAndClose() does, must call writeOrder() directly, because SaveOrder() would
    // refuse.
    const QScopedValueRollback busy(busy_, true);
    return writeOrder();
}

// The save itself, to be called with busy_ held. It gives up, in this order, when there is no row,
// when a typed price is refused, when the editor gives no text and when storing fails. False means
// that savedContent_ was left as it was.
bool frmTvorObj::writeOrder()
{
    // Either load() has not reserved a row, or an earlier save found the order deleted.
    if (nom_ == 0)
        return false;
    // A typed price the rule refuses stops every save, whatever started it.
    if (!txtCena->isReadOnly() && !tv::core::ui::takeTypedAmount(txtCena, priceShown_, 10)) {
        tv::core::ui::focusRefused(txtCena);
        return false;
    }
    // Read after the price check, so the record carries the price as the box shows it once
    // accepted.
    OrderContent c = content();
    if (typObjedn_ == kind::Text) {
        // A text the editor cannot give saves nothing, not an empty order.
        const std::optional<QString> html = editor_->DocumentHTML();
        if (!html) {
            tv::ui::MsgBoxPos(saveFailedMessage(QStringLiteral("Objednávku"), editor_->failure()),
                              tv::ui::mb::Exclamation);
            return false;
        }
        c.html = *html;
    }
    try {
        // The namespace is spelled out because the member SaveOrder() hides the free function. The
        // right is checked again with this save, and author and time are taken at this moment.
        tv::orders::SaveOrder(connectionString_, nom_, c, currentOrderAuthor(), QTime::currentTime(),
                              orderRightCheck(typObjedn_));
    } catch (const tv::db::DbError &e) {
        tv::ui::MsgBoxPos(saveFailedMessage(QStringLiteral("Objednávku"), e.message()), tv::ui::mb::Exclamation);
        if (e.kind() == tv::db::DbError::Kind::Gone) {
            // Deleted in the archive meanwhile: said once; nothing saves or
            // asks any more, and the window may close.
            nom_ = 0;
            lockAllBut(this, cmdClose);
        }
        return false;
    } catch (const tv::core::AmountError &e) {
        // An amount that cannot be used is reported like a failed store, but the row is still
        // there: nom_ stays, and the user can mend the value and save again.
        tv::ui::MsgBoxPos(saveFailedMessage(QStringLiteral("Objednávku"), e.text()), tv::ui::mb::Exclamation);
        return false;
    }
    // Reached after a successful store. A failed one leaves both fields alone, so the changes go
    // on counting as unsaved.
    saved_ = true;
    savedContent_ = c;
    cmdView->setEnabled(bool(documentView));
    // Sent last, so that a receiver finds the saved state already up to date.
    emit orderSaved();
    return true;
}

bool frmTvorObj::unsavedChanges() const
{
    // A quantity not yet taken into the grid is missing from content() and is asked for
    // separately. The text-order flag goes along with the editor because content() does not carry
    // its text either.
    return nom_ != 0
           && (quantityTyped() || unsavedContent(content(), savedContent_, saved_, typObjedn_ == kind::Text, *editor_));
}

// Works the price out anew from the grid and writes it over what the box shows, without saving;
// the callers save afterwards. If an amount cannot be read, the message appears and the old price
// stays.
void frmTvorObj::RecalcOrderPrice()
{
    QList<OrderItem> lines;
    // The name and the unit are left blank; quantity and price for one are what is handed over for
    // the price.
    for (int r = 1; r <= kItemRows; ++r)
        lines.append({{}, grid_->textMatrix(r, 1), {}, grid_->textMatrix(r, 3)});
    try {
        txtCena->setText(orderPriceText(tv::orders::RecalcOrderPrice(lines)));
    } catch (const tv::core::AmountError &e) {
        tv::ui::MsgBoxPos(e.text(), tv::ui::mb::Exclamation);
    }
}

// Validator of the price box. False keeps the focus there; a failed store does not, since the
// result of SaveOrder() is not looked at. writeOrder() checks the price once more for saves that
// start elsewhere.
bool frmTvorObj::priceLeft()
{
    if (!tv::core::ui::takeTypedAmount(txtCena, priceShown_, 10))
        return false; // the typed price stays to be mended; nothing saved
    SaveOrder();
    return true;
}

void frmTvorObj::saveAndClose()
{
    if (busy_ || closing_)
        return;
    {
        // Held during the question as well as the save: the focus moving to the message can ask
        // for a save of its own, which would store the order before the user has answered. The
        // block ends before close(), so busy_ is released by then.
        const QScopedValueRollback busy(busy_, true);
        if (!confirmedSave())
            return; // the window stays with what the user typed
    }
    closing_ = true; // just saved: nothing to ask
    close();
}

bool frmTvorObj::confirmedSave()
{
    // A services order is not held to this. The other kinds need both a grant and a supplier;
    // missing ones change the wording of the question but do not prevent the save.
    const bool incomplete = typObjedn_ != kind::Services
                            && (txtGrant->text().trimmed().isEmpty() || txtField[0]->text().trimmed().isEmpty());
    const QString question = incomplete ? QStringLiteral("Objednávka není kompletní. Chcete uložit objednávku?")
                                        : QStringLiteral("Opravdu si přejete uložit objednávku?");
    if (tv::ui::MsgBox(question, tv::ui::mb::OKCancel | tv::ui::mb::Question, QStringLiteral("Informace"))
        != tv::ui::vb::OK)
        return false;
    // The quantity goes into the grid first, because writeOrder() reads the items from there. If
    // it is refused, nothing is written and the window stays.
    return takeTypedQuantity() && writeOrder();
}

void frmTvorObj::pickSupplier()
{
    frmFirmy *register_ = nullptr;
    {
        // The guard's block ends before exec(), so the hourglass covers the loading and not the
        // time the user spends choosing.
        tv::ui::HourglassGuard hourglass;
        register_ = frmFirmy::shared(window());
        if (!register_->load())
            return;
        register_->setVyberSet(true);
    }
    register_->exec();
    // VyberSet is set before the dialog opens and read back after it; a false value leaves the
    // order untouched. The dialog is a shared one, so the chosen firm is copied out at once.
    const bool chosen = register_->VyberSet();
    const QString firm = register_->ObjednFirma;
    if (!chosen)
        return;
    // Part i of the record goes to box i: "A#B#C" puts A into box 0, B into box 1 and C into box
    // 2. An empty record leaves the boxes as they are.
    if (!firm.isEmpty())
        for (int i = 0; i < 7; ++i)
            txtField[size_t(i)]->setText(tv::core::GetField(firm, i, kSep));
    SaveOrder();
}

void frmTvorObj::setCurrentStore(const tv::core::StoreRef &store)
{
    CurrentStore = store;
    Label13->setText(store.name);
}

void frmTvorObj::chooseStore()
{
    if (!storeChooser)
        return;
    // The flag is global, so it is raised just around the call and lowered as soon as the chooser
    // returns.
    tv::core::globals().StoreFromOrder = true;
    const tv::core::StoreRef store = storeChooser(this);
    tv::core::globals().StoreFromOrder = false;
    // The result is taken as it comes: a blank store replaces the current one, and pickItem() then
    // asks for a store again.
    setCurrentStore(store);
}

void frmTvorObj::pickItem()
{
    if (CurrentStore.isBlank()) {
        tv::ui::MsgBoxPos(QStringLiteral("Není zvolen aktuální sklad!"), tv::ui::mb::Information);
        return;
    }
    CurrentRow = grid_->row();
    // Row 0 is the header, and rows from 9 on are shown but do not belong to the order, so an item
    // put there would not be stored.
    if (CurrentRow >= 9 || CurrentRow < 1 || !itemPicker)
        return;
    // A copy for the picker to change. It is taken back below even when no item was picked, so a
    // store switched in the picker stays the current one.
    tv::core::StoreRef store = CurrentStore;
    QString line;
    {
        tv::ui::HourglassGuard hourglass;
        tv::core::globals().StoreFromOrder = true;
        line = itemPicker(store, this).trimmed();
        tv::core::globals().StoreFromOrder = false;
    }
    setCurrentStore(store);
    if (line.isEmpty())
        return; // no item picked: the row stays as it was
    // An item whose line the order cannot hold is refused: the row stays as it was.
    const QString tooLong = itemLineTooLong({tv::core::GetField(line, 0, kTilde), {}, tv::core::GetField(line, 2, kTilde),
                                             tv::core::GetField(line, 1, kTilde)});
    if (!tooLong.isEmpty()) {
        tv::ui::MsgBoxPos(tooLong, tv::ui::mb::Exclamation);
        return;
    }
    // The line's order differs from the grid's: "Papír~120~ks" puts Papír into column 0, ks into
    // column 2 and 120 into column 3. Column 1, the quantity, is left alone and the focus goes to
    // its box next.
    grid_->setTextMatrix(CurrentRow, 0, tv::core::GetField(line, 0, kTilde));
    grid_->setTextMatrix(CurrentRow, 2, tv::core::GetField(line, 2, kTilde));
    grid_->setTextMatrix(CurrentRow, 3, tv::core::GetField(line, 1, kTilde));
    SaveOrder();
    Text1->setFocus();
}

// Writes the typed quantity into CurrentRow, which the caller has to set first. False means
// refused, with the text selected for mending. True does not promise a changed row: a text that
// passes the check but not quantityAccepted() leaves the cell as it was. Emptying the box, the
// price and the save are left to the caller.
bool frmTvorObj::putQuantity()
{
    if (!tv::core::ui::checkTypedQuantity(Text1->text())) {
        // Refused: the row keeps its quantity, the box the typed text to mend.
        Text1->setFocus();
        Text1->selectAll();
        return false;
    }
    // The quantity goes in as typed ("1 000", "2,5 kg").
    const QString typed = Text1->text().trimmed();
    if (quantityAccepted(typed))
        grid_->setTextMatrix(CurrentRow, 1, typed);
    return true;
}

void frmTvorObj::transferQuantity()
{
    // The quantity goes to the row selected now, which the arrow keys may have changed since the
    // last click.
    CurrentRow = grid_->row();
    if (!putQuantity())
        return;
    MSHFlexGrid1->setFocus();
    // The price depends on the cell just written and is itself part of what is saved, hence
    // quantity, price, save in this order.
    RecalcOrderPrice();
    SaveOrder();
    Text1->clear();
}

void frmTvorObj::quantityEntered()
{
    // Remembered beforehand, since takeTypedQuantity() empties the box. With nothing typed, Enter
    // saves nothing and just moves on.
    const bool typed = quantityTyped();
    if (!takeTypedQuantity())
        return; // refused: the box keeps it to be mended
    if (typed)
        SaveOrder();
    focusNextChild();
}

// Blanks the row's four cells without moving the rows below it up.
void frmTvorObj::clearRow()
{
    CurrentRow = grid_->row();
    for (int c = 0; c < 4; ++c)
        grid_->setTextMatrix(CurrentRow, c, QString());
    RecalcOrderPrice();
    SaveOrder();
}

void frmTvorObj::pickDate()
{
    pickDateInto(datDatum, this);
    // Makes the picked date the one that returns if the box is emptied. Picking does not save by
    // itself; the date goes out with the next save or is asked about on closing.
    lastDate_ = datDatum->text();
    if (cmdFirmy->isEnabled())
        cmdFirmy->setFocus();
}

// Adds the grant to those already in the box: with "A1" there, choosing "  B2" gives "A1, B2".
// There is no check for one already listed, so the same choice made twice is added twice.
void frmTvorObj::grantChosen(int index)
{
    const QString grant = Combo1->itemText(index);
    QString text = txtGrant->text();
    if (!text.trimmed().isEmpty())
        text += QStringLiteral(", ");
    int start = 0;
    while (start < grant.size() && grant.at(start) == QLatin1Char(' '))
        ++start;
    txtGrant->setText(text + grant.mid(start));
    if (!IsLoading)
        SaveOrder();
}

// Replaces the text, where grantChosen() adds to it. load() calls it too, before a row is
// reserved.
void frmTvorObj::paidFromChosen(int index)
{
    const QString entry = Combo4->itemText(index);
    int start = 0;
    while (start < entry.size() && entry.at(start) == QLatin1Char(' '))
        ++start;
    Text3->setText(entry.mid(start));
    if (!IsLoading)
        SaveOrder();
}

void frmTvorObj::activated()
{
    editor_->activated();
}

void frmTvorObj::closeEvent(QCloseEvent *event)
{
    if (closing_) {
        QWidget::closeEvent(event);
        return;
    }
    if (!settleTyped()) {
        event->ignore();
        return;
    }
    // Set once the user's answer has settled everything. Set earlier, it would stay on after a
    // refused close, and the editor's save on leaving would stop working in a window that is still
    // open.
    closing_ = true;
    QWidget::closeEvent(event);
}

// Used both by closeEvent() and by the other ways out of the window; false means stay. If the user
// wants to save, a typed quantity is taken into the grid first, and a refused one keeps the window
// open.
bool frmTvorObj::settleTyped()
{
    // An order found gone by the save has nothing left to save: the window may go.
    return settleUnsavedWindow(closing_, unsavedChanges(), QStringLiteral("Objednávka"),
                               [this] { return takeTypedQuantity() && (SaveOrder() || nom_ == 0); });
}

// True when the box was empty or its quantity is now in the grid with the price worked out; false
// when it was refused. It does not save, so a caller has to do that afterwards.
bool frmTvorObj::takeTypedQuantity()
{
    if (!quantityTyped())
        return true;
    CurrentRow = grid_->row();
    if (!putQuantity())
        return false;
    RecalcOrderPrice();
    // An emptied box makes quantityTyped() false, so the same quantity is neither entered again
    // nor reported as unsaved.
    Text1->clear();
    return true;
}

// The box belongs to the store order's frame, so for other kinds its text does not count; neither
// do blanks alone.
bool frmTvorObj::quantityTyped() const
{
    return typObjedn_ == kind::Store && !Text1->text().trimmed().isEmpty();
}

void frmTvorObj::changeEvent(QEvent *event)
{
    windowChanged(this, event, [this] { activated(); });
    QWidget::changeEvent(event);
}

bool frmTvorObj::eventFilter(QObject *watched, QEvent *event)
{
    // In the branches below, true swallows the event and false lets the watched widget handle it
    // as usual.
    const QEvent::Type type = event->type();
    if (watched == datDatum && type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // These keys clear the whole date, not one character. If it is left empty, the box's
        // validator puts lastDate_ back.
        if (key == Qt::Key_Backspace || key == Qt::Key_Space || key == Qt::Key_Delete) {
            datDatum->clear();
            return true;
        }
        return false;
    }
    // The price shown as the user enters the box; the focus coming back from
    // a message or another window, or sent back to a refused price, is no
    // entering.
    if (watched == txtCena && type == QEvent::FocusIn && tv::core::ui::userEntered(static_cast<QFocusEvent *>(event))) {
        // Kept as the starting value that takeTypedAmount() gets when the box is left or the order
        // is saved. Overwriting it when the focus merely returns would make a refused price the
        // starting value.
        priceShown_ = txtCena->text();
        txtCena->setText(txtCena->text().trimmed());
        txtCena->selectAll();
        return false;
    }
    if ((watched == Text1 || watched == MSHFlexGrid1) && type == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Covers the main Enter and the one on the number pad. The keys arrive here because
        // build() told the router to leave Enter to these two widgets.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (watched == Text1)
                quantityEntered();
            else
                pickItem();
            return true;
        }
        return false;
    }
    if (watched == Text2->viewport() && type == QEvent::MouseButtonDblClick) {
        if (putQuantity())
            MSHFlexGrid1->setFocus();
        return false;
    }
    // A double click on the supplier's name does the same as the register button; swallowing it
    // keeps the box from selecting a word.
    if (watched == txtField[0] && type == QEvent::MouseButtonDblClick) {
        pickSupplier();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tv::orders::ui
