// "Sklad" offscreen against the real server: opening and its modes, the
// detail boxes, adding, editing and saving, deleting, receipts and issues.
#include "store/ui/frmREDORE.h"

#include "StoreTestDb.h"
#include "StoreWindowTestUtil.h"
#include "core/commands/CommandTable.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/RecordingUiService.h"
#include "tests/support/GuiKeys.h"
#include "tests/support/RightsCases.h"
#include "tests/support/WindowChecks.h"
#include "tipmora/TipmoraCmd.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>

using namespace tv::store::ui;
using namespace storetest;
using tv::store::StoreRef;
using tv::ui::UiCallKind;

namespace {

class StoreWindow : public StoreTestDb {
protected:
    void SetUp() override
    {
        StoreTestDb::SetUp();
        frmREDORE::today = [] { return QDate(2026, 12, 12); };
        makeStore("Reagencie", "Skl12122026210507");
        ethanol_ = makeItem(T, "Ethanol", "E-96", "20", "l");
        aceton_ = makeItem(T, "Aceton", "A-1", "12.5", "ks");
        exec("UPDATE Skl12122026210507 SET FIRMA = ' Penta ', DAT_OBJ = '2026-11-02', POZNAM = '   ' WHERE nom = "
             + QString::number(aceton_));
    }
    std::unique_ptr<frmREDORE> open(const QString &name = "Reagencie", const QString &table = "Skl12122026210507",
                                    int typeLoad = 0)
    {
        auto w = std::make_unique<frmREDORE>();
        w->OpenFile = name;
        w->OpenTable = table;
        w->TypeLoad = typeLoad;
        w->connectionString = connectionString();
        w->databaseName = dbName();
        w->openArchive = [this](const StoreRef &s) { archives_ << s.name + "|" + s.table; };
        if (!w->load())
            return nullptr;
        showActive(w.get());
        return w;
    }
    QString balance(qint64 nom) { return text("SELECT KUS_PR FROM Skl12122026210507 WHERE nom = " + QString::number(nom)); }

    const QString T = "Skl12122026210507";
    qint64 ethanol_ = 0, aceton_ = 0;
    tv::ui::RecordingUiService ui_;
    tv::ui::ScopedUiService scoped_{ui_};
    QStringList archives_;
};

} // namespace

TEST_F(StoreWindow, OpensSortedWithTheFirstItemsDetail)
{
    auto w = open();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Label1->text(), "Reagencie");
    EXPECT_EQ(w->Text1->text(), "1");
    EXPECT_EQ(w->grid().text(), "Aceton");
    EXPECT_EQ(w->Text2->text(), "Penta");
    EXPECT_EQ(w->Text3->text(), "02.11.2026");
    EXPECT_EQ(w->Text6->text(), ""); // blanks only
    EXPECT_EQ(w->ChangeNazev, "Aceton, (A-1)");
    EXPECT_EQ(QApplication::focusWidget(), w->grid().view());
    key(Qt::Key_Down);
    EXPECT_EQ(w->ChangeNazev, "Ethanol, (E-96)");
    EXPECT_EQ(w->Text4->text(), "Ethanol");
    EXPECT_EQ(w->Text1->text(), "2");

    // An empty OpenFile shows the first store and keeps its table alone.
    auto first = open("", "");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->OpenFile, T);
    EXPECT_EQ(first->Label1->text(), "Reagencie");

    // A store without its table opens no window.
    EXPECT_EQ(open("Pryč", "Skl1"), nullptr);
    EXPECT_EQ(ui_.last().prompt, "Sklad nemá tabulku: Skl1");
    EXPECT_EQ(open("Zlý", "a;b"), nullptr);
    EXPECT_EQ(open("Šablona", "PLASTY"), nullptr);
}

TEST_F(StoreWindow, ModesAsATableOfButtons)
{
    const struct {
        bool fromOrder;
        int typeLoad;
        bool sklady, transfer;
    } rows[] = {{false, 0, true, false}, {true, 0, false, false}, {false, 1, true, true}};
    for (const auto &r : rows) {
        tv::core::globals().StoreFromOrder = r.fromOrder;
        auto w = open(T.isEmpty() ? "" : "Reagencie", T, r.typeLoad);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->cmdSklady->isEnabled(), r.sklady);
        EXPECT_EQ(w->cmdTransfer->isVisible(), r.transfer);
        for (QPushButton *b : {w->cmdAdd, w->Command2, w->cmdSave, w->cmdDelete, w->cmdPrijem, w->cmdVydej, w->cmdArchVyd})
            EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        for (QWidget *b : std::initializer_list<QWidget *>{w->cmdCopy, w->cmdFind, w->cmdFindAll, w->cmdOrder, w->Combo2})
            EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        EXPECT_EQ(w->cmdVyber->isEnabled(), r.fromOrder || r.typeLoad == 1);
        for (QWidget *b : std::initializer_list<QWidget *>{w->cmdKalendar, w->cmdFirmy})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString() << " waits for edit mode";
        EXPECT_FALSE(w->Frame5->isVisible());
        EXPECT_EQ(w->grid().text(), r.typeLoad == 1 ? "Ethanol" : "Aceton"); // take-over keeps the table's order
    }
}

TEST_F(StoreWindow, CloseEmptiesTheHandedBackTextsEscKeepsThem)
{
    auto w = open();
    w->ChangeCena = "1,00";
    w->ChangeBaleni = "ks";
    key(Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->ChangeNazev, "Aceton, (A-1)");
    EXPECT_EQ(w->ChangeCena, "1,00");
    auto again = open();
    again->ChangeCena = "1,00";
    userClick(again->cmdClose);
    EXPECT_FALSE(again->isVisible());
    EXPECT_TRUE(again->ChangeNazev.isEmpty());
    EXPECT_TRUE(again->ChangeCena.isEmpty());
}

TEST_F(StoreWindow, AddedItemBecomesCurrent)
{
    auto w = open();
    ui_.answerButton(tv::ui::vb::OK);
    key(Qt::Key_F1);
    EXPECT_EQ(ui_.last().prompt, "Chcete opravdu přídat položku ?");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Skl12122026210507 WHERE Nazev = 'Aceton'"), 2);
    const qint64 added = count("SELECT MAX(nom) FROM Skl12122026210507");
    EXPECT_EQ(w->currentKey(), added);
    EXPECT_EQ(w->Text3->text(), "12.12.2026");
    EXPECT_EQ(w->Text9->text(), "0,00");
    ui_.answerButton(tv::ui::vb::Cancel);
    userClick(w->cmdAdd);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Skl12122026210507"), 3);
}

TEST_F(StoreWindow, EditModeAndTheDetailSave)
{
    auto w = open();
    EXPECT_TRUE(w->Text4->isReadOnly());
    EXPECT_FALSE(w->Text9->isReadOnly());
    // The locked date box keeps its date.
    userClick(w->Text3);
    key(Qt::Key_Delete);
    key(Qt::Key_Space);
    EXPECT_EQ(w->Text3->text(), "02.11.2026");

    userClick(w->Command2);
    for (QLineEdit *b : {w->Text2, w->Text3, w->Text4, w->Text5, w->Text6, w->Text7, w->Text8, w->Text9})
        EXPECT_FALSE(b->isReadOnly()) << b->objectName().toStdString();
    EXPECT_EQ(QApplication::focusWidget(), w->Text4);
    retype(w->Text4, " Aceton 'p.a.' ");
    retype(w->Text6, "Hořlavina");
    retype(w->Text9, "1234,5");
    userClick(w->Text5); // leaving the price formats it
    EXPECT_EQ(w->Text9->text(), "1 234,50");
    userClick(w->cmdSave);
    EXPECT_EQ(text("SELECT CONCAT_WS('|', Nazev, POZNAM, CENA, DAT_OBJ) FROM Skl12122026210507 WHERE nom = "
                   + QString::number(aceton_)),
              "Aceton 'p.a.'|Hořlavina|1 234,50|2026-11-02");
    EXPECT_EQ(w->Text4->text(), "Aceton 'p.a.'");
    EXPECT_EQ(w->currentKey(), aceton_);

    // A date that is none is refused and keeps the focus; an emptied date stores none.
    retype(w->Text3, "31.02.2026");
    userClick(w->Text4);
    EXPECT_EQ(ui_.last().prompt, "Špatný formát datumu.");
    EXPECT_EQ(QApplication::focusWidget(), w->Text3);
    key(Qt::Key_Delete);
    EXPECT_EQ(w->Text3->text(), "");
    userClick(w->Text4);
    EXPECT_EQ(count("SELECT DAT_OBJ IS NULL FROM Skl12122026210507 WHERE nom = " + QString::number(aceton_)), 1);
}

TEST_F(StoreWindow, UnitListOffersTheUnits)
{
    tv::test::writeServerSettings();
    tv::test::createDatabase(tv::test::testSysDatabase(), {"tarvido_sys.sql"});
    tv::test::runScript(tv::test::testSysDatabase(), "INSERT INTO sys_MIRA (Nazev) VALUES ('ks'), ('bal'), ('ml');\n");
    auto w = open();
    w->sysConnectionString = tv::test::testConnectionString(tv::test::testSysDatabase());
    userClick(w->Text7);
    userClick(w->Text7);
    ASSERT_TRUE(w->Combo1->isVisible());
    EXPECT_EQ(w->Combo1->count(), 3);
    w->Combo1->setCurrentIndex(2);
    emit w->Combo1->activated(2);
    EXPECT_EQ(w->Text7->text(), "ml");
    EXPECT_FALSE(w->Combo1->isVisible());
    tv::test::dropDatabase(tv::test::testSysDatabase());
}

TEST_F(StoreWindow, DeletesByKeyWithItsQuestions)
{
    const qint64 copy = makeItem(T, "Aceton", " ", "0");
    const qint64 unnamed = makeItem(T, QVariant(), " ", "0");
    auto w = open();
    // The unnamed row sorts first (NULL first): deleted without a question.
    EXPECT_EQ(w->currentKey(), unnamed);
    userClick(w->cmdDelete);
    EXPECT_TRUE(ui_.calls().isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Skl12122026210507"), 3);

    // Two rows named Aceton: the current one goes by its key.
    ASSERT_EQ(w->grid().text(), "Aceton");
    key(Qt::Key_Down);
    ASSERT_EQ(w->currentKey(), copy);
    ui_.answerButton(tv::ui::vb::OK);
    userClick(w->cmdDelete);
    EXPECT_EQ(ui_.last().prompt, "Opravdu si přejete smazat položku: Aceton ?");
    EXPECT_EQ(ui_.last().title, "Smazat položku ?");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Skl12122026210507 WHERE nom = " + QString::number(aceton_)), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Skl12122026210507"), 2);

    // Rows selected with Shift+arrows: one question, one statement.
    ASSERT_EQ(QApplication::focusWidget(), w->grid().view());
    key(Qt::Key_Up);
    key(Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_EQ(w->grid().selBookmarks().size(), 2);
    ui_.answerButton(tv::ui::vb::Cancel);
    userClick(w->cmdDelete);
    // Listed in the order the grid selected them.
    const QString question = ui_.last().prompt;
    EXPECT_TRUE(question.startsWith("Opravdu si přejete smazat  2 položky ?\r\r1. ")) << question.toStdString();
    EXPECT_TRUE(question.contains(". Aceton\r") && question.contains(". Ethanol\r") && question.contains("\r2. "));
    EXPECT_TRUE(w->grid().selBookmarks().isEmpty());
    w->grid().addSelBookmark(1);
    ui_.answerButton(tv::ui::vb::OK);
    userClick(w->cmdDelete);
    EXPECT_EQ(text("SELECT GROUP_CONCAT(Nazev) FROM Skl12122026210507"), "Aceton");
}

TEST_F(StoreWindow, ReceiptTypedIntoTheBoxes)
{
    auto w = open(); // Aceton, 12.5
    EXPECT_FALSE(w->cmdOk->isEnabled());
    userClick(w->cmdPrijem);
    EXPECT_EQ(QApplication::focusWidget(), w->TypBal1);
    EXPECT_TRUE(w->cmdOk->isEnabled());
    EXPECT_EQ(w->TypBal1->selectedText(), "0,00");
    type("1.5");
    EXPECT_EQ(w->TypBal1->text(), "1,5"); // the point shows as the comma as it is typed
    key(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->TypBal2);
    EXPECT_EQ(w->TypBal1->text(), "1,50");
    type("2");
    key(Qt::Key_Return);
    EXPECT_EQ(balance(aceton_), "15.5");
    EXPECT_EQ(w->TypBal1->text(), "0,00");
    EXPECT_TRUE(w->TypBal1->isReadOnly());
    EXPECT_EQ(w->currentKey(), aceton_);

    // Packages alone, completed by "Uložit".
    userClick(w->cmdPrijem);
    type("3");
    userClick(w->cmdOk);
    EXPECT_EQ(balance(aceton_), "18.5");
    EXPECT_FALSE(w->cmdOk->isEnabled());
}

// Another PC holds the item's row (its own transaction): a receipt typed
// into the boxes waits a moment, is said once and books nothing, and the
// boxes keep what was typed; Enter again once the row is free books it. An
// issue keeps its panel the same way.
TEST_F(StoreWindow, ItemHeldOnAnotherPcIsSaidOnceAndBookedOnceFree)
{
    auto w = open(); // Aceton, 12.5
    const QString inUse = tv::db::rowsInUseMessage();
    const auto prompts = [this] {
        QStringList shown;
        for (const auto &call : ui_.calls())
            shown << call.prompt;
        return shown;
    };
    tv::db::Connection other(connectionString());
    const auto hold = [&] {
        other.beginTransaction();
        other.openRecordset("SELECT KUS_PR FROM Skl12122026210507 WHERE nom = ? FOR UPDATE", {aceton_});
    };

    hold();
    ui_.clear();
    userClick(w->cmdPrijem);
    type("2");
    key(Qt::Key_Return); // leaves the box: the unchanged item is saved without waiting for its row
    ASSERT_EQ(QApplication::focusWidget(), w->TypBal2);
    type("3");
    key(Qt::Key_Return);
    EXPECT_EQ(prompts(), QStringList{inUse});
    EXPECT_EQ(balance(aceton_), "12.5");
    EXPECT_EQ(w->TypBal1->text(), "2,00");
    EXPECT_EQ(w->TypBal2->text(), "3,00");
    EXPECT_FALSE(w->TypBal2->isReadOnly());
    other.commit();
    ui_.clear();
    ASSERT_EQ(QApplication::focusWidget(), w->TypBal2);
    key(Qt::Key_Return);
    EXPECT_EQ(prompts(), QStringList());
    EXPECT_EQ(balance(aceton_), "18.5");
    EXPECT_TRUE(w->TypBal1->isReadOnly());

    hold();
    userClick(w->cmdVydej);
    type("Laboratoř 2");
    retype(w->Text10, "1");
    retype(w->Text11, "4");
    ui_.clear();
    userClick(w->cmdSaveVydej);
    EXPECT_EQ(prompts(), QStringList{inUse});
    EXPECT_TRUE(w->Frame5->isVisible());
    EXPECT_EQ(count("SELECT COUNT(*) FROM CHEM_VYD"), 0);
    other.commit();
    ui_.clear();
    userClick(w->cmdSaveVydej);
    EXPECT_EQ(prompts(), QStringList());
    EXPECT_FALSE(w->Frame5->isVisible());
    EXPECT_EQ(balance(aceton_), "14.5");
    EXPECT_EQ(text("SELECT CONCAT_WS('|', KOMU, KUS_VY) FROM CHEM_VYD"), "Laboratoř 2|1 x 4");
}

TEST_F(StoreWindow, ReceiptAndIssueQuantitiesFollowTheAmountRule)
{
    auto w = open(); // Aceton, 12.5
    // pieces typed into the receipt, the balance afterwards, a part of the message (nullptr: none).
    const struct {
        const char16_t *pieces;
        const char *balance;
        const char *message;
    } rows[] = {
        {u"1 000 000 000 000 000,00", "12.5", "mimo rozsah"},
        {u"1.234", "12.5", "1 234 nebo 1,234"},
        {u"2 x", "12.5", "nelze přečíst"},
        {u"1 000", "1012.5", nullptr},
        {u"1.000.000", "1001012.5", nullptr},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(QString::fromUtf16(r.pieces).toStdString());
        ui_.clear();
        userClick(w->cmdPrijem);
        type("1");
        key(Qt::Key_Return);
        type(QString::fromUtf16(r.pieces));
        key(Qt::Key_Return);
        EXPECT_EQ(balance(aceton_), r.balance);
        const auto shown = ui_.callsOf(UiCallKind::MsgBox);
        if (r.message) {
            ASSERT_EQ(shown.size(), 1);
            EXPECT_TRUE(shown[0].prompt.contains(QString::fromUtf8(r.message))) << shown[0].prompt.toStdString();
            // Kept as typed, with the focus, to be mended.
            EXPECT_EQ(w->TypBal2->text(), QString::fromUtf16(r.pieces));
            ASSERT_EQ(QApplication::focusWidget(), w->TypBal2);
            w->TypBal2->selectAll();
            type("0,00");
        } else {
            EXPECT_TRUE(shown.isEmpty());
        }
    }

    // An issue of an ambiguous quantity books nothing and keeps the panel to mend it.
    userClick(w->cmdVydej);
    type("Laboratoř 2");
    retype(w->Text10, "1.000");
    retype(w->Text11, "1");
    ui_.clear();
    userClick(w->cmdSaveVydej);
    ASSERT_EQ(ui_.callsOf(UiCallKind::MsgBox).size(), 1);
    EXPECT_TRUE(ui_.last().prompt.contains("1 000 nebo 1,000"));
    EXPECT_TRUE(w->Frame5->isVisible());
    EXPECT_EQ(count("SELECT COUNT(*) FROM CHEM_VYD"), 0);
    retype(w->Text10, "1 000");
    userClick(w->cmdSaveVydej);
    EXPECT_FALSE(w->Frame5->isVisible());
    EXPECT_EQ(balance(aceton_), "1000012.5");
    EXPECT_EQ(text("SELECT KUS_VY FROM CHEM_VYD"), "1 000 x 1"); // as typed
}

TEST_F(StoreWindow, TheReceiptsPackagesBoxTakesQuantitiesAsUsersTypeThem)
{
    auto w = open(); // Aceton, 12.5
    // typed into "balení", the box after Enter, the balance after 2 pieces
    // (nullptr: refused, nothing booked), a part of the message.
    const struct {
        const char16_t *packages;
        const char *shown;
        const char *balance;
        const char *message;
    } rows[] = {
        {u"6 ks", "6,00", "24.5", nullptr},
        {u"2,5 kg", "2,50", "29.5", nullptr},
        {u"1 000", "1 000,00", "2029.5", nullptr},
        {u"1,234", "1,234", "2031.968", nullptr}, // every decimal typed is booked
        {u"12,-", "12,00", "2055.968", nullptr},
        {u"+5", "5,00", "2065.968", nullptr},
        {u"1.5", "1,50", "2068.968", nullptr},
        {u"1.234", "1,234", "2071.436", nullptr}, // the point shows as the comma as it is typed
        {u"\u221212", "-12,00", "2047.436", nullptr}, // a negative receipt lowers the balance
        {u"-12", "-12,00", "2023.436", nullptr},
        {u"6ks", "6ks", nullptr, "nelze přečíst"}, // kept as typed, to be mended
    };
    QString booked = "12.5";
    for (const auto &r : rows) {
        SCOPED_TRACE(QString::fromUtf16(r.packages).toStdString());
        ui_.clear();
        userClick(w->cmdPrijem);
        ASSERT_EQ(QApplication::focusWidget(), w->TypBal1);
        type(QString::fromUtf16(r.packages));
        key(Qt::Key_Return);
        EXPECT_EQ(w->TypBal1->text(), r.shown);
        const auto shown = ui_.callsOf(UiCallKind::MsgBox);
        if (r.message) {
            ASSERT_EQ(shown.size(), 1);
            EXPECT_TRUE(shown[0].prompt.contains(QString::fromUtf8(r.message))) << shown[0].prompt.toStdString();
            EXPECT_EQ(balance(aceton_), booked);
            ASSERT_EQ(QApplication::focusWidget(), w->TypBal1);
            w->TypBal1->selectAll();
            type("0,00");
            continue;
        }
        EXPECT_TRUE(shown.isEmpty());
        ASSERT_EQ(QApplication::focusWidget(), w->TypBal2);
        type("2");
        key(Qt::Key_Return);
        booked = r.balance;
        EXPECT_EQ(balance(aceton_), booked);
        EXPECT_TRUE(ui_.callsOf(UiCallKind::MsgBox).isEmpty());
    }

    // An issue records its quantities as typed and lowers the balance by what they read.
    userClick(w->cmdVydej);
    type("Laboratoř 2");
    retype(w->Text10, "1 000");
    retype(w->Text11, "2,5 kg");
    ui_.clear();
    userClick(w->cmdSaveVydej);
    EXPECT_TRUE(ui_.callsOf(UiCallKind::MsgBox).isEmpty());
    EXPECT_FALSE(w->Frame5->isVisible());
    EXPECT_EQ(balance(aceton_), "-476.564");
    EXPECT_EQ(text("SELECT KUS_VY FROM CHEM_VYD"), "1 000 x 2,5 kg");
    // A negative issue, a return, raises the balance and is recorded as typed.
    userClick(w->cmdVydej);
    retype(w->Text10, "\u22122");
    retype(w->Text11, "1");
    userClick(w->cmdSaveVydej);
    EXPECT_TRUE(ui_.callsOf(UiCallKind::MsgBox).isEmpty());
    EXPECT_FALSE(w->Frame5->isVisible());
    EXPECT_EQ(count("SELECT COUNT(*) FROM CHEM_VYD"), 2);
    EXPECT_EQ(text("SELECT KUS_VY FROM CHEM_VYD ORDER BY NOM DESC LIMIT 1"), "\u2212" "2 x 1");
    EXPECT_EQ(balance(aceton_), "-474.564");
}

// A count the rule refuses in "balení" ("1.234" shows as 1,234 as it is
// typed; "1,2,3" reads no way) is refused as the box is left for "kusů":
// said, kept as typed with the focus, and the pieces are never booked alone
// (where the box used to be reset to "0,00" and the pieces booked, 12,5 -> 13,5).
TEST_F(StoreWindow, ARefusedPackagesCountStopsTheReceipt)
{
    auto w = open(); // Aceton, 12.5
    userClick(w->cmdPrijem);
    type("1.2.3");
    EXPECT_EQ(w->TypBal1->text(), "1,2,3");
    for (QWidget *leftFor : {static_cast<QWidget *>(w->TypBal2), static_cast<QWidget *>(w->cmdOk)}) {
        ui_.clear();
        userClick(leftFor);
        ASSERT_EQ(ui_.callsOf(UiCallKind::MsgBox).size(), 1);
        EXPECT_TRUE(ui_.last().prompt.contains("nelze přečíst")) << ui_.last().prompt.toStdString();
        EXPECT_EQ(w->TypBal1->text(), "1,2,3");
        EXPECT_EQ(QApplication::focusWidget(), w->TypBal1);
        EXPECT_EQ(balance(aceton_), "12.5");
    }
    w->TypBal1->selectAll();
    type("1");
    key(Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), w->TypBal2);
    type("2");
    key(Qt::Key_Return);
    EXPECT_EQ(balance(aceton_), "14.5");
}

TEST_F(StoreWindow, IssueFromThePanel)
{
    auto w = open();
    key(Qt::Key_Down); // Ethanol, 20
    userClick(w->cmdVydej);
    ASSERT_TRUE(w->Frame5->isVisible());
    EXPECT_EQ(w->txtNazevVydej->text(), "Ethanol");
    EXPECT_EQ(w->txtKatalVydej->text(), "E-96");
    EXPECT_EQ(w->txtMira->text(), "l");
    EXPECT_EQ(w->txtDatVyd->text(), "12.12.2026");
    EXPECT_EQ(QApplication::focusWidget(), w->txtKomuVydej);
    type("Laboratoř 2");
    retype(w->Text10, "2a");
    retype(w->Text11, "5");
    userClick(w->cmdSaveVydej);
    EXPECT_TRUE(ui_.last().prompt.startsWith(QString::fromUtf8("Množství nelze přečíst."))) << ui_.last().prompt.toStdString();
    EXPECT_TRUE(w->Frame5->isVisible());
    EXPECT_EQ(count("SELECT COUNT(*) FROM CHEM_VYD"), 0);

    retype(w->Text10, "3");
    retype(w->Text11, "10");
    userClick(w->cmdSaveVydej);
    EXPECT_FALSE(w->Frame5->isVisible());
    EXPECT_EQ(balance(ethanol_), "-10");
    EXPECT_EQ(text("SELECT CONCAT_WS('|', NAM_CHIM, KATAL, KOMU, MIRA, DAT_VYD, KUS_VY, sklad) FROM CHEM_VYD"),
              "Ethanol|E-96|Laboratoř 2|l|2026-12-12|3 x 10|Skl12122026210507");
    EXPECT_EQ(w->currentKey(), ethanol_);

    // The recipient stays for the next issue; "Zavřít" writes nothing.
    userClick(w->cmdVydej);
    EXPECT_EQ(w->txtKomuVydej->text(), "Laboratoř 2");
    userClick(w->Command4);
    EXPECT_FALSE(w->Frame5->isVisible());
    EXPECT_EQ(count("SELECT COUNT(*) FROM CHEM_VYD"), 1);

    userClick(w->cmdArchVyd);
    EXPECT_EQ(archives_, QStringList({"Reagencie|Skl12122026210507"}));
}

// The detail's boxes stand on screen from the top in the order Tab goes
// through them (the item's order), each picker beside its box: the firm
// and the date. The boxes used to stand in the order of their names.
TEST_F(StoreWindow, TheDetailsBoxesStandInTheOrderTabTakes)
{
    auto w = open();
    userClick(w->findChild<QPushButton *>("Command2")); // edit mode
    QLineEdit *const order[] = {w->Text4, w->Text8, w->Text5, w->Text2, w->Text6, w->Text7, w->Text9, w->Text3};
    userClick(order[0]);
    int lastTop = -1;
    for (QLineEdit *box : order) {
        SCOPED_TRACE(box->objectName().toStdString());
        ASSERT_EQ(QApplication::focusWidget(), box) << QApplication::focusWidget()->objectName().toStdString();
        const int top = box->mapTo(w.get(), QPoint(0, 0)).y();
        EXPECT_GT(top, lastTop) << "above the box before it";
        lastTop = top;
        key(Qt::Key_Tab);
        // A picker beside the box is passed over as the user passes it.
        while (qobject_cast<QPushButton *>(QApplication::focusWidget()))
            key(Qt::Key_Tab);
    }
    const auto besides = [&](QWidget *picker, QWidget *box) {
        const QRect p(picker->mapTo(w.get(), QPoint(0, 0)), picker->size());
        const QRect b(box->mapTo(w.get(), QPoint(0, 0)), box->size());
        return p.top() < b.bottom() && b.top() < p.bottom() && p.left() >= b.right();
    };
    EXPECT_TRUE(besides(w->findChild<QWidget *>("cmdFirmy"), w->Text2));
    EXPECT_TRUE(besides(w->findChild<QWidget *>("cmdKalendar"), w->Text3));
    // Round the whole window: the grey computed count is passed by Tab.
    for (int i = 0; i < 60; ++i) {
        key(Qt::Key_Tab);
        ASSERT_NE(QApplication::focusWidget(), w->Text1) << "Tab " << i;
    }
}

// "balení" loses the blanks of the number as it is typed ("1 000" shows as
// 1000, as the receipt's rule has it) and keeps the one before a unit;
// leaving it shows the number grouped.
TEST_F(StoreWindow, ThePackagesBoxLosesTheNumbersBlanksAsItIsTyped)
{
    auto w = open(); // Aceton, 12.5
    const struct {
        const char *typed, *whileTyping, *left;
    } rows[] = {{"1 000", "1000", "1 000,00"}, {"2 500.5", "2500,5", "2 500,50"}, {"6 ks", "6 ks", "6,00"}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.typed);
        userClick(w->cmdPrijem);
        ASSERT_EQ(QApplication::focusWidget(), w->TypBal1);
        type(QString::fromUtf8(r.typed));
        EXPECT_EQ(w->TypBal1->text(), QString::fromUtf8(r.whileTyping));
        key(Qt::Key_Tab);
        EXPECT_EQ(w->TypBal1->text(), QString::fromUtf8(r.left));
        key(Qt::Key_Return); // pieces 0,00 count as 1
    }
    EXPECT_EQ(balance(aceton_), "3519"); // 12.5 + 1000 + 2500.5 + 6
    EXPECT_TRUE(ui_.calls().isEmpty()) << ui_.last().prompt.toStdString();
}

// An issue with a recipient typed and no quantity is not closed away without
// a word: Esc asks as for a typed quantity; "Ano" records it (the balance
// stays, nothing was issued), "Ne" lets it go, "Storno" keeps the window
// with the panel as typed. An issue panel only opened asks nothing.
TEST_F(StoreWindow, AnIssueTypedWithoutAQuantityIsAskedForOnTheWayOut)
{
    for (const int answer : {tv::ui::vb::Yes, tv::ui::vb::No, tv::ui::vb::Cancel}) {
        SCOPED_TRACE(answer);
        exec("DELETE FROM CHEM_VYD");
        auto w = open();
        key(Qt::Key_Down); // Ethanol, 20
        userClick(w->cmdVydej);
        ASSERT_EQ(QApplication::focusWidget(), w->txtKomuVydej);
        type("Laboratoř 3");
        ui_.clear();
        ui_.answerButton(answer);
        key(Qt::Key_Escape);
        ASSERT_EQ(ui_.calls().size(), 1);
        EXPECT_EQ(ui_.last().prompt, QString::fromUtf8("Výdej není uložen. Uložit ho?"));
        EXPECT_EQ(w->isVisible(), answer == tv::ui::vb::Cancel);
        EXPECT_EQ(text("SELECT CONCAT_WS('|', KOMU, KUS_VY) FROM CHEM_VYD"),
                  answer == tv::ui::vb::Yes ? QString::fromUtf8("Laboratoř 3|0,00 x 0,00") : QString());
        EXPECT_EQ(balance(ethanol_), "20");
        if (answer == tv::ui::vb::Cancel) {
            EXPECT_TRUE(w->Frame5->isVisible());
            EXPECT_EQ(w->txtKomuVydej->text(), QString::fromUtf8("Laboratoř 3"));
        }
    }
    auto w = open();
    userClick(w->cmdVydej);
    ui_.clear();
    key(Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(ui_.calls().isEmpty()) << ui_.last().prompt.toStdString();
}

TEST_F(StoreWindow, ChangesNeedTheStoreRight)
{
    tv::core::globals().UserType = 1;
    auto w = open();
    ui_.answerButton(tv::ui::vb::OK);
    userClick(w->cmdAdd);
    EXPECT_EQ(ui_.last().prompt, tv::core::commands::rightsRefusedMessage());
    userClick(w->cmdPrijem);
    type("5");
    ui_.clear();
    userClick(w->cmdOk);
    ASSERT_EQ(ui_.calls().size(), 1) << "one message for one click";
    EXPECT_EQ(ui_.last().prompt, tv::core::commands::rightsRefusedMessage());
    EXPECT_EQ(balance(aceton_), "12.5");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Skl12122026210507"), 2);
}

// An administrator demoted on another PC while the store is open completes a
// receipt with "Uložit": leaving the receipt box saves the unchanged item
// without a word, and the receipt gets the one message.
TEST_F(StoreWindow, DemotedUserHearsOnceForOneReceipt)
{
    auto w = open();
    userClick(w->cmdPrijem);
    type("5");
    exec(QStringLiteral("UPDATE %1.sys_users SET typ = 1 WHERE `_key` = %2")
             .arg(tv::test::testSysDatabase(), QString::number(tv::core::globals().UserKey)));
    ui_.clear();
    userClick(w->cmdOk);
    QStringList shown;
    for (const auto &call : ui_.calls())
        shown << call.prompt;
    EXPECT_EQ(shown, QStringList{tv::core::commands::rightsRefusedMessage()});
    EXPECT_EQ(balance(aceton_), "12.5");
}

// A user demoted or deleted on another PC while the store is open types
// into a grid cell: the write reads his row again and is refused with the
// case's one message; the stored name stays.
TEST_F(StoreWindow, GridWriteOfAUserDemotedOrDeletedMeanwhileIsRefused)
{
    int users = 0;
    for (const tv::test::RightsCase &c : tv::test::rightsCases(2, 1)) {
        SCOPED_TRACE(c.what);
        auto &g = tv::core::globals();
        g.UserType = 2;
        g.UserKey = tv::test::addTestUser(2, QStringLiteral("mrizka%1").arg(++users));
        auto w = open();
        ASSERT_TRUE(w);
        tv::test::changeTestUser(g.UserKey, c.storedType);
        g.UserType = short(c.shownType);
        const QString nom = QString::number(w->currentKey());
        const QString before = text("SELECT Nazev FROM Skl12122026210507 WHERE nom = " + nom);
        ui_.clear();
        QTableView *view = w->grid().view();
        view->setFocus();
        w->grid().setCol(frmREDORE::ColNazev);
        tv::test::typeIntoCell(view, QStringLiteral("Jiny nazev"));
        key(Qt::Key_Return);
        EXPECT_EQ(text("SELECT Nazev FROM Skl12122026210507 WHERE nom = " + nom), before);
        QStringList shown;
        for (const auto &call : ui_.calls())
            shown << call.prompt;
        EXPECT_EQ(shown, QStringList{c.message});
    }
}

TEST_F(StoreWindow, VanishedItemIsNeverWrittenElsewhere)
{
    auto w = open(); // Aceton's detail shown
    exec("DELETE FROM Skl12122026210507 WHERE nom = " + QString::number(aceton_));
    userClick(w->cmdSave);
    EXPECT_EQ(ui_.last().prompt, "Položka již neexistuje.");
    EXPECT_EQ(w->currentKey(), ethanol_);
    EXPECT_EQ(w->Text4->text(), "Ethanol");

    // A row gone before its detail was read: the boxes empty, nothing is saved.
    exec("DELETE FROM Skl12122026210507");
    w->SetDataTxt(ethanol_);
    EXPECT_EQ(w->Text4->text(), "");
    ui_.clear();
    userClick(w->cmdSave);
    EXPECT_TRUE(ui_.calls().isEmpty());
}

// Another PC deletes the items: the save of what was typed says so, the list
// is read again, and without an item every detail box is empty and locked,
// edit mode, the receipt and the issue included. An item added then shows
// in the boxes as the window opens (the price open, the rest locked).
TEST_F(StoreWindow, AnEmptiedListLeavesNoItemToTypeInto)
{
    auto w = open(); // Aceton's detail shown
    userClick(w->Command2);
    retype(w->Text6, "Hořlavina");
    exec("DELETE FROM Skl12122026210507");
    ui_.clear();
    userClick(w->cmdSave);
    ASSERT_FALSE(ui_.calls().isEmpty());
    EXPECT_EQ(ui_.calls().first().prompt, "Položka již neexistuje.");
    EXPECT_EQ(w->currentKey(), 0);
    for (QLineEdit *b : {w->Text2, w->Text3, w->Text4, w->Text5, w->Text6, w->Text7, w->Text8, w->Text9}) {
        EXPECT_EQ(b->text(), "") << b->objectName().toStdString();
        EXPECT_TRUE(b->isReadOnly()) << b->objectName().toStdString();
    }
    userClick(w->Command2);
    EXPECT_TRUE(w->Text4->isReadOnly());
    userClick(w->cmdVydej);
    EXPECT_FALSE(w->Frame5->isVisible());
    userClick(w->cmdPrijem);
    EXPECT_TRUE(w->TypBal1->isReadOnly());

    ui_.answerButton(tv::ui::vb::OK);
    userClick(w->cmdAdd);
    EXPECT_NE(w->currentKey(), 0);
    EXPECT_EQ(w->Text9->text(), "0,00");
    EXPECT_FALSE(w->Text9->isReadOnly());
    EXPECT_TRUE(w->Text4->isReadOnly());
    userClick(w->Command2);
    EXPECT_FALSE(w->Text4->isReadOnly());
}

// A row whose item another PC has deleted: moving onto it says so and reads
// the list again, the item that is left current with its detail.
TEST_F(StoreWindow, ARowOfAnItemGoneSaysSoAndTheListIsReadAgain)
{
    auto w = open(); // Aceton, then Ethanol
    exec("DELETE FROM Skl12122026210507 WHERE nom = " + QString::number(ethanol_));
    ui_.clear();
    key(Qt::Key_Down);
    ASSERT_EQ(ui_.calls().size(), 1);
    EXPECT_EQ(ui_.last().prompt, "Položka již neexistuje.");
    EXPECT_EQ(w->items().recordCount(), 1);
    EXPECT_EQ(w->currentKey(), aceton_);
    EXPECT_EQ(w->Text4->text(), "Aceton");
    EXPECT_FALSE(w->Text9->isReadOnly());
}

// On the screen the run was given (1366x768 in its own run): "Výdej" opens
// its panel inside the window, which keeps its size, already as tall as the
// work area allows; the panel is scrolled into view and every control stays
// within reach.
TEST_F(StoreWindow, TheIssuePanelOpensWithinTheScreen)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    constexpr int titleBar = 30;
    auto w = open();
    const QSize before = w->size();
    EXPECT_LE(w->height() + titleBar, area.height());
    // The list shows its columns whole, the price too, without scrolling.
    QTableView *list = w->grid().view();
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0) << "window " << w->width() << ", list " << list->viewport()->width() << ", columns " << list->horizontalHeader()->length();
    const QRect price = list->visualRect(list->model()->index(0, frmREDORE::ColCena));
    EXPECT_TRUE(list->viewport()->rect().contains(price)) << price.x() << "+" << price.width();
    userClick(w->cmdVydej);
    QApplication::processEvents();
    ASSERT_TRUE(w->Frame5->isVisible());
    EXPECT_EQ(w->size(), before);
    EXPECT_LE(w->height() + titleBar, area.height());
    EXPECT_EQ(tv::test::unreachableControls(w.get(), area).join(u'\n').toStdString(), "");
    auto *scroll = w->findChild<QScrollArea *>("SideScroll");
    ASSERT_TRUE(scroll);
    for (QWidget *c : std::initializer_list<QWidget *>{w->txtKomuVydej, w->Text10, w->Text11, w->cmdSaveVydej,
                                                       w->Command4}) {
        const QRect seen(c->mapTo(scroll->viewport(), QPoint(0, 0)), c->size());
        EXPECT_TRUE(scroll->viewport()->rect().contains(seen)) << c->objectName().toStdString();
    }
    for (QWidget *c : std::initializer_list<QWidget *>{w->cmdFind, w->cmdFindAll, w->TipmoraCmd1})
        EXPECT_TRUE(QRect(QPoint(), w->size()).contains(QRect(c->mapTo(w.get(), QPoint()), c->size())))
            << c->objectName().toStdString();
}

// The longest name the column holds is saved whole, typed or pasted into the
// detail box or a grid cell; one character more, or the 390 of the report,
// is refused with the box's name and limit, and the server's words never
// reach the user.
TEST_F(StoreWindow, NameTakesWhatItsColumnHolds)
{
    const QString longest = QString(254, u'ž') + u'!';
    const QString refused = "Pole „Název zboží“ pojme nejvýše 255 znaků. Delší text nelze zapsat.";
    auto w = open();
    userClick(w->Command2);
    retype(w->Text4, longest);
    type("x");
    QApplication::processEvents(); // the message comes once the box is done
    EXPECT_EQ(w->Text4->text(), longest);
    QGuiApplication::clipboard()->setText(QString(390, u'N'));
    w->Text4->selectAll();
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w->Text4->text(), longest);
    userClick(w->cmdSave);
    EXPECT_EQ(text("SELECT Nazev FROM Skl12122026210507 WHERE nom = " + QString::number(aceton_)), longest);
    QStringList said;
    for (const auto &c : ui_.calls())
        said << c.prompt;
    EXPECT_EQ(said, QStringList({refused, refused}));

    // A grid cell of the same column.
    ui_.clear();
    QTableView *view = w->grid().view();
    view->setFocus();
    w->grid().setCol(frmREDORE::ColNazev);
    tv::test::typeIntoCell(view, QString(255, u'E') + "th");
    key(Qt::Key_Return);
    EXPECT_EQ(text("SELECT Nazev FROM Skl12122026210507 WHERE nom = " + QString::number(w->currentKey())),
              QString(255, u'E'));
    ASSERT_EQ(ui_.calls().size(), 1);
    EXPECT_EQ(ui_.calls()[0].prompt, refused);
}
