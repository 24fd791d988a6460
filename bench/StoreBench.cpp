// Store speed against the private server (run after scripts/db-start.sh):
// the store window on 10,000 items (snapshot, sort by name, first detail
// fill) beside the bare SELECT of the same rows; the issue report of
// 100,000 issues beside the bare SELECT of those rows; each pair in the
// same rounds (bench/BenchFloor.h), each result checked.
// Targets: store window < 0.5 s; issue report < 2 s.
#include "bench/BenchDatabase.h"
#include "bench/BenchFloor.h"
#include "bench/WidgetBenchMain.h"
#include "core/Globals.h"
#include "platform/db/Connection.h"
#include "store/IssueReport.h"
#include "store/ui/frmREDORE.h"
#include "tests/support/Windows1250Text.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <optional>

namespace {

const int kItems = tv::bench::sized(10000, 500);
const int kIssues = tv::bench::sized(100000, 5000);

// Creates the working database once per process; dropped at exit.
const QString &benchConnection()
{
    static const QString cs = [] {
        const QString db = tv::test::uniqueDatabaseName(QStringLiteral("tv_store_bench"));
        tv::bench::createBenchDatabase(db, {QStringLiteral("workdb.sql")});
        tv::test::runScript(db, QStringLiteral(
            "CREATE TABLE Skl01012026080000 AS SELECT * FROM PLASTY;\n"
            "ALTER TABLE Skl01012026080000 DROP `nom`;\n"
            "ALTER TABLE Skl01012026080000 ADD `nom` INT UNSIGNED NOT NULL AUTO_INCREMENT AFTER `TypBal2`, "
            "ADD PRIMARY KEY (`nom`);\n"
            "INSERT INTO typ (Typ, File) VALUES ('Chemikálie', 'Skl01012026080000');\n"
            "INSERT INTO Skl01012026080000 (Nazev, ZKATALOG, KATAL, PRIJEM, Mira, CENA, Mena, DPH, FIRMA, POZNAM, "
            "KUS_VY, MNOZ_OBJ, KUS_OBJ, `GRANT`, DAT_OBJ, DAT_VYD, EXPIR, DAT_PRI, VYDEJ, KUS_PR, TypBal1, TypBal2) "
            "SELECT CONCAT('Položka ', (seq * 7919) % 10007), 'Sigma', CONCAT('K-', seq), ' ', 'ks', "
            "FORMAT(seq / 7, 2, 'cs_CZ'), ' ', ' ', CONCAT('Dodavatel ', seq % 97), 'Poznámka', 0, 0, 0, ' ', "
            "DATE('2026-01-01') + INTERVAL seq % 365 DAY, NULL, NULL, NULL, 0, seq % 50, ' ', ' ' "
            "FROM seq_1_to_%1;\n"
            "INSERT INTO CHEM_VYD (NAM_CHIM, KATAL, KOMU, MIRA, DAT_VYD, KUS_VY, sklad) "
            "SELECT CONCAT('Položka ', seq % 3000), CONCAT('K-', seq % 7), CONCAT('Laboratoř ', seq % 40), 'ks', "
            "DATE('2026-01-01') + INTERVAL seq % 365 DAY, CONCAT(seq % 5 + 1, ' x ', seq % 12), 'Skl01012026080000' "
            "FROM seq_1_to_%2;\n")
            .arg(kItems)
            .arg(kIssues));
        return tv::test::testConnectionString(db);
    }();
    return cs;
}

const QString kStore = QStringLiteral("Skl01012026080000");

// The store window's opening (snapshot, sort by name, first detail fill)
// beside its floor: the store's rows read into a snapshot by the bare
// SELECT. Each round's window must hold every item and show the first by
// name in its detail.
void BM_StoreWindowOpen(benchmark::State &state)
{
    tv::bench::Rounds rounds(state);
    rounds.measure([&] {
        const QString cs = benchConnection();
        tv::core::globals().UserType = 2;
        const QString first = tv::db::Connection(cs)
                                  .scalar(QStringLiteral("SELECT Nazev FROM %1 ORDER BY Nazev LIMIT 1").arg(kStore))
                                  .toString();
        for (auto _ : state) {
            std::optional<tv::store::ui::frmREDORE> w;
            bool loaded = false;
            tv::db::Recordset bare;
            const bool ran = rounds.run(
                [&] {
                    w.emplace();
                    w->OpenFile = QStringLiteral("Chemikálie");
                    w->OpenTable = kStore;
                    w->connectionString = cs;
                    w->databaseName = QStringLiteral("bench");
                    loaded = w->load();
                },
                [&] {
                    tv::db::Connection c(cs);
                    bare = c.openRecordset(QStringLiteral("SELECT * FROM %1").arg(kStore));
                });
            if (!ran)
                break;
            if (!loaded || w->items().recordCount() != kItems || w->Text4->text() != first
                || bare.recordCount() != kItems) {
                state.SkipWithError("store window not loaded");
                break;
            }
        }
    });
}
BENCHMARK(BM_StoreWindowOpen)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5)->Apply(tv::bench::onceInCheckRun);

// The issue report beside its floor: the same rows read into a snapshot by
// the same bound query. Each round's report must list every issue (one line
// each, to its recipient) and number every item (name and catalogue number).
void BM_IssueReport(benchmark::State &state)
{
    tv::bench::Rounds rounds(state);
    rounds.measure([&] {
        const QString cs = benchConnection();
        const int items = tv::db::Connection(cs)
                              .scalar(QStringLiteral("SELECT COUNT(DISTINCT NAM_CHIM, KATAL) FROM CHEM_VYD WHERE sklad = ?"),
                                      {kStore})
                              .toInt();
        QTemporaryDir dir;
        for (auto _ : state) {
            QString path;
            tv::db::Recordset bare;
            const bool ran = rounds.run(
                [&] {
                    path = tv::store::writeIssueReport(cs, kStore, QStringLiteral("Chemikálie"), dir.path()).path;
                },
                [&] {
                    tv::db::Connection c(cs);
                    bare = c.openRecordset(
                        QStringLiteral("SELECT `NAM_CHIM`, `KATAL`, `KUS_VY`, `MIRA`, `DAT_VYD`, `KOMU` FROM CHEM_VYD "
                                       "WHERE `sklad` = ? ORDER BY `nam_chim`, `katal`"),
                        {kStore});
                });
            if (!ran)
                break;
            QFile f(path);
            const QString report = f.open(QIODevice::ReadOnly) ? tv::test::fromWindows1250(f.readAll()) : QString();
            if (report.count(QStringLiteral(">Laboratoř ")) != kIssues || !report.contains(QStringLiteral(">%1.</td>").arg(items))
                || report.contains(QStringLiteral(">%1.</td>").arg(items + 1)) || bare.recordCount() != kIssues) {
                state.SkipWithError("the report does not list every issue");
                break;
            }
        }
    });
}
BENCHMARK(BM_IssueReport)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3)->Apply(tv::bench::onceInCheckRun);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, "store");
}
