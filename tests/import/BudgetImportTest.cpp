// The budget import against the real server: the account filters, currency
// and sign of the lines, the whole-grant filter, Null granted amounts, an
// import without lines keeping the old ones; the window's file choice with
// its re-import question; the file check window.
#include "BoxPrompts.h"
#include "ImportFixture.h"

#include "core/Connections.h"
#include "import/ImportGuard.h"
#include "import/budget/BudgetImport.h"
#include "import/ui/frmErrControl.h"
#include "import/ui/frmImportPohyb.h"
#include "import/ui/frmImportRozpocet.h"
#include "import/ui/frmProgressBuildTree.h"
#include "import/ui/frmRevize.h"
#include "import/ui/FileCheckRun.h"
#include "platform/ui/RecordingUiService.h"
#include "tests/support/RightsCases.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>

using namespace tv::import;
using tv::ui::UiCallKind;

namespace {

// The tests share three plans and a file of eight budget lines, and look for the outcome in
// RozpocetFakt (the lines), GrantyPlan (the sums) and the boxes shown. Some call the import
// functions directly, others drive a window, where ui_ stands in for the user. Its answers are
// queued before the click, because the handler runs to its end inside that click.
class BudgetImportTest : public tv::test::ImportDbTest {
protected:
    void SetUp() override
    {
        ImportDbTest::SetUp();
        // The numbers are the places, from 1, of the columns in the header budgetFile() writes,
        // and the names are its headings; a change to one needs the same change in the other.
        auto ini = tv::settings::settingsFile();
        for (auto [k, v] : {std::pair{"N_Ucet", "1"}, {"N_Nazev", "2"}, {"N_Stredisko", "3"}, {"N_Stav", "4"},
                            {"N_Mena", "5"}, {"Ucet", "Ucet"}, {"Nazev", "Nazev"}, {"Stredisko", "Stredisko"},
                            {"Stav", "Stav"}, {"Mena", "Mena"}})
            ini.write(tv::core::kImportTab2Section, k, v);
        // Grant 12 starts as Null, 120 has one line in the file and 13 has none, so a full import
        // must bring its 9,00 down to 0,00.
        exec("INSERT INTO GrantyPlan (_grant, Poskytnute) VALUES ('12', NULL), ('120', '5,00'), ('13', '9,00')");
        // Each box opens a second connection for its lock probe, so the string must be set before
        // the first box shows.
        ui_.connectionString = cs_;
    }
    QString budgetFile(const QStringList &lines, const char *name = "budget.txt")
    {
        QFile f(dir_.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((QStringList{"Ucet\tNazev\tStredisko\tStav\tMena"} + lines).join("\r\n").toUtf8() + "\r\n");
        return f.fileName();
    }
    // The CZK lines of grant 12 come to 100 + 50,5 + 1000 + 7 - 30 = 1127,50. " czk " counts in
    // spite of its blanks and small letters; the EUR line and the amount x stay out of the sum.
    QString file_ = budgetFile({"601\ta\t12\t100\tCZK", "8011\tb\t12\t50,5\t czk ", "701\tc\t12\t1000\tCZK",
                                "1230001\td\t12\t7\tCZK", "602\te\t12\t-30\tCZK", "603\tf\t12\t999\tEUR",
                                "604\tg\t120\t11\tCZK", "605\th\t12\tx\tCZK"});
    // The order is that of text, so 120 stands between 12 and 13, and granted()[0] is grant 12.
    QStringList granted() { return rows("SELECT _grant, Poskytnute FROM GrantyPlan ORDER BY _grant"); }
    QStringList messages() const { return tv::test::boxPrompts(ui_); }
    // Declared before scope_, which refers to it and therefore has to be destroyed first.
    tv::test::LockProbingUi ui_;
    tv::ui::ScopedUiService scope_{ui_};
};

} // namespace

TEST_F(BudgetImportTest, GrantedAmountsFromCzkLinesOfTheFilteredAccounts)
{
    ImportProgress progress;
    ImportRequest request;
    request.fileName = file_;
    ASSERT_TRUE(importBudget(conn_, request, BudgetAccountFilter::parse(""), std::nullopt, progress));
    EXPECT_EQ(granted(), QStringList({"12|1 127,50", "120|11,00", "13|0,00"}));

    struct Case { const char *filter; const char *grant12; };
    const Case cases[] = {
        {"", "1 127,50"},        // only an empty filter, or an empty item, admits every account
        {"*", "1 127,50"},       // an item of "*" alone is empty
        {"6*,801*,123000", "127,50"},
        {"6*, 801*", "120,50"},  // items trimmed: 801 counts
        {"6*,", "1 127,50"},     // a trailing comma admits every account
        {"6*,,801*", "1 127,50"}, // so does an empty item between two commas
        {"6*, ", "70,00"},       // an item of blanks only admits none
        {"6*,  ,801*", "120,50"},
        {" ", "0,00"},           // a filter of one blank is an item of blanks: it admits none
        {"  ", "0,00"},
        {" * ", "0,00"},
        {"8", "50,50"},
        {"9*", "0,00"},
    };
    // The lines of the import above are still in RozpocetFakt, so only the sums run again, each
    // run replacing the amounts rather than adding to them. An item matches the start of an
    // account with or without a star: 123000 admits 1230001, and 8 admits 8011.
    for (const Case &c : cases) {
        ASSERT_TRUE(SumBudgetToPlan(conn_, BudgetAccountFilter::parse(c.filter), std::nullopt));
        EXPECT_EQ(granted()[0], QString("12|") + c.grant12) << c.filter;
    }

    // Only the listed grants, whole: "12" does not admit 120.
    exec("UPDATE GrantyPlan SET Poskytnute = '1,00'");
    // The 1,00 marks plans the call leaves alone: 120 is not listed and keeps it, while 13 is
    // listed but has no lines and goes to 0,00.
    ASSERT_TRUE(SumBudgetToPlan(conn_, BudgetAccountFilter::parse(""), visibleGrants("12, 13")));
    EXPECT_EQ(granted(), QStringList({"12|1 127,50", "120|1,00", "13|0,00"}));
    // Grant 99 has no lines, so the call returns false and even the amounts computed before stay.
    EXPECT_FALSE(SumBudgetToPlan(conn_, BudgetAccountFilter::parse(""), visibleGrants("99")));
    EXPECT_EQ(granted(), QStringList({"12|1 127,50", "120|1,00", "13|0,00"}));
}

TEST_F(BudgetImportTest, WindowImportsAtOnceAndKeepsOldLinesWhenNothingCounts)
{
    frmImportRozpocet w;
    w.connectionString = cs_;
    ASSERT_TRUE(w.load());
    w.show();
    QApplication::setActiveWindow(&w);
    EXPECT_EQ(granted()[0], "12|0,00"); // Null repaired on opening
    QLineEdit *filter = w.txtUcty();
    // The filter is saved when the field loses the focus, so the test needs an active window, real
    // focus and the Tab.
    filter->setFocus();
    QTest::keyClicks(filter, "6*,801*,123000");
    QTest::keyClick(filter, Qt::Key_Tab);
    EXPECT_EQ(tv::settings::settingsFile().value("ROZPOCET", "Filtr pro UctyRozp").value_or(""), "6*,801*,123000");

    ui_.answerText(file_);
    QTest::mouseClick(w.button("cmdOpenFile"), Qt::LeftButton);
    // The line whose amount is not a number is named, not passed over.
    EXPECT_EQ(messages(), QStringList({"Řádky s částkou, kterou nelze přečíst (nezapočteny do poskytnuté částky): 1 "
                                       "(řádek 9).",
                                       "Import file complete."}));
    // An empty list means the other connection could lock the import's tables at every box. A box
    // shown inside the open transaction would keep other PCs waiting until the user answered it.
    EXPECT_TRUE(ui_.blocked.isEmpty()) << ui_.blocked.join(", ").toStdString();
    // The filter drops only the 701 line from grant 12: 100 - 30 from 6*, 50,5 from 801* and 7
    // from 123000 make 127,50.
    EXPECT_EQ(granted(), QStringList({"12|127,50", "120|11,00", "13|0,00"}));
    // All eight lines are stored, also the EUR one, the unreadable one and the one the filter
    // drops; those rules act on the sum alone.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM RozpocetFakt"), QStringList{"8"});
    EXPECT_EQ(tv::settings::userStore().value("Ver 2.4.1", "ParamFile_1").value_or(""),
              QString::number(QFileInfo(file_).size()));
    EXPECT_TRUE(w.progressBar()->isVisible());
    EXPECT_EQ(w.progressBar()->value(), 0);

    // The same file again: the question; Cancel changes nothing.
    exec("UPDATE GrantyPlan SET Poskytnute = '2,00'");
    // No selection of this file's lines adds up to 2,00, so a recalculation after Cancel would
    // show in the amounts.
    ui_.clear();
    ui_.answerText(file_);
    ui_.answerButton(tv::ui::vb::Cancel);
    QTest::mouseClick(w.button("cmdOpenFile"), Qt::LeftButton);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].startsWith("Soubor  " + file_ + "  je už jedno importován."));
    EXPECT_EQ(granted()[0], "12|2,00");

    // A file without lines (written in the same second: the question may
    // come and is answered OK): the old lines and amounts stay.
    ui_.clear();
    // This file holds the header line alone. As the question may or may not come first, the test
    // looks at the last box and not at their number.
    ui_.answerText(budgetFile({}, "empty.txt"));
    QTest::mouseClick(w.button("cmdOpenFile"), Qt::LeftButton);
    ASSERT_FALSE(messages().isEmpty());
    EXPECT_EQ(messages().last(), "Není Import file complete.");
    EXPECT_EQ(rows("SELECT COUNT(*) FROM RozpocetFakt"), QStringList{"8"});
    EXPECT_EQ(granted()[0], "12|2,00");

    // A cancelled dialog names "*.doc;*.txt".
    ui_.clear();
    ui_.answerCancel();
    QTest::mouseClick(w.button("cmdOpenFile"), Qt::LeftButton);
    EXPECT_EQ(messages(), QStringList{"Importní soubor *.doc;*.txt neexistuje, akce provedena nebude!"});

    // Users who may not import are refused in the handler.
    tv::core::globals().UserType = 1;
    ui_.clear();
    // The handler is called directly, so the refusal has to come from it and not from the state of
    // a button.
    w.cmdImportAct_Click();
    EXPECT_EQ(messages().size(), 1);
    EXPECT_EQ(granted()[0], "12|2,00");
}

TEST_F(BudgetImportTest, ImportOfAUserDemotedOrDeletedMeanwhileWritesNothing)
{
    // Without this, load() would turn the Null of grant 12 into 0,00 after the snapshot, and every
    // case would seem to have written something.
    exec("UPDATE GrantyPlan SET Poskytnute = '0,00' WHERE Poskytnute IS NULL"); // as opening repairs it
    const QStringList before = granted();
    for (const tv::test::RightsCase &c : tv::test::rightsCases(2, 4)) {
        const qint64 key = logIn(2);
        frmImportRozpocet w;
        w.connectionString = cs_;
        ASSERT_TRUE(w.load());
        // The rights change only after load(), so the window has opened for a user who could still
        // import, and the import itself has to notice.
        tv::test::changeTestUser(key, c.storedType);
        tv::core::globals().UserType = short(c.shownType);
        ui_.clear();
        ui_.answerText(file_);
        w.cmdOpenFile_Click();
        // value() gives an empty text when no box was shown, so a missing message fails the
        // comparison instead of reading outside the list.
        EXPECT_EQ(messages().value(messages().size() - 1), c.message) << c.what;
        EXPECT_EQ(granted(), before) << c.what;
        EXPECT_EQ(rows("SELECT COUNT(*) FROM RozpocetFakt"), QStringList{"0"}) << c.what;
    }
}

TEST_F(BudgetImportTest, FileCheckWindowHandsFileAndPeriodToTheCheck)
{
    exec("INSERT INTO memImport (`Grant`, Ucet, Nazev, Castka) VALUES ('12', '501', '  A', '0,00')");
    frmProgressBuildTree::fileCheck = CheckImportLines;
    QStringList shown;
    // The hook keeps the entries instead of showing the window. It holds a reference to shown, so
    // it may only be called while this test runs.
    frmErrControl::runModal = [&shown](frmErrControl &e) { shown = e.entries(); };
    frmRevize::runProgressWindow = [](frmProgressBuildTree &p) {
        EXPECT_EQ(p.windowTitle(), "Error counts control");
        EXPECT_EQ(p.TypAkce, 3);
        p.show();
        QTest::mouseClick(p.cmdOk(), Qt::LeftButton);
    };
    // Only the March line lies in the period typed below, 1.3. to 31.3.2023; the April line with
    // 998 must not reach the list of errors.
    const QString file = exportFile({tv::test::postingLine("15.03.2023", "1", "999", "501"),
                                     tv::test::postingLine("15.04.2023", "1", "998", "501")});
    frmRevize w;
    w.connectionString = cs_;
    w.show();
    QApplication::setActiveWindow(&w);
    // Both boxes are left with Tab, which starts their check: the first date is rewritten with two
    // digits and saved, while "x" brings the message and takes the focus back.
    for (auto [box, text] : {std::pair{w.datDatumOd(), "1.3.2023"}, std::pair{w.datDatumDo(), "x"}}) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Tab);
    }
    EXPECT_EQ(messages(), QStringList{"Špatný formát datumu."});
    EXPECT_EQ(w.datDatumOd()->text(), "01.03.2023");
    EXPECT_EQ(tv::settings::settingsFile().value("FORMULAR", "Datum od").value_or(""), "01.03.2023");
    EXPECT_TRUE(w.datDatumDo()->hasFocus());
    w.datDatumDo()->selectAll();
    QTest::keyClicks(w.datDatumDo(), "31.3.2023");
    ui_.clear();
    ui_.answerText(file);
    ui_.answerButton(tv::ui::vb::OK);
    QTest::mouseClick(w.button("cmdControl"), Qt::LeftButton);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith("    1.   999   "));
    EXPECT_TRUE(w.isVisible());

    frmProgressBuildTree::fileCheck = nullptr;
    frmErrControl::runModal = nullptr;
    frmRevize::runProgressWindow = nullptr;
}

// Another PC holds one plan: the import waits the short wait, says so in
// Czech and writes nothing; once the plan is free the same click imports.
TEST_F(BudgetImportTest, PlanHeldByAnotherPcStopsTheImportWithNothingWritten)
{
    // load() comes before the other connection takes its lock, because opening the window writes
    // to GrantyPlan to repair the Null.
    frmImportRozpocet w;
    w.connectionString = cs_;
    ASSERT_TRUE(w.load());
    const QStringList before = granted();
    {
        tv::db::Connection other(cs_);
        tv::db::Transaction tx(other);
        // One locked plan is enough: 12 and 13 are free, yet neither they nor the lines in
        // RozpocetFakt may change. The transaction is never committed; leaving the block ends it
        // and frees the row.
        other.openRecordset(QStringLiteral("SELECT id FROM GrantyPlan WHERE _grant = '120' FOR UPDATE"));
        ui_.answerText(file_);
        w.cmdOpenFile_Click();
        ASSERT_EQ(messages().size(), 1);
        EXPECT_TRUE(messages()[0].startsWith("Import byl přerušen, data zůstala beze změny.\n")) << messages()[0].toStdString();
        EXPECT_TRUE(messages()[0].endsWith(tv::db::rowsInUseMessage())) << messages()[0].toStdString();
        EXPECT_EQ(granted(), before);
        EXPECT_EQ(rows("SELECT COUNT(*) FROM RozpocetFakt"), QStringList{"0"});
    }
    ui_.clear();
    ui_.answerText(file_);
    w.cmdOpenFile_Click();
    ASSERT_FALSE(messages().isEmpty());
    EXPECT_EQ(messages().last(), "Import file complete.");
    EXPECT_EQ(granted(), QStringList({"12|1 127,50", "120|11,00", "13|0,00"}));
}

// Another PC's budget import holds the guard: this one waits, its heading
// saying so; Konec ends the wait with nothing written, and started again it
// runs once the other PC commits.
TEST_F(BudgetImportTest, ImportWaitsForAnotherPcsBudgetImportAndSaysSo)
{
    const QString waiting = QStringLiteral("Čeká se na import z jiného počítače…");
    tv::db::Connection other(cs_);
    // An optional, so that the callback can end the transaction while the window's import is still
    // waiting for it.
    std::optional<tv::db::Transaction> otherJob(std::in_place, other);
    lockImportGuard(other, ImportGuard::Budget);
    frmImportRozpocet w;
    w.connectionString = cs_;
    ASSERT_TRUE(w.load());
    w.show();
    const QStringList before = granted();

    bool commitWhileWaiting = false;
    QString seen;
    // Runs from the event loop while the click below is still inside the import. It posts itself
    // again until the heading shows the wait, then either presses Konec or lets the other PC
    // finish.
    std::function<void()> whenWaiting = [&] {
        if (w.heading()->text() != waiting) {
            QTimer::singleShot(0, &w, whenWaiting);
            return;
        }
        seen = w.heading()->text();
        if (!commitWhileWaiting) {
            QTest::mouseClick(w.button("Command1"), Qt::LeftButton);
            return;
        }
        // The mark is set before the commit so that it belongs to the same transaction as the
        // lock, which the commit then releases.
        markImportGuard(other, ImportGuard::Budget);
        otherJob->commit();
        otherJob.reset();
    };
    QTimer::singleShot(0, &w, whenWaiting);
    ui_.answerText(file_);
    QTest::mouseClick(w.button("cmdOpenFile"), Qt::LeftButton);
    EXPECT_EQ(seen, waiting);
    EXPECT_EQ(messages(), QStringList{"Import byl přerušen, data zůstala beze změny."});
    EXPECT_EQ(granted(), before);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM RozpocetFakt"), QStringList{"0"});
    EXPECT_TRUE(w.isVisible()) << "Konec while importing stops the import, not the window";

    // The first round left the other transaction open, so this click has to wait again; seen is
    // emptied to prove that it did.
    commitWhileWaiting = true;
    seen.clear();
    ui_.clear();
    QTimer::singleShot(0, &w, whenWaiting);
    ui_.answerText(file_);
    QTest::mouseClick(w.button("cmdOpenFile"), Qt::LeftButton);
    EXPECT_EQ(seen, waiting);
    ASSERT_FALSE(messages().isEmpty());
    EXPECT_EQ(messages().last(), "Import file complete.");
    EXPECT_EQ(w.heading()->text(), "Import poskytnutých rozpočtových částek");
    EXPECT_EQ(granted(), QStringList({"12|1 127,50", "120|11,00", "13|0,00"}));
}
