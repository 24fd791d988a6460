// "Středisko" offscreen against the real server: plans typed with Enter and
// the totals, deletion, rights of user types 1, 2 and 5, finding a grant,
// the comparison, the message of an empty grant list and the deletion of a
// grant's rows.
#include "budgets/ui/frmStredisko.h"

#include "BudgetFormula.h"
#include "BudgetWindowsFixture.h"

#include "tests/support/Windows1250Text.h"

#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>

using tv::budgets::ui::frmStredisko;
using tv::ui::UiCallKind;
using tv::test::userClick;

namespace {

class Stredisko : public tv::test::BudgetWindowsTest {
protected:
    void SetUp() override
    {
        BudgetWindowsTest::SetUp();
        exec("INSERT INTO GrantyPlan (_grant, Castka1) VALUES ('10', '1 000,00'), ('12', '5,00'), ('120', '1,00')");
        exec("INSERT INTO SkupUctuGrant (`Grant`, Ucet, Nazev, Castka_plan, Castka_cerpani, Zustatek, Procent) VALUES"
             " ('10', '501', 'Materiál', '1 000,00', '250,00', '750,00', '0,00'),"
             " ('12', '518', 'Služby', '', '0,50', '0,00', '0,00'),"
             " ('120', '501', 'Materiál', '1,00', '0,00', '1,00', '0,00'),"
             " ('9', '501', 'Materiál', '10,00', '2,00', '8,00', '0,00')");
    }

    std::unique_ptr<frmStredisko> open(int userType)
    {
        tv::core::globals().UserType = short(userType);
        auto w = std::make_unique<frmStredisko>();
        w->connectionString = cs_;
        EXPECT_TRUE(w->load());
        showActive(w.get());
        return w;
    }
};

} // namespace

TEST_F(Stredisko, PlanTypedWithEnterAndTheTotals)
{
    auto w = open(2);
    EXPECT_EQ(w->txtCelkem(1)->text(), "1 011,00");
    EXPECT_EQ(w->txtCelkem(2)->text(), "252,50");
    EXPECT_EQ(w->txtCelkem(3)->text(), "759,00");
    EXPECT_EQ(w->rows().text("Grant"), "10");
    w->grid().setCol(3);
    EXPECT_EQ(w->PlanBeforeEdit, "1 000,00");
    typeIntoCell(w->grid(), "1500");
    EXPECT_EQ(w->rows().text("Castka_plan"), "1 500,00");
    EXPECT_EQ(value("SELECT CONCAT(Castka_plan, '/', Zustatek, '/', Procent) FROM SkupUctuGrant WHERE `Grant` = '10'"),
              "1 500,00/1 250,00/83,30");
    EXPECT_EQ(w->txtCelkem(1)->text(), "1 511,00");
    EXPECT_EQ(w->txtCelkem(3)->text(), "1 258,50");
    // Enter again on the same cell adds only the further change.
    typeIntoCell(w->grid(), "1000");
    EXPECT_EQ(w->txtCelkem(1)->text(), "1 011,00");
    QTest::keyClick(w->grid().view(), Qt::Key_Return);
    EXPECT_EQ(w->txtCelkem(1)->text(), "1 011,00");
    EXPECT_EQ(value("SELECT Procent FROM SkupUctuGrant WHERE `Grant` = '10'"), "75,00");

    // A blank plan becomes 0,00 and the balance the negative drawn amount.
    w->grid().setRecordRow(1);
    QTest::keyClick(w->grid().view(), Qt::Key_Return);
    EXPECT_EQ(value("SELECT CONCAT(Castka_plan, '/', Zustatek, '/', Procent) FROM SkupUctuGrant WHERE `Grant` = '12'"),
              "0,00/-0,50/0,00");
    EXPECT_TRUE(ui_.calls().isEmpty());
}

TEST_F(Stredisko, DeletionRecomputesTheTotals)
{
    auto w = open(5);
    w->grid().setRecordRow(3); // grant 9
    QTest::keyClick(w->grid().view(), Qt::Key_F8);
    ASSERT_EQ(ui_.callsOf(UiCallKind::MsgBox).size(), 1);
    EXPECT_EQ(ui_.last().prompt, "Chcete opravdu zrušit položku ?");
    EXPECT_EQ(ui_.last().title, "Delete row");
    EXPECT_EQ(value("SELECT COUNT(*) FROM SkupUctuGrant WHERE `Grant` = '9'"), "0");
    EXPECT_EQ(w->txtCelkem(1)->text(), "1 001,00");
    EXPECT_EQ(w->txtCelkem(2)->text(), "250,50");
    EXPECT_EQ(w->txtCelkem(3)->text(), "751,00");
}

TEST_F(Stredisko, OtherUsersWriteNothing)
{
    auto w = open(1);
    EXPECT_FALSE(w->button("cmdDelete")->isEnabled());
    EXPECT_FALSE(w->button("cmdCompare")->isEnabled());
    w->grid().setCol(3);
    w->grid().view()->edit(w->grid().view()->currentIndex());
    EXPECT_EQ(w->grid().view()->indexWidget(w->grid().view()->currentIndex()), nullptr); // locked
    QTest::keyClick(w->grid().view(), Qt::Key_F8);
    w->grid().setRecordRow(1);
    QTest::keyClick(w->grid().view(), Qt::Key_Return);
    w->close();
    EXPECT_TRUE(ui_.calls().isEmpty());
    EXPECT_EQ(value("SELECT COUNT(*) FROM SkupUctuGrant"), "4");
    EXPECT_EQ(value("SELECT CONCAT(Castka_plan, '/', Procent) FROM SkupUctuGrant WHERE `Grant` = '12'"), "/0,00");
}

TEST_F(Stredisko, FindIsAPrefixSearch)
{
    auto w = open(1);
    struct Case {
        const char *answer;
        const char *grant;
        bool message;
    };
    const Case cases[] = {{"12", "12", false}, {"9", "9", false}, {"1'", "10", true}, {"*", "10", false},
                          {"77", "10", true}};
    for (const Case &c : cases) {
        ui_.clear();
        w->grid().setRecordRow(2);
        ui_.answerText(c.answer);
        QTest::keyClick(w->grid().view(), Qt::Key_F7);
        EXPECT_EQ(w->rows().text("Grant"), c.grant) << c.answer;
        EXPECT_EQ(w->grid().recordRow(), w->rows().currentPosition()) << c.answer;
        const auto boxes = ui_.callsOf(UiCallKind::MsgBoxPos);
        EXPECT_EQ(boxes.size(), c.message ? 1 : 0) << c.answer;
        if (c.message && !boxes.isEmpty()) {
            EXPECT_EQ(boxes[0].prompt, "Záznam nebyl nalezen...");
        }
    }
    EXPECT_EQ(ui_.callsOf(UiCallKind::InputBox).value(0).prompt, "Zadejte číslo GRANTu:");
}

TEST_F(Stredisko, ComparisonOfTheCurrentRows)
{
    tv::core::globals().UserFiltrGrant = "10,12";
    auto w = open(2);
    EXPECT_EQ(w->rows().recordCount(), 2);
    w->grid().setCol(3);
    typeIntoCell(w->grid(), "5");
    QTest::mouseClick(w->button("cmdCompare"), Qt::LeftButton);
    const auto boxes = ui_.callsOf(UiCallKind::MsgBox);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].buttons, 64);
    EXPECT_TRUE(boxes[0].prompt.endsWith(QString::fromUtf8("Grant 10\tRozpočet  plan: 1 000,00\tfakt: 5,00\r"
                                                           "Grant 12\tRozpočet  plan: 5,00\tfakt: 0,00\r")))
        << boxes[0].prompt.toStdString();
}

TEST_F(Stredisko, EmptyGrantListAndTheRegistersDeletion)
{
    exec("DELETE FROM GrantyPlan");
    {
        // Used unseen by the grant register: no message, the grant's rows go.
        frmStredisko hidden;
        hidden.connectionString = cs_;
        ASSERT_TRUE(hidden.load());
        hidden.DelGrant = "12";
        hidden.DeleteGrantActiv();
        EXPECT_TRUE(ui_.calls().isEmpty());
        EXPECT_EQ(value("SELECT GROUP_CONCAT(`Grant` ORDER BY `Grant`) FROM SkupUctuGrant"), "10,120,9");
        EXPECT_EQ(hidden.rows().recordCount(), 3);
    }
    auto w = open(2);
    const auto boxes = ui_.callsOf(UiCallKind::MsgBoxPos);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].prompt, "Není vytvořen seznam GRANTu s rozpočtovýma částkama!");
    EXPECT_EQ(boxes[0].buttons, 64);
}

TEST_F(Stredisko, RefusedWriteKeepsTheRowAndTheWindow)
{
    auto w = open(2);
    w->grid().setCol(3);
    // An amount beyond the range the program sums: a message, nothing written.
    // The cell takes the 30 characters its column holds, and says so.
    typeIntoCell(w->grid(), "123456789012345678901234567890123");
    QCoreApplication::processEvents();
    const auto said = ui_.callsOf(UiCallKind::MsgBox);
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said[0].prompt.contains("mimo rozsah")) << said[0].prompt.toStdString();
    ASSERT_EQ(ui_.callsOf(UiCallKind::MsgBoxPos).size(), 1);
    EXPECT_TRUE(ui_.callsOf(UiCallKind::MsgBoxPos)[0].prompt.contains("pojme nejvýše 30 znaků"));
    EXPECT_EQ(value("SELECT Castka_plan FROM SkupUctuGrant WHERE `Grant` = '10'"), "1 000,00");
    EXPECT_EQ(w->rows().text("Castka_plan"), "1 000,00");
    ui_.clear();

    // The server refuses the row: a Czech message that names the column, none
    // of the server's words; the row keeps the plan typed.
    exec("ALTER TABLE SkupUctuGrant MODIFY Castka_plan VARCHAR(8)");
    typeIntoCell(w->grid(), "15000");
    auto boxes = ui_.callsOf(UiCallKind::MsgBoxPos);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].prompt.contains("Text pro sloupec „Castka_plan“ je delší, než databáze dovolí"))
        << boxes[0].prompt.toStdString();
    EXPECT_FALSE(boxes[0].prompt.contains("22001") || boxes[0].prompt.contains("Data too long"))
        << boxes[0].prompt.toStdString();
    EXPECT_EQ(w->rows().text("Castka_plan"), "15 000,00");
    EXPECT_EQ(w->txtCelkem(1)->text(), "1 011,00");
    // The first close keeps the window for a correction, the second drops the edit.
    w->close();
    EXPECT_TRUE(w->isVisible());
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(ui_.callsOf(UiCallKind::MsgBoxPos).size(), 3);
    EXPECT_EQ(value("SELECT Castka_plan FROM SkupUctuGrant WHERE `Grant` = '10'"), "1 000,00");
}

TEST_F(Stredisko, TypedPlansFollowTheAmountRule)
{
    auto w = open(2);
    w->grid().setCol(3);
    // typed, the stored plan afterwards, a part of the message (nullptr: none).
    const struct {
        const char16_t *typed;
        const char *stored;
        const char *message;
    } rows[] = {
        {u"1.000.000", "1 000 000,00", nullptr},
        {u"1.234", "1 000 000,00", "1 234 nebo 1,234"},
        {u"abc", "1 000 000,00", "nelze přečíst"},
        {u"1,234.56", "1 000 000,00", "nelze přečíst"},
        {u"1 234,56 Kč", "1 234,56", nullptr},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(QString::fromUtf16(r.typed).toStdString());
        ui_.clear();
        typeIntoCell(w->grid(), QString::fromUtf16(r.typed));
        EXPECT_EQ(value("SELECT Castka_plan FROM SkupUctuGrant WHERE `Grant` = '10'"), r.stored);
        const auto shown = ui_.callsOf(UiCallKind::MsgBox);
        if (r.message) {
            ASSERT_EQ(shown.size(), 1);
            EXPECT_TRUE(shown[0].prompt.contains(QString::fromUtf8(r.message))) << shown[0].prompt.toStdString();
        } else {
            EXPECT_TRUE(shown.isEmpty());
        }
    }
}

TEST_F(Stredisko, WritesOfAUserDemotedOrDeletedMeanwhileAreRefused)
{
    const auto stored = [this] {
        return value("SELECT GROUP_CONCAT(CONCAT_WS('|', `Grant`, Castka_plan, Zustatek, Procent) ORDER BY id) "
                     "FROM SkupUctuGrant");
    };
    for (const tv::test::RightsCase &c : tv::test::rightsCases(5, 1)) {
        const qint64 key = logIn(5);
        auto w = open(5);
        tv::test::changeTestUser(key, c.storedType);
        tv::core::globals().UserType = short(c.shownType);
        expectRefused(c, "delete", stored, [&] {
            w->grid().setRecordRow(3);
            QTest::keyClick(w->grid().view(), Qt::Key_F8);
        });
        expectRefused(c, "grant's rows", stored, [&] {
            w->DelGrant = "12";
            w->DeleteGrantActiv();
        });
        expectRefused(c, "typed plan", stored, [&] {
            w->grid().setRecordRow(0);
            w->grid().setCol(3);
            typeIntoCell(w->grid(), "1500");
            w->grid().setRecordRow(1);
            w->close();
            w->close();
        });
    }
}

TEST_F(Stredisko, PrintListsTheGroupsOfEveryGrantAndKeepsTheRow)
{
    createSystemDatabases();
    auto w = open(1);
    w->rows().moveNext();
    ASSERT_EQ(w->rows().text("Grant"), "12");
    userClick(w->button("cmdPrint"));
    ASSERT_EQ(ui_.last().kind, UiCallKind::ShowHtml);
    QFile f(ui_.last().prompt);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = tv::test::fromWindows1250(f.readAll());
    EXPECT_EQ(text.count("GRANT -"), 3) << "grant 9 is not in the grant list";
    EXPECT_TRUE(text.contains("<em><strong>\r\n120\r\n"));
    EXPECT_EQ(w->rows().text("Grant"), "12") << "the list keeps its row";
}

// A plan typed into the grid is kept on every road out of its cell, and each
// road that keeps it stores the balance and percent the window computes on
// Enter: 77 000,00 typed beside a drawing of 60 780,00 stores 16 220,00 and
// 21,10 (it used to keep the old balance 39 220,00 and 39,20 on Esc and Tab).
// The expected figures are worked out here from the typed plan and the
// drawing read from the server; the totals of a window that stays open move
// by the plan's change.
TEST_F(Stredisko, EveryRoadThatKeepsATypedPlanStoresWhatEnterComputes)
{
    using tv::test::budget::amountText;
    using tv::test::budget::hundredths;
    using tv::test::budget::rowFigures;
    // Grant 11 is the second row (rows by grant, as text).
    exec("INSERT INTO SkupUctuGrant (`Grant`, Ucet, Nazev, Castka_plan, Castka_cerpani, Zustatek, Procent) VALUES"
         " ('11', '502,503', 'Energie', '100 000,00', '60 780,00', '39 220,00', '39,20')");
    struct Road {
        const char *name;
        bool closes;
        std::function<void(frmStredisko &)> take;
    };
    const auto key = [](Qt::Key k) { return [k](frmStredisko &w) { tv::test::pressKey(w.grid().view(), k); }; };
    const Road roads[] = {
        {"Enter", false, key(Qt::Key_Return)},
        {"Tab", false, key(Qt::Key_Tab)},
        {"Shift+Tab", false, key(Qt::Key_Backtab)},
        {"Esc", true, key(Qt::Key_Escape)},
        {"another row clicked",
         false,
         [](frmStredisko &w) {
             QTableView *v = w.grid().view();
             const QModelIndex cell = v->model()->index(3, 2);
             QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(cell).center());
         }},
        {"a box beside the grid clicked", false, [](frmStredisko &w) { userClick(w.txtCelkem(2)); }},
        {"Zavřít", true, [](frmStredisko &w) { userClick(w.button("cmdClose")); }},
        {"title bar", true, [](frmStredisko &w) { w.close(); }},
    };
    for (const char *typed : {"77000", "1 234,5"}) {
        for (const Road &road : roads) {
            SCOPED_TRACE(std::string(typed) + ", " + road.name);
            exec("UPDATE SkupUctuGrant SET Castka_plan = '100 000,00', Zustatek = '39 220,00', Procent = '39,20' "
                 "WHERE `Grant` = '11'");
            ui_.clear();
            auto w = open(2);
            const QString planTotal = w->txtCelkem(1)->text(), drawnTotal = w->txtCelkem(2)->text();
            QTableView *view = w->grid().view();
            const QModelIndex cell = view->model()->index(1, 3);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
            ASSERT_EQ(w->rows().text("Grant"), "11");
            tv::test::typeIntoCell(view, QString::fromUtf8(typed));
            ASSERT_TRUE(w->grid().editing());
            road.take(*w);
            QApplication::processEvents();

            const QString plan = value("SELECT Castka_plan FROM SkupUctuGrant WHERE `Grant` = '11'");
            const QString drawn = value("SELECT Castka_cerpani FROM SkupUctuGrant WHERE `Grant` = '11'");
            EXPECT_EQ(hundredths(plan), hundredths(QString::fromUtf8(typed)));
            EXPECT_EQ(value("SELECT CONCAT(Castka_plan, '/', Zustatek, '/', Procent) FROM SkupUctuGrant "
                            "WHERE `Grant` = '11'"),
                      rowFigures(plan, drawn).joined());
            EXPECT_EQ(w->isVisible(), !road.closes);
            if (!road.closes) {
                const qint64 total = hundredths(planTotal) - hundredths("100 000,00") + hundredths(plan);
                EXPECT_EQ(w->txtCelkem(1)->text(), amountText(total));
                EXPECT_EQ(w->txtCelkem(3)->text(), amountText(total - hundredths(drawnTotal)));
            }
            EXPECT_TRUE(ui_.calls().isEmpty()) << ui_.last().prompt.toStdString();
        }
    }
}

// The window goes away while a plan is half typed (another window comes in
// front of it, or it is minimized and restored): the caret stays in the cell
// with what was typed, the keys typed once the window is back go on with it,
// and Enter stores the whole plan with its balance and percent. The edit used
// to end as the window went and the next key began the cell anew: "77",
// away, "000" and Enter stored 0,00.
TEST_F(Stredisko, APlanHalfTypedGoesOnWhenTheWindowComesBack)
{
    for (const auto &way : awayAndBack) {
        SCOPED_TRACE(way.name);
        exec("UPDATE SkupUctuGrant SET Castka_plan = '1 000,00', Zustatek = '750,00' WHERE `Grant` = '10'");
        ui_.clear();
        auto w = open(2);
        ASSERT_EQ(w->rows().text("Grant"), "10");
        w->grid().setCol(3);
        typeIntoCell(w->grid(), "77", Qt::Key_unknown);
        way.take(*w);
        EXPECT_TRUE(w->grid().editing()) << "the edit ended while the window was away";
        tv::test::typeIntoFocus(w->grid().view(), "000");
        tv::test::pressKey(w->grid().view(), Qt::Key_Return);
        EXPECT_EQ(value("SELECT CONCAT(Castka_plan, '/', Zustatek, '/', Procent) FROM SkupUctuGrant "
                        "WHERE `Grant` = '10'"),
                  tv::test::budget::rowFigures("77 000,00", "250,00").joined());
        EXPECT_EQ(w->txtCelkem(1)->text(), "77 011,00");
        EXPECT_TRUE(ui_.calls().isEmpty()) << ui_.last().prompt.toStdString();
    }
}
