// "Sklady" offscreen against the real server: its modes, creating, renaming
// in the cell, deleting, choosing in both modes, closing.
#include "store/ui/StorePicker.h"
#include "store/ui/frmTyp.h"

#include "StoreTestDb.h"
#include "StoreWindowTestUtil.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/RecordingUiService.h"
#include "platform/ui/SeparatorGuard.h"
#include "store/ui/frmREDORE.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

using namespace tv::store::ui;
using namespace storetest;
using tv::store::StoreRef;
using tv::ui::UiCallKind;

namespace {

// Works the frmTyp window with simulated clicks and keys, then compares its grid with the
// database. The fixture makes two stores; open() sets the mode, loads the list and puts the focus
// in the grid, where the key presses must land. Answers to questions are queued in ui_ before the
// click that asks them, and the prompts are read from it afterwards. With VyberSklad set the
// window manages and opens stores, and the tests catch the opened one in opened_; without it the
// window is a picker whose result is read from chosen().
class StoreListWindow : public StoreTestDb {
protected:
    void SetUp() override
    {
        StoreTestDb::SetUp();
        // Fixes the time the window goes by, so that the table name of a store created in a test
        // is known beforehand.
        frmTyp::clock = [] { return QDateTime(QDate(2026, 12, 12), QTime(21, 5, 7)); };
        makeStore("Kyseliny", "Skl1");
        makeStore("Reagencie", "Skl2");
    }
    std::unique_ptr<frmTyp> open(bool vyberSklad, bool fromOrder)
    {
        tv::core::globals().StoreFromOrder = fromOrder;
        auto w = std::make_unique<frmTyp>();
        w->VyberSklad = vyberSklad;
        w->connectionString = connectionString();
        w->databaseName = dbName();
        // Records the store instead of showing its window, which would be modal and hold up the
        // test. The fields have to be set before load(), which needs the connection.
        w->openStore = [this](const StoreRef &s) { opened_ << s.name + "|" + s.table; };
        EXPECT_TRUE(w->load());
        showActive(w.get());
        w->grid().view()->setFocus();
        return w;
    }
    // Reads the names from the view's model in row order, so the tests compare what the user sees
    // and not what typ holds.
    QStringList names(frmTyp &w)
    {
        QStringList n;
        for (int r = 0; r < w.grid().view()->model()->rowCount(); ++r)
            n << w.grid().view()->model()->index(r, 0).data().toString();
        return n;
    }

    tv::ui::RecordingUiService ui_;
    // Declared after ui_, which it refers to, and therefore destroyed before it.
    tv::ui::ScopedUiService scoped_{ui_};
    QStringList opened_;
};

} // namespace

TEST_F(StoreListWindow, ModesOfferCreationAndDeletion)
{
    const struct {
        bool vyber;
        bool enabled;
    } rows[] = {{true, true}, {false, false}};
    // Creation and deletion go with VyberSklad, while the OK button works in both modes, as a
    // picker needs it to confirm the choice.
    for (const auto &r : rows) {
        auto w = open(r.vyber, false);
        EXPECT_EQ(w->cmdAdd->isEnabled(), r.enabled);
        EXPECT_EQ(w->cmdDelete->isEnabled(), r.enabled);
        EXPECT_TRUE(w->cmdOk->isEnabled());
        EXPECT_EQ(names(*w), QStringList({"Kyseliny", "Reagencie"}));
    }
}

TEST_F(StoreListWindow, NewStoreIsCreatedAndCurrent)
{
    auto w = open(true, false);
    // The answers are used in the order of the questions: OK to the confirmation, then the name
    // for the input box.
    ui_.answerButton(tv::ui::vb::OK);
    ui_.answerText("  Plasty ");
    userClick(w->cmdAdd);
    EXPECT_EQ(ui_.callsOf(UiCallKind::MsgBox).at(0).prompt, "Opravdu si přejete přídat nový sklad?");
    EXPECT_EQ(ui_.callsOf(UiCallKind::InputBox).at(0).prompt, "Zadejte název skladu");
    // The name is trimmed and the new store stands at the end, not in alphabetical order, where
    // "Plasty" would come before "Reagencie". Row 2, counted from zero, is therefore the current
    // one.
    EXPECT_EQ(names(*w), QStringList({"Kyseliny", "Reagencie", "Plasty"}));
    EXPECT_EQ(w->grid().recordRow(), 2);
    EXPECT_EQ(text("SELECT File FROM typ WHERE Typ = 'Plasty'"), "Skl12122026210507");

    // Cancel in the name prompt creates nothing.
    ui_.clear();
    ui_.answerButton(tv::ui::vb::OK);
    // The confirmation is accepted and only the name prompt is cancelled, so the count stays at 3:
    // the two from the fixture and "Plasty".
    ui_.answerCancel();
    userClick(w->cmdAdd);
    EXPECT_EQ(count("SELECT COUNT(*) FROM typ"), 3);
    EXPECT_EQ(QApplication::focusWidget(), w->grid().view());
}

TEST_F(StoreListWindow, NameEditedInTheCellThenLockedAgain)
{
    auto w = open(true, false);
    key(Qt::Key_Down);
    userClick(w->cmdEdit);
    // The edit button opens the cell's editor, which takes the focus as a QLineEdit. Without it
    // the typed text would go to the grid.
    ASSERT_NE(qobject_cast<QLineEdit *>(QApplication::focusWidget()), nullptr);
    qobject_cast<QLineEdit *>(QApplication::focusWidget())->selectAll();
    type(" Činidla ");
    key(Qt::Key_Return);
    EXPECT_EQ(text("SELECT Typ FROM typ WHERE File = 'Skl2'"), "Činidla");
    EXPECT_EQ(names(*w), QStringList({"Kyseliny", "Činidla"}));
    // Return saves the name and locks the column again, so a name cannot be changed by typing in
    // the grid without the edit button.
    EXPECT_TRUE(w->grid().locked(0));
}

TEST_F(StoreListWindow, DeletedAfterTheQuestion)
{
    auto w = open(true, false);
    // The first round is cancelled and must change nothing. The second is confirmed and must
    // remove the table as well as the row.
    ui_.answerButton(tv::ui::vb::Cancel);
    userClick(w->cmdDelete);
    EXPECT_EQ(ui_.last().prompt, "Chcete opravdu zrušit sklad - Kyseliny ?");
    EXPECT_EQ(ui_.last().title, "Zrušit záznam ?");
    EXPECT_EQ(count("SELECT COUNT(*) FROM typ"), 2);
    ui_.answerButton(tv::ui::vb::OK);
    userClick(w->cmdDelete);
    EXPECT_EQ(names(*w), QStringList({"Reagencie"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'skl1'"), 0);
}

TEST_F(StoreListWindow, PickerHandsBackTheChoice)
{
    exec("DROP TABLE Skl2");
    auto w = open(false, true);
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    EXPECT_EQ(w->chosen(), (StoreRef{"Reagencie", "Skl2"})); // the table is not checked
    EXPECT_EQ(w->result(), QDialog::Accepted);
    // The picker hands its choice back through chosen() and does not call openStore, even though a
    // handler is set.
    EXPECT_TRUE(opened_.isEmpty());

    // Esc leaves the last choice; "Zavřít" clears it.
    auto again = open(false, true);
    // Stands for a choice made earlier, so that Esc, which keeps it, can be told from the exit
    // button, which clears it.
    again->mOpenFile = "x";
    again->mOpenTable = "y";
    key(Qt::Key_Escape);
    EXPECT_EQ(again->chosen(), (StoreRef{"x", "y"}));
    EXPECT_FALSE(again->isVisible());
    auto third = open(false, true);
    third->mOpenFile = "x";
    third->mOpenTable = "y";
    userClick(third->cmdExit);
    EXPECT_TRUE(third->chosen().isBlank());
}

TEST_F(StoreListWindow, OpenStoreModeOpensOrDropsTheRow)
{
    exec("DROP TABLE Skl1");
    // The row now spells the table in capitals, so the window must find it without regard to
    // letter case and pass the name on as the row has it.
    exec("UPDATE typ SET File = 'SKL2' WHERE File = 'Skl2'");
    auto w = open(true, false);
    // The first row is current after loading. Its table was dropped above, so OK removes the row
    // from the list and opens nothing.
    userClick(w->cmdOk); // Kyseliny: its table is gone
    EXPECT_EQ(names(*w), QStringList({"Reagencie"}));
    EXPECT_TRUE(opened_.isEmpty());
    const QPoint cell = w->grid().view()->visualRect(w->grid().view()->model()->index(0, 0)).center();
    // Mouse events for cells go to the view's viewport, and visualRect gives the position in its
    // coordinates.
    QTest::mouseClick(w->grid().view()->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(w->grid().view()->viewport(), Qt::LeftButton, {}, cell);
    EXPECT_EQ(opened_, QStringList({"Reagencie|SKL2"})); // letter case ignored
}

TEST_F(StoreListWindow, PickerForOtherWindows)
{
    // The picker reaches the working database through the program's settings.
    tv::test::writeServerSettings();
    tv::core::globals().CurrentDbName = dbName();
    tv::core::globals().StoreFromOrder = false;
    // pickStore does not return until the dialog closes. The timer is set before the call, so it
    // fires inside the dialog's own event loop and can press the buttons there.
    QTimer::singleShot(0, [] {
        auto *list = qobject_cast<frmTyp *>(QApplication::activeModalWidget());
        ASSERT_NE(list, nullptr);
        EXPECT_FALSE(list->cmdAdd->isEnabled());
        list->grid().setRecordRow(1);
        userClick(list->cmdOk);
    });
    EXPECT_EQ(pickStore(nullptr), (StoreRef{"Reagencie", "Skl2"}));
    // It was false before the call, so the picker sets this flag itself, and it is still set after
    // the dialog has closed.
    EXPECT_TRUE(tv::core::globals().StoreFromOrder);
}

TEST_F(StoreListWindow, NamesHoldingATildeOpenAndBookTheirOwnTables)
{
    // Older names with "~", one of them naming another store's table after it.
    makeStore("Evil~Skl1", "Skl3");
    makeStore("x ~ <b>", "Skl4");
    const qint64 acid = makeItem("Skl1", "Kyselina", "K-1", "7");
    const qint64 own = makeItem("Skl3", "Vlastní", "V-1", "1");
    makeItem("Skl4", "Jiné", "J-1", "2");
    tv::core::globals().StoreFromOrder = false;
    const struct {
        const char *name;
        const char *table;
        const char *firstItem;
    } rows[] = {{"Evil~Skl1", "Skl3", "Vlastní"}, {"x ~ <b>", "Skl4", "Jiné"}};
    for (const auto &r : rows) {
        // No openStore handler is set here, so OK opens the real store window and the whole path
        // from the listed name to the table is covered.
        frmTyp list;
        list.VyberSklad = true;
        list.connectionString = connectionString();
        list.databaseName = dbName();
        ASSERT_TRUE(list.load());
        showActive(&list);
        const int row = int(names(list).indexOf(QString::fromUtf8(r.name)));
        ASSERT_GE(row, 0) << r.name;
        list.grid().setRecordRow(row);
        QString caption, table, item;
        // Runs while the click on OK below is still waiting for the modal store window. The
        // captured locals stay valid for that time, and what was seen is compared after the click
        // returns.
        QTimer::singleShot(0, [&] {
            auto *store = qobject_cast<frmREDORE *>(QApplication::activeModalWidget());
            ASSERT_NE(store, nullptr);
            showActive(store);
            caption = store->Label1->text();
            table = store->table();
            item = store->grid().text();
            if (QString::fromUtf8(r.table) == "Skl3") {
                // A receipt of 3 packages into the shown item.
                userClick(store->cmdPrijem);
                type("3");
                userClick(store->cmdOk);
            }
            // Closes the store window, without which the click on OK would never return.
            store->done(QDialog::Rejected);
        });
        userClick(list.cmdOk);
        EXPECT_EQ(caption, r.name);
        EXPECT_EQ(table, r.table);
        EXPECT_EQ(item, r.firstItem);
    }
    // The own item goes from 1 to 4 with the receipt of 3. Had the name been split at "~" and
    // "Skl1" taken for the table, the acid there would have gone from 7 to 10.
    EXPECT_EQ(text("SELECT KUS_PR FROM Skl3 WHERE nom = " + QString::number(own)), QString("4"));
    EXPECT_EQ(text("SELECT KUS_PR FROM Skl1 WHERE nom = " + QString::number(acid)), QString("7"))
        << "the other store untouched";
}

TEST_F(StoreListWindow, NewNameRefusesTheTilde)
{
    auto w = open(true, false);
    // The name's cell refuses it as it is typed.
    key(Qt::Key_Down);
    userClick(w->cmdEdit);
    auto *cell = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(cell, nullptr);
    cell->selectAll();
    type("Nové~");
    // Only the refused character is dropped. The editor stays open with the rest, which Return
    // then saves.
    EXPECT_EQ(cell->text(), "Nové");
    EXPECT_EQ(ui_.last().prompt, tv::ui::separatorRefusedMessage(u'~'));
    key(Qt::Key_Return);
    EXPECT_EQ(text("SELECT Typ FROM typ WHERE File = 'Skl2'"), "Nové");

    // So does the new store's prompt, which keeps the rest of the name.
    ui_.clear();
    ui_.answerButton(tv::ui::vb::OK);
    ui_.answerText("Evil~Skl1");
    userClick(w->cmdAdd);
    ASSERT_EQ(ui_.callsOf(tv::ui::UiCallKind::MsgBoxPos).size(), 1);
    EXPECT_EQ(ui_.callsOf(tv::ui::UiCallKind::MsgBoxPos).at(0).prompt, tv::ui::separatorRefusedMessage(u'~'));
    EXPECT_EQ(count("SELECT COUNT(*) FROM typ"), 3);
    // The name without its tilde is used at once, so one notice appears and the store is created
    // as "EvilSkl1", the third row in typ.
    EXPECT_EQ(count("SELECT COUNT(*) FROM typ WHERE Typ = 'EvilSkl1'"), 1);
}
