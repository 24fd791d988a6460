// The postings import window and the progress window against the real
// server, driven through their buttons and boxes: the whole import with its
// questions, markers and update; re-import, zero-row file and a cancelled
// update leaving every table as before; period boxes; rights; the progress
// window's Cancel, early exit and a stop in the middle of its run.
#include "BoxPrompts.h"
#include "ImportFixture.h"

#include "import/ui/frmImportPohyb.h"
#include "import/ui/frmProgressBuildTree.h"
#include "import/ChunkFiles.h"
#include "import/ImportGuard.h"
#include "platform/db/DateText.h"
#include "platform/db/DbError.h"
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
using tv::test::postingLine;
using tv::ui::UiCallKind;

namespace {

// The recording service that also lets a test look at the windows while a
// positioned message box is up.
// Boxes probed for held locks; a message box also runs onMessage first.
class WatchingUi : public tv::test::LockProbingUi {
public:
    std::function<void()> onMessage;
    int msgBoxPos(const QString &prompt, int style, const QString &title) override
    {
        if (onMessage)
            onMessage();
        return LockProbingUi::msgBoxPos(prompt, style, title);
    }
};

class ImportWindowsTest : public tv::test::ImportDbTest {
protected:
    void SetUp() override
    {
        ImportDbTest::SetUp();
        exec("INSERT INTO SkupUctu (Ucet, Nazev) VALUES ('5', 'Náklady'), ('3', 'Závazky')");
        exec("INSERT INTO GrantyPlan (_grant, Castka1, Castka3) VALUES ('12', '1 000,00', '1 000,00')");
        exec("INSERT INTO memImport (`Grant`, Ucet, Nazev, Castka) VALUES ('12', '501', '  Materiál', '0,00')");
        exec("INSERT INTO ImportUctyCastky (Datum, Doklad, Castka, Ucet, `Grant`, NazevUctu, `MD/DAL`) VALUES "
             "('2023-02-01', 'old', '40,00', '501', '12', 'a', 'MD'),"   // deleted by an MD import
             "('2023-02-01', 'dal', '10,00', '321', '12', 'b', 'DAL'),"  // the other side stays
             "('2022-12-31', 'before', '1,00', '501', '12', 'c', 'MD')"); // outside the period
        ui_.connectionString = cs_;
        frmImportPohyb::runProgressWindow = [this](frmProgressBuildTree &w) {
            w.show();
            ui_.probe(QStringLiteral("progress window"));
            QTest::mouseClick(cancelUpdate_ ? w.cmdExit() : w.cmdOk(), Qt::LeftButton);
            return 0;
        };
    }
    void TearDown() override
    {
        frmImportPohyb::runProgressWindow = nullptr;
        ImportDbTest::TearDown();
    }

    void open(frmImportPohyb &w)
    {
        w.connectionString = cs_;
        w.TypImportu = QStringLiteral("MD");
        ASSERT_TRUE(w.load());
        w.show();
        QApplication::setActiveWindow(&w);
        type(w.datDatumOd(), "1.1.2023");
        type(w.datDatumDo(), "31.3.2023");
    }
    static void type(QLineEdit *box, const char *text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Tab);
    }
    QStringList messages() const { return tv::test::boxPrompts(ui_); }
    // A shown progress window on the test database, the recorded calls cleared.
    std::unique_ptr<frmProgressBuildTree> progressWindow(short picture)
    {
        auto w = std::make_unique<frmProgressBuildTree>();
        w->connectionString = cs_;
        w->TypPicture = picture;
        w->show();
        ui_.clear();
        return w;
    }
    QStringList state()
    {
        return rows("SELECT Doklad, Castka, `MD/DAL` FROM ImportUctyCastky ORDER BY id")
            + rows("SELECT Ucet, Castka FROM memImport ORDER BY id") + rows("SELECT Castka3 FROM GrantyPlan")
            + rows("SELECT COUNT(*) FROM GrantTabl_Main");
    }

    QString file_ = exportFile({postingLine("15.03.2023", "150,00", "501", "321"),
                                postingLine("20.03.2023", "12x", "502", "9")});
    bool cancelUpdate_ = false;
    WatchingUi ui_;
    tv::ui::ScopedUiService scope_{ui_};
};

} // namespace

TEST_F(ImportWindowsTest, ImportReplacesTheSideOfThePeriodAndUpdatesTheAmounts)
{
    frmImportPohyb w;
    open(w);
    EXPECT_EQ(w.windowTitle(), "Import částek - MD");
    EXPECT_EQ(w.importLabel("lblDatOd")->text(), "31.12.2022");
    EXPECT_EQ(w.counter(2)->text(), "3");
    EXPECT_EQ(tv::settings::userStore().value("FORMULAR", "Datum od").value_or(""), "01.01.2023");
    EXPECT_FALSE(w.button("cmdImportAct")->isEnabled());
    ui_.clear();
    ui_.answerText(file_);
    QTest::mouseClick(w.button("cmdOpenFile"), Qt::LeftButton);

    // Every question before the import's transaction, every result after
    // its commit: no box, nor the progress window's OK, finds a row locked.
    EXPECT_EQ(messages(), QStringList({
        "Přejete si vymazat řádky částek - MD v terminu od 01.01.2023 do 31.03.2023?",
        "Data v terminu od 01.01.2023 do 31.03.2023 jsou vymazána. Pokračovát v importu částek - MD zvoleného termínů?",
        "Aktualizace všech skupin účtů proveďte prosím v okně - Čerpání nákladů GRANTu!",
        "Seznam chyb v import souboru :\n   1.\t Účet : 502\tdokl.: FP1                 \t dne : 20.03.2023\t"
        "Název MD                                \tČástka :    Find error !\tMD",
        "Akce byla úspěšně ukončena.",
    }));
    EXPECT_TRUE(ui_.blocked.isEmpty()) << ui_.blocked.join(", ").toStdString();
    EXPECT_EQ(state(), QStringList({"dal|10,00|DAL", "before|1,00|MD", "  FP1|150,00  |MD", "  FP1|0,00|DAL",
                                    "  FP1|   Find error !   |MD", "501|151,00", "3|-10,00", "5|151,00",
                                    "859,00", "2"}));
    auto store = tv::settings::userStore();
    EXPECT_EQ(store.value("Ver 2.4.1", "ParamFile_3").value_or(""), QString::number(QFileInfo(file_).size()));
    EXPECT_FALSE(store.value("Ver 2.4.1", "ParamFile_4").value_or("").isEmpty());
    EXPECT_EQ(store.value("Ver 2.4.1", "LastDir").value_or(""), file_);
    EXPECT_EQ(store.value("NASTAVENI", "Last Dir").value_or(""), file_);
    EXPECT_EQ(w.importLabel("lblOpenFile")->text(), file_.toLower());
    EXPECT_EQ(w.counter(2)->text(), "5");
    // The chunk files are gone; the window opened anew shows when they were written.
    const QString prepared = w.importLabel("filDateTime")->text();
    EXPECT_TRUE(tv::db::parseDateText(prepared).has_value()) << prepared.toStdString();
    EXPECT_FALSE(QFile::exists(chunkFilePath(importTempFolder(), 1)));
    {
        frmImportPohyb again;
        open(again);
        EXPECT_EQ(again.importLabel("filDateTime")->text(), prepared);
    }
    EXPECT_FALSE(w.button("cmdImportAct")->isEnabled());
    EXPECT_TRUE(w.button("cmdOpenFile")->isEnabled());

    // The same file again: the question, and No changes nothing.
    const QStringList before = state();
    ui_.clear();
    ui_.answerText(file_);
    ui_.answerButton(tv::ui::vb::No);
    QTest::mouseClick(w.button("cmdOpenFile"), Qt::LeftButton);
    EXPECT_EQ(messages(), QStringList{"Soubor  " + file_ + "  je už jedno importován. Přejete si pokračovat?"});
    EXPECT_EQ(state(), before);
}

TEST_F(ImportWindowsTest, CancelledUpdateAndZeroRowFileLeaveEverythingAsBefore)
{
    const QStringList before = state();
    frmImportPohyb w;
    open(w);
    cancelUpdate_ = true;
    ui_.clear();
    ui_.answerText(file_);
    QTest::mouseClick(w.button("cmdOpenFile"), Qt::LeftButton);
    EXPECT_EQ(messages().last(), "Import byl přerušen, data zůstala beze změny.");
    EXPECT_EQ(state(), before);
    EXPECT_FALSE(tv::settings::userStore().value("Ver 2.4.1", "ParamFile_3").has_value());
    EXPECT_FALSE(tv::settings::userStore().value("Ver 2.4.1", "ImportFileDate").has_value());

    cancelUpdate_ = false;
    ui_.clear();
    ui_.answerText(exportFile({postingLine("15.06.2023", "1", "501", "321")}, "later.txt"));
    QTest::mouseClick(w.button("cmdOpenFile"), Qt::LeftButton);
    EXPECT_EQ(messages().last(),
              "Soubor neobsahuje žádné položky k importu za zadané období, data zůstala beze změny.");
    EXPECT_EQ(state(), before);

    // The server refuses the last line (a column narrower than its document
    // number): nothing stays, the message names the line.
    exec("ALTER TABLE ImportUctyCastky MODIFY Doklad VARCHAR(50) NULL");
    ui_.clear();
    ui_.answerText(exportFile({postingLine("15.03.2023", "1", "501", "321"),
                               postingLine("16.03.2023", "1", "501", "321", "12", QString(60, u'X'))},
                              "long.txt"));
    QTest::mouseClick(w.button("cmdOpenFile"), Qt::LeftButton);
    ASSERT_FALSE(messages().isEmpty());
    EXPECT_TRUE(messages().last().startsWith("Import byl přerušen, data zůstala beze změny.\n"));
    EXPECT_TRUE(messages().last().endsWith("\nŘádek souboru: 3"));
    EXPECT_EQ(state(), before);

    // A missing file, a header that lacks a column.
    ui_.clear();
    ui_.answerCancel();
    QTest::mouseClick(w.button("cmdOpenFile"), Qt::LeftButton);
    EXPECT_EQ(messages(), QStringList{"Importní soubor *.doc;*.txt neexistuje, akce provedena nebude!"});
    ui_.clear();
    ui_.answerText(dir_.path());
    QTest::mouseClick(w.button("cmdOpenFile"), Qt::LeftButton);
    EXPECT_EQ(messages(), QStringList{"Importní soubor " + dir_.path()
                                      + " není soubor (je to složka nebo jiný objekt), akce provedena nebude!"});
    QFile bad(dir_.filePath("bad.txt"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("Datum\tDoklad\r\n");
    bad.close();
    ui_.clear();
    ui_.answerText(bad.fileName());
    QTest::mouseClick(w.button("cmdOpenFile"), Qt::LeftButton);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].startsWith("Pole: Text ve sloupcích"));
    EXPECT_EQ(state(), before);

    // A line over the bound: refused by its number before any question.
    ui_.clear();
    ui_.answerText(exportFile({postingLine("15.03.2023", "1", "501", "321"),
                               postingLine("16.03.2023", "1", "501", "321", "12",
                                           QString(tv::core::kMaxImportLineBytes, u'X'))},
                              "longline.txt"));
    QTest::mouseClick(w.button("cmdOpenFile"), Qt::LeftButton);
    EXPECT_EQ(messages(), QStringList{tv::core::importLineTooLongMessage(3)});
    EXPECT_EQ(state(), before);
}

TEST_F(ImportWindowsTest, PeriodBoxesAreCheckedOnLeaving)
{
    frmImportPohyb w;
    open(w);
    ui_.clear();
    w.datDatumDo()->setFocus();
    w.datDatumDo()->selectAll();
    QTest::keyClick(w.datDatumDo(), Qt::Key_Delete);
    QTest::keyClicks(w.datDatumDo(), "31.1");
    EXPECT_TRUE(messages().isEmpty()); // nothing per key
    QTest::keyClick(w.datDatumDo(), Qt::Key_Tab);
    EXPECT_EQ(messages(), QStringList{"Špatný formát datumu."});
    EXPECT_TRUE(w.datDatumDo()->hasFocus());
    EXPECT_EQ(tv::settings::userStore().value("FORMULAR", "Datum do").value_or(""), "31.03.2023");

    // The calendar: a cancelled pick keeps the box's date.
    frmImportPohyb::datePicker = [](const QString &) { return QStringLiteral("00:00:00"); };
    w.datDatumDo()->setText("5.2.2023");
    QTest::mouseClick(w.button("cmdKalendar(1)"), Qt::LeftButton);
    EXPECT_EQ(w.datDatumDo()->text(), "05.02.2023");
    frmImportPohyb::datePicker = [](const QString &) { return QStringLiteral("07.02.2023"); };
    QTest::mouseClick(w.button("cmdKalendar(1)"), Qt::LeftButton);
    EXPECT_EQ(w.datDatumDo()->text(), "07.02.2023");
    EXPECT_EQ(tv::settings::userStore().value("FORMULAR", "Datum do").value_or(""), "07.02.2023");
    frmImportPohyb::datePicker = nullptr;
}

TEST_F(ImportWindowsTest, RightsForEachUserType)
{
    for (short type = 1; type <= 6; ++type) {
        tv::core::globals().UserType = type;
        frmImportPohyb w;
        w.connectionString = cs_;
        w.TypImportu = "Dal";
        ASSERT_TRUE(w.load());
        const bool may = type == 2 || type == 5;
        for (const char *b : {"cmdOpenFile", "cmdDel", "cmdKalendar(0)", "cmdKalendar(1)"})
            EXPECT_EQ(w.button(b)->isEnabled(), may) << b << " type " << type;
        EXPECT_FALSE(w.button("cmdImportAct")->isEnabled());
        if (!may) {
            // The handlers check again.
            ui_.clear();
            w.cmdDel_Click();
            w.cmdOpenFile_Click();
            frmProgressBuildTree p;
            p.connectionString = cs_;
            p.TypPicture = 1;
            p.cmdOk_Click();
            EXPECT_EQ(messages().size(), 3) << type;
            EXPECT_TRUE(messages().value(0).startsWith("Nemáte oprávnění")) << type;
            EXPECT_EQ(p.outcome(), frmProgressBuildTree::Outcome::NotRun);
        }
    }
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ImportUctyCastky"), QStringList{"3"});
}

TEST_F(ImportWindowsTest, WritesReadTheUsersTypeAgain)
{
    // Each write the window allowed at the login, made after another PC
    // demoted or deleted the user: the rights message, nothing written.
    const QStringList before = state();
    for (const tv::test::RightsCase &c : tv::test::rightsCases(5, 3)) {
        const qint64 key = logIn(5);
        frmImportPohyb w;
        open(w);
        tv::test::changeTestUser(key, c.storedType);
        tv::core::globals().UserType = short(c.shownType);
        const tv::test::RightsWrites writes{
            {"import",
             [&] {
                 ui_.answerText(file_);
                 w.cmdOpenFile_Click();
             }},
            {"delete all", [&] { w.cmdDel_Click(); }},
            {"tree build", [&] { progressWindow(1)->cmdOk_Click(); }},
            {"amount update", [&] { progressWindow(2)->cmdOk_Click(); }},
        };
        for (const auto &[what, write] : writes) {
            ui_.clear();
            write();
            EXPECT_EQ(messages().value(messages().size() - 1), c.message) << c.what << ", " << what;
            EXPECT_EQ(state(), before) << c.what << ", " << what;
        }
    }
}

TEST_F(ImportWindowsTest, DeleteAllAsksFirst)
{
    frmImportPohyb w;
    open(w);
    ui_.clear();
    ui_.answerButton(tv::ui::vb::Cancel);
    QTest::mouseClick(w.cmdDel(), Qt::LeftButton);
    EXPECT_EQ(ui_.last().title, "Delete all rows");
    EXPECT_EQ(w.counter(2)->text(), "3");
    QTest::mouseClick(w.cmdDel(), Qt::LeftButton);
    EXPECT_EQ(w.counter(2)->text(), "0");
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ImportUctyCastky"), QStringList{"0"});
}

// The connection to the server goes while the import writes (ended from
// another connection, as a restarted server or a network cut ends it): its
// last write may have reached the server, so the message claims nothing about
// the data; a refusal by the server still says the data stayed as they were.
TEST_F(ImportWindowsTest, LostConnectionClaimsNothingAboutTheData)
{
    struct Row {
        const char *name;
        bool lost;
        QString expected;
    };
    for (const Row &r : {Row{"lost", true, "Import byl přerušen.\n" + tv::db::connectionLostMessage()},
                         Row{"refused", false, "Import byl přerušen, data zůstala beze změny.\n"}}) {
        SCOPED_TRACE(r.name);
        auto w = progressWindow(2);
        const bool lost = r.lost;
        w->firstStep = [lost](tv::db::Connection &conn, ImportProgress &) {
            conn.execute("UPDATE GrantyPlan SET Castka3 = '0,00'");
            if (lost) {
                const qint64 id = conn.scalar("SELECT CONNECTION_ID()").toLongLong();
                tv::db::Connection killer(tv::test::testConnectionString(QString()));
                killer.execute(QStringLiteral("KILL CONNECTION %1").arg(id));
            }
            conn.execute(lost ? "SELECT 1" : "SELECT * FROM no_such_table");
            return true;
        };
        QTest::mouseClick(w->cmdOk(), Qt::LeftButton);
        EXPECT_EQ(w->outcome(), frmProgressBuildTree::Outcome::Failed);
        ASSERT_EQ(messages().size(), 1);
        EXPECT_TRUE(messages().first().startsWith(r.expected)) << messages().first().toStdString();
        EXPECT_EQ(messages().first().contains("beze změny"), !r.lost) << messages().first().toStdString();
    }
    EXPECT_EQ(rows("SELECT Castka3 FROM GrantyPlan"), QStringList{"1 000,00"}) << "rolled back both times";
}

// Another PC's postings import holds the guard (its own connection, its
// transaction open): this PC's import from the postings window waits in its
// progress window, which says so. Cancel ends it with nothing written;
// started again, it runs once the other PC commits, on the other's rows.
TEST_F(ImportWindowsTest, ImportWaitsInItsProgressWindowForAnotherPcsImport)
{
    tv::db::Connection other;
    other.open(cs_);
    std::optional<tv::db::Transaction> otherJob(std::in_place, other);
    lockImportGuard(other, ImportGuard::Tree);
    other.execute("INSERT INTO ImportUctyCastky (Datum, Doklad, Castka, Ucet, `Grant`, NazevUctu, `MD/DAL`) "
                  "VALUES ('2023-03-01', 'druhy PC', '5,00', '501', '12', 'd', 'DAL')");
    const QStringList before = state();

    // While the window waits: its label is kept, then Cancel is pressed or
    // the other PC commits.
    bool commitWhileWaiting = false;
    QString seen;
    frmProgressBuildTree *shown = nullptr;
    std::function<void()> whenWaiting = [&] {
        if (shown->caption()->text() != QStringLiteral("Čeká se na import z jiného počítače…")) {
            QTimer::singleShot(0, shown, whenWaiting);
            return;
        }
        seen = shown->caption()->text();
        if (!commitWhileWaiting) {
            QTest::mouseClick(shown->cmdExit(), Qt::LeftButton);
            return;
        }
        markImportGuard(other, ImportGuard::Tree);
        otherJob->commit();
        otherJob.reset();
    };
    frmImportPohyb::runProgressWindow = [&](frmProgressBuildTree &w) {
        w.show();
        shown = &w;
        QTimer::singleShot(0, &w, whenWaiting);
        QTest::mouseClick(w.cmdOk(), Qt::LeftButton);
        return 0;
    };

    frmImportPohyb w;
    open(w);
    ui_.clear();
    ui_.answerText(file_);
    QTest::mouseClick(w.button("cmdOpenFile"), Qt::LeftButton);
    EXPECT_EQ(seen, QStringLiteral("Čeká se na import z jiného počítače…"));
    EXPECT_EQ(messages().last(), "Import byl přerušen, data zůstala beze změny.");
    EXPECT_EQ(state(), before);

    commitWhileWaiting = true;
    seen.clear();
    ui_.clear();
    ui_.answerText(file_);
    QTest::mouseClick(w.button("cmdOpenFile"), Qt::LeftButton);
    EXPECT_EQ(seen, QStringLiteral("Čeká se na import z jiného počítače…"));
    EXPECT_EQ(messages().last(), "Akce byla úspěšně ukončena.");
    EXPECT_EQ(rows("SELECT Doklad, Castka, `MD/DAL` FROM ImportUctyCastky ORDER BY id"),
              QStringList({"dal|10,00|DAL", "before|1,00|MD", "druhy PC|5,00|DAL", "  FP1|150,00  |MD",
                           "  FP1|0,00|DAL", "  FP1|   Find error !   |MD"}));
    // 150,00 and 1,00 on the debit side less the other PC's 5,00 on the credit side.
    EXPECT_EQ(rows("SELECT Ucet, Castka FROM memImport WHERE Ucet = '501'"), QStringList{"501|146,00"});
}

TEST_F(ImportWindowsTest, ProgressWindowCancelEarlyExitAndStop)
{
    const QStringList before = state();
    {
        frmProgressBuildTree w;
        w.connectionString = cs_;
        w.setProperty("TypPicture", 1);
        w.show();
        EXPECT_TRUE(w.picture(1)->isVisible());
        EXPECT_FALSE(w.picture(2)->isVisible());
        ui_.clear();
        QTest::mouseClick(w.cmdExit(), Qt::LeftButton);
        EXPECT_EQ(w.outcome(), frmProgressBuildTree::Outcome::NotRun);
        EXPECT_TRUE(ui_.calls().isEmpty());
    }
    {
        // A stop asked for while the update runs undoes all of it.
        auto w = progressWindow(2);
        frmProgressBuildTree *p = w.get();
        QTimer::singleShot(0, p, [p] { QTest::mouseClick(p->cmdExit(), Qt::LeftButton); });
        QTest::mouseClick(w->cmdOk(), Qt::LeftButton);
        EXPECT_EQ(w->outcome(), frmProgressBuildTree::Outcome::Stopped);
        EXPECT_EQ(messages(), QStringList{"Import byl přerušen, data zůstala beze změny."});
    }
    EXPECT_EQ(state(), before);

    exec("DELETE FROM memImport");
    exec("INSERT INTO GrantTabl_Main (`Grant`, Ucet) VALUES ('12', '5')");
    {
        auto w = progressWindow(1);
        QTest::mouseClick(w->cmdOk(), Qt::LeftButton);
        EXPECT_EQ(messages(), QStringList{"Mate prázdný seznam účtu GRANTu, importujte soubor funkce :\n\r"
                                          "      - Export seznamu všech účtu. "});
        EXPECT_EQ(ui_.last().kind, UiCallKind::MsgBox);
        EXPECT_FALSE(w->isVisible());
    }
    EXPECT_EQ(rows("SELECT COUNT(*) FROM GrantTabl_Main"), QStringList{"1"});
    EXPECT_EQ(rows("SELECT Castka3 FROM GrantyPlan"), QStringList{"1 000,00"});

    exec("INSERT INTO memImport (`Grant`, Ucet, Nazev, Castka) VALUES ('12', '5', '  Náklady', '250,00')");
    {
        // Behind the closing message the window shows that the work is done.
        auto w = progressWindow(1);
        QStringList behindMessage;
        ui_.onMessage = [&behindMessage, p = w.get()] {
            behindMessage << QString::number(p->progressBar(1)->value()) << p->caption()->text()
                          << (p->cmdExit()->isEnabled() ? "Cancel on" : "Cancel off");
        };
        QTest::mouseClick(w->cmdOk(), Qt::LeftButton);
        ui_.onMessage = nullptr;
        EXPECT_EQ(messages(), QStringList{"Aktualizace všech skupin účtů proveďte prosím v okně - Čerpání nákladů GRANTu!"});
        EXPECT_EQ(behindMessage, (QStringList{"100", "Hotovo", "Cancel off"}));
        EXPECT_FALSE(w->isVisible());
    }
    EXPECT_EQ(rows("SELECT Castka3 FROM GrantyPlan"), QStringList{"750,00"});
}
