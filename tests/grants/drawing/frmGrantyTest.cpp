// The drawing window against the real server: summary panels, plan edit with
// its warning, selection keys, the drill-down's account list and postings,
// the HTML list of selected groups, and the writes of a user demoted
// meanwhile refused.
#include "core/Globals.h"
#include "core/commands/CommandTable.h"
#include "core/commands/ui/WindowRegistry.h"
#include "grants/drawing/DrawingStore.h"
#include "grants/drawing/ui/frmGranty.h"
#include "import/ui/frmImportPohyb.h"
#include "platform/db/Connection.h"
#include "platform/db/RowChanges.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/RecordingUiService.h"
#include "tests/budgets/BudgetFormula.h"
#include "tests/support/GuiKeys.h"
#include "tests/support/TestDb.h"
#include "tests/support/Windows1250Text.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace tv::grants;
using tv::db::Connection;
using tv::ui::UiCallKind;

namespace {

class FrmGrantyTest : public tv::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        tv::core::resetGlobals();
        // An administrator, whose row every write of the window reads again.
        createSystemDatabases();
        tv::core::globals().UserType = 2;
        tv::core::globals().UserKey = tv::test::addTestUser(2, "kreslic");
        tv::core::globals().UserFiltrGrant = "0";
        cs_ = createTestDatabase("drawwin", {"tarvido_granty.sql"});
        Connection c(cs_);
        const char *sql[] = {
            "INSERT INTO GrantyPlan (_grant, Castka1, Poskytnute, Castka3, Castka2, stredisko, archiv) VALUES "
            "('12', '1 000,00', '1 500,00', '250,00', 'Novák', '1', '0'),"
            "('13', '1 500,00', '1 000,00', '0,00', 'Svoboda', '1', '0')",
            "INSERT INTO SkupUctu (Ucet, Nazev) VALUES ('501', 'Materiál'), ('518', 'Služby'), ('311', 'Odběratelé')",
            "INSERT INTO GrantTabl_Main (`Grant`, Ucet, Castka_import) VALUES ('12', '501', '1'), ('12', '518', '2')",
            "INSERT INTO ImportUctyCastky (Datum, Doklad, `Text`, Castka, Ucet, `Grant`, NazevUctu, `MD/DAL`) VALUES "
            "('2024-01-05', '1', 'a', '200,00', '501001', '12', 'x', 'MD'),"
            "('2024-02-06', '2', 'b', '50,50', '518', '12', 'x', 'MD'),"
            "('2024-03-07', '3', 'c', '20,00', '311', '12', 'x', 'DAL'),"
            "('2024-03-08', '4', 'd', '99,00', '501', '13', 'x', 'MD')",
        };
        for (const char *s : sql)
            c.execute(QString::fromUtf8(s));
        refreshGrantGroups(c, "12");
        c.execute("UPDATE SkupUctuGrant SET Castka_plan = '400,00' WHERE `Grant` = '12'");
    }

    void open(frmGranty &w)
    {
        w.connectionString = cs_;
        ASSERT_TRUE(w.load());
    }

    // Clicks the plan of grant 12: its group 501's in the group grid, else
    // its own in the grant list; returns that grid's view.
    static QTableView *clickPlanOfGrant12(frmGranty &w, bool group)
    {
        QTableView *view = group ? w.groupGrid().view() : w.grantGrid().view();
        const QModelIndex cell = view->model()->index(group ? 1 : 0, group ? 3 : 1);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
        EXPECT_EQ(group ? w.groups().text("Ucet") : w.grants().text("_grant"), group ? "501" : "12");
        return view;
    }

    QString cs_;
    tv::ui::RecordingUiService ui_;
    tv::ui::ScopedUiService scope_{ui_};
};

} // namespace

TEST_F(FrmGrantyTest, SummaryFigures)
{
    frmGranty w;
    open(w);
    EXPECT_EQ(w.label("lblDatOd")->text(), "05.01.2024");
    EXPECT_EQ(w.label("lblDatDo")->text(), "08.03.2024");
    EXPECT_EQ(w.txtCelkem(8)->text(), "2 500,00");
    EXPECT_EQ(w.txtCelkem(9)->text(), "2 500,00");
    EXPECT_EQ(w.txtCelkem(4)->text(), "250,00");
    // Grant 12: plan 1 000, balance 250 -> drawn 750, 75 %.
    EXPECT_EQ(w.summaryLine().textMatrix(1, 0), "12");
    EXPECT_EQ(w.summaryLine().textMatrix(1, 1), "750,00");
    EXPECT_EQ(w.summaryLine().textMatrix(1, 3), "75,00   ");
    EXPECT_EQ(w.label("Label34")->text(), "+ 500,00");
    EXPECT_EQ(w.label("Label32")->text(), "1 000,00");
    EXPECT_EQ(w.groups().recordCount(), 3);
    EXPECT_EQ(w.txtCelkem(5)->text(), "1 200,00");
    EXPECT_EQ(w.txtCelkem(6)->text(), "230,50"); // 200 + 50,50 - 20
    EXPECT_EQ(w.label("Label35")->text(), "1 269,50");
    EXPECT_EQ(w.label("Label5")->text(), "12");
    // Grant 13: less granted than planned.
    w.grantGrid().setRecordRow(1);
    EXPECT_EQ(w.summaryLine().textMatrix(1, 0), "13");
    EXPECT_EQ(w.summaryLine().textMatrix(1, 3), "100,00   ");
    EXPECT_EQ(w.groups().recordCount(), 0);
    EXPECT_EQ(w.label("Label5")->text(), "");
    EXPECT_EQ(w.MemUcetFiltr(), " ");
}

TEST_F(FrmGrantyTest, PlanEditWarnsOverGrantPlan)
{
    frmGranty w;
    open(w);
    w.groupGrid().setCol(3);
    w.groupGrid().setRecordRow(0);
    w.OldPlan = w.groups().text("Castka_plan");
    w.groups().setValue("Castka_plan", "199,99");
    w.groupKeyDown(13, 0); // to 999,99: no warning
    EXPECT_EQ(w.txtCelkem(5)->text(), "999,99");
    EXPECT_TRUE(ui_.callsOf(UiCallKind::MsgBoxPos).isEmpty());
    w.groups().setValue("Castka_plan", "200,01");
    w.groupKeyDown(13, 0); // 1 000,01: one unit over
    EXPECT_EQ(w.txtCelkem(5)->text(), "1 000,01");
    EXPECT_EQ(w.txtCelkem(7)->text(), "769,51");
    const auto boxes = ui_.callsOf(UiCallKind::MsgBoxPos);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].prompt.startsWith(QString::fromUtf8(
        "Částka za skupinu překročila rozpočtovou částku za tento GRANT: 12 z řozpočtem")));
    EXPECT_TRUE(boxes[0].prompt.endsWith(QString::fromUtf8(" Kč na částku 0,01 Kč!")));
    Connection c(cs_);
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM SkupUctuGrant WHERE Castka_plan = '200,01'").toInt(), 1);
}

TEST_F(FrmGrantyTest, SelectionKeysAndDrillDown)
{
    frmGranty w;
    open(w);
    w.groupKeyDown(65, 2); // Ctrl+A
    EXPECT_EQ(w.selection().count(), 3);
    w.groupKeyDown(65, 2); // again: nothing added twice
    EXPECT_EQ(w.selection().count(), 3);
    EXPECT_EQ(w.groupGrid().selBookmarks().size(), 3);
    w.groupGrid().setRecordRow(1);
    w.groupKeyDown(40, 1); // Shift+Down takes the row out
    EXPECT_EQ(w.selection().count(), 2);
    w.groupKeyDown(16, 1); // Shift alone: nothing
    EXPECT_EQ(w.selection().count(), 2);

    QString accounts;
    QStringList doklady;
    bool delEnabled = true;
    QString cerpani;
    w.showViewer = [&](tv::import::frmImportPohyb &v) {
        accounts = v.SkupUctu;
        delEnabled = v.cmdDel()->isEnabled();
        auto rs = v.postings();
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            doklady << rs.text("Doklad");
        cerpani = v.Cerpani;
    };
    // The grant button with groups selected: the selected groups' accounts.
    w.cmdPictTablList_Click(4);
    EXPECT_EQ(accounts, "311,518"); // sorted by Ucet: 311, 501, 518; 501 taken out
    EXPECT_EQ(doklady, (QStringList{"2", "3"}));
    EXPECT_EQ(cerpani, "30,50");
    EXPECT_FALSE(delEnabled);
    EXPECT_TRUE(w.selection().isEmpty());
    // Without a selection: all level-1 accounts of the grant.
    doklady.clear();
    w.cmdPictTablList_Click(4);
    EXPECT_EQ(accounts, "518,501");
    EXPECT_EQ(doklady, (QStringList{"1", "2"}));
    EXPECT_EQ(cerpani, "250,50");
}

TEST_F(FrmGrantyTest, HtmlListOfSelectedGroups)
{
    frmGranty w;
    QString shown;
    w.viewHtml = [&](const QString &f) { shown = f; };
    open(w);
    w.groupKeyDown(65, 2);
    w.cmdPictTablList_Click(5);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(w.selection().isEmpty());
    QFile f(shown);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.contains("charset=windows-1250"));
    EXPECT_TRUE(bytes.contains("Materi\xE1l"));
    EXPECT_TRUE(bytes.contains("Rozpo\xE8\x65t za v\xFD\x62\xECr, K\xE8 : </strong><em><strong>\r\n1 200,00\r\n"));
    const QString text = tv::test::fromWindows1250(bytes);
    EXPECT_EQ(text.count("</center></div><div align=center><center>"), 3);
    EXPECT_TRUE(text.contains(QString::fromUtf8("Čerpání za výběr, Kč : </strong><em><strong>\r\n230,50\r\n")));
}

TEST_F(FrmGrantyTest, PrintButtonsShowTheGrantListAndTheGroups)
{
    frmGranty w;
    QStringList shown;
    w.viewHtml = [&](const QString &f) { shown << f; };
    open(w);
    auto read = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? tv::test::fromWindows1250(f.readAll()) : QString();
    };
    QTest::mouseClick(w.button("cmdPrint"), Qt::LeftButton);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.last().endsWith("/List.htm"));
    QString text = read(shown.last());
    EXPECT_TRUE(text.contains("od \r\n05.01.2024\r\n do \r\n08.03.2024\r\n")) << "the period of the postings";
    EXPECT_TRUE(text.contains("Svoboda"));
    EXPECT_TRUE(text.contains("<strong>2 500,00</strong>")) << "plan total";

    QTest::mouseClick(w.button("cmdTiskSkupUctu"), Qt::LeftButton);
    ASSERT_EQ(shown.size(), 2);
    text = read(shown.last());
    EXPECT_TRUE(text.contains(QString::fromUtf8("Materiál")));
    EXPECT_TRUE(text.contains("<em>12</em>")) << "the current grant";
    EXPECT_TRUE(text.contains(QString::fromUtf8("Celkem za GRANT, Kč")));
    EXPECT_EQ(ui_.calls().size(), 0) << "no message";
}

TEST_F(FrmGrantyTest, LoadRepairsMissingAmountsAndArchiveMarksForEveryUser)
{
    Connection c(cs_);
    c.execute("INSERT INTO GrantyPlan (_grant, Castka1, Poskytnute, stredisko, archiv) VALUES "
              "('14', '10,00', NULL, '2', NULL), ('15', '20,00', '5,00', '2', '')");
    tv::core::globals().UserType = 1; // may not recalculate
    frmGranty w;
    open(w);
    EXPECT_EQ(c.scalar("SELECT GROUP_CONCAT(CONCAT_WS('|', _grant, Poskytnute, archiv) ORDER BY _grant) "
                       "FROM GrantyPlan").toString(),
              "12|1 500,00|0,13|1 000,00|0,14|0,00|0,15|5,00|0");
    // Both repaired grants are listed as not archived.
    EXPECT_EQ(w.grants().recordCount(), 4);
    EXPECT_EQ(w.label("lblDatOd")->text(), "05.01.2024");
    EXPECT_EQ(w.label("lblDatDo")->text(), "08.03.2024");
}

TEST_F(FrmGrantyTest, RefreshTakesThePlanAnotherPcSaved)
{
    frmGranty w;
    open(w);
    ASSERT_EQ(w.grants().text("Castka1"), "1 000,00");
    Connection c(cs_);
    c.execute("UPDATE GrantyPlan SET Castka1 = '5 000,00' WHERE _grant = '12'");
    QTest::mouseClick(w.button("cmdRefresh"), Qt::LeftButton);
    // 5 000,00 less the level-1 drawing (1 + 2).
    EXPECT_EQ(c.scalar("SELECT Castka3 FROM GrantyPlan WHERE _grant = '12'").toString(), "4 997,00");
    EXPECT_EQ(w.grants().text("Castka3"), "4 997,00");
    EXPECT_EQ(ui_.calls().size(), 0) << "no message";
}

TEST_F(FrmGrantyTest, RightsWhereTheActionRuns)
{
    tv::core::globals().UserType = 1;
    frmGranty w;
    open(w);
    EXPECT_FALSE(w.button("cmdRefresh")->isEnabled());
    EXPECT_TRUE(w.button("cmdPocatCastky")->isEnabled());
    QString opened = "-";
    w.openBudgetRegister = [&](const QString &grant, const QString &) { opened = grant; };
    w.cmdPocatCastky_Click();
    EXPECT_EQ(opened, "12");
    w.cmdRefresh_Click();
    w.storeGrantAmount(1, "5");
    Connection c(cs_);
    EXPECT_EQ(c.scalar("SELECT Castka1 FROM GrantyPlan WHERE _grant = '12'").toString(), "1 000,00");
    tv::core::globals().UserType = 2;
    w.storeGrantAmount(1, "1234.5");
    EXPECT_EQ(c.scalar("SELECT Castka1 FROM GrantyPlan WHERE _grant = '12'").toString(), "1 234,50");
    EXPECT_EQ(w.grants().text("_grant"), "12");
}

TEST_F(FrmGrantyTest, HiddenAccountLevelsFollowTheGrant)
{
    Connection c(cs_);
    c.execute("INSERT INTO Grant_devize_1 (`Grant`, Ucet, Castka) VALUES ('12', '50101', '7,00')");
    frmGranty w;
    open(w);
    auto text = [&](const QString &name) {
        if (auto *l = w.findChild<QLabel *>(name))
            return l->text();
        return w.findChild<QLineEdit *>(name)->text();
    };
    EXPECT_TRUE(w.findChild<QWidget *>("Frame1")->isHidden());
    EXPECT_TRUE(w.findChild<QWidget *>("TipmoraCmd1")->isHidden());
    EXPECT_EQ(text("Label(3)"), "12 >> 501");
    EXPECT_EQ(text("Label(0)"), "12 >> 501 >> 50101");
    EXPECT_EQ(text("Label(1)"), "");
    EXPECT_EQ(text("txtCelkem(0)"), "1"); // Castka_import of 501
    EXPECT_EQ(text("txtCelkem(1)"), "7,00");
    EXPECT_EQ(text("txtCelkem(3)"), "750,00");
    EXPECT_EQ(text("Text1"), "1");
    // Grant 13 has no accounts; its balance 0,00 gives no drawn total.
    w.grantGrid().setRecordRow(1);
    EXPECT_EQ(text("Label(3)"), "");
    EXPECT_EQ(text("Label(0)"), "");
    EXPECT_EQ(text("txtCelkem(3)"), "0,00");
    EXPECT_EQ(text("Text1"), "2");
    EXPECT_EQ(text("lblName2"), "Svoboda");
    // Activation follows the grant list again; resizing and closing close
    // the help balloon (none is open).
    w.grantGrid().setRecordRow(0);
    w.activate();
    EXPECT_EQ(text("Label(3)"), "12 >> 501");
    w.resize(900, 600);
    w.reject();
}

// Typing into the real cell editors of the two grids.
TEST_F(FrmGrantyTest, TypedGrantAmountsAreFormattedAndStored)
{
    frmGranty w;
    open(w);
    QTableView *view = w.grantGrid().view();
    tv::test::focusInto(&w, view);
    Connection c(cs_);
    auto plan12 = [&] { return c.scalar("SELECT Castka1 FROM GrantyPlan WHERE _grant = '12'").toString(); };
    // A refused amount is said and the stored one stays (message: a part of it).
    const struct {
        const char *typed, *stored, *total, *message;
    } rows[] = {
        {"1234.5", "1 234,50", "2 734,50", nullptr},
        {"abc", "1 234,50", "2 734,50", "nelze přečíst"},
        {"1.234", "1 234,50", "2 734,50", "1 234 nebo 1,234"},
        {"1.000.000", "1 000 000,00", "1 001 500,00", nullptr},
        {"99999999999999999", "1 000 000,00", "1 001 500,00", "mimo rozsah"},
        {"-12", "-12,00", "1 488,00", nullptr},
    };
    for (const auto &r : rows) {
        w.grantGrid().setRecordRow(0);
        w.grantGrid().setCol(1);
        ui_.clear();
        tv::test::typeIntoCell(view, QString::fromUtf8(r.typed));
        tv::test::pressKey(view, Qt::Key_Return);
        EXPECT_EQ(plan12(), r.stored) << r.typed;
        EXPECT_EQ(w.txtCelkem(8)->text(), r.total) << r.typed;
        const auto shown = ui_.callsOf(UiCallKind::MsgBox);
        EXPECT_EQ(shown.size(), r.message ? 1 : 0) << r.typed;
        if (r.message && !shown.isEmpty()) {
            EXPECT_TRUE(shown[0].prompt.contains(QString::fromUtf8(r.message))) << shown[0].prompt.toStdString();
        }
        EXPECT_EQ(w.grants().text("_grant"), "12");
        EXPECT_TRUE(w.isVisible());
    }
    // Leaving the cell for another window control stores and formats it.
    w.grantGrid().setRecordRow(0);
    w.grantGrid().setCol(2);
    tv::test::typeIntoCell(view, "99,5");
    tv::test::userClick(w.findChild<QLineEdit *>("Text1"));
    EXPECT_EQ(c.scalar("SELECT Poskytnute FROM GrantyPlan WHERE _grant = '12'").toString(), "99,50");
    EXPECT_EQ(w.txtCelkem(9)->text(), "1 099,50");
    EXPECT_TRUE(ui_.callsOf(UiCallKind::MsgBoxPos).isEmpty());
}

// A grant's plan typed into the grant list is stored as Enter stores it on
// every road that keeps it: Tab (then a granted amount typed and Enter: both
// stored), Esc, another grant clicked, a box beside clicked, "Zavřít" and
// the title bar; the list's total follows where the window stays. Esc used
// to drop it, as the title bar did.
TEST_F(FrmGrantyTest, EveryRoadThatKeepsATypedGrantAmountStoresIt)
{
    using tv::test::budget::amountText;
    using tv::test::budget::hundredths;
    struct Road {
        const char *name;
        bool closes;
        std::function<void(frmGranty &)> take;
        const char *granted; // the granted amount then stored ("": as it was)
    };
    const auto key = [](Qt::Key k) { return [k](frmGranty &w) { tv::test::pressKey(w.grantGrid().view(), k); }; };
    const Road roads[] = {
        {"Enter", false, key(Qt::Key_Return), ""},
        {"Tab, a granted amount, Enter", false,
         [](frmGranty &w) {
             tv::test::pressKey(w.grantGrid().view(), Qt::Key_Tab);
             tv::test::typeIntoCell(w.grantGrid().view(), "1 750");
             tv::test::pressKey(w.grantGrid().view(), Qt::Key_Return);
         },
         "1 750,00"},
        {"Esc", true, key(Qt::Key_Escape), ""},
        {"another grant clicked", false,
         [](frmGranty &w) {
             QTableView *v = w.grantGrid().view();
             QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(1, 4)).center());
         },
         ""},
        {"a box beside clicked", false, [](frmGranty &w) { tv::test::userClick(w.findChild<QLineEdit *>("Text1")); }, ""},
        {"Zavřít", true, [](frmGranty &w) { tv::test::userClick(w.button("cmdClose")); }, ""},
        {"title bar", true, [](frmGranty &w) { w.close(); }, ""},
    };
    Connection c(cs_);
    for (const Road &road : roads) {
        SCOPED_TRACE(road.name);
        c.execute("UPDATE GrantyPlan SET Castka1 = '1 000,00', Poskytnute = '1 500,00' WHERE _grant = '12'");
        ui_.clear();
        frmGranty w;
        open(w);
        tv::test::showActive(&w);
        QTableView *view = w.grantGrid().view();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, 1)).center());
        ASSERT_EQ(w.grants().text("_grant"), "12");
        const QString planTotal = w.txtCelkem(8)->text();
        tv::test::typeIntoCell(view, "2500");
        ASSERT_TRUE(w.grantGrid().editing());
        road.take(w);
        QApplication::processEvents();
        EXPECT_EQ(c.scalar("SELECT CONCAT(Castka1, '/', Poskytnute) FROM GrantyPlan WHERE _grant = '12'").toString(),
                  QString::fromUtf8("2 500,00/") + (road.granted[0] ? QString::fromUtf8(road.granted) : "1 500,00"));
        EXPECT_EQ(w.isVisible(), !road.closes);
        if (!road.closes)
            EXPECT_EQ(w.txtCelkem(8)->text(), amountText(hundredths(planTotal) - hundredths("1 000,00") + 250000));
        EXPECT_TRUE(ui_.calls().isEmpty()) << ui_.last().prompt.toStdString();
        w.close();
    }
}

TEST_F(FrmGrantyTest, TypedPlanUpdatesTotalsAndWarnsOnTheFirstEnter)
{
    frmGranty w;
    open(w);
    QTableView *view = w.groupGrid().view();
    tv::test::focusInto(&w, view);
    auto typePlan = [&](int row, const QString &text, Qt::Key key) {
        view->setFocus();
        w.groupGrid().setRecordRow(row);
        w.groupGrid().setCol(3);
        tv::test::typeIntoCell(view, text);
        tv::test::pressKey(view, key);
    };
    typePlan(0, "200", Qt::Key_Return); // 200 + 400 + 400 = the grant's plan: no warning
    EXPECT_EQ(w.txtCelkem(5)->text(), "1 000,00");
    EXPECT_EQ(w.txtCelkem(7)->text(), "769,50");
    EXPECT_TRUE(ui_.callsOf(UiCallKind::MsgBoxPos).isEmpty());
    typePlan(0, "200.01", Qt::Key_Return); // one unit over
    EXPECT_EQ(w.txtCelkem(5)->text(), "1 000,01");
    ASSERT_EQ(ui_.callsOf(UiCallKind::MsgBoxPos).size(), 1);
    EXPECT_TRUE(ui_.callsOf(UiCallKind::MsgBoxPos)[0].prompt.endsWith(QString::fromUtf8(" Kč na částku 0,01 Kč!")));
    EXPECT_TRUE(w.isVisible()); // Enter did not close the window
    Connection c(cs_);
    EXPECT_EQ(c.scalar("SELECT Castka_plan FROM SkupUctuGrant WHERE `Grant` = '12' ORDER BY Ucet LIMIT 1").toString(),
              "200,01");
    // Tab leaves the cell with the plan, added up as Enter adds it:
    // 1 000,01 - 400,00 + 150,50.
    typePlan(1, "150.5", Qt::Key_Tab);
    EXPECT_EQ(w.groups().valueAt(1, w.groups().fieldIndex("Castka_plan")).toString(), "150,50");
    EXPECT_EQ(w.txtCelkem(5)->text(), "750,51");
    EXPECT_TRUE(w.isVisible());
    // A plan that is no amount is said; the stored plan, its balance and the totals stay.
    const QString balance = w.groups().valueAt(0, w.groups().fieldIndex("Zustatek")).toString();
    ui_.clear();
    typePlan(0, "abc", Qt::Key_Return);
    ASSERT_EQ(ui_.callsOf(UiCallKind::MsgBox).size(), 1);
    EXPECT_TRUE(ui_.callsOf(UiCallKind::MsgBox)[0].prompt.contains(QString::fromUtf8("nelze přečíst")));
    EXPECT_EQ(c.scalar("SELECT Castka_plan FROM SkupUctuGrant WHERE `Grant` = '12' ORDER BY Ucet LIMIT 1").toString(),
              "200,01");
    EXPECT_EQ(w.groups().valueAt(0, w.groups().fieldIndex("Zustatek")).toString(), balance);
    EXPECT_EQ(w.txtCelkem(5)->text(), "750,51");
}

// A plan typed into a group is kept on every road out of its cell, and each
// road that keeps it does what Enter does with it: the plan stored, the
// totals moved by its change (plan total less the plan before plus the plan
// typed; balance total the plan total less the drawn total) and the warning
// when the groups then exceed the grant's plan of 1 000,00. Esc used to drop
// the typed plan, and the close button and the title bar closed without it.
TEST_F(FrmGrantyTest, EveryRoadThatKeepsATypedGroupPlanDoesWhatEnterDoes)
{
    struct Road {
        const char *name;
        bool closes;
        std::function<void(frmGranty &)> take;
    };
    const auto key = [](Qt::Key k) { return [k](frmGranty &w) { tv::test::pressKey(w.groupGrid().view(), k); }; };
    const auto click = [](QTableView *v, int row, int col) {
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(row, col)).center());
    };
    const Road roads[] = {
        {"Enter", false, key(Qt::Key_Return)},
        {"Tab", false, key(Qt::Key_Tab)},
        {"Shift+Tab", false, key(Qt::Key_Backtab)},
        {"Esc", true, key(Qt::Key_Escape)},
        {"another group clicked", false, [&](frmGranty &w) { click(w.groupGrid().view(), 2, 2); }},
        {"the totals clicked", false, [](frmGranty &w) { tv::test::userClick(w.txtCelkem(6)); }},
        {"Zavřít", true, [](frmGranty &w) { tv::test::userClick(w.button("cmdClose")); }},
        // The warning's box takes the release of the click: "Zavřít" still
        // closes at that click, as Esc and the title bar do.
        {"Zavřít, let go while the warning is up", true,
         [this](frmGranty &w) { tv::test::userClickLettingGoInBox(w.button("cmdClose"), ui_); }},
        {"title bar", true, [](frmGranty &w) { w.close(); }},
    };
    using tv::test::budget::amountText;
    using tv::test::budget::hundredths;
    Connection c(cs_);
    for (const char *typed : {"100", "700,5"}) {
        for (const Road &road : roads) {
            SCOPED_TRACE(std::string(typed) + ", " + road.name);
            c.execute("UPDATE SkupUctuGrant SET Castka_plan = '400,00' WHERE `Grant` = '12'");
            ui_.clear();
            frmGranty w;
            open(w);
            tv::test::showActive(&w);
            QTableView *view = w.groupGrid().view();
            click(view, 1, 3);
            ASSERT_EQ(w.groups().text("Nazev"), QString::fromUtf8("Materiál"));
            const QString planBefore = w.txtCelkem(5)->text(), drawn = w.txtCelkem(6)->text();
            tv::test::typeIntoCell(view, QString::fromUtf8(typed));
            ASSERT_TRUE(w.groupGrid().editing());
            road.take(w);
            QApplication::processEvents();
            const QString stored =
                c.scalar("SELECT Castka_plan FROM SkupUctuGrant WHERE `Grant` = '12' AND Ucet = '501'").toString();
            EXPECT_EQ(hundredths(stored), hundredths(QString::fromUtf8(typed)));
            EXPECT_EQ(stored, amountText(hundredths(stored)));
            EXPECT_EQ(w.isVisible(), !road.closes);
            const qint64 planTotal = hundredths(planBefore) - hundredths("400,00") + hundredths(stored);
            if (!road.closes) {
                EXPECT_EQ(w.txtCelkem(5)->text(), amountText(planTotal));
                EXPECT_EQ(w.txtCelkem(7)->text(), amountText(planTotal - hundredths(drawn)));
            }
            const qint64 over = planTotal - hundredths(w.grants().text("Castka1"));
            const auto said = ui_.callsOf(UiCallKind::MsgBoxPos);
            if (over > 0) {
                ASSERT_EQ(said.size(), 1);
                EXPECT_TRUE(said[0].prompt.endsWith(QString::fromUtf8(" Kč na částku %1 Kč!").arg(amountText(over))))
                    << said[0].prompt.toStdString();
            } else {
                EXPECT_TRUE(said.isEmpty()) << said.value(0).prompt.toStdString();
            }
            w.close();
        }
    }
}

// The user turns to another program (or the task bar) while an amount is
// half typed, and comes back: the caret is still in the cell with what was
// typed, the keys typed then go on with it, and Enter stores the whole
// amount with the totals Enter computes. Coming back used to run the
// window's activation: the half amount was stored ("7" as 7,00), the totals
// were read anew and the caret sat in the grant list, where the rest of the
// amount went nowhere.
TEST_F(FrmGrantyTest, AnAmountHalfTypedGoesOnWhenTheProgramComesBack)
{
    using tv::test::budget::amountText;
    using tv::test::budget::hundredths;
    const struct {
        const char *name;
        bool group; // the group's plan, else the grant's plan in the grant list
        const char *first, *then, *stored;
    } cells[] = {
        {"a group's plan", true, "7", "00", "700,00"},
        {"the grant's plan", false, "1", "100", "1 100,00"},
    };
    Connection c(cs_);
    for (const auto &cell : cells) {
        SCOPED_TRACE(cell.name);
        c.execute("UPDATE SkupUctuGrant SET Castka_plan = '400,00' WHERE `Grant` = '12'");
        // A grant's plan above its groups' plans: no warning.
        c.execute("UPDATE GrantyPlan SET Castka1 = '5 000,00' WHERE _grant = '12'");
        ui_.clear();
        frmGranty w;
        open(w);
        tv::test::showActive(&w);
        QTableView *view = clickPlanOfGrant12(w, cell.group);
        const QString planBefore = w.txtCelkem(5)->text(), drawn = w.txtCelkem(6)->text();
        tv::test::typeIntoCell(view, QString::fromUtf8(cell.first));
        // Another program in front, then this one again.
        QApplication::setActiveWindow(nullptr);
        QApplication::processEvents();
        tv::test::showActive(&w);
        EXPECT_TRUE(cell.group ? w.groupGrid().editing() : w.grantGrid().editing())
            << "the edit ended while the program was away";
        tv::test::typeIntoFocus(view, QString::fromUtf8(cell.then));
        tv::test::pressKey(view, Qt::Key_Return);
        const QString stored =
            c.scalar(cell.group ? "SELECT Castka_plan FROM SkupUctuGrant WHERE `Grant` = '12' AND Ucet = '501'"
                                : "SELECT Castka1 FROM GrantyPlan WHERE _grant = '12'")
                .toString();
        EXPECT_EQ(stored, QString::fromUtf8(cell.stored));
        if (cell.group) {
            const qint64 planTotal = hundredths(planBefore) - hundredths("400,00") + hundredths(stored);
            EXPECT_EQ(w.txtCelkem(5)->text(), amountText(planTotal));
            EXPECT_EQ(w.txtCelkem(7)->text(), amountText(planTotal - hundredths(drawn)));
        }
        EXPECT_TRUE(ui_.calls().isEmpty()) << ui_.last().prompt.toStdString();
        w.close();
    }
}

// Another PC changes the amount the user is typing over, or deletes the
// grant: the road out of the cell says so once and stores nothing over the
// other PC's change; a road that would close the window keeps it open on
// what is stored now, as a refused save does (the next close closes). The
// write used to be refused with its message and the window closed all the
// same, and a grant deleted meanwhile dropped the typed amount without a
// word.
TEST_F(FrmGrantyTest, AnAmountAnotherPcChangedMeanwhileIsSaidAndTheWindowStays)
{
    struct Road {
        const char *name;
        std::function<void(frmGranty &, QTableView *)> take;
    };
    const Road roads[] = {
        {"Enter", [](frmGranty &, QTableView *v) { tv::test::pressKey(v, Qt::Key_Return); }},
        {"Esc", [](frmGranty &, QTableView *v) { tv::test::pressKey(v, Qt::Key_Escape); }},
        {"Zavřít", [](frmGranty &w, QTableView *) { tv::test::userClick(w.button("cmdClose")); }},
        {"Zavřít, let go while the message is up",
         [this](frmGranty &w, QTableView *) { tv::test::userClickLettingGoInBox(w.button("cmdClose"), ui_); }},
        {"title bar", [](frmGranty &w, QTableView *) { w.close(); }},
    };
    const QString changed = tv::db::rowChangedMessage();
    const struct {
        const char *name;
        bool group; // a group's plan, else the grant's plan in the grant list
        const char *otherPc, *stored, *otherPcValue;
        QString message;
    } amounts[] = {
        {"a group's plan changed", true,
         "UPDATE SkupUctuGrant SET Castka_plan = '300,00' WHERE `Grant` = '12' AND Ucet = '501'",
         "SELECT Castka_plan FROM SkupUctuGrant WHERE `Grant` = '12' AND Ucet = '501'", "300,00", changed},
        {"the grant's plan changed", false, "UPDATE GrantyPlan SET Castka1 = '1 100,00' WHERE _grant = '12'",
         "SELECT Castka1 FROM GrantyPlan WHERE _grant = '12'", "1 100,00", changed},
        {"the grant deleted", false, "DELETE FROM GrantyPlan WHERE _grant = '12'",
         "SELECT COUNT(*) FROM GrantyPlan WHERE _grant = '12'", "0", QString::fromUtf8("GRANT 12 již v seznamu není.")},
    };
    Connection c(cs_);
    for (const auto &amount : amounts) {
        for (const Road &road : roads) {
            SCOPED_TRACE(std::string(amount.name) + ", " + road.name);
            // One walk; a failed assertion ends this walk, not the table.
            [&] {
            c.execute("DELETE FROM GrantyPlan WHERE _grant = '12'");
            c.execute("INSERT INTO GrantyPlan (_grant, Castka1, Poskytnute, Castka3, Castka2, stredisko, archiv) "
                      "VALUES ('12', '1 000,00', '1 500,00', '250,00', 'Novák', '1', '0')");
            c.execute("UPDATE SkupUctuGrant SET Castka_plan = '400,00' WHERE `Grant` = '12'");
            ui_.clear();
            frmGranty w;
            open(w);
            tv::test::showActive(&w);
            QTableView *view = clickPlanOfGrant12(w, amount.group);
            tv::test::typeIntoCell(view, "700");
            ASSERT_TRUE(amount.group ? w.groupGrid().editing() : w.grantGrid().editing());
            c.execute(QString::fromUtf8(amount.otherPc));
            road.take(w, view);
            QApplication::processEvents();
            EXPECT_EQ(c.scalar(QString::fromUtf8(amount.stored)).toString(), amount.otherPcValue);
            QStringList said;
            for (const auto &call : ui_.calls())
                said << call.prompt;
            ASSERT_EQ(said.size(), 1) << said.join(u'|').toStdString();
            EXPECT_TRUE(said[0].endsWith(amount.message)) << said[0].toStdString();
            ASSERT_TRUE(w.isVisible()) << "closed after the refused save";
            if (amount.group)
                EXPECT_EQ(w.groups().valueAt(1, w.groups().fieldIndex("Castka_plan")).toString(), amount.otherPcValue);
            else if (amount.otherPcValue != QLatin1String("0"))
                EXPECT_EQ(w.grants().text("Castka1"), amount.otherPcValue);
            else
                EXPECT_EQ(w.grants().text("_grant"), "13");
            w.close();
            EXPECT_FALSE(w.isVisible()) << "the next close";
            EXPECT_EQ(ui_.calls().size(), 1);
            }();
        }
    }
}

// Another PC makes the user a plain user while the window is open: what he
// types is refused with the rights message and nothing is stored.
TEST_F(FrmGrantyTest, TypingOfAUserDemotedMeanwhileIsRefused)
{
    frmGranty w;
    open(w);
    tv::test::changeTestUser(tv::core::globals().UserKey, 1);
    Connection c(cs_);
    auto stored = [&] {
        return c.scalar("SELECT CONCAT((SELECT Castka1 FROM GrantyPlan WHERE _grant = '12'), '|', "
                        "(SELECT GROUP_CONCAT(Castka_plan ORDER BY Ucet) FROM SkupUctuGrant WHERE `Grant` = '12'))")
            .toString();
    };
    const QString before = stored();
    QTableView *grants = w.grantGrid().view();
    tv::test::focusInto(&w, grants);
    w.grantGrid().setRecordRow(0);
    w.grantGrid().setCol(1);
    tv::test::typeIntoCell(grants, "5");
    tv::test::pressKey(grants, Qt::Key_Return);
    ASSERT_EQ(ui_.callsOf(UiCallKind::MsgBoxPos).size(), 1);
    EXPECT_EQ(ui_.callsOf(UiCallKind::MsgBoxPos)[0].prompt, tv::core::commands::rightsRefusedMessage());

    QTableView *groups = w.groupGrid().view();
    groups->setFocus();
    w.groupGrid().setRecordRow(0);
    w.groupGrid().setCol(3);
    tv::test::typeIntoCell(groups, "123");
    tv::test::pressKey(groups, Qt::Key_Return);
    ASSERT_EQ(ui_.callsOf(UiCallKind::MsgBoxPos).size(), 2);
    EXPECT_EQ(ui_.callsOf(UiCallKind::MsgBoxPos)[1].prompt, tv::core::commands::rightsRefusedMessage());
    EXPECT_EQ(w.groups().valueAt(0, w.groups().fieldIndex("Castka_plan")).toString(), "400,00");

    ui_.answerButton(tv::ui::vb::OK);
    w.cmdActual_Click();
    EXPECT_EQ(ui_.callsOf(UiCallKind::MsgBoxPos).last().prompt, tv::core::commands::rightsRefusedMessage());
    EXPECT_EQ(stored(), before);
}

TEST_F(FrmGrantyTest, PublicOperationsForOtherWindows)
{
    frmGranty w;
    open(w);
    w.groupGrid().setRecordRow(1); // 501: plan 400, drawn 200
    EXPECT_EQ(w.CalkulRowUctu(), "400,00/200,00/50,00");
    // Another PC saves the plan 2 000,00; the balance comes from it, not
    // from the plan the list showed: less the level-1 drawing (1 + 2).
    Connection c(cs_);
    c.execute("UPDATE GrantyPlan SET Castka1 = '2 000,00' WHERE _grant = '12'");
    EXPECT_EQ(w.SumCastkaImport(false, "12"), QString("1 997,00"));
    EXPECT_EQ(w.grants().text("Castka3"), "1 997,00");
    EXPECT_EQ(w.txtCelkem(4)->text(), "1 997,00");
    // A new definition: the view writes nothing, the recalculation adds its
    // row; a removed definition's row goes.
    c.execute(QString::fromUtf8("INSERT INTO SkupUctu (Ucet, Nazev) VALUES ('521', 'Mzdy')"));
    w.SyncSkupUctuGrant("12", true);
    EXPECT_EQ(w.groups().recordCount(), 3);
    EXPECT_TRUE(w.RefreshSkupUcty("12", true));
    EXPECT_EQ(w.groups().recordCount(), 4);
    c.execute("DELETE FROM SkupUctu WHERE Ucet = '521'");
    EXPECT_TRUE(w.RefreshSkupUcty("12", true));
    EXPECT_EQ(w.groups().recordCount(), 3);
    // Found by the beginning of its number.
    ui_.answerText("13");
    w.FindGrant();
    EXPECT_EQ(w.grants().text("_grant"), "13");
    w.ShowGrantLine();
    EXPECT_EQ(w.summaryLine().textMatrix(1, 0), "13");
}

TEST_F(FrmGrantyTest, GroupGridSortFocusAndActivation)
{
    frmGranty w;
    open(w);
    auto ucetOfRow = [&](int row) { return w.groups().valueAt(row, w.groups().fieldIndex("Ucet")).toString(); };
    w.groupHeadClick(2); // by name: Materiál, Odběratelé, Služby
    EXPECT_EQ(ucetOfRow(0), "501");
    w.grantGrid().setRecordRow(1);
    w.grantGrid().setRecordRow(0); // a row change sorts by Ucet again
    EXPECT_EQ(ucetOfRow(0), "311");
    // Activation after a child window keeps the current group row.
    w.groupGrid().setRecordRow(2);
    w.activate();
    EXPECT_EQ(w.groupGrid().recordRow(), 2);
    EXPECT_EQ(w.groups().text("Ucet"), "518");
    // The focus coming to the group grid clears the selection; the focus
    // coming back from its own cell editor does not.
    tv::test::focusInto(&w, w.grantGrid().view());
    w.groupKeyDown(65, 2);
    ASSERT_EQ(w.selection().count(), 3);
    w.groupGrid().view()->setFocus();
    EXPECT_TRUE(w.selection().isEmpty());
    w.groupKeyDown(65, 2);
    w.groupGrid().setCol(3);
    tv::test::typeIntoCell(w.groupGrid().view(), "1");
    tv::test::pressKey(w.groupGrid().view(), Qt::Key_Return);
    EXPECT_EQ(w.selection().count(), 3);
}

TEST_F(FrmGrantyTest, GroupDrillDownHandsOverTheGroupAndReturnsToIt)
{
    frmGranty w;
    open(w);
    tv::test::focusInto(&w, w.grantGrid().view());
    QString grant = "-";
    QString plan;
    bool stayedOpen = false;
    int grantCol = -1;
    w.showViewer = [&](tv::import::frmImportPohyb &v) {
        grantCol = w.grantGrid().col();
        grant = v.GrantActiv;
        plan = v.CastkaSelect;
        // Enter in the viewer's grid, or on its total, closes nothing.
        auto *view = v.findChild<QTableView *>("DataGrid1");
        tv::test::focusInto(&v, view);
        tv::test::pressKey(view, Qt::Key_Return);
        tv::test::focusInto(&v, v.findChild<QLineEdit *>("txtCelkem"));
        tv::test::pressKey(view, Qt::Key_Return);
        stayedOpen = v.isVisible() && v.result() == 0;
        v.hide();
        QApplication::setActiveWindow(&w); // back to the drawing window
    };
    w.groupGrid().setRecordRow(1);
    w.cmdPictTablList_Click(5);
    EXPECT_EQ(grant, "12");
    EXPECT_EQ(plan, "400,00");
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(grantCol, 1);
    EXPECT_EQ(QApplication::focusWidget(), w.groupGrid().view());
    // Grant 13 has no groups: no grant is named, the plan is "0".
    w.grantGrid().setRecordRow(1);
    w.cmdPictTablList_Click(5);
    EXPECT_EQ(grant, "");
    EXPECT_EQ(plan, "0");
}

TEST_F(FrmGrantyTest, TextsAndLayout)
{
    frmGranty w;
    open(w);
    EXPECT_EQ(w.label("Label6")->text(), QString::fromUtf8("Aktualizace za období od                           do          "));
    // The dates sit inside the caption, the first before "do", the second after it.
    QLabel *od = w.label("lblDatOd");
    QLabel *doLabel = w.label("lblDatDo");
    EXPECT_EQ(od->parentWidget(), w.label("Label6"));
    const QFontMetrics fm(w.label("Label6")->font());
    const int doAt = fm.horizontalAdvance(w.label("Label6")->text().left(w.label("Label6")->text().lastIndexOf("do")));
    EXPECT_LT(od->x(), doAt);
    EXPECT_GT(doLabel->x(), doAt);
    EXPECT_EQ(w.label("Label12")->text(), QString::fromUtf8("Název účtu -"));
    auto *grantFrame = w.findChild<QGroupBox *>("Frame6");
    auto *groupFrame = w.findChild<QGroupBox *>("Frame5");
    ASSERT_TRUE(grantFrame && groupFrame);
    EXPECT_EQ(grantFrame->title(), "Za GRANT:");
    EXPECT_EQ(groupFrame->title(), QString::fromUtf8(" Za účet:"));
    QStringList captions;
    for (QLabel *l : groupFrame->findChildren<QLabel *>())
        if (l->objectName().isEmpty())
            captions << l->text();
    EXPECT_EQ(captions, (QStringList{QString::fromUtf8("Rozpočet"), "Kč", QString::fromUtf8("Čerpání"), "Kč",
                                     QString::fromUtf8("Zůstatek"), "Kč", QString::fromUtf8("Zůstatek"), "%"}));
    for (const char *name : {"cmdGraf", "cmdPageSetup", "cmdPrint", "cmdRefresh", "cmdTiskSkupUctu",
                             "cmdPictTablList(4)", "cmdPictTablList(5)"}) {
        EXPECT_TRUE(w.button(name)->text().isEmpty()) << name;
        EXPECT_FALSE(w.button(name)->icon().isNull()) << name;
    }
    // The summary line: widths in twips, cell (0, 0) right and centred, row 1 bold.
    EXPECT_EQ(w.summaryLine().colWidth(0), 795); // 53 px
    EXPECT_EQ(w.summaryLine().colWidth(1), 1665);
    EXPECT_EQ(w.summaryLine().cellAlignment(0, 0), Qt::AlignRight | Qt::AlignVCenter);
    for (int c = 0; c < 4; ++c)
        EXPECT_TRUE(w.summaryLine().cellFontBold(1, c));
    // Every caption of the grids is readable in full.
    for (QTableView *view : {w.grantGrid().view(), w.groupGrid().view()})
        for (int c = 0; c < view->model()->columnCount(); ++c)
            if (!view->isColumnHidden(c))
                EXPECT_GE(view->columnWidth(c), view->horizontalHeader()->sectionSizeHint(c))
                    << view->objectName().toStdString() << " " << c;
}

TEST_F(FrmGrantyTest, ChartsAndBudgetsOpenWithNameArchiv)
{
    namespace reg = tv::core::commands::ui;
    QStringList opened;
    auto opener = [&](const tv::core::commands::WindowRequest &r, QWidget *, QMdiArea *) {
        opened << r.window + u'=' + r.properties.value(0).value.toString();
        return true;
    };
    {
        frmGranty unwired;
        EXPECT_FALSE(unwired.button("cmdGraf")->isEnabled());
        EXPECT_FALSE(unwired.button("cmdStredisko")->isEnabled());
    }
    reg::registerWindowOpener("frmGraph", opener);
    reg::registerWindowOpener("frmStredisko", opener);
    {
        frmGranty w;
        open(w);
        w.NameArchiv = "arch";
        ASSERT_TRUE(w.button("cmdGraf")->isEnabled());
        w.button("cmdGraf")->click();
        w.button("cmdStredisko")->click();
    }
    reg::unregisterWindow("frmGraph");
    reg::unregisterWindow("frmStredisko");
    EXPECT_EQ(opened, (QStringList{"frmGraph=arch", "frmStredisko=arch"}));
}

TEST_F(FrmGrantyTest, FirstClickAfterReturningActs)
{
    frmGranty w;
    open(w);
    tv::test::focusInto(&w, w.grantGrid().view());
    QTableView *view = w.groupGrid().view();
    w.groupKeyDown(65, 2);
    ASSERT_EQ(w.selection().count(), 3);
    // The activation after a child window closes comes between the press
    // and the release of the click on a group row: the click still acts.
    const QPoint cell = view->visualRect(view->model()->index(1, 2)).center();
    int clicks = 0;
    QObject::connect(&w.groupGrid(), &tv::ui::DataGrid::Click, [&] { ++clicks; });
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, cell);
    w.activate();
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, cell);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(w.groupGrid().recordRow(), 1);
    EXPECT_TRUE(w.selection().isEmpty());
}
