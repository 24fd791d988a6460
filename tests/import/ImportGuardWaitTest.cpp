// Two PCs' imports at once against the real server: another PC's import
// holds the import guard (a connection of its own with its transaction
// open), and the progress window of this PC's import waits for it, saying
// so, instead of giving up; its Cancel ends the wait with nothing written.
#include "BoxPrompts.h"
#include "ImportFixture.h"

#include "import/ImportGuard.h"
#include "import/ui/frmProgressBuildTree.h"
#include "platform/ui/RecordingUiService.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

using namespace tv::import;

namespace {

const QString kWaiting = QStringLiteral("Čeká se na import z jiného počítače…");

class ImportGuardWaitTest : public tv::test::ImportDbTest {
protected:
    void SetUp() override
    {
        ImportDbTest::SetUp();
        exec("INSERT INTO SkupUctu (Ucet, Nazev) VALUES ('5', 'Náklady')");
        exec("INSERT INTO GrantyPlan (_grant, Castka1, Castka3) VALUES ('12', '1 000,00', '1 000,00')");
        exec("INSERT INTO memImport (`Grant`, Ucet, Nazev, Castka) VALUES ('12', '501', '  Materiál', '0,00')");
        other_.open(cs_);
    }
    void TearDown() override
    {
        otherJob_.reset();
        other_.close();
        ImportDbTest::TearDown();
    }

    // The other PC's import begins: its transaction holds the guard.
    void otherPcBeginsAnImport()
    {
        otherJob_.emplace(other_);
        lockImportGuard(other_, ImportGuard::Tree);
        posting(other_, "MD-druhy-pocitac", "100,00");
    }
    void otherPcCommits()
    {
        markImportGuard(other_, ImportGuard::Tree);
        otherJob_->commit();
        otherJob_.reset();
    }
    static void posting(tv::db::Connection &c, const char *doklad, const char *castka)
    {
        c.execute("INSERT INTO ImportUctyCastky (Datum, Doklad, Castka, Ucet, `Grant`, NazevUctu, `MD/DAL`) "
                  "VALUES ('2023-03-15', ?, ?, '501', '12', 'Materiál', 'MD')",
                  {QString::fromLatin1(doklad), QString::fromLatin1(castka)});
    }

    // This PC's import as the postings window runs it: its posting written
    // in the progress window's job, then the amounts updated.
    std::unique_ptr<frmProgressBuildTree> importWindow()
    {
        auto w = std::make_unique<frmProgressBuildTree>();
        w->connectionString = cs_;
        w->TypPicture = 2;
        w->firstStep = [this](tv::db::Connection &conn, ImportProgress &) {
            ++firstSteps_;
            posting(conn, "MD-tento-pocitac", "50,00");
            return true;
        };
        w->show();
        return w;
    }

    // Runs `during` once the window says it waits (from the window's own
    // event pump, while OK's action runs); the label's text is kept.
    void whenWaiting(frmProgressBuildTree *w, std::function<void()> during)
    {
        QTimer::singleShot(0, w, [this, w, during] {
            if (w->caption()->text() != kWaiting)
                return whenWaiting(w, during);
            seen_ = w->caption()->text();
            during();
        });
    }

    tv::db::Connection other_;
    std::optional<tv::db::Transaction> otherJob_;
    int firstSteps_ = 0;
    QString seen_;
    tv::ui::RecordingUiService ui_;
    tv::ui::ScopedUiService scope_{ui_};
};

} // namespace

// The other PC commits while this import waits: this one then runs on the
// rows the other committed and ends as usual; the window's label is its own
// again.
TEST_F(ImportGuardWaitTest, ImportWaitsForAnotherPcsImportAndSaysSo)
{
    otherPcBeginsAnImport();
    auto w = importWindow();
    whenWaiting(w.get(), [&] {
        EXPECT_EQ(firstSteps_, 0) << "nothing of the import runs before the guard";
        EXPECT_TRUE(w->cmdExit()->isEnabled());
        otherPcCommits();
    });
    QTest::mouseClick(w->cmdOk(), Qt::LeftButton);

    EXPECT_EQ(seen_, kWaiting);
    EXPECT_EQ(w->outcome(), frmProgressBuildTree::Outcome::Done) << w->failure().toStdString();
    EXPECT_EQ(firstSteps_, 1);
    EXPECT_EQ(w->caption()->text(), "Hotovo");
    EXPECT_EQ(rows("SELECT Doklad, Castka FROM ImportUctyCastky ORDER BY id"),
              QStringList({"MD-druhy-pocitac|100,00", "MD-tento-pocitac|50,00"}));
    // The update read the other PC's posting beside its own.
    EXPECT_EQ(rows("SELECT Ucet, Castka FROM memImport WHERE Ucet = '501'"), QStringList{"501|150,00"});
    EXPECT_EQ(tv::test::boxPrompts(ui_),
              QStringList{"Aktualizace všech skupin účtů proveďte prosím v okně - Čerpání nákladů GRANTu!"});
}

// Cancel while waiting: the import ends at once, rolled back with the usual
// message, nothing of it written; the other PC's import commits afterwards
// untouched.
TEST_F(ImportGuardWaitTest, CancelEndsTheWaitAndNothingIsWritten)
{
    otherPcBeginsAnImport();
    auto w = importWindow();
    frmProgressBuildTree *p = w.get();
    whenWaiting(p, [p] { QTest::mouseClick(p->cmdExit(), Qt::LeftButton); });
    QTest::mouseClick(w->cmdOk(), Qt::LeftButton);

    EXPECT_EQ(seen_, kWaiting);
    EXPECT_EQ(w->outcome(), frmProgressBuildTree::Outcome::Stopped);
    EXPECT_EQ(firstSteps_, 0);
    EXPECT_EQ(tv::test::boxPrompts(ui_), QStringList{"Import byl přerušen, data zůstala beze změny."});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ImportUctyCastky"), QStringList{"0"});
    EXPECT_EQ(rows("SELECT Castka FROM memImport"), QStringList{"0,00"});

    otherPcCommits();
    EXPECT_EQ(rows("SELECT Doklad FROM ImportUctyCastky"), QStringList{"MD-druhy-pocitac"});
}

// A snapshot sees the count of the jobs committed when it began (a postings
// read split over snapshots compares them); a job still open is not counted.
TEST_F(ImportGuardWaitTest, SnapshotsSeeTheJobsCommittedWhenTheyBegan)
{
    tv::db::Connection c(cs_);
    tv::db::Snapshot before(c);
    otherPcBeginsAnImport();
    tv::db::Snapshot during(c);
    otherPcCommits();
    tv::db::Snapshot after(c);
    const std::optional<qint64> count = importGuardCount(before, ImportGuard::Tree);
    ASSERT_TRUE(count);
    EXPECT_EQ(importGuardCount(during, ImportGuard::Tree), count);
    EXPECT_EQ(importGuardCount(after, ImportGuard::Tree), *count + 1);
    EXPECT_EQ(importGuardCount(before, ImportGuard::Tree), count);
}

// Nobody else imports: no wait is said and the import runs at once.
TEST_F(ImportGuardWaitTest, WithoutAnotherImportNothingIsSaidAboutWaiting)
{
    auto w = importWindow();
    QStringList labels;
    QTimer::singleShot(0, w.get(), [&] { labels << w->caption()->text(); });
    QTest::mouseClick(w->cmdOk(), Qt::LeftButton);
    EXPECT_FALSE(labels.contains(kWaiting));
    EXPECT_EQ(w->outcome(), frmProgressBuildTree::Outcome::Done) << w->failure().toStdString();
    EXPECT_EQ(rows("SELECT Ucet, Castka FROM memImport WHERE Ucet = '501'"), QStringList{"501|50,00"});
}
