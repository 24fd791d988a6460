// Two PCs at once, round after round, on the jobs that write the grants'
// figures: a re-import of the postings (the amounts, the tree and the
// balances in one import job, as the progress window runs it) against the
// recalculation of all grants started 0-30 ms later, the reverse, two
// re-imports at once, two imports that each add their postings and run
// the whole road (the postings window's), and two budget imports (each
// holding HOLD_MS between emptying the old lines and storing its own).
// After every round each stored
// balance must be the plan less the level-1 drawing of the tree that
// stands, the tree the account list's, and every amount of the account
// list the sum of the committed postings under it, all computed by the
// server alone. Not part of the suite (its rounds wait on purpose); run by
// hand against the private server, and by scripts/test-galera.sh on two
// nodes of a cluster:
//   TARVIDO_RACE_ROUNDS=100 TARVIDO_RACE_HOLD_MS=1500 grant_jobs_race
// TARVIDO_DB_PORT2 puts the second PC on another node; HOLD_MS keeps a
// re-import's job open that long before its commit, and an adding import's
// that long between its plain read and the road. TARVIDO_RACE_CONTROL=1
// runs each job the way no job may: the recalculation from a read of the
// tree taken before its transaction, the adding import from a read of the
// postings taken before its guard; its rounds must show wrong figures, or
// the race does not reach the window it looks for.
//
// One case is the cluster's own: a third connection writes
// TARVIDO_RACE_LOAD_ROWS rows (30,000 unless set; a busy day) on node 1, an
// import of postings commits there just after, and a recalculation starts
// on node 2 right after that commit: its group drawings must hold the
// import's postings. Its control (TARVIDO_RACE_CONTROL=1) runs the jobs
// without their causal reads (db::skipCausalWaits); on two nodes its rounds
// must show drawings without the import's postings.
#include "core/commands/ImportColumns.h"
#include "grants/drawing/DrawingStore.h"
#include "import/AccountListSums.h"
#include "import/ImportEngine.h"
#include "import/ImportGuard.h"
#include "import/ImportProgress.h"
#include "import/budget/BudgetImport.h"
#include "import/tree/AmountUpdate.h"
#include "import/tree/TreeBuild.h"
#include "platform/ProfileFile.h"
#include "platform/db/CausalReads.h"
#include "platform/db/DbError.h"
#include "platform/db/RowStream.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <iostream>
#include <random>
#include <thread>
#include <utility>

using tv::db::Connection;
using tv::test::onSecondNode;

namespace {

int envInt(const char *name, int fallback)
{
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok ? v : fallback;
}

// The grants of the rounds, with blanks as users' files bring them.
const char *const kGrants[] = {"12", "13", "1234"};

// The postings of round `round` for one PC (`pc` 0 or 1): amounts that
// differ from round to round and from PC to PC.
QString postingsOf(int round, int pc)
{
    QStringList rows;
    for (int g = 0; g < 3; ++g) {
        const int a = 100 + (round * 37 + pc * 500 + g * 11) % 900;
        const QString grant = g == 2 ? QStringLiteral("1234 ") : QString::fromLatin1(kGrants[g]);
        rows << QStringLiteral("('%1,00', '501', '%2', 'Materiál', 'MD')").arg(a).arg(grant)
             << QStringLiteral("('%1,50', '518', '%2', 'Služby', 'MD')").arg(a / 2).arg(grant)
             << QStringLiteral("('%1,00', '601', '%2', 'Tržby', 'DAL')").arg(a / 3).arg(grant);
    }
    return QStringLiteral("INSERT INTO ImportUctyCastky (Castka, Ucet, `Grant`, NazevUctu, `MD/DAL`) VALUES ")
        + rows.join(QStringLiteral(", "));
}

bool control()
{
    return qEnvironmentVariableIntValue("TARVIDO_RACE_CONTROL") == 1;
}

// A job waits for the other PC's as long as the server lets it; a conflict
// runs it again (reading everything again).
const tv::db::RetryPolicy kRaceRetry{};

// The road that follows the postings, in the caller's import job.
void amountsTreeAndBalances(Connection &c, tv::import::ImportProgress &progress)
{
    tv::import::updateImportedAmounts(c, progress);
    tv::import::BuildGrantTree(c, progress);
    tv::import::SetCastka3FromTree(c);
}

// The re-import of one PC: every posting replaced by its own, the amounts,
// the tree and the balances in one import job, held open `holdMs` before
// the commit. Returns the error text ("" when committed).
QString importRoad(const QString &cs, int round, int pc, int holdMs)
{
    try {
        Connection c(cs);
        tv::import::ImportProgress progress;
        tv::import::runImportJob(
            c, tv::import::ImportGuard::Tree,
            [&] {
                c.execute(QStringLiteral("DELETE FROM ImportUctyCastky"));
                c.execute(postingsOf(round, pc));
                amountsTreeAndBalances(c, progress);
                if (holdMs > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
                return true;
            },
            kRaceRetry);
        return {};
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}

// The control's amounts: the account list read plainly and the postings
// summed into it, both before the guard (as no job may read them).
struct EarlyAmounts {
    QList<qint64> ids;
    tv::import::AccountListSums sums;
};
EarlyAmounts earlyAmounts(Connection &c, tv::import::ImportProgress &progress)
{
    EarlyAmounts early;
    QList<tv::import::AccountListKey> keys;
    tv::db::RowStream rs(c, QStringLiteral("SELECT id, `Grant`, Ucet FROM memImport ORDER BY id"));
    while (rs.next()) {
        early.ids << rs.value(0).toLongLong();
        keys.append({rs.text(1), rs.text(2)});
    }
    early.sums = tv::import::sumPostingsByList(c, keys, progress, tv::import::PostingsHeld::No);
    return early;
}

// Writes the control's amounts after its guard, row by row.
void writeEarlyAmounts(Connection &c, const EarlyAmounts &early)
{
    tv::import::lockImportGuard(c, tv::import::ImportGuard::Tree);
    for (qsizetype i = 0; i < early.ids.size(); ++i)
        c.execute(QStringLiteral("UPDATE memImport SET Castka = ? WHERE id = ?"),
                  {early.sums.sums[size_t(i)].text(), early.ids[i]});
}

// The import of one PC that adds its postings, as the postings window runs
// it: its postings stored, a plain read (the window's group texts), `holdMs`,
// then the whole road; one import job. The control reads the postings
// before the guard instead, at the plain read, in a transaction of its own.
QString addingImportRoad(const QString &cs, int round, int pc, int holdMs)
{
    const auto hold = [holdMs] {
        if (holdMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
    };
    try {
        Connection c(cs);
        tv::import::ImportProgress progress;
        if (control()) {
            const tv::db::ReadCommitted level(c);
            tv::db::Transaction tx(c);
            c.execute(postingsOf(round, pc));
            tv::import::loadGroupTexts(c);
            const EarlyAmounts early = earlyAmounts(c, progress);
            hold();
            writeEarlyAmounts(c, early);
            tv::import::BuildGrantTree(c, progress);
            tv::import::SetCastka3FromTree(c);
            tx.commit();
            return {};
        }
        tv::import::runImportJob(
            c, tv::import::ImportGuard::Tree,
            [&] {
                c.execute(postingsOf(round, pc));
                tv::import::loadGroupTexts(c);
                hold();
                amountsTreeAndBalances(c, progress);
                return true;
            },
            kRaceRetry);
        return {};
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}

// An amount text as a number, by the server.
QString num(const QString &column)
{
    return QStringLiteral("CAST(REPLACE(REPLACE(%1, ' ', ''), ',', '.') AS DECIMAL(20,2))").arg(column);
}

// The control (TARVIDO_RACE_CONTROL=1): balances from a read of the tree
// taken before the transaction, as no job may compute them; its rounds must
// show wrong ones, or the race does not reach the window it looks for.
void staleBalances(Connection &c)
{
    const QString sql = QStringLiteral("UPDATE GrantyPlan p SET Castka3 = ? WHERE _grant = ?");
    QList<QPair<QString, QString>> balances;
    {
        tv::db::Recordset rs = c.openRecordset(QStringLiteral(
            "SELECT p._grant, FORMAT(%1 - COALESCE((SELECT SUM(%2) FROM GrantTabl_Main m "
            "WHERE TRIM(REPLACE(m.`Grant`, '\\t', ' ')) = TRIM(p._grant)), 0), 2, 'cs_CZ') "
            "FROM GrantyPlan p").arg(num("p.Castka1"), num("m.Castka_import")));
        for (; !rs.eof(); rs.moveNext())
            balances.append({rs.value(0).toString(), rs.value(1).toString()});
    }
    tv::db::inTransaction(c, [&] {
        c.openRecordset(QStringLiteral("SELECT id FROM GrantyPlan ORDER BY _grant FOR UPDATE"));
        for (const auto &[grant, balance] : balances)
            c.execute(sql, {balance, grant});
    });
}

QString recalcRoad(const QString &cs)
{
    try {
        Connection c(cs);
        if (control())
            staleBalances(c);
        else
            tv::grants::recalcAllGrants(c, QStringLiteral("0"));
        return {};
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}

// The budget file of round `round` for one PC: a line for each grant on
// account 60<pc>, amounts that differ from round to round and from PC to PC.
QString budgetFileOf(const QString &folder, int round, int pc)
{
    QFile f(QStringLiteral("%1/budget-%2-%3.txt").arg(folder).arg(round).arg(pc));
    QByteArray text = "Ucet\tNazev\tStredisko\tStav\tMena\r\n";
    for (int g = 0; g < 3; ++g)
        text += QStringLiteral("60%1\tDotace\t%2\t%3\tCZK\r\n")
                    .arg(pc)
                    .arg(QString::fromLatin1(kGrants[g]))
                    .arg(100 + (round * 41 + pc * 300 + g * 7) % 900)
                    .toUtf8();
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
        throw std::runtime_error("cannot write the budget file");
    return f.fileName();
}

// Holds `holdMs` at the first count of rows made from the file: the old
// lines are emptied, none of the file's stored yet.
class HoldAtFirstCount : public tv::import::ImportProgress {
public:
    explicit HoldAtFirstCount(int holdMs) : holdMs_(holdMs) {}
    void setCount(qint64) override
    {
        if (const int hold = std::exchange(holdMs_, 0); hold > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(hold));
    }

private:
    int holdMs_;
};

QString budgetRoad(const QString &cs, const QString &file, int holdMs)
{
    try {
        Connection c(cs);
        HoldAtFirstCount progress(holdMs);
        tv::import::ImportRequest request;
        request.fileName = file;
        tv::import::importBudget(c, request, tv::import::BudgetAccountFilter::parse(QString()), std::nullopt,
                                 progress);
        return {};
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}

class GrantJobsRace : public tv::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        cs_ = createTestDatabase("race", {"tarvido_granty.sql"});
        Connection c(cs_);
        c.execute("INSERT INTO GrantyPlan (_grant, Castka1, Castka3) VALUES "
                  "('12', '5 000,00', NULL), ('13', '3 000,00', NULL), ('1234', '1 000,00', NULL)");
        c.execute("INSERT INTO memImport (`Grant`, Ucet, Nazev, Castka) VALUES "
                  "('12', '501', 'Materiál', '0,00'), ('13', '518', 'Služby', '0,00'), "
                  "('1234 ', '5', '* Materiál', '0,00'), ('\t13', '6', '* Tržby', '0,00'), "
                  "('12', '601', 'Tržby', '0,00')");
        c.execute("INSERT INTO SkupUctu (Ucet, Nazev) VALUES ('501', 'Materiál'), ('518', 'Služby')");
        // The budget files' layout: account, name, cost centre, balance, currency.
        tv::settings::ProfileFile ini = tv::settings::settingsFile();
        for (auto [key, column] : {std::pair{"N_Ucet", "1"}, {"N_Nazev", "2"}, {"N_Stredisko", "3"},
                                   {"N_Stav", "4"}, {"N_Mena", "5"}})
            ini.write(tv::core::kImportTab2Section, key, column);
        ASSERT_EQ(importRoad(cs_, 0, 0, 0), QString());
        tv::test::syncClusterNode(onSecondNode(cs_), "ImportUctyCastky"); // the tables there too
    }

    // The grants whose stored balance is not the plan less the level-1
    // drawing of the stored tree, the tree rows that are not the account
    // list's, and the account list's amounts that are not the sum of the
    // committed postings under them (grants compared trimmed of blanks and
    // tabs).
    QStringList wrongFigures()
    {
        tv::test::syncClusterNode(cs_, "GrantyPlan");
        try {
            tv::test::syncClusterNode(onSecondNode(cs_), "GrantyPlan");
        } catch (const tv::db::DbError &e) {
            // A node stopped by hand mid-job: the figures are read on the first.
            if (e.failure() != tv::db::Failure::Unreachable && e.failure() != tv::db::Failure::ConnectionLost)
                throw;
        }
        Connection c(cs_);
        const QString sql =
            QStringLiteral("SELECT CONCAT(p._grant, ': ', COALESCE(p.Castka3, 'NULL'), ' <> ', "
                           "%1 - COALESCE((SELECT SUM(%2) FROM GrantTabl_Main m "
                           "WHERE TRIM(REPLACE(m.`Grant`, '\\t', ' ')) = TRIM(p._grant)), 0)) "
                           "FROM GrantyPlan p WHERE p.Castka3 IS NULL OR %3 <> %1 - COALESCE((SELECT SUM(%2) "
                           "FROM GrantTabl_Main m WHERE TRIM(REPLACE(m.`Grant`, '\\t', ' ')) = TRIM(p._grant)), 0)")
                .arg(num("p.Castka1"), num("m.Castka_import"), num("p.Castka3"));
        QStringList wrong;
        for (tv::db::Recordset rs = c.openRecordset(sql); !rs.eof(); rs.moveNext())
            wrong << rs.value(0).toString();
        // The tree must be the account list's: level-1 rows with the list's amounts.
        const QString treeSql = QStringLiteral(
            "SELECT COUNT(*) FROM memImport i WHERE CHAR_LENGTH(TRIM(i.Ucet)) = 1 AND NOT EXISTS (SELECT 1 FROM "
            "GrantTabl_Main m WHERE m.`Grant` = i.`Grant` AND m.Ucet = i.Ucet AND m.Castka_import = i.Castka)");
        if (const int missing = c.scalar(treeSql).toInt(); missing > 0)
            wrong << QStringLiteral("tree: %1 level-1 rows differ from the account list").arg(missing);
        const QString amountsSql =
            QStringLiteral("SELECT CONCAT(TRIM(i.`Grant`), '/', i.Ucet, ': ', i.Castka, ' <> ', s.total) FROM memImport i "
                           "JOIN (SELECT i2.id, COALESCE(SUM(IF(UPPER(p.`MD/DAL`) = 'DAL', -1, 1) * %1), 0) AS total "
                           "FROM memImport i2 LEFT JOIN ImportUctyCastky p "
                           "ON TRIM(REPLACE(p.`Grant`, '\\t', ' ')) = TRIM(REPLACE(i2.`Grant`, '\\t', ' ')) "
                           "AND p.Ucet LIKE CONCAT(TRIM(i2.Ucet), '%') GROUP BY i2.id) s ON s.id = i.id "
                           "WHERE %2 <> s.total")
                .arg(num("p.Castka"), num("i.Castka"));
        for (tv::db::Recordset rs = c.openRecordset(amountsSql); !rs.eof(); rs.moveNext())
            wrong << QStringLiteral("amount ") + rs.value(0).toString();
        // Budget lines, once there are any: one PC's file whole, and each
        // plan granted the sum of its grant's lines.
        if (c.scalar("SELECT COUNT(*) FROM RozpocetFakt").toInt() > 0) {
            if (c.scalar("SELECT CONCAT(COUNT(DISTINCT Ucet), '/', COUNT(*)) FROM RozpocetFakt").toString() != "1/3")
                wrong << QStringLiteral("budget lines: ")
                             + c.scalar("SELECT GROUP_CONCAT(Ucet ORDER BY Ucet) FROM RozpocetFakt").toString();
            const QString grantedSql =
                QStringLiteral("SELECT CONCAT(p._grant, ': granted ', COALESCE(p.Poskytnute, 'NULL'), ' <> ', "
                               "COALESCE(SUM(%1), 0)) FROM GrantyPlan p LEFT JOIN RozpocetFakt f "
                               "ON TRIM(f.`Grant`) = TRIM(p._grant) GROUP BY p.id, p._grant, p.Poskytnute "
                               "HAVING p.Poskytnute IS NULL OR %2 <> COALESCE(SUM(%1), 0)")
                    .arg(num("f.Castka"), num("p.Poskytnute"));
            for (tv::db::Recordset rs = c.openRecordset(grantedSql); !rs.eof(); rs.moveNext())
                wrong << rs.value(0).toString();
        }
        return wrong;
    }

    // The group rows whose drawing is not the net of the committed postings
    // of their grant on their group's accounts, by the server alone (read on
    // node 1 once wrongFigures() has waited for both nodes).
    QStringList wrongGroupDrawings()
    {
        Connection c(cs_);
        const QString sql =
            QStringLiteral("SELECT CONCAT(g.`Grant`, '/', g.Ucet, ': ', COALESCE(g.Castka_cerpani, 'NULL'), ' <> ', "
                           "s.total) FROM SkupUctuGrant g JOIN (SELECT g2.id, "
                           "COALESCE(SUM(IF(UPPER(p.`MD/DAL`) = 'DAL', -1, 1) * %1), 0) AS total "
                           "FROM SkupUctuGrant g2 LEFT JOIN ImportUctyCastky p "
                           "ON TRIM(REPLACE(p.`Grant`, '\\t', ' ')) = TRIM(g2.`Grant`) "
                           "AND p.Ucet LIKE CONCAT(TRIM(g2.Ucet), '%') GROUP BY g2.id) s ON s.id = g.id "
                           "WHERE g.Castka_cerpani IS NULL OR %2 <> s.total")
                .arg(num("p.Castka"), num("g.Castka_cerpani"));
        QStringList wrong;
        for (tv::db::Recordset rs = c.openRecordset(sql); !rs.eof(); rs.moveNext())
            wrong << QStringLiteral("group ") + rs.value(0).toString();
        return wrong;
    }

    enum class Race { ImportThenRecalc, RecalcThenImport, TwoImports, TwoAddingImports, TwoBudgetImports };

    // Runs the rounds; prints and returns the count of wrong rounds.
    int run(Race race, const char *name)
    {
        const int rounds = envInt("TARVIDO_RACE_ROUNDS", 10);
        const int holdMs = envInt("TARVIDO_RACE_HOLD_MS", 0);
        std::mt19937 random(45);
        int wrong = 0, firstFailed = 0, secondFailed = 0;
        for (int round = 1; round <= rounds; ++round) {
            const int delayMs = int(random() % 31);
            QString first, second;
            const QString budget[2] = {budgetFileOf(files_.path(), round, 0), budgetFileOf(files_.path(), round, 1)};
            const auto firstJob = [&] {
                first = race == Race::RecalcThenImport   ? recalcRoad(cs_)
                    : race == Race::TwoAddingImports ? addingImportRoad(cs_, round, 0, holdMs)
                    : race == Race::TwoBudgetImports ? budgetRoad(cs_, budget[0], holdMs)
                                                     : importRoad(cs_, round, 0, holdMs);
            };
            const auto secondJob = [&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
                const QString cs2 = onSecondNode(cs_);
                second = race == Race::ImportThenRecalc   ? recalcRoad(cs2)
                    : race == Race::TwoAddingImports ? addingImportRoad(cs2, round, 1, holdMs)
                    : race == Race::TwoBudgetImports ? budgetRoad(cs2, budget[1], holdMs)
                                                     : importRoad(cs2, round, 1, holdMs);
            };
            std::thread a(firstJob), b(secondJob);
            a.join();
            b.join();
            firstFailed += !first.isEmpty();
            secondFailed += !second.isEmpty();
            // The jobs' errors first: they show also when the check cannot run.
            if (!first.isEmpty() || !second.isEmpty())
                std::cout << name << " round " << round << " errors: [" << first.toStdString() << "] ["
                          << second.toStdString() << "]" << std::endl;
            const QStringList bad = wrongFigures();
            if (!bad.isEmpty()) {
                ++wrong;
                std::cout << name << " round " << round << " (delay " << delayMs
                          << " ms): " << bad.join("; ").toStdString() << "\n";
            }
        }
        std::cout << name << ": " << wrong << " wrong rounds of " << rounds << " (hold " << holdMs
                  << " ms; jobs that failed: first " << firstFailed << ", second " << secondFailed << ")"
                  << (control() ? " [control]" : "")
                  << (qEnvironmentVariableIsEmpty("TARVIDO_DB_PORT2") ? "" : " on two nodes") << std::endl;
        return wrong;
    }

    QString cs_;
    QTemporaryDir files_;
};

} // namespace

// The cluster's case: see the head of the file. One round after another:
// the load, the import committed on node 1, the recalculation on node 2.
TEST_F(GrantJobsRace, RecalculationOnTheOtherNodeRightAfterAnImportReadsItsPostings)
{
    const int rounds = envInt("TARVIDO_RACE_ROUNDS", 10);
    const int loadRows = envInt("TARVIDO_RACE_LOAD_ROWS", 30000);
    tv::db::skipCausalWaits(control());
    const auto causalAgain = qScopeGuard([] { tv::db::skipCausalWaits(false); });
    Connection load(cs_);
    load.execute("CREATE TABLE race_load (id BIGINT AUTO_INCREMENT PRIMARY KEY, s VARCHAR(200))");
    const QString cs2 = onSecondNode(cs_);
    {
        Connection first(cs2);
        tv::grants::recalcAllGrants(first, QStringLiteral("0")); // every group row there
    }
    int wrong = 0, failed = 0;
    for (int round = 1; round <= rounds; ++round) {
        if (loadRows > 0)
            load.execute(QStringLiteral("INSERT INTO race_load (s) SELECT REPEAT('x', 100) FROM seq_1_to_%1")
                             .arg(loadRows));
        QString error;
        try {
            Connection c(cs_);
            tv::import::ImportProgress progress;
            tv::import::runImportJob(c, tv::import::ImportGuard::Tree, [&] {
                c.execute(postingsOf(round, 0));
                amountsTreeAndBalances(c, progress);
                return true;
            });
            Connection other(cs2);
            tv::grants::recalcAllGrants(other, QStringLiteral("0"));
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
            ++failed;
            std::cout << "causal round " << round << " error: " << error.toStdString() << std::endl;
        }
        QStringList bad = wrongFigures(); // first: it waits for both nodes
        bad += wrongGroupDrawings();
        if (!bad.isEmpty()) {
            ++wrong;
            std::cout << "causal round " << round << ": " << bad.join("; ").toStdString() << "\n";
        }
    }
    std::cout << "recalculation on the other node right after an import: " << wrong << " wrong rounds of "
              << rounds << " (load " << loadRows << " rows; jobs that failed: " << failed << ")"
              << (control() ? " [control: no causal reads]" : "")
              << (qEnvironmentVariableIsEmpty("TARVIDO_DB_PORT2") ? "" : " on two nodes") << std::endl;
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(failed, 0);
}

TEST_F(GrantJobsRace, ImportThenRecalculation)
{
    EXPECT_EQ(run(Race::ImportThenRecalc, "import, then recalculation"), 0);
}

TEST_F(GrantJobsRace, RecalculationThenImport)
{
    EXPECT_EQ(run(Race::RecalcThenImport, "recalculation, then import"), 0);
}

TEST_F(GrantJobsRace, TwoImports)
{
    EXPECT_EQ(run(Race::TwoImports, "two imports"), 0);
}

TEST_F(GrantJobsRace, TwoImportsAddingPostingsRunTheWholeRoad)
{
    EXPECT_EQ(run(Race::TwoAddingImports, "two imports adding postings, whole road"), 0);
}

TEST_F(GrantJobsRace, TwoBudgetImports)
{
    EXPECT_EQ(run(Race::TwoBudgetImports, "two budget imports"), 0);
}
