// The account-list window against the real server: choosing a file empties
// nothing, Import replaces the list and rebuilds the tree in one transaction
// (a cancelled build or an empty file keeps the old list), the picker's keys
// and F7, rights; the error list window's print and its cancel.
#include "BoxPrompts.h"
#include "ImportFixture.h"

#include "import/ui/frmErrControl.h"
#include "platform/ui/LongListView.h"
#include "import/ui/frmImportBegin.h"
#include "import/ui/frmProgressBuildTree.h"
#include "platform/db/RecordsetModel.h"
#include "platform/ui/DataGrid.h"
#include "import/ChunkFiles.h"
#include "platform/db/DateText.h"
#include "platform/ui/RecordingUiService.h"
#include "tests/support/RightsCases.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <functional>

using namespace tv::import;
using tv::ui::UiCallKind;

namespace {

class AccountListWindowTest : public tv::test::ImportDbTest {
protected:
    void SetUp() override
    {
        ImportDbTest::SetUp();
        // The only account group is 50. Accounts that begin with it, such as 5011 and 5012, are
        // imported, while 6011 falls outside.
        exec("INSERT INTO SkupUctu (Ucet, Nazev) VALUES ('50', 'Spotřeba')");
        // The accounts and names carry stray blanks on purpose, and the grants are text: they sort
        // as 12, 120, 13, 7, which the row numbers in the tests below depend on.
        exec("INSERT INTO memImport (`Grant`, Ucet, Nazev, Castka) VALUES "
             "('7', '509', '  Staré', '0,00'), ('120', ' 501 ', '  A', '0,00'), ('12', '502', '  B', '0,00'),"
             "('13', '503', '  C', '0,00')");
        // Grant 7 marks the old tree. It is still there after a cancelled build and gone after a
        // finished one.
        exec("INSERT INTO GrantTabl_Main (`Grant`) VALUES ('7')");
        ui_.connectionString = cs_;
        // The hook stands in for running the progress window, which would otherwise wait for a
        // user. It shows the window, probes the database while it is up, then presses Cancel or OK
        // as cancelBuild_ says. What the probe finds blocked is collected in ui_.blocked.
        frmImportBegin::runProgressWindow = [this](frmProgressBuildTree &w) {
            w.show();
            ui_.probe(QStringLiteral("progress window"));
            QTest::mouseClick(cancelBuild_ ? w.cmdExit() : w.cmdOk(), Qt::LeftButton);
        };
    }
    void TearDown() override
    {
        // The hook is static and captures this fixture, so it must be cleared before the fixture
        // is destroyed, or a later window would call into a dead object.
        frmImportBegin::runProgressWindow = nullptr;
        ImportDbTest::TearDown();
    }
    void open(frmImportBegin &w)
    {
        // The connection has to be set before load(), which reads the list through it.
        w.connectionString = cs_;
        // A failed ASSERT here returns from open() only; the calling test runs on.
        ASSERT_TRUE(w.load());
        w.show();
        QApplication::setActiveWindow(&w);
        // Clearing the recorded calls last lets each test count only the messages that follow the
        // opening.
        ui_.clear();
    }
    QString accountFile(const QByteArray &body, const char *name = "accounts.txt")
    {
        QFile f(dir_.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(body);
        // The QFile closes when it goes out of scope, so its content is on disk by the time the
        // caller has the name.
        return f.fileName();
    }
    QStringList messages() const { return tv::test::boxPrompts(ui_); }
    QStringList list() { return rows("SELECT `Grant`, Ucet, Nazev FROM memImport ORDER BY id"); }
    QTableView *view(frmImportBegin &w) { return w.grid()->view(); }

    bool cancelBuild_ = false;
    tv::test::LockProbingUi ui_;
    // Declared after ui_, because it refers to it: members are destroyed in reverse order, so the
    // service is uninstalled before the object behind it goes.
    tv::ui::ScopedUiService scope_{ui_};
};

} // namespace

TEST_F(AccountListWindowTest, ImportReplacesTheListAndBuildsTheTreeInOneGo)
{
    const QStringList before = list();
    frmImportBegin w;
    open(w);
    EXPECT_EQ(w.recordNumber()->text(), "1");
    EXPECT_EQ(w.list().text("Grant"), "12"); // sorted by grant
    // Each line meets a different rule. The first 5011 row has a field too many and is dropped;
    // the second is kept and its grant 00123 becomes 123. Grant 12A is not a number and is stored
    // as "  Error !". Account 6011 belongs to no group. Two rows remain.
    const QString file = accountFile(tv::cp1250::encode(
        "Účet\tNázev\tGrant\r\n5011\tMateriál\t00123\t15,00\r\n5011\tMateriál\t00123\r\n"
        "5012\tSlužby\t12A\r\n6011\tTržby\t1\r\n"));

    // The answer is queued before the click, since the file dialog asks for it during the click.
    ui_.answerText(file);
    QTest::mouseClick(w.button("cmdOpenFile"), Qt::LeftButton);
    EXPECT_EQ(list(), before); // choosing empties nothing
    EXPECT_EQ(w.label("Label2")->text(), file.toLower());
    EXPECT_TRUE(w.button("cmdImportAct")->isEnabled());
    EXPECT_FALSE(w.button("cmdOpenFile")->isEnabled());

    // A cancelled tree build keeps the old list and tree.
    cancelBuild_ = true;
    QTest::mouseClick(w.button("cmdImportAct"), Qt::LeftButton);
    EXPECT_EQ(messages(), QStringList{"Import byl přerušen, data zůstala beze změny."});
    EXPECT_EQ(list(), before);
    EXPECT_EQ(rows("SELECT `Grant` FROM GrantTabl_Main"), QStringList{"7"});
    EXPECT_FALSE(tv::settings::userStore().value("Ver 2.4.1", "ImportFileDate").has_value());
    // After a cancelled import the buttons swap back, so the file has to be chosen again before
    // another attempt.
    EXPECT_FALSE(w.button("cmdImportAct")->isEnabled());
    EXPECT_TRUE(w.button("cmdOpenFile")->isEnabled());

    cancelBuild_ = false;
    ui_.clear();
    ui_.answerText(file);
    QTest::mouseClick(w.button("cmdOpenFile"), Qt::LeftButton);
    QTest::mouseClick(w.button("cmdImportAct"), Qt::LeftButton);
    ASSERT_FALSE(messages().isEmpty());
    EXPECT_EQ(messages(), QStringList({"Mate prázdný export souboru MD/DAL, importujte soubor funkce :\n\r"
                                       "      - Export souboru MD/DAL. ",
                                       // the line with a fourth field, the file's other rows
                                       // having three, is left out and named
                                       "Některé řádky nebyly importovány: 1 mimo skupiny účtů.\n"
                                       "Řádky s více sloupci, než mají ostatní řádky souboru, např. tabulátor "
                                       "zapsaný v textu (vynechány, hodnoty by byly posunuté): 1 (řádek 2).",
                                       "Import file complete "})); // after the build's own notes
    EXPECT_TRUE(ui_.blocked.isEmpty()) << ui_.blocked.join(", ").toStdString();
    EXPECT_EQ(list(), QStringList({"123|5011|  Materiál", "  Error !|5012|  Služby"}));
    // The old grant has gone from the tree, so the tree was rebuilt and not just added to.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM GrantTabl_Main WHERE `Grant` = '7'"), QStringList{"0"});
    EXPECT_EQ(w.list().recordCount(), 2);

    // The chunk files are gone; the window opened anew shows when they were written.
    EXPECT_FALSE(QFile::exists(chunkFilePath(importTempFolder(), 1)));
    // The time is kept in the user's settings, not in the window, which is why a second window can
    // show it.
    const QString prepared = tv::settings::userStore().value("Ver 2.4.1", "ImportFileDate").value_or("");
    EXPECT_TRUE(tv::db::parseDateText(prepared).has_value()) << prepared.toStdString();
    {
        frmImportBegin again;
        open(again);
        EXPECT_EQ(again.label("fileDateTime")->text(), prepared);
    }

    // A file without a row the groups cover changes nothing.
    const QStringList imported = list();
    ui_.clear();
    // The only data row has account 6011, outside group 50, so nothing is left to import.
    // Replacing the list anyway would have emptied it.
    ui_.answerText(accountFile("Ucet\tNazev\tGrant\r\n6011\tX\t1\r\n", "none.txt"));
    QTest::mouseClick(w.button("cmdOpenFile"), Qt::LeftButton);
    QTest::mouseClick(w.button("cmdImportAct"), Qt::LeftButton);
    EXPECT_EQ(messages(), QStringList{"Soubor neobsahuje žádné položky k importu, data zůstala beze změny."});
    EXPECT_EQ(list(), imported);

    // A cancelled dialog or a missing file leaves the buttons as they are.
    ui_.clear();
    ui_.answerCancel();
    QTest::mouseClick(w.button("cmdOpenFile"), Qt::LeftButton);
    ui_.answerText(dir_.filePath("gone.txt"));
    QTest::mouseClick(w.button("cmdOpenFile"), Qt::LeftButton);
    EXPECT_EQ(w.label("Label2")->text(), "Import file not exist...");
    EXPECT_FALSE(w.button("cmdImportAct")->isEnabled());
    // LastDir holds the full path that was picked, file name included, and is stored even though
    // the file does not exist.
    EXPECT_EQ(tv::settings::userStore().value("Ver 2.4.1", "LastDir").value_or("x"), dir_.filePath("gone.txt"));
    // A folder is no file.
    ui_.clear();
    ui_.answerText(dir_.path());
    QTest::mouseClick(w.button("cmdOpenFile"), Qt::LeftButton);
    EXPECT_EQ(messages(), QStringList{"Importní soubor " + dir_.path()
                                      + " není soubor (je to složka nebo jiný objekt), akce provedena nebude!"});
    EXPECT_FALSE(w.button("cmdImportAct")->isEnabled());

    // A line over the bound: refused by its number when the file is chosen.
    ui_.clear();
    ui_.answerText(accountFile("Ucet\tNazev\tGrant\r\n" + QByteArray(tv::core::kMaxImportLineBytes + 1, '5'),
                               "long.txt"));
    QTest::mouseClick(w.button("cmdOpenFile"), Qt::LeftButton);
    EXPECT_EQ(messages(), QStringList{tv::core::importLineTooLongMessage(2)});
    EXPECT_FALSE(w.button("cmdImportAct")->isEnabled());
    EXPECT_EQ(list(), imported);
}

TEST_F(AccountListWindowTest, PickerKeysFindAndPick)
{
    // The later date is inserted first, so the labels are right only if the earliest and latest
    // dates are looked up, not the first and last rows.
    exec("INSERT INTO ImportUctyCastky (Datum, Doklad, Castka, Ucet, `Grant`, NazevUctu, `MD/DAL`) VALUES "
         "('2023-02-01', 'a', '1,00', '501', '12', 'a', 'MD'), ('2022-12-31', 'b', '1,00', '501', '12', 'b', 'MD')");
    frmImportBegin w;
    // Picker mode must be set before the window is loaded. It turns off choosing a file, enables
    // the pick button and makes the grid read-only.
    w.VyberUcet = true;
    open(w);
    EXPECT_EQ(w.label("lblDatOd")->text(), "31.12.2022");
    EXPECT_EQ(w.label("lblDatDo")->text(), "01.02.2023");
    EXPECT_FALSE(w.button("cmdOpenFile")->isEnabled());
    EXPECT_TRUE(w.button("cmdVyber")->isEnabled());
    EXPECT_FALSE(view(w)->model()->flags(view(w)->model()->index(0, 0)) & Qt::ItemIsEditable);

    // Rows by grant: 12, 120, 13, 7. F7 "12" from the second row finds 120;
    // "1%" is no wildcard; "7" from there on finds the last row.
    view(w)->setFocus();
    QTest::keyClick(view(w), Qt::Key_Down);
    EXPECT_EQ(w.recordNumber()->text(), "2");
    // The search takes in the current row: it starts on 120 in row 2 and stops there. A search
    // that began with the next row would miss it.
    ui_.answerText("12");
    QTest::keyClick(view(w), Qt::Key_F7);
    EXPECT_EQ(w.list().text("Grant"), "120");
    ui_.answerText("1%");
    QTest::keyClick(view(w), Qt::Key_F7);
    EXPECT_EQ(messages(), QStringList{"Nebyl nájdený žádný záznam..."});
    // A search without a match puts the current row back on the first record instead of leaving it
    // where it was.
    EXPECT_EQ(w.list().text("Grant"), "12");
    ui_.answerText("7");
    QTest::mouseClick(w.button("cmdFind"), Qt::LeftButton);
    EXPECT_EQ(w.list().text("Grant"), "7");
    EXPECT_EQ(w.recordNumber()->text(), "4");

    // Enter picks the trimmed account of the current row.
    QTest::keyClick(view(w), Qt::Key_Up);
    QTest::keyClick(view(w), Qt::Key_Up);
    QTest::keyClick(view(w), Qt::Key_Return);
    EXPECT_EQ(w.VyberUcetInsert, "501");
    EXPECT_EQ(w.result(), QDialog::Accepted);

    // Escape closes a picker without an account.
    frmImportBegin p;
    p.VyberUcet = true;
    open(p);
    view(p)->setFocus();
    QTest::keyClick(view(p), Qt::Key_Escape);
    EXPECT_TRUE(p.VyberUcetInsert.isEmpty());
    EXPECT_FALSE(p.isVisible());
}

TEST_F(AccountListWindowTest, ImportWindowEnterPicksNothingAndRightsLockTheList)
{
    frmImportBegin w;
    open(w);
    EXPECT_TRUE(view(w)->model()->flags(view(w)->model()->index(0, 1)) & Qt::ItemIsEditable);
    view(w)->setFocus();
    // Enter picks only in picker mode; here it must neither fill VyberUcetInsert nor close the
    // window.
    QTest::keyClick(view(w), Qt::Key_Return);
    EXPECT_TRUE(w.VyberUcetInsert.isEmpty());
    EXPECT_TRUE(w.isVisible());

    // The type is changed before the second window is opened, because its buttons and the grid's
    // edit flags are checked right after loading.
    tv::core::globals().UserType = 1;
    frmImportBegin r;
    open(r);
    EXPECT_FALSE(r.button("cmdOpenFile")->isEnabled());
    EXPECT_FALSE(r.button("cmdImportAct")->isEnabled());
    EXPECT_FALSE(view(r)->model()->flags(view(r)->model()->index(0, 1)) & Qt::ItemIsEditable);
    // Calling the handler directly gets round the disabled button. The handler has to check the
    // rights itself: one message and no file dialog.
    r.cmdOpenFile_Click(); // a handler reached anyway refuses
    EXPECT_EQ(ui_.callsOf(UiCallKind::OpenFile).size(), 0);
    EXPECT_EQ(messages().size(), 1);
}

TEST_F(AccountListWindowTest, WritesReadTheUsersTypeAgain)
{
    // The import and a typed amount, each after another PC demoted or
    // deleted the user: the rights message, the list and tree as before.
    const QString file = accountFile("Ucet\tNazev\tGrant\r\n5011\tX\t12\r\n");
    // The snapshot joins the list and the tree, so a write that changed just one of them is
    // noticed too.
    const auto stored = [this] {
        return rows("SELECT `Grant`, Ucet, Nazev, Castka FROM memImport ORDER BY id")
            + rows("SELECT `Grant` FROM GrantTabl_Main");
    };
    const QStringList before = stored();
    for (const tv::test::RightsCase &c : tv::test::rightsCases(5, 1)) {
        // Each case logs in anew, opens the window and picks the file while the user still has the
        // rights. The stored type changes only afterwards, so the refusal has to come from the
        // write itself.
        const qint64 key = logIn(5);
        frmImportBegin w;
        open(w);
        ui_.answerText(file);
        w.cmdOpenFile_Click();
        tv::test::changeTestUser(key, c.storedType);
        // The type held in memory is set separately from the stored one, since the two may
        // disagree after a change made on another PC.
        tv::core::globals().UserType = short(c.shownType);
        const tv::test::RightsWrites writes{
            {"import", [&] { w.cmdImportAct_Click(); }},
            {"typed amount",
             [&] {
                 QTableView *v = view(w);
                 w.grid()->setRecordRow(0);
                 v->edit(v->model()->index(0, 3));
                 // The editor opened by edit() is reached through its cell; column 3 is the
                 // amount. If it is missing, the ASSERT leaves only this lambda.
                 auto *editor = qobject_cast<QLineEdit *>(v->indexWidget(v->model()->index(0, 3)));
                 ASSERT_NE(editor, nullptr);
                 editor->selectAll();
                 QTest::keyClicks(editor, "9");
                 QTest::keyClick(editor, Qt::Key_Return);
                 w.grid()->setRecordRow(1); // the row left is written
             }},
        };
        for (const auto &[what, write] : writes) {
            ui_.clear();
            write();
            // Only the last message is compared. With none at all the index is -1, for which
            // value() returns an empty string instead of failing.
            EXPECT_EQ(messages().value(messages().size() - 1), c.message) << c.what << ", " << what;
            EXPECT_EQ(stored(), before) << c.what << ", " << what;
        }
        EXPECT_EQ(w.list().text("Castka"), "0,00") << c.what; // the refused row shows what is stored
    }
}

TEST_F(AccountListWindowTest, ErrorListShowsAndPrintsALongListKeptInItsFiles)
{
    // More entries than one page of reads: the list reads the rows it shows,
    // the printout every entry in order; the caller's list stays as it was.
    QStringList texts;
    for (int i = 1; i <= 2000; ++i)
        texts << QStringLiteral("%1.\tÚčet %2").arg(i, 5).arg(500000 + i);
    const ErrorEntries imported = ErrorEntries::of(texts);
    frmErrControl w;
    w.NazevSestavy = "Seznam chyb v import souboru :";
    w.addEntries(imported);
    // The extra entry goes to the window's own list, making 2001 rows, while the caller's list
    // must stay at 2000.
    w.addEntries(QStringList{"poslední"});
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.ListBox()->model()->rowCount(), 2001);
    EXPECT_EQ(imported.size(), 2000);
    w.ListBox()->setFocus();
    QTest::keyClick(w.ListBox(), Qt::Key_End);
    EXPECT_EQ(w.ListBox()->currentIndex().data().toString(), "poslední");
    QScrollBar *bar = w.ListBox()->verticalScrollBar();
    // The scroll bar counts rows, not pixels: its maximum is 2001 less the rows that fit in the
    // window. The click check below relies on this when it adds 2 to the bar's value.
    EXPECT_GT(bar->maximum(), 1900);
    EXPECT_EQ(bar->value(), bar->maximum());
    // A click makes the row under it current.
    const int line = w.ListBox()->fontMetrics().height();
    // Two and a half line heights down is the middle of the third visible row, two below the top
    // one.
    QTest::mouseClick(w.ListBox()->viewport(), Qt::LeftButton, {}, QPoint(5, 2 * line + line / 2));
    EXPECT_EQ(w.ListBox()->currentIndex().row(), bar->value() + 2);
    QTest::keyClick(w.ListBox(), Qt::Key_Home);
    QTest::keyClick(w.ListBox(), Qt::Key_PageDown);
    // How far Page Down goes depends on the window's height, so the row is read back and its text
    // compared with that same entry.
    const int row = w.ListBox()->currentIndex().row();
    EXPECT_GT(row, 0);
    EXPECT_EQ(w.ListBox()->currentIndex().data().toString(), texts[row]);

    ui_.clear();
    QTest::mouseClick(w.cmdPrint(), Qt::LeftButton);
    const auto printed = ui_.callsOf(UiCallKind::Print);
    ASSERT_EQ(printed.size(), 1);
    // The texts are compared inside EXPECT_TRUE, so a mismatch reports only false and does not
    // write out two texts of 2001 entries.
    EXPECT_TRUE(printed[0].text == "\nSeznam chyb v import souboru :\n\n" + texts.join('\n') + "\nposlední");
}

TEST_F(AccountListWindowTest, ErrorListPrintsTitleAndEntriesAndForgetsThemOnClose)
{
    frmErrControl w;
    w.NazevSestavy = "Seznam chyb v import souboru :";
    w.addEntries({"   1.\tprvní", "   2.\tdruhá"});
    w.setTotals("1,00", "2,00");
    w.show();
    ui_.clear();
    // One Cancel is queued, so it meets the first print only and the second goes through. The
    // cancelled call is recorded as well, hence two print calls, with the finished one at index 1.
    ui_.answerButton(tv::ui::vb::Cancel);
    QTest::mouseClick(w.cmdPrint(), Qt::LeftButton);
    EXPECT_TRUE(messages().isEmpty()); // cancelled: nothing printed, no message
    EXPECT_TRUE(w.isVisible());
    QTest::mouseClick(w.cmdPrint(), Qt::LeftButton);
    const auto printed = ui_.callsOf(UiCallKind::Print);
    ASSERT_EQ(printed.size(), 2);
    EXPECT_EQ(printed[1].text, "\nSeznam chyb v import souboru :\n\n   1.\tprvní\n   2.\tdruhá");
    EXPECT_EQ(messages(), QStringList{"Printer file complete "});
    // Printing leaves the entries in place; they are dropped only when the window closes.
    EXPECT_EQ(w.ListBox()->model()->rowCount(), 2);

    QTest::mouseClick(w.cmdClose(), Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(w.entries().isEmpty());
    EXPECT_TRUE(w.lblMD()->text().isEmpty());
    // Closing clears the entries and totals but keeps the heading, so a window used again needs
    // new entries and not a new title.
    EXPECT_EQ(w.NazevSestavy, "Seznam chyb v import souboru :");
}
