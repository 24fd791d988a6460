// "Tvorbá skupin účtů" offscreen against the real server: the amount typed
// and left, the keys of the account column, accounts picked into a group,
// the postings viewer's balance written back, and the two modes by right.
#include "budgets/ui/frmStavyUctu.h"

#include "BudgetWindowsFixture.h"
#include "import/ui/frmImportPohyb.h"
#include "platform/db/DbError.h"
#include "platform/db/OwnStatement.h"
#include "tests/platform/db/OtherPc.h"

#include <QPushButton>

#include <deque>

using tv::budgets::ui::frmStavyUctu;
using tv::ui::UiCallKind;
using tv::test::userClick;

namespace {

class StavyUctu : public tv::test::BudgetWindowsTest {
protected:
    void SetUp() override
    {
        BudgetWindowsTest::SetUp();
        exec("INSERT INTO SkupUctu (Ucet, Nazev, Castka, Zustatek) VALUES"
             " ('518', 'Služby', '100,00', '100,00'), ('501,502', 'Materiál', '', '5')");
        exec("INSERT INTO ImportUctyCastky (Datum, Doklad, Castka, Ucet, `Grant`, `MD/DAL`) VALUES"
             " ('2024-01-05', '1', '30,00', '501001', '', 'MD'), ('2024-01-06', '2', '99,00', '501', '12', 'MD'),"
             " ('2024-01-07', '3', '5,50', '502', '', 'DAL')");
        frmStavyUctu::accountPicker = nullptr;
    }
    void TearDown() override
    {
        frmStavyUctu::accountPicker = nullptr;
        BudgetWindowsTest::TearDown();
    }

    std::unique_ptr<frmStavyUctu> open(bool viewUcty)
    {
        auto w = std::make_unique<frmStavyUctu>();
        w->ViewUcty = viewUcty;
        w->connectionString = cs_;
        EXPECT_TRUE(w->load());
        showActive(w.get());
        return w;
    }
};

} // namespace

TEST_F(StavyUctu, AmountTypedThenEnterOrLeft)
{
    auto w = open(false);
    EXPECT_FALSE(w->selectMode());
    EXPECT_EQ(w->groups().text("Ucet"), "501,502"); // sorted by Ucet
    EXPECT_EQ(w->TextBox()->text(), "501,502");
    EXPECT_EQ(w->Text1()->text(), "1");
    w->grid().setCol(2);
    typeIntoCell(w->grid(), "1234,5");
    EXPECT_EQ(w->groups().text("Castka"), "1 234,50");
    EXPECT_EQ(w->grid().col(), 3);
    EXPECT_EQ(w->groups().text("Zustatek"), "5,00");

    // Leaving the grid with "0" stores "0,00" at once; "12a" is refused and the stored "0,00" stays.
    w->grid().setRecordRow(1);
    EXPECT_EQ(value("SELECT Castka FROM SkupUctu WHERE Ucet = '501,502'"), "1 234,50"); // written on the row move
    w->grid().setCol(2);
    typeIntoCell(w->grid(), "0", Qt::Key_unknown);
    userClick(w->TextBox());
    EXPECT_EQ(value("SELECT Castka FROM SkupUctu WHERE Ucet = '518'"), "0,00");
    w->grid().view()->setFocus();
    typeIntoCell(w->grid(), "12a", Qt::Key_unknown);
    userClick(w->TextBox());
    EXPECT_EQ(w->groups().text("Castka"), "0,00");
    ASSERT_EQ(ui_.calls().size(), 1);
    EXPECT_TRUE(ui_.last().prompt.contains(QString::fromUtf8("nelze přečíst"))) << ui_.last().prompt.toStdString();
}

// The balance is a typed amount as the opening amount is: it follows the
// one rule and is stored as the program writes amounts ("500" beside "0,00"
// used to be stored as typed). An amount typed and left by any road brings
// what Enter does with it: both figures in that form, "0" as "0,00".
TEST_F(StavyUctu, TypedAmountsAndBalancesAreStoredInTheAmountFormOnEveryRoad)
{
    struct Case {
        const char *what;
        int column; // 2 the amount, 3 the balance
        const char *typed;
        Qt::Key leave; // Qt::Key_unknown: a click on the accounts box
        const char *castka, *zustatek; // stored (Down, Esc or Enter in the grid make a blank amount "0,00")
    };
    const Case cases[] = {
        {"balance, Tab", 3, "500", Qt::Key_Tab, "", "500,00"},
        {"balance, Down", 3, "1234,5", Qt::Key_Down, "0,00", "1 234,50"},
        {"balance, Esc", 3, "-12", Qt::Key_Escape, "0,00", "-12,00"},
        {"balance, a click beside", 3, "7 300", Qt::Key_unknown, "", "7 300,00"},
        {"balance, Enter", 3, "0", Qt::Key_Return, "0,00", "0,00"},
        {"amount, Tab", 2, "250", Qt::Key_Tab, "250,00", "5,00"},
        {"amount, Down", 2, "0", Qt::Key_Down, "0,00", "5,00"},
        {"amount, Esc", 2, "1 000", Qt::Key_Escape, "1 000,00", "5,00"},
        {"amount, a click beside", 2, "99", Qt::Key_unknown, "99,00", "5,00"},
        {"amount, Enter", 2, "12,5", Qt::Key_Return, "12,50", "5,00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        exec("UPDATE SkupUctu SET Castka = '', Zustatek = '5' WHERE Ucet = '501,502'");
        ui_.clear();
        auto w = open(false);
        ASSERT_EQ(w->groups().text("Ucet"), "501,502");
        QTableView *view = w->grid().view();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(0, c.column)).center());
        tv::test::typeIntoCell(view, QString::fromUtf8(c.typed));
        if (c.leave == Qt::Key_unknown)
            userClick(w->TextBox());
        else
            tv::test::pressKey(view, c.leave);
        // What a road left in the row is written once the row is left.
        if (w->isVisible())
            w->close();
        EXPECT_EQ(value("SELECT CONCAT(Castka, '/', Zustatek) FROM SkupUctu WHERE Ucet = '501,502'"),
                  QString::fromUtf8(c.castka) + u'/' + QString::fromUtf8(c.zustatek));
        EXPECT_TRUE(ui_.calls().isEmpty()) << ui_.last().prompt.toStdString();
    }
    // A balance that is no amount is said, and the stored one stays.
    exec("UPDATE SkupUctu SET Castka = '', Zustatek = '5' WHERE Ucet = '501,502'");
    ui_.clear();
    auto w = open(false);
    QTableView *view = w->grid().view();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, 3)).center());
    tv::test::typeIntoCell(view, QStringLiteral("12a"));
    tv::test::pressKey(view, Qt::Key_Tab);
    w->close();
    ASSERT_EQ(ui_.calls().size(), 1);
    EXPECT_TRUE(ui_.last().prompt.contains(QString::fromUtf8("nelze přečíst"))) << ui_.last().prompt.toStdString();
    EXPECT_EQ(value("SELECT Zustatek FROM SkupUctu WHERE Ucet = '501,502'"), "5");
}

TEST_F(StavyUctu, AccountColumnKeysAndPicks)
{
    std::deque<QString> answers{"501", "518", ""};
    frmStavyUctu::accountPicker = [&](QWidget *) {
        const QString a = answers.front();
        answers.pop_front();
        return a;
    };
    auto w = open(false);
    ASSERT_TRUE(w->button("cmdInsert")->isEnabled());
    QTest::mouseClick(w->button("cmdAdd"), Qt::LeftButton);
    EXPECT_EQ(w->groups().text("Castka"), "0,00");
    QTest::mouseClick(w->button("cmdInsert"), Qt::LeftButton);
    EXPECT_EQ(w->groups().text("Ucet"), "501");
    EXPECT_EQ(w->grid().col(), 0);
    QTest::mouseClick(w->button("cmdInsert"), Qt::LeftButton);
    QTest::mouseClick(w->button("cmdInsert"), Qt::LeftButton); // closed without a pick
    EXPECT_EQ(w->groups().text("Ucet"), "501, 518");
    EXPECT_EQ(w->TextBox()->text(), "501, 518");

    // In the account column the main-row digit and F8 are swallowed, the
    // keypad digit reaches the grid.
    QTableView *view = w->grid().view();
    view->setFocus();
    QTest::keyClick(view, Qt::Key_5);
    QTest::keyClick(view, Qt::Key_F8);
    EXPECT_EQ(view->indexWidget(view->currentIndex()), nullptr);
    EXPECT_TRUE(ui_.callsOf(UiCallKind::MsgBox).isEmpty());
    QTest::keyClick(view, Qt::Key_5, Qt::KeypadModifier);
    EXPECT_NE(view->indexWidget(view->currentIndex()), nullptr);

    w->close();
    // The keypad digit began an edit of the list, written on the way out.
    EXPECT_EQ(value("SELECT CONCAT(Ucet, '/', Castka, '/', Zustatek) FROM SkupUctu WHERE Nazev = ''"), "5/0,00/0,00");
}

// A new group typed and left (Up) whose reading back after its insert the
// server ends each time it is asked: the key's read, inside the window's
// write check, rolls the insert back and says nothing changed, and the
// next move stores it; the row read again after the commit says the group
// is stored. Either way it is stored once, listed once, and listed once
// when the window opens again.
TEST_F(StavyUctu, ANewGroupWhoseReadingBackIsEndedIsStoredOnceAndSaidTruly)
{
    const auto listed = [](frmStavyUctu &w) {
        const QAbstractItemModel *model = w.grid().view()->model();
        int n = 0;
        for (int r = 0; r < model->rowCount(); ++r)
            n += model->index(r, 1).data().toString() == QString::fromUtf8("Nová") ? 1 : 0;
        return n;
    };
    const QString database = value("SELECT DATABASE()");
    const struct {
        const char *what;
        tv::db::OwnStatement held;
        QString message;
        int storedFirst; // groups stored by the first move
    } cases[] = {
        {"its key", tv::db::OwnStatement::InsertedKey, tv::db::statementInterruptedMessage(), 0},
        {"the row read again", tv::db::OwnStatement::RowReread, tv::db::storedUnreadMessage(), 1},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        exec("DELETE FROM SkupUctu WHERE Nazev = 'Nová'");
        ui_.clear();
        auto w = open(false);
        QTest::mouseClick(w->button("cmdAdd"), Qt::LeftButton);
        w->grid().setCol(1);
        typeIntoCell(w->grid(), QString::fromUtf8("Nová"), Qt::Key_unknown);
        {
            tv::test::HeldAndEnded held(database, k.held, 2);
            tv::test::pressKey(w->grid().view(), Qt::Key_Up);
            EXPECT_TRUE(held.ended()) << "the held read was not seen running twice";
        }
        const auto boxes = ui_.callsOf(UiCallKind::MsgBoxPos);
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes.last().prompt, k.message);
        EXPECT_EQ(value("SELECT COUNT(*) FROM SkupUctu WHERE Nazev = 'Nová'").toInt(), k.storedFirst);
        EXPECT_EQ(listed(*w), 1);
        // The next move stores what is not stored, and nothing twice.
        tv::test::pressKey(w->grid().view(), Qt::Key_Up);
        w->close();
        EXPECT_EQ(value("SELECT COUNT(*) FROM SkupUctu WHERE Nazev = 'Nová'").toInt(), 1);
        EXPECT_EQ(value("SELECT COUNT(*) FROM SkupUctu").toInt(), 3);
        auto again = open(false);
        EXPECT_EQ(listed(*again), 1);
    }
}

TEST_F(StavyUctu, DeleteAsksInEditModeOnly)
{
    auto w = open(false);
    w->grid().setCol(1);
    ui_.answerButton(tv::ui::vb::Cancel);
    QTest::keyClick(w->grid().view(), Qt::Key_F8);
    ASSERT_EQ(ui_.callsOf(UiCallKind::MsgBox).size(), 1);
    EXPECT_EQ(ui_.last().prompt, "Chcete opravdu zrušit skupinu ?");
    EXPECT_EQ(ui_.last().title, "Zrušit záznam ?");
    EXPECT_EQ(value("SELECT COUNT(*) FROM SkupUctu"), "2");
    QTest::keyClick(w->grid().view(), Qt::Key_F8); // default answer OK
    EXPECT_EQ(value("SELECT COUNT(*) FROM SkupUctu"), "1");
    EXPECT_EQ(w->groups().text("Ucet"), "518");

    // A user without the group editing right gets select mode: F8 asks nothing.
    tv::core::globals().UserType = 1;
    ui_.clear();
    auto r = open(false);
    EXPECT_TRUE(r->selectMode());
    for (const char *name : {"cmdAdd", "cmdDelete", "cmdInsert"})
        EXPECT_FALSE(r->button(name)->isEnabled()) << name;
    EXPECT_TRUE(r->button("cmdSelect")->isEnabled());
    EXPECT_TRUE(r->TextBox()->isReadOnly());
    QTest::keyClick(r->grid().view(), Qt::Key_F8);
    EXPECT_TRUE(ui_.calls().isEmpty());
    EXPECT_EQ(value("SELECT COUNT(*) FROM SkupUctu"), "1");
}

TEST_F(StavyUctu, EditsOfAUserDemotedOrDeletedMeanwhileAreRefused)
{
    const auto stored = [this] {
        return value("SELECT GROUP_CONCAT(CONCAT_WS('|', Ucet, Nazev, Castka, Zustatek) ORDER BY Ucet) FROM SkupUctu");
    };
    for (const tv::test::RightsCase &c : tv::test::rightsCases(2, 3)) {
        const qint64 key = logIn(2);
        auto w = open(false);
        tv::test::changeTestUser(key, c.storedType);
        tv::core::globals().UserType = short(c.shownType);
        expectRefused(c, "delete", stored, [&] {
            w->grid().setCol(1);
            QTest::keyClick(w->grid().view(), Qt::Key_F8);
        });
        expectRefused(c, "typed amount", stored, [&] {
            w->grid().setRecordRow(0);
            w->grid().setCol(2);
            typeIntoCell(w->grid(), "1234,5");
            w->grid().setRecordRow(1);
            w->close();
            w->close();
        });
        expectRefused(c, "new group", stored, [&] {
            auto n = open(false);
            QTest::mouseClick(n->button("cmdAdd"), Qt::LeftButton);
            n->close();
            n->close();
        });
    }
}

TEST_F(StavyUctu, SelectModeWritesTheViewersBalanceBack)
{
    auto w = open(true);
    ASSERT_TRUE(w->selectMode());
    QString amount, accounts, grant = "-";
    w->showViewer = [&](tv::import::frmImportPohyb &v) {
        amount = v.CastkaSelect;
        accounts = v.SkupUctu;
        grant = v.GrantActiv;
    };
    w->grid().setCol(1);
    QTest::keyClick(w->grid().view(), Qt::Key_Return);
    EXPECT_EQ(amount, "0,00"); // a blank Castka goes as 0,00
    EXPECT_EQ(accounts, "501,502");
    EXPECT_EQ(grant, "");
    // Postings without a grant: 30,00 on 501001 less 5,50 credited on 502.
    EXPECT_EQ(w->groups().text("Zustatek"), "-24,50");
    w->close();
    EXPECT_EQ(value("SELECT Zustatek FROM SkupUctu WHERE Ucet = '501,502'"), "-24,50");
}

TEST_F(StavyUctu, DrawingOnAnEmptyTableDoesNothing)
{
    exec("DELETE FROM SkupUctu");
    auto w = open(true);
    bool shown = false;
    w->showViewer = [&](tv::import::frmImportPohyb &) { shown = true; };
    QTest::mouseClick(w->button("cmdSelect"), Qt::LeftButton);
    EXPECT_FALSE(shown);
    EXPECT_EQ(w->Text1()->text(), "0");
}

// A group's name or amount half typed when the window goes away (another
// window in front, or minimized and restored): the caret is back in the cell
// with it, the keys typed then go on with it, and leaving the row stores the
// whole. The edit used to end as the window went and the next key began the
// cell anew ("Spotřební", away, " materiál" stored " materiál").
TEST_F(StavyUctu, ANameOrAmountHalfTypedGoesOnWhenTheWindowComesBack)
{
    const struct {
        int column;
        const char *first, *then, *field, *stored;
    } cells[] = {
        {1, "Spotřební", " materiál", "Nazev", "Spotřební materiál"},
        {2, "12", "500", "Castka", "12 500,00"},
    };
    for (const auto &way : awayAndBack) {
        for (const auto &cell : cells) {
            SCOPED_TRACE(std::string(way.name) + ", " + cell.field);
            exec("UPDATE SkupUctu SET Nazev = 'Materiál', Castka = '' WHERE Ucet = '501,502'");
            ui_.clear();
            auto w = open(false);
            ASSERT_EQ(w->groups().text("Ucet"), "501,502");
            w->grid().setCol(cell.column);
            typeIntoCell(w->grid(), QString::fromUtf8(cell.first), Qt::Key_unknown);
            way.take(*w);
            EXPECT_TRUE(w->grid().editing()) << "the edit ended while the window was away";
            tv::test::typeIntoFocus(w->grid().view(), QString::fromUtf8(cell.then));
            tv::test::pressKey(w->grid().view(), Qt::Key_Down);
            EXPECT_EQ(value(QStringLiteral("SELECT `%1` FROM SkupUctu WHERE Ucet = '501,502'")
                                .arg(QLatin1String(cell.field))
                                .toUtf8()
                                .constData()),
                      QString::fromUtf8(cell.stored));
            EXPECT_TRUE(ui_.calls().isEmpty()) << ui_.last().prompt.toStdString();
        }
    }
}
