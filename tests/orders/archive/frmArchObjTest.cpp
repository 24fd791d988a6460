// The archive window against the real server, driven through its widgets:
// pages and paging buttons, a state choice, selection with Space, deletion
// with F8, the hand-over click in column "L", the price recalculation and
// the cost-centre switch.
#include "core/Globals.h"
#include "core/commands/ui/WindowRegistry.h"
#include "orders/archive/ui/frmArchObj.h"
#include "platform/ProfileFile.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/MdiChild.h"
#include "platform/ui/RecordingUiService.h"
#include "tests/orders/archive/ArchiveTestDb.h"

#include <QComboBox>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace tv::orders;
using tv::db::Connection;
using tv::ui::UiCallKind;

namespace {

// Drives a loaded archive window with clicks and keys, and reads the outcome from its grid, boxes
// and buttons, from the order table and from the recorded messages. Rows are written through
// connections of the test's own, so the window learns of later changes when it pages, refreshes,
// deletes or is activated. The answer to a question is set before the key or click that asks it.
// User type, current database and refresh flag are program-wide globals, so a test sets the user
// type before it opens the window that should obey it.
class ArchiveWindowTest : public tv::test::ArchiveDbTest {
protected:
    // The caller owns the window. A failed load is reported but does not end the test, and the
    // window is returned as it is.
    std::unique_ptr<frmArchObj> open()
    {
        auto w = std::make_unique<frmArchObj>();
        w->resize(1500, 1000);
        w->show();
        EXPECT_TRUE(w->load());
        return w;
    }

    static QTableWidget *table(frmArchObj &w) { return w.grid().table(); }

    // First and last cis numbers shown (their counters), and the data rows.
    static std::tuple<int, int, int> shown(frmArchObj &w)
    {
        // The grid counts its heading as a row, so an empty list has one row and gives three zeros
        // here.
        const int rows = w.grid().rows() - 1;
        if (rows <= 0)
            return {0, 0, 0};
        // Takes the four digits before the slash: "0032/01012026" gives 32.
        return {w.grid().textMatrix(1, 1).left(4).toInt(), w.grid().textMatrix(rows, 1).left(4).toInt(), rows};
    }

    // row is the grid's, with the heading as 0, so it is one more than the model's row; col is the
    // same in both. The rectangle is in viewport coordinates, hence the click on the viewport.
    static void clickCell(frmArchObj &w, int row, int col)
    {
        QTableWidget *t = table(w);
        const QRect r = t->visualRect(t->model()->index(row - 1, col));
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, r.center());
    }

    static void key(frmArchObj &w, Qt::Key k) { QTest::keyClick(table(w), k); }

    // Moves the combo one entry for each key, as a user would, so going from 0 to 5 passes the
    // four entries between. The guard ends the loop when keys no longer move it. ASSERT_LT leaves
    // only this helper, so with too few entries the caller goes on with the old choice.
    static void chooseState(frmArchObj &w, int index)
    {
        QComboBox *c = w.combo("Combo2");
        ASSERT_LT(index, c->count());
        c->setFocus();
        for (int guard = 0; c->currentIndex() < index && guard < c->count(); ++guard)
            QTest::keyClick(c, Qt::Key_Down);
        for (int guard = 0; c->currentIndex() > index && guard < c->count(); ++guard)
            QTest::keyClick(c, Qt::Key_Up);
    }

    static bool enabled(frmArchObj &w, const char *name) { return w.button(name)->isEnabled(); }

    // Must stay above scope_, which refers to it and is destroyed first.
    tv::ui::RecordingUiService ui_;
    tv::ui::ScopedUiService scope_{ui_};
};

} // namespace

// Pages advance by 28 orders but show up to 29, so neighbours share one: with 60 orders the last
// page is 32 to 60 and the one before it 4 to 32. A page that would begin before the first order
// begins at 1, which is why 29 orders make two pages with the same rows.
TEST_F(ArchiveWindowTest, PagesAndPagingButtons)
{
    struct Step {
        // add is what the step appends to the orders already there, so the totals are 28, 29, 57
        // and 60.
        int add, pages;
        std::tuple<int, int, int> last, previous;
    } steps[] = {
        {28, 1, {1, 28, 28}, {0, 0, 0}},
        {1, 2, {1, 29, 29}, {1, 29, 29}},
        {28, 3, {29, 57, 29}, {1, 29, 29}},
        {3, 3, {32, 60, 29}, {4, 32, 29}},
    };
    for (const Step &s : steps) {
        {
            // Append the next numbers.
            Connection c(work_);
            // Numbering goes on from the count in the table, so the counters run without gaps and
            // can be compared with the rows shown.
            const int have = c.scalar("SELECT COUNT(*) FROM ArchObj").toInt();
            for (int i = have + 1; i <= have + s.add; ++i)
                addOrder({{"Cis_obj", QString("%1/01012026").arg(i, 4, 10, QChar('0'))}, {"Typ", "1"}});
        }
        auto w = open();
        SCOPED_TRACE(s.pages);
        EXPECT_EQ(w->field("txtPages")->text(), QString::number(s.pages));
        // The window opens on the last page, where the newest numbers are.
        EXPECT_EQ(w->field("txtPage")->text(), QString::number(s.pages));
        EXPECT_EQ(shown(*w), s.last);
        // Up and Top lead towards the last page, Down and Bot towards the first. On opening there
        // is nothing further up, and Down works only when there is an earlier page.
        EXPECT_FALSE(enabled(*w, "cmdUp"));
        EXPECT_FALSE(enabled(*w, "cmdTop"));
        EXPECT_EQ(enabled(*w, "cmdDown"), s.pages > 1);
        // The panel shows the last order of the list.
        EXPECT_EQ(w->field("Text6")->text(), w->grid().textMatrix(w->grid().rows() - 1, 1));
        if (s.pages > 1) {
            QTest::mouseClick(w->button("cmdDown"), Qt::LeftButton);
            EXPECT_EQ(shown(*w), s.previous);
            EXPECT_EQ(w->field("txtPage")->text(), QString::number(s.pages - 1));
            EXPECT_TRUE(enabled(*w, "cmdUp"));
            QTest::mouseClick(w->button("cmdBot"), Qt::LeftButton);
            EXPECT_EQ(std::get<0>(shown(*w)), 1);
            EXPECT_FALSE(enabled(*w, "cmdDown"));
            EXPECT_FALSE(enabled(*w, "cmdBot"));
            QTest::mouseClick(w->button("cmdTop"), Qt::LeftButton);
            EXPECT_EQ(shown(*w), s.last);
        }
    }
}

// The "/D" orders have a delivery date and no price, the "/F" orders a price and a booked amount.
// Together they make 71 orders, enough to page both the whole list and a single state.
TEST_F(ArchiveWindowTest, StateChoicePagesTheOrdersOfTheState)
{
    for (int i = 1; i <= 40; ++i)
        addOrder({{"Cis_obj", QString("%1/D").arg(i, 4, 10, QChar('0'))}, {"Dat_vyriz", "01.02.2026"}, {"Castka", "0,00##"}});
    for (int i = 1; i <= 30; ++i)
        addOrder({{"Cis_obj", QString("%1/F").arg(1000 + i)}, {"Castka", "10,00#2,50#"}, {"GRANT", "12"}});
    addOrder({{"Cis_obj", "9999/F"}, {"Castka", "1 000,00#1,00#"}, {"GRANT", "12,13"}});
    auto w = open();
    // The last page: 28 "…/F" orders and the comma grant, which the totals leave out.
    EXPECT_EQ(w->grid().rows() - 1, 29);
    // 28 times 10,00; with the 1 000,00 of the order for two grants it would be 1 280,00. The
    // booked total is likewise 28 times 2,50.
    EXPECT_EQ(w->label("Label20")->text(), "280,00");
    EXPECT_EQ(w->label("Label21")->text(), "70,00");
    // Created orders (no delivery, no global number) in italics, column 0 never.
    EXPECT_TRUE(w->grid().cellFontItalic(1, 1));
    EXPECT_FALSE(w->grid().cellFontItalic(1, 0));
    EXPECT_EQ(w->grid().cellBackColor(1, 0), QColor(255, 255, 255)); // priced and booked, no global number

    chooseState(*w, 2); // "Dodáno": its 40 orders paged as the list pages
    // listCount is the whole state, while the grid holds one page of it.
    EXPECT_EQ(w->listCount(), 40);
    EXPECT_TRUE(w->field("txtPages")->isVisibleTo(w.get()));
    EXPECT_EQ(w->field("txtPages")->text(), "2");
    // The last 29 of 40 orders. The first page then runs from 1 to 29, so here the two overlap by
    // more than one order.
    EXPECT_EQ(shown(*w), std::make_tuple(12, 40, 29));
    EXPECT_TRUE(enabled(*w, "cmdDown"));
    EXPECT_FALSE(enabled(*w, "cmdUp"));
    EXPECT_EQ(w->grid().cellBackColor(29, 0), QColor(128, 255, 128));
    EXPECT_FALSE(w->grid().cellFontItalic(29, 1));
    EXPECT_EQ(w->field("Text6")->text(), "0040/D");
    EXPECT_EQ(w->label("Label21")->text(), "0,00");
    QTest::mouseClick(w->button("cmdBot"), Qt::LeftButton);
    EXPECT_EQ(shown(*w), std::make_tuple(1, 29, 29));
    EXPECT_EQ(w->field("txtPage")->text(), "1");
    EXPECT_EQ(w->grid().cellBackColor(1, 0), QColor(128, 255, 128));

    // Index 0 lists every state again: 71 orders at 28 a page make three pages.
    chooseState(*w, 0);
    EXPECT_TRUE(w->field("txtPages")->isVisibleTo(w.get()));
    EXPECT_EQ(w->field("txtPages")->text(), "3");
}

TEST_F(ArchiveWindowTest, SpaceMarksOrdersAcrossPageFills)
{
    addOrders(40);
    // It shares the counter 0040 with the order before it, so a mark kept by the counter alone
    // would catch both.
    addOrder({{"Cis_obj", "0040/01012027"}, {"Typ", "1"}}); // listed after "0040/01012026"
    auto w = open();
    const int rows = w->grid().rows() - 1;
    clickCell(*w, rows - 1, 1); // "0040/01012026"
    key(*w, Qt::Key_Space);
    EXPECT_EQ(w->selectedOrders().count(), 1);
    // The mark's colour takes the place of the state's colour in column 0.
    EXPECT_EQ(w->grid().cellBackColor(rows - 1, 0), QColor(0, 255, 255));
    // Copy is off as long as any order is marked.
    EXPECT_FALSE(enabled(*w, "cmdCopy"));
    // The next order is marked and unmarked on its own.
    clickCell(*w, rows, 1);
    key(*w, Qt::Key_Space);
    EXPECT_EQ(w->selectedOrders().count(), 2);
    // A second Space on the same row takes the mark off.
    key(*w, Qt::Key_Space);
    EXPECT_EQ(w->selectedOrders().count(), 1);

    // Paging away and back: the mark is painted again.
    QTest::mouseClick(w->button("cmdDown"), Qt::LeftButton);
    QTest::mouseClick(w->button("cmdTop"), Qt::LeftButton);
    EXPECT_EQ(w->grid().cellBackColor(rows - 1, 0), QColor(0, 255, 255));
    EXPECT_NE(w->grid().cellBackColor(rows, 0), QColor(0, 255, 255));
    EXPECT_NE(w->grid().cellBackColor(rows - 2, 0), QColor(0, 255, 255));
    clickCell(*w, rows - 1, 1);
    key(*w, Qt::Key_Space);
    EXPECT_EQ(w->selectedOrders().count(), 0);
    EXPECT_NE(w->grid().cellBackColor(rows - 1, 0), QColor(0, 255, 255));
    EXPECT_TRUE(enabled(*w, "cmdCopy"));
}

// A deletion inside the page takes the row out of the grid, and one in the first row reads the
// list again. Both follow a question that names the order.
TEST_F(ArchiveWindowTest, DeletingOrders)
{
    addOrders(35);
    auto w = open();
    Connection c(work_);
    // Counts in the table itself through a connection of the test's own, so it tells what was
    // really deleted, whatever the grid shows.
    auto count = [&] { return c.scalar("SELECT COUNT(*) FROM ArchObj").toInt(); };
    const int rows = w->grid().rows() - 1;

    // Row 5: asked by number, deleted, the grid keeps one row fewer.
    clickCell(*w, 5, 1);
    const QString fifth = w->grid().textMatrix(5, 1);
    // The question comes up while the key is being handled, so its answer has to be set before F8.
    ui_.answerButton(tv::ui::vb::OK);
    key(*w, Qt::Key_F8);
    EXPECT_EQ(ui_.last().prompt,
              "Chcete opravdu zrušit tuto objednávku? Pozor, budou zrušene vše objednávky ID " + fifth + ".");
    EXPECT_EQ(count(), 34);
    // The page is not filled up from the orders before it: 29 rows become 28.
    EXPECT_EQ(w->grid().rows() - 1, rows - 1);
    // The panel has moved on to the row that is now current.
    EXPECT_EQ(w->field("Text6")->text(), w->grid().textMatrix(w->grid().row(), 1));

    // Cancel: nothing deleted.
    ui_.answerButton(tv::ui::vb::Cancel);
    key(*w, Qt::Key_F8);
    EXPECT_EQ(count(), 34);

    // Row 1: the whole list is read again.
    clickCell(*w, 1, 1);
    ui_.answerButton(tv::ui::vb::OK);
    key(*w, Qt::Key_F8);
    EXPECT_EQ(count(), 33);
    // Filled again: 33 orders remain, enough for a page of 29, although the grid had 28 rows
    // before.
    EXPECT_EQ(w->grid().rows() - 1, 29);
    EXPECT_FALSE(tv::core::globals().RefreshArchObj);

    // Gone meanwhile: no question, the last page.
    clickCell(*w, 3, 1);
    // Column 0 holds the order's nom as text. Deleting by it behind the window's back leaves a row
    // on screen whose order no longer exists.
    c.execute("DELETE FROM ArchObj WHERE nom = ?", {tv::orders::nomFromText(w->grid().textMatrix(3, 0))});
    // Counted beforehand, because the boxes of the earlier deletions are still in the record.
    const auto boxes = ui_.callsOf(UiCallKind::MsgBox).size();
    key(*w, Qt::Key_F8);
    EXPECT_EQ(ui_.callsOf(UiCallKind::MsgBox).size(), boxes);
    EXPECT_EQ(w->grid().rows() - 1, 29);
}

// The right is checked twice. F8 is ignored without a word while the button is disabled, and the
// handler itself refuses with a message when it is called directly.
TEST_F(ArchiveWindowTest, DeletionRefusedForPharmacyAndManagers)
{
    addOrders(3);
    for (short type : {3, 5}) {
        // Set before open(), so that the window comes up with this user's rights.
        tv::core::globals().UserType = type;
        auto w = open();
        EXPECT_FALSE(enabled(*w, "cmdDelete"));
        key(*w, Qt::Key_F8);
        EXPECT_TRUE(ui_.callsOf(UiCallKind::MsgBox).isEmpty());
        // Called directly, since a disabled button does not react to a click.
        w->cmdDelete_Click();
        EXPECT_EQ(ui_.last().prompt, "Nemáte oprávnění k této funkci programu, obraťte se prosím na Administrátora.");
        Connection c(work_);
        EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM ArchObj").toInt(), 3);
        // The next round expects no message box at all before its own direct call.
        ui_.clear();
    }
}

// A click in column 7 asks first and sets coml to 1 only after OK.
TEST_F(ArchiveWindowTest, HandOverInColumnL)
{
    const qint64 nom = addOrder({{"Cis_obj", "0001/01012026"}});
    auto w = open();
    ui_.answerButton(tv::ui::vb::OK);
    clickCell(*w, 1, 7);
    EXPECT_EQ(ui_.last().prompt, "Opravdu chcete objednávku číslo: 0001/01012026\r\n předat do Lékárny?");
    EXPECT_EQ(column(nom, "coml").toInt(), 1);
    ui_.answerButton(tv::ui::vb::Cancel);
    clickCell(*w, 1, 7);
    EXPECT_EQ(column(nom, "coml").toInt(), 1);

    // The order manager's click does nothing.
    tv::core::globals().UserType = 5;
    auto manager = open();
    // Cleared after opening, so that the check covers the click alone. calls() takes in every kind
    // of call, not just message boxes.
    ui_.clear();
    clickCell(*manager, 1, 7);
    EXPECT_TRUE(ui_.calls().isEmpty());
    EXPECT_EQ(column(nom, "coml").toInt(), 1);
}

// The window opens on the last order, 0002. Its line price is worked out from LineRec1 and Poc1
// when it is shown, 3 times 1 250,00. After the quantity is changed to 4, the button shows 5
// 000,00 and saves quantity and total, while Firma keeps its value.
TEST_F(ArchiveWindowTest, RecalculationSavesForAdministrators)
{
    addOrder({{"Cis_obj", "0001/01012026"}, {"Typ", "1"}, {"LineRec1", "Líh#1,00"}, {"Poc1", "1"},
              {"Castka", "0,00#0,50#"}});
    const qint64 nom = addOrder({{"Cis_obj", "0002/01012026"}, {"Typ", "1"}, {"LineRec1", "Líh#1 250,00"},
                                 {"Poc1", "3"}, {"Castka", "0,00#0,00#"}, {"Firma", "Sigma"}});
    auto w = open();
    EXPECT_EQ(w->txtFields(33)->text(), "3 750,00");
    EXPECT_TRUE(w->txtFields(35)->isEnabled());
    w->txtFields(35)->setFocus();
    w->txtFields(35)->selectAll();
    QTest::keyClicks(w->txtFields(35), "4");
    QTest::mouseClick(w->button("cmdRecalk"), Qt::LeftButton);
    EXPECT_EQ(w->txtFields(33)->text(), "5 000,00");
    EXPECT_EQ(column(nom, "Poc10").toString(), "5 000,00");
    EXPECT_EQ(column(nom, "Poc1").toString(), "4");
    EXPECT_EQ(column(nom, "Firma").toString(), "Sigma");

    // 0,50 booked: the panel of that order is locked, also when it opens on it.
    {
        Connection c(work_);
        // Under the number 0009 the booked order comes last in the list, so a newly opened window
        // starts on it. The old number is put back because the first window's grid was read before
        // the change and still shows it.
        c.execute("UPDATE ArchObj SET Cis_obj = '0009/01012026' WHERE Cis_obj = '0001/01012026'");
        auto locked = open();
        EXPECT_EQ(locked->field("Text6")->text(), "0009/01012026");
        EXPECT_FALSE(locked->button("cmdRecalk")->isEnabled());
        EXPECT_FALSE(locked->txtFields(31)->isEnabled());
        c.execute("UPDATE ArchObj SET Cis_obj = '0001/01012026' WHERE Cis_obj = '0009/01012026'");
    }
    // The same lock, this time reached by selecting the row in a window that was open on an
    // unlocked order.
    clickCell(*w, 1, 1);
    EXPECT_EQ(w->field("Text6")->text(), "0001/01012026");
    EXPECT_FALSE(w->txtFields(0)->isEnabled());
    EXPECT_FALSE(w->button("cmdRecalk")->isEnabled());
}

// Each centre has a working database of its own, and the switch moves list, panel and
// CurrentDbName together. A centre whose database cannot be used leaves all three with the last
// good one.
TEST_F(ArchiveWindowTest, CentreSwitch)
{
    // A unique name keeps runs on the same server from meeting in one database.
    const QString second = tv::test::uniqueDatabaseName("tvt_work2");
    tv::test::createDatabase(second, {"workdb.sql"});
    {
        Connection c(tv::test::testConnectionString(second));
        c.execute("INSERT INTO ArchObj (Cis_obj, Dat_obj) VALUES ('0001/CHEM', NOW()), ('0002/CHEM', NOW())");
    }
    addOrder({{"Cis_obj", "0001/BIO"}});
    Connection sys(sys_);
    // The rows are put in out of order and cover the special cases: "lekarna" is not offered, the
    // blank after "Biologie" stays in the item but not in the label, and the last two centres
    // point to databases that cannot be opened.
    sys.execute("INSERT INTO sys_db_qel (code_stredisko, name_stredisko, mysql_db) VALUES "
                "('P002', 'Chemie', ?), ('lekarna', 'Lékárna', 'x'), ('P001', 'Biologie ', ?),"
                "('P003', 'Zlá', 'a-b'), ('P004', 'Chybí', 'tvt_missing_db')",
                {second, workDb_});
    auto w = open();
    QComboBox *cmb = w->combo("cmbStrediska");
    // P001 is the centre whose mysql_db is the database the window starts with.
    EXPECT_EQ(w->label("lblSelStredisko")->text(), "P001 Biologie");
    EXPECT_EQ(cmb->currentText(), "P001 Biologie");
    QStringList items;
    for (int i = 0; i < cmb->count(); ++i)
        items << cmb->itemText(i);
    EXPECT_EQ(items, (QStringList{"- Výbrat -", "P001 Biologie ", "P002 Chemie", "P003 Zlá", "P004 Chybí"}));

    // Puts the combo on another entry first, then reaches the wanted one by real key presses,
    // because setting the index in code is not a user's choice. Entries on the way are passed too:
    // pick(3) starts at 0 and goes over 1 and 2, so P002 is again the last usable centre before
    // the bad one.
    auto pick = [&](int index) {
        cmb->setFocus();
        cmb->setCurrentIndex(index == 0 ? 1 : 0);
        QTest::keyClick(cmb, index == 0 ? Qt::Key_Up : Qt::Key_Down);
        for (int guard = 0; cmb->currentIndex() != index && guard < cmb->count(); ++guard)
            QTest::keyClick(cmb, Qt::Key_Down);
    };
    pick(2);
    EXPECT_EQ(w->label("lblSelStredisko")->text(), "P002 Chemie");
    EXPECT_EQ(tv::core::globals().CurrentDbName, second);
    EXPECT_EQ(w->grid().rows() - 1, 2);
    EXPECT_EQ(w->field("Text6")->text(), "0002/CHEM");

    // Entry 0 is no centre, so the combo goes back to the name of the current one.
    pick(0); // "- Výbrat -": the current centre's list again
    EXPECT_EQ(tv::core::globals().CurrentDbName, second);
    EXPECT_EQ(cmb->currentText(), "P002 Chemie");

    pick(3); // a database name that cannot be used
    EXPECT_TRUE(ui_.last().prompt.contains("nemá platný název databáze"));
    EXPECT_EQ(tv::core::globals().CurrentDbName, second);
    EXPECT_EQ(w->grid().rows() - 1, 2);

    pick(4); // a database that does not exist: the driver's message, nothing changes
    EXPECT_TRUE(ui_.last().prompt.contains("tvt_missing_db")) << ui_.last().prompt.toStdString();
    EXPECT_EQ(tv::core::globals().CurrentDbName, second);
    EXPECT_EQ(w->label("lblSelStredisko")->text(), "P002 Chemie");
    EXPECT_EQ(w->grid().rows() - 1, 2);
    // Made by this test, so dropped by it.
    tv::test::dropDatabase(second);
}

// Activation reads the list again when RefreshArchObj is set, and clears the flag only once there
// are orders to show. Closing saves the panel or not by the window's view type, and a save that
// fails keeps the window open.
TEST_F(ArchiveWindowTest, ActivationReloadsWhenAskedAndClosingSavesByType)
{
    auto w = open();
    EXPECT_EQ(w->grid().rows() - 1, 0);
    EXPECT_FALSE(enabled(*w, "cmdDelete"));
    // An empty list: nothing to show, the flag stays for the next activation.
    tv::core::globals().RefreshArchObj = true;
    w->Form_Activate();
    EXPECT_TRUE(tv::core::globals().RefreshArchObj);
    const qint64 nom = addOrder({{"Cis_obj", "0001/01012026"}, {"Typ", "1"}, {"Firma", "Stará"}});
    w->Form_Activate();
    EXPECT_FALSE(tv::core::globals().RefreshArchObj);
    EXPECT_EQ(w->field("Text6")->text(), "0001/01012026");
    EXPECT_EQ(w->field("txtRec")->text(), QString::number(nom));
    EXPECT_TRUE(enabled(*w, "cmdDelete"));

    // An order manager's close writes nothing; an administrator's saves the panel.
    w->txtFields(31)->setText("Nová");
    // Changes the type of this window alone; the administrator's window below is opened with the
    // user type left as it was.
    w->setViewType(5);
    QTest::mouseClick(w->button("cmdClose"), Qt::LeftButton);
    EXPECT_EQ(column(nom, "Firma").toString(), "Stará");
    auto admin = open();
    admin->txtFields(31)->setText("Nová");
    // A grant the column cannot hold: the driver's message, nothing written, the window stays.
    admin->field("txtGrant")->setText(QString(300, '1'));
    QTest::mouseClick(admin->button("cmdClose"), Qt::LeftButton);
    EXPECT_TRUE(ui_.last().prompt.startsWith("Objednávku nelze uložit.")) << ui_.last().prompt.toStdString();
    EXPECT_TRUE(ui_.last().prompt.contains("GRANT")) << ui_.last().prompt.toStdString();
    EXPECT_EQ(column(nom, "Firma").toString(), "Stará");
    EXPECT_TRUE(admin->isVisible());
    EXPECT_EQ(admin->txtFields(31)->text(), "Nová");
    // With the grant mended the same button closes the window, and the name typed before the
    // failed save is written with it.
    admin->field("txtGrant")->setText("12");
    QTest::mouseClick(admin->button("cmdClose"), Qt::LeftButton);
    EXPECT_EQ(column(nom, "Firma").toString(), "Nová");
    EXPECT_FALSE(admin->isVisible());
}

// Escape has to take away both the archive window and the MDI frame around it, and to set UserType
// back to the type the user logged in with, here from 3 to 2.
TEST_F(ArchiveWindowTest, ClosingUnloadsTheMdiChild)
{
    addOrders(2);
    tv::core::globals().UserTypeLogin = 2;
    QMdiArea mdi;
    mdi.resize(1600, 1100);
    mdi.show();
    // No unique_ptr here: with WA_DeleteOnClose the window deletes itself. The QPointers turn null
    // when that happens, which is what the checks look at.
    QPointer<frmArchObj> w = new frmArchObj;
    w->setAttribute(Qt::WA_DeleteOnClose);
    ASSERT_TRUE(w->load());
    QPointer<QMdiSubWindow> sub = tv::ui::addMdiChild(&mdi, w);
    sub->show();
    tv::core::globals().UserType = 3; // as a pharmacy view would have left it
    key(*w, Qt::Key_Escape);
    // Closing only posts the deletions. processEvents alone does not deliver DeferredDelete events
    // posted outside a running event loop, so they are sent explicitly. The rounds are limited so
    // that a window that stays fails the test instead of hanging it.
    for (int i = 0; i < 10 && (sub || w); ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_FALSE(sub);
    EXPECT_FALSE(w);
    EXPECT_EQ(tv::core::globals().UserType, 2);
}

TEST_F(ArchiveWindowTest, YearChoiceAndBudgetCommand)
{
    const int y = QDate::currentDate().year();
    addOrder({{"Cis_obj", "0001/A"}, {"GRANT", "12"}});
    // The last second of the previous year, to show that the year's border falls exactly between
    // the two orders.
    addOrder({{"Cis_obj", "0002/A"}, {"Dat_obj", QString::number(y - 1) + "-12-31 23:59:59"}, {"GRANT", "12"}});
    // Puts grant 12 among the entries of the state combo, where it comes after "- Vše -" and the
    // four states, as index 5.
    Connection(granty_).execute("INSERT INTO GrantyPlan (_grant, archiv) VALUES ('12', '1')");
    auto w = open();
    EXPECT_EQ(w->grid().rows() - 1, 1);
    QComboBox *years = w->combo("Combo5");
    years->setFocus();
    // The years run downwards, so one step down from the current year is the previous one.
    QTest::keyClick(years, Qt::Key_Down);
    EXPECT_EQ(years->currentText(), QString::number(y - 1));
    EXPECT_EQ(w->field("Text6")->text(), "0002/A");

    // The budget register opens modally for every grant; the state combo
    // returns to "- Vše -" and the list keeps its choice.
    QList<tv::core::commands::WindowRequest> requests;
    // Stands in for the budget window: it only keeps the request, and true reports the window as
    // opened.
    tv::core::commands::ui::registerWindowOpener(
        "frmGrantPlan", [&](const tv::core::commands::WindowRequest &r, QWidget *, QMdiArea *) {
            requests << r;
            return true;
        });
    chooseState(*w, 5); // grant 12 of the previous year
    EXPECT_EQ(w->combo("Combo2")->currentText(), "12");
    QTest::mouseClick(w->button("cmdRozpocet"), Qt::LeftButton);
    // The opener holds references to locals of this test, so it is taken out before the first
    // ASSERT that could end the test early.
    tv::core::commands::ui::unregisterWindow("frmGrantPlan");
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].showing, tv::core::commands::Showing::Modal);
    // value(0) gives an empty entry when the list is empty, so a missing property fails the
    // comparison instead of reading beyond the list.
    EXPECT_EQ(requests[0].properties.value(0).name, "GrantActiv");
    EXPECT_EQ(requests[0].properties.value(0).value.toString(), "999999");
    EXPECT_EQ(w->combo("Combo2")->currentIndex(), 0);
    // The list and the combo differ on purpose here: the filter still has the grant while the
    // combo shows entry 0.
    EXPECT_EQ(w->listFilter().stateIndex, 5);
    EXPECT_EQ(w->grid().rows() - 1, 1);
    // The settings window is not there yet.
    EXPECT_FALSE(w->button("cmdSetup")->isEnabled());
}

// The documents are written to the folder named in the settings and handed to the UI service, so
// both the file and the recorded call can be checked.
TEST_F(ArchiveWindowTest, DocumentAndDrawingReportCommands)
{
    QTemporaryDir folder;
    // Points the program's document folder at a temporary one, which goes away with its files at
    // the end of the test.
    ASSERT_TRUE(tv::settings::settingsFile().write("NASTAVENI", "ZADANKY_SAVE", folder.path()));
    addOrder({{"Cis_obj", "0001/A"}, {"GRANT", "12"}, {"Typ", "1"}, {"LineRec1", "Aceton#150,50#l"}, {"Poc1", "2"}});
    Connection(granty_).execute("INSERT INTO GrantyPlan (_grant, Castka1, archiv) VALUES ('12', '1 000,00', '1')");
    auto w = open();
    ASSERT_TRUE(enabled(*w, "cmdView"));
    ASSERT_TRUE(enabled(*w, "cmdPDFForm"));
    QTest::mouseClick(w->button("cmdPDFForm"), Qt::LeftButton);
    ASSERT_EQ(ui_.last().kind, UiCallKind::OpenWithDefault);
    // The slash of the order number cannot stand in a file name and becomes a hyphen.
    EXPECT_EQ(ui_.last().prompt, folder.path() + "/0001-A.pdf");
    EXPECT_TRUE(QFile::exists(folder.path() + "/0001-A.pdf"));

    QTest::mouseClick(w->button("cmdView"), Qt::LeftButton);
    ASSERT_EQ(ui_.last().kind, UiCallKind::ShowHtml);
    EXPECT_EQ(ui_.last().prompt, folder.path() + "/0001-A.html");
    // Removed so that its presence after F3 proves a new write and not the file left by the
    // button.
    QFile::remove(folder.path() + "/0001-A.html");
    key(*w, Qt::Key_F3);
    EXPECT_EQ(ui_.callsOf(UiCallKind::ShowHtml).size(), 2);
    EXPECT_TRUE(QFile::exists(folder.path() + "/0001-A.html")) << "F3 writes the document again";

    // Without a grant chosen in the state combo the report only shows a message; index 5 below is
    // grant 12.
    QTest::mouseClick(w->button("cmdCerpani"), Qt::LeftButton);
    EXPECT_EQ(ui_.last().prompt, "Není vybrány žádny GRANT. Za pomocí rolovacího seznamu Stav vyberte grant...");
    chooseState(*w, 5);
    QTest::mouseClick(w->button("cmdCerpani"), Qt::LeftButton);
    ASSERT_EQ(ui_.last().kind, UiCallKind::ShowHtml);
    EXPECT_EQ(ui_.last().prompt, folder.path() + "/Čerpání-12.html");
    EXPECT_FALSE(w->mRsDrawNot) << "the list is free again";
    EXPECT_EQ(w->grid().rows() - 1, 1) << "the list keeps its rows";
}

// 40 orders make two pages and the window opens on the second, so Down has to read from a database
// that is gone. Rows, page number and panel are noted before and must be the same after the failed
// read.
TEST_F(ArchiveWindowTest, UnreachableDatabaseLeavesListAndPanel)
{
    addOrders(40);
    auto w = open();
    const auto before = shown(*w);
    const QString panel = w->field("Text6")->text();
    const QString page = w->field("txtPage")->text();
    // The working database goes away under the open window.
    Connection(sys_).execute("DROP DATABASE " + tv::db::quoteIdent(workDb_));
    QTest::mouseClick(w->button("cmdDown"), Qt::LeftButton);
    EXPECT_TRUE(ui_.last().prompt.startsWith("Seznam objednávek nelze načíst.")) << ui_.last().prompt.toStdString();
    // Compared without regard to case, as a MySQL server may be set to keep database names in
    // lower case.
    EXPECT_TRUE(ui_.last().prompt.contains(workDb_, Qt::CaseInsensitive)) << ui_.last().prompt.toStdString();
    EXPECT_EQ(shown(*w), before);
    EXPECT_EQ(w->field("txtPage")->text(), page);
    EXPECT_EQ(w->field("Text6")->text(), panel);
    // The page moves only with a successful read, so after a failure it still agrees with the rows
    // on screen.
    EXPECT_EQ(w->CurrentPage, 2);
    tv::test::createDatabase(workDb_, {"workdb.sql"}); // for the fixture's tear-down
}

// A list that was empty when the window opened: once orders of another PC
// come in by Refresh, deleting and copying work without reopening the
// window; emptied again, they stop.
TEST_F(ArchiveWindowTest, RefreshTurnsTheListCommandsOnAndOff)
{
    auto w = open();
    EXPECT_FALSE(enabled(*w, "cmdDelete"));
    EXPECT_FALSE(enabled(*w, "cmdCopy"));
    addOrders(3);
    QTest::mouseClick(w->button("cmdRefresh"), Qt::LeftButton);
    EXPECT_EQ(w->grid().rows() - 1, 3);
    EXPECT_TRUE(enabled(*w, "cmdDelete"));
    EXPECT_TRUE(enabled(*w, "cmdCopy"));
    // Emptied through another connection, so the window learns of it at Refresh.
    Connection(work_).execute("DELETE FROM ArchObj");
    QTest::mouseClick(w->button("cmdRefresh"), Qt::LeftButton);
    EXPECT_FALSE(enabled(*w, "cmdDelete"));
    EXPECT_FALSE(enabled(*w, "cmdCopy"));
}

// Marks of orders another PC deleted go at Refresh; marks of orders that are
// still there stay, painted, and keep Copy disabled.
TEST_F(ArchiveWindowTest, RefreshDropsTheMarksOfDeletedOrders)
{
    addOrders(3);
    auto w = open();
    const QColor cyan(0, 255, 255);
    for (int row : {1, 2}) {
        clickCell(*w, row, 1);
        key(*w, Qt::Key_Space);
    }
    ASSERT_EQ(w->selectedOrders().count(), 2);
    // Noted before the deletion, because the order moves up from row 2 to row 1 when the list is
    // read again.
    const QString kept = w->grid().textMatrix(2, 1);
    Connection(work_).execute("DELETE FROM ArchObj WHERE Cis_obj = ?", {w->grid().textMatrix(1, 1)});

    QTest::mouseClick(w->button("cmdRefresh"), Qt::LeftButton);
    EXPECT_EQ(w->selectedOrders().count(), 1);
    EXPECT_TRUE(w->selectedOrders().contains(kept));
    EXPECT_EQ(w->grid().textMatrix(1, 1), kept);
    // The colour moves with the order to its new row, so it is painted by number and not by
    // position.
    EXPECT_EQ(w->grid().cellBackColor(1, 0), cyan);
    EXPECT_FALSE(enabled(*w, "cmdCopy"));

    Connection(work_).execute("DELETE FROM ArchObj");
    QTest::mouseClick(w->button("cmdRefresh"), Qt::LeftButton);
    EXPECT_EQ(w->selectedOrders().count(), 0);
    addOrders(2);
    QTest::mouseClick(w->button("cmdRefresh"), Qt::LeftButton);
    EXPECT_TRUE(enabled(*w, "cmdDelete"));
    // Copy is off while any mark exists, so its being enabled shows that no mark of the deleted
    // orders is left behind.
    EXPECT_TRUE(enabled(*w, "cmdCopy"));
}

// The centre switch shows a name of a usual length whole ("P000 Demo
// středisko – výzkumná laboratoř"); a name of any length widens it no more
// than half the screen, and shows its beginning.
TEST_F(ArchiveWindowTest, CentreSwitchShowsUsualNamesWhole)
{
    Connection sys(sys_);
    // Both centres use the working database, as only their names matter here. The second name is
    // 200 wide letters, more than the box may grow to.
    sys.execute("INSERT INTO sys_db_qel (code_stredisko, name_stredisko, mysql_db) VALUES "
                "('P000', 'Demo středisko – výzkumná laboratoř', ?), ('P009', ?, ?)",
                {workDb_, QString(200, u'W'), workDb_});
    auto w = open();
    QComboBox *cmb = w->combo("cmbStrediska");
    const QString usual = QStringLiteral("P000 Demo středisko – výzkumná laboratoř");
    // Without this, a name missing from the list would leave the width check below saying nothing
    // about it.
    ASSERT_GE(cmb->findText(usual), 0);
    // The edit's room: the box less its frame and arrow.
    QStyleOptionComboBox opt;
    // initFrom takes over only the widget's general state and size, so the editable flag is set by
    // hand before the style is asked for the edit field.
    opt.initFrom(cmb);
    opt.editable = true;
    const QRect edit = cmb->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, cmb);
    EXPECT_GE(edit.width(), cmb->fontMetrics().horizontalAdvance(usual)) << edit.width();
    const QScreen *screen = cmb->screen();
    // The one pixel allows for the half being rounded down: 1365 / 2 is 682 in whole numbers.
    EXPECT_LE(cmb->minimumWidth(), screen->availableGeometry().width() / 2 + 1);
}
