// "Sklad" picking, copying, searching, sorting and its pickers, offscreen
// against the real server, driven through the window's own widgets.
#include "store/ui/frmREDORE.h"

#include "StoreTestDb.h"
#include "StoreWindowTestUtil.h"
#include "tests/support/GuiKeys.h"
#include "core/commands/ui/frmKalendar.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/RecordingUiService.h"
#include "store/ui/StoreItemTakeOver.h"
#include "store/ui/frmFindAll.h"
#include "tipmora/TipmoraCmd.h"

#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>

using namespace tv::store::ui;
using namespace storetest;
using tv::store::StoreRef;
using tv::ui::UiCallKind;

namespace {

// Runs `act` on the next modal window once it is shown.
// Types into `w` itself, key by key.
void typeInto(QWidget *w, const QString &text)
{
    // Each character goes straight to `w` as a key event with its text, whatever has the focus.
    // Typing this way runs into the box's own limits, such as its validator, which
    // QLineEdit::setText passes by.
    for (QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// Call this before the step that opens the window: a modal call blocks its caller, so the zero
// timer fires inside the modal window's own event loop. `act` has to close the window, or the
// blocked call never returns. Calls can be nested for a window opened from a window.
void whenModal(std::function<void(QWidget *)> act)
{
    // `act` is copied into the timer's lambda because the parameter is gone when the timer fires.
    // What `act` itself captures by reference must still be alive then.
    QTimer::singleShot(0, [act] {
        QWidget *m = QApplication::activeModalWidget();
        // The assertion leaves only this lambda, not the test, and keeps `act` from being given a
        // null window.
        ASSERT_NE(m, nullptr);
        act(m);
    });
}

// Two stores, with items in the first only. Ethanol is inserted before Aceton, so the table's
// order and the order by name differ and a test can tell which one the window uses.
class StorePick : public StoreTestDb {
protected:
    void SetUp() override
    {
        StoreTestDb::SetUp();
        // A static hook, so it stays set after the test. The fixed day decides the years offered
        // in the year boxes.
        frmREDORE::today = [] { return QDate(2026, 12, 12); };
        makeStore("Reagencie", T);
        makeStore("Plasty", P);
        ethanol_ = makeItem(T, "Ethanol", "E-96", "20", "l");
        aceton_ = makeItem(T, "Aceton", "A-1", "12.5", "ks");
        // The price is stored as 12.5, not in the money form 12,50, so a test can see whether a
        // step rewrote the cell or only read it.
        exec("UPDATE `" + T + "` SET CENA = '12.5', POZNAM = 'abc poznámka' WHERE nom = " + QString::number(aceton_));
    }
    // Opens the window on the first store; the fields are filled before load(), which works from
    // them. `typeLoad` 1 is the take-over mode, which starts unsorted. Returns null when load()
    // fails.
    std::unique_ptr<frmREDORE> open(int typeLoad = 0)
    {
        auto w = std::make_unique<frmREDORE>();
        w->OpenFile = "Reagencie";
        w->OpenTable = T;
        w->TypeLoad = typeLoad;
        w->connectionString = connectionString();
        w->databaseName = dbName();
        w->reportFolder = dir_.path();
        if (!w->load())
            return nullptr;
        showActive(w.get());
        return w;
    }
    // Reads the stored value through the test's own connection, so the checks compare the database
    // and not what the grid happens to show.
    QString cell(const QString &column, qint64 nom)
    {
        return text("SELECT `" + column + "` FROM `" + T + "` WHERE nom = " + QString::number(nom));
    }
    void clickHeader(frmREDORE &w, int col)
    {
        // The viewport position takes horizontal scrolling into account, so the click lands 5
        // pixels inside the wanted section even when the header is scrolled.
        QHeaderView *h = w.grid().view()->horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(col) + 5, 5));
    }

    const QString T = "Skl01012026000001";
    const QString P = "Skl01012026000002";
    qint64 ethanol_ = 0, aceton_ = 0;
    QTemporaryDir dir_;
    tv::ui::RecordingUiService ui_;
    // Must stand after `ui_`: members are built in this order and destroyed in reverse, so the
    // scope ends while the recorder it was given still exists.
    tv::ui::ScopedUiService scoped_{ui_};
};

} // namespace

TEST_F(StorePick, PickByButtonDoubleClickAndEnter)
{
    // Set before the window is opened, as picking is allowed only when the store was opened from
    // an order. The fixture's SetUp resets the globals, so the flag does not reach the next test.
    tv::core::globals().StoreFromOrder = true;
    auto w = open();
    // No row is chosen first: the list opens sorted by name with its first row, Aceton, current.
    userClick(w->cmdVyber);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(w->mLineInput, "Aceton, (A-1)~12.5~ks") << "the price as the grid shows it";
    EXPECT_EQ(w->ChangeBaleni, "ks");

    auto dbl = open();
    QTableView *view = dbl->grid().view();
    // Row 1 is Ethanol in the order by name. The rectangle is used again below for another window
    // opened the same way.
    const QRect second = view->visualRect(view->model()->index(1, frmREDORE::ColNazev));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(dbl->mLineInput, "Ethanol, (E-96)~0,00~l");

    // Enter on the price cell writes its money form first, then picks.
    auto enter = open();
    enter->grid().setCol(frmREDORE::ColCena);
    key(Qt::Key_Return);
    EXPECT_EQ(enter->mLineInput, "Aceton, (A-1)~12,50~ks");
    EXPECT_EQ(cell("CENA", aceton_), "12,50");

    // Opened from the store list: no pick.
    tv::core::globals().StoreFromOrder = false;
    auto plain = open();
    QTest::mouseDClick(plain->grid().view()->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_TRUE(plain->isVisible());
    EXPECT_TRUE(plain->mLineInput.isEmpty());
}

TEST_F(StorePick, TakeOverOnTheSharedWindow)
{
    QWidget owner;
    QString heading;
    QString archiveCaption;
    // Queued before takeOverItem(), which returns only when the window is closed. The inner
    // whenModal() is queued before the archive button for the same reason: that click returns once
    // the archive is rejected, and only then is the transfer clicked.
    whenModal([&](QWidget *m) {
        auto *store = static_cast<frmREDORE *>(m);
        heading = store->Label1->text();
        // The store's issue archive, opened from here, is the store's own.
        whenModal([&](QWidget *archive) {
            archiveCaption = archive->findChild<QLabel *>("Label3")->text();
            static_cast<QDialog *>(archive)->reject();
        });
        userClick(store->cmdArchVyd);
        userClick(store->cmdTransfer);
    });
    // The take-over list keeps the table's order, where Ethanol comes first, so it is the start
    // key that makes Aceton the current row.
    const TakenItem taken = takeOverItem({connectionString(), "Reagencie", T, aceton_}, &owner);
    EXPECT_EQ(heading, "Seznam skladu - Reagencie");
    EXPECT_EQ(archiveCaption, "Reagencie") << "the store's name, not the heading or the table";
    EXPECT_EQ(taken.nazev, "Aceton, (A-1)");
    EXPECT_EQ(taken.cena, "12,50") << "the price cell rewritten in its money form";
    EXPECT_EQ(taken.baleni, "ks");
    EXPECT_EQ(cell("CENA", aceton_), "12,50");
    // Asking again with the same owner gives the window the take-over used, so its state after
    // closing can be checked.
    frmREDORE &shared = sharedStoreWindow(&owner);
    EXPECT_FALSE(shared.cmdTransfer->isHidden());
    EXPECT_TRUE(shared.mLineInput.isEmpty()) << "a take-over leaves mLineInput alone";

    // No start item: no current row, the take-over does nothing; Esc hands back nothing.
    whenModal([](QWidget *m) {
        // The transfer must leave the window open here, so Esc is needed to end the modal call.
        userClick(static_cast<frmREDORE *>(m)->cmdTransfer);
        EXPECT_TRUE(m->isVisible());
        key(Qt::Key_Escape);
    });
    // The window is shared, so the "ks" of the first take-over would come back here if the texts
    // were not emptied beforehand.
    const TakenItem none = takeOverItem({connectionString(), "Reagencie", T, std::nullopt}, &owner);
    EXPECT_TRUE(none.cena.isEmpty());
    EXPECT_TRUE(none.baleni.isEmpty()) << "cleared before the window is shown";
    EXPECT_EQ(&sharedStoreWindow(&owner), &shared);
}

TEST_F(StorePick, SelectionKeepsRecordsAndKeysAlsoForRowsAddedLater)
{
    auto w = open();
    // Slot 0 is not used for a record: two items give a size of 3, and the third item added below
    // gives 4.
    ASSERT_EQ(w->mSelRecords.size(), 3);
    ui_.answerButton(tv::ui::vb::OK);
    userClick(w->cmdAdd); // a third row, after the window was loaded
    ASSERT_EQ(w->items().recordCount(), 3);
    // A click on Ethanol (the last row), then Ctrl+clicks on the two others.
    QTableView *view = w->grid().view();
    // The added row is listed before Ethanol, which puts Ethanol at row 2. The plain click starts
    // a new selection and the Ctrl+clicks extend it.
    for (int row : {2, 0, 1}) {
        const QPoint at = view->visualRect(view->model()->index(row, frmREDORE::ColNazev)).center();
        // Sent to the window and not to the viewport, so Qt itself finds the widget under the
        // point; the position is therefore mapped to window coordinates.
        QTest::mouseClick(w->windowHandle(), Qt::LeftButton, row == 2 ? Qt::NoModifier : Qt::ControlModifier,
                          view->viewport()->mapTo(w.get(), at));
    }
    const QList<qint64> keys = w->selectedKeys();
    ASSERT_EQ(keys.size(), 3);
    EXPECT_TRUE(keys.contains(ethanol_));
    EXPECT_TRUE(keys.contains(aceton_));
    ASSERT_EQ(w->mSelRecords.size(), 4);
    // Record i belongs to keys[i - 1]. The 22 separators make 23 fields, the last of them the
    // item's key.
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(w->mSelRecords[i].count('~'), 22);
        EXPECT_TRUE(w->mSelRecords[i].endsWith("~" + QString::number(keys[i - 1]))) << "records beside their keys";
    }
    EXPECT_TRUE(w->mSelRecords[keys.indexOf(aceton_) + 1].startsWith("Aceton~A-1~ ~ks~12.5~"));
}

TEST_F(StorePick, CopyAsksChoosesCopiesAndRestoresTheFlag)
{
    auto w = open();
    QList<StoreRef> chosen = {{"Plasty", P}};
    // Stands in for the store list and changes the flag on purpose, so the check below proves that
    // the copy puts it back. It holds a single store: the cancelled copy later must end before it
    // asks for one.
    w->chooseStore = [&chosen](QWidget *) {
        tv::core::globals().StoreFromOrder = true;
        return chosen.takeFirst();
    };
    ui_.answerButton(tv::ui::vb::OK);
    // Nothing is selected, so the copy takes the current row, Aceton. The first box is the
    // question answered above, the second reports the result.
    key(Qt::Key_F5);
    const auto boxes = ui_.callsOf(UiCallKind::MsgBox);
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0].prompt, "Chcete opravdu zkopirovát  1 položku?\r\r1. Aceton\r");
    EXPECT_EQ(boxes[1].prompt, " 1 řádků bylo zkopírováno do skladu - Plasty");
    EXPECT_FALSE(tv::core::globals().StoreFromOrder) << "restored after the list";
    EXPECT_EQ(count("SELECT COUNT(*) FROM `" + P + "` WHERE Nazev = 'Aceton' AND KUS_PR = '12.5'"), 1);
    EXPECT_TRUE(w->grid().selBookmarks().isEmpty());

    // Cancelled: nothing copied, the selection made for it is gone.
    ui_.answerButton(tv::ui::vb::Cancel);
    userClick(w->cmdCopy);
    EXPECT_TRUE(w->grid().selBookmarks().isEmpty());
    // The one row is from the first copy.
    EXPECT_EQ(count("SELECT COUNT(*) FROM `" + P + "`"), 1);
}

TEST_F(StorePick, SortSequenceAndYearBoxes)
{
    // Compared as text, '9,00' would come after '12.5'; by value it comes before. The price steps
    // below therefore fail if the column is sorted as text.
    exec("UPDATE `" + T + "` SET CENA = '9,00' WHERE nom = " + QString::number(ethanol_));
    auto w = open();
    EXPECT_EQ(w->sortText(), "Nazev");
    // The steps run in turn on one window and each starts from the sort the one before left. A
    // click on the column already sorted ascending turns it to DESC, a second click turns it back,
    // and a newly chosen column starts with DESC.
    const struct { int col; const char *sort; const char *first; } steps[] = {
        {frmREDORE::ColNazev, "Nazev DESC", "Ethanol"},
        {frmREDORE::ColNazev, "Nazev ASC", "Aceton"},
        {frmREDORE::ColCena, "Cena DESC", "Aceton"}, // 12.5 before 9,00: by value
        {frmREDORE::ColCena, "Cena ASC", "Ethanol"},
        {frmREDORE::ColKusPr, "Cena ASC", "Ethanol"}, // no sort key: unchanged
        {frmREDORE::ColKatal, "Katal DESC", "Ethanol"},
    };
    for (const auto &s : steps) {
        clickHeader(*w, s.col);
        EXPECT_EQ(w->sortText(), s.sort);
        EXPECT_EQ(w->items().valueAt(0, w->items().fieldIndex("Nazev")).toString(), s.first) << s.sort;
    }
    auto takeOver = open(1);
    EXPECT_EQ(takeOver->sortText(), "");
    clickHeader(*takeOver, frmREDORE::ColNazev);
    EXPECT_EQ(takeOver->sortText(), "Nazev DESC");

    QStringList years;
    for (int i = 0; i < w->Combo5->count(); ++i)
        years << w->Combo5->itemText(i);
    // Five years, counted down from the fixed day's year.
    EXPECT_EQ(years, QStringList({"2026", "2025", "2024", "2023", "2022"}));
    EXPECT_EQ(w->Combo2->currentText(), "2026");
    // The upper end is excluded, so the whole of 31 December belongs to the year, whatever time a
    // value carries.
    EXPECT_EQ(w->yearCondition(), "dat_obj >= '2026-01-01' AND dat_obj < '2027-01-01'");
    // With the old year selected, the first digit replaces it; the fifth digit, 5, is then refused
    // and 2024 stays.
    w->Combo2->lineEdit()->selectAll();
    typeInto(w->Combo2->lineEdit(), "20245");
    EXPECT_EQ(w->Combo2->currentText(), "2024") << "four digits only";
    EXPECT_EQ(w->yearCondition(), "dat_obj >= '2024-01-01' AND dat_obj < '2025-01-01'");
    w->Combo5->lineEdit()->selectAll();
    typeInto(w->Combo5->lineEdit(), "2023");
    // The condition follows Combo2 alone: 2023 typed into Combo5 leaves it at 2024.
    EXPECT_EQ(w->yearCondition(), "dat_obj >= '2024-01-01' AND dat_obj < '2025-01-01'");
}

TEST_F(StorePick, CellEditsSaveOrAreRefused)
{
    auto w = open();
    QTableView *view = w->grid().view();
    view->setFocus();
    w->grid().setCol(frmREDORE::ColCena);
    tv::test::typeIntoCell(view, "1234,5");
    key(Qt::Key_Return);
    EXPECT_EQ(cell("CENA", aceton_), "1 234,50");
    EXPECT_EQ(w->ChangeCena, "1 234,50");

    w->grid().setCol(frmREDORE::ColKusPr);
    tv::test::typeIntoCell(view, "2x");
    key(Qt::Key_Return);
    EXPECT_TRUE(ui_.last().prompt.startsWith(QString::fromUtf8("Množství nelze přečíst."))) << ui_.last().prompt.toStdString();
    EXPECT_EQ(cell("KUS_PR", aceton_), "12.5");
    // "1.000" could mean a thousand or one with three decimals. It is refused with both readings
    // named, and the stored 12.5 stays.
    tv::test::typeIntoCell(view, "1.000");
    key(Qt::Key_Return);
    EXPECT_TRUE(ui_.last().prompt.contains("1 000 nebo 1,000")) << ui_.last().prompt.toStdString();
    EXPECT_EQ(cell("KUS_PR", aceton_), "12.5");
    // The balance takes what a quantity box takes, below zero too, and keeps its own form.
    const struct {
        const char16_t *typed;
        const char *stored;
    } balances[] = {{u"1 000 ks", "1000"}, {u"2,5", "2.5"}, {u"\u22123", "-3"}, {u"12,-", "12"}};
    for (const auto &b : balances) {
        const qsizetype shown = ui_.calls().size();
        tv::test::typeIntoCell(view, QString::fromUtf16(b.typed));
        key(Qt::Key_Return);
        EXPECT_EQ(cell("KUS_PR", aceton_), b.stored);
        EXPECT_EQ(ui_.calls().size(), shown) << QString::fromUtf16(b.typed).toStdString();
    }

    // A price beyond the range the sums hold: said, the stored value stays.
    w->grid().setCol(frmREDORE::ColCena);
    tv::test::typeIntoCell(view, "1234567890123456789012345678");
    key(Qt::Key_Return);
    EXPECT_EQ(ui_.last().kind, UiCallKind::MsgBox);
    EXPECT_TRUE(ui_.last().prompt.contains("mimo rozsah")) << ui_.last().prompt.toStdString();
    // Both the table and the cell still hold the price saved at the start of this test.
    EXPECT_EQ(cell("CENA", aceton_), "1 234,50");
    EXPECT_EQ(w->grid().text(), "1 234,50");
}

TEST_F(StorePick, SearchInThisStoreAndInAllStores)
{
    makeItem(P, "Etanol technický", "ET");
    auto w = open();
    // Only the note starts with "abc".
    ui_.answerText("abc");
    key(Qt::Key_F7);
    EXPECT_EQ(w->currentKey(), aceton_);
    // The apostrophe must be searched for as plain text: the outcome is the ordinary message that
    // nothing was found, with the grid on its first row.
    ui_.answerText("O'Neil");
    key(Qt::Key_F7);
    EXPECT_EQ(ui_.last().prompt, "Položka nenajdena!");
    EXPECT_EQ(ui_.last().title, "Find");
    EXPECT_EQ(ui_.last().kind, UiCallKind::MsgBoxPos);
    EXPECT_EQ(w->grid().recordRow(), 0);

    // Ctrl+F in the grid: "Find" lists both stores; the choice switches the store.
    ui_.answerText("Et");
    // Both the answer and this action are queued before Ctrl+F, which asks for the text and then
    // opens the modal list. Three rows are the heading and two matches, Ethanol and Etanol
    // technický.
    whenModal([](QWidget *m) {
        auto *find = static_cast<frmFindAll *>(m);
        EXPECT_EQ(find->grid().rows(), 3);
        EXPECT_EQ(find->grid().textMatrix(2, 0), "2");
        EXPECT_EQ(find->grid().textMatrix(2, 3), "Plasty");
        find->grid().setRow(2);
        userClick(find->cmdOk);
    });
    w->grid().view()->setFocus();
    key(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(w->Label1->text(), "Plasty");
    // Name and table must change together, or later writes would go to the store shown before.
    EXPECT_EQ(w->store(), (StoreRef{"Plasty", P}));
    EXPECT_EQ(w->grid().text(), "Etanol technický");

    // "Zavřit" hands back nothing: the store stays.
    ui_.answerText("Et");
    whenModal([](QWidget *m) { userClick(static_cast<frmFindAll *>(m)->cmdExit); });
    userClick(w->cmdFindAll);
    EXPECT_EQ(w->Label1->text(), "Plasty");
    EXPECT_TRUE(w->findAllWindow()->mNazActualSklad.isEmpty());
}

TEST_F(StorePick, ReportsAndPickers)
{
    // Dated in 2026, the year the window opens with, so the first report finds an order and the
    // one for 2025 finds none.
    exec("INSERT INTO ArchObj (Cis_obj, Dat_obj, Typ, LineRec1, Poc1) VALUES ('1/26', '2026-03-01', '1', 'Aceton#1,00#ks', '1')");
    auto w = open();
    QStringList shown;
    // Collects the paths in place of showing the reports, so the size of `shown` counts the
    // reports made.
    w->showReport = [&shown](const QString &path) { shown << path; };
    ui_.answerButton(tv::ui::vb::OK);
    userClick(w->cmdPolozkaObjedn);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(ui_.callsOf(UiCallKind::MsgBox).last().prompt,
              "Opravdu si přejete vytvořit tiskovou sestavu pro položku: A-1- Aceton?");
    EXPECT_TRUE(shown.first().endsWith("Souhrn objednaného zboži - Reagencie.html"));
    w->Combo2->lineEdit()->selectAll();
    typeInto(w->Combo2->lineEdit(), "2025");
    ui_.answerButton(tv::ui::vb::OK);
    userClick(w->cmdPolozkaObjedn);
    EXPECT_EQ(shown.size(), 1) << "no order in 2025: nothing written";

    // A cancelled calendar leaves the box; the issue panel survives its calendar.
    userClick(w->Command2);
    ASSERT_TRUE(w->cmdKalendar->isEnabled());
    w->Text3->setText("05.03.2024");
    whenModal([](QWidget *m) { m->close(); });
    userClick(w->cmdKalendar);
    EXPECT_EQ(w->Text3->text(), "05.03.2024");
    userClick(w->Command2);
    userClick(w->cmdVydej);
    ASSERT_TRUE(w->Frame5->isVisible());
    whenModal([](QWidget *m) {
        auto *cal = static_cast<tv::core::commands::ui::frmKalendar *>(m);
        cal->calendar()->setSelectedDate(QDate(2026, 2, 1));
        userClick(cal->okButton());
    });
    userClick(w->cmdKalendar2);
    // Activates the window again and delivers the waiting events, so a panel that closed on the
    // change of activation would be gone before the check.
    QApplication::setActiveWindow(w.get());
    QApplication::processEvents();
    EXPECT_TRUE(w->Frame5->isVisible());
    EXPECT_EQ(w->txtDatVyd->text(), "01.02.2026");

    // The supplier register closed without a pick leaves both boxes.
    frmREDORE::chooseSupplier = [](QString &, QString &) { return false; };
    userClick(w->Command4);
    userClick(w->Command2);
    w->Text2->setText("Penta");
    userClick(w->cmdFirmy);
    EXPECT_EQ(w->Text2->text(), "Penta");
    frmREDORE::chooseSupplier = nullptr;

    emit w->TipmoraCmd1->KelvraClick();
    // The two texts are parallel lists split at "~": the second key, F5, goes with the second
    // description.
    EXPECT_EQ(w->TipmoraCmd1->StringHelpKey(), "Shift+Up/Dn~F5-Kopírovat");
    EXPECT_EQ(w->TipmoraCmd1->StringHelpDescript(), "jednotlívý výběr položek~přenest výbrane položky do jiného skladu");
}
