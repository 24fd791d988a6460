// Store speed against the private server (run after scripts/db-start.sh):
// the store window on 10,000 items (snapshot, sort by name, first detail
// fill) beside the bare SELECT of the same rows; the issue report of
// 100,000 issues beside the bare SELECT of those rows.
// Targets: store window < 0.5 s; issue report < 2 s.
#include "bench/BenchDatabase.h"
#include "bench/WidgetBenchMain.h"
#include "core/Globals.h"
#include "platform/db/Connection.h"
#include "store/IssueReport.h"
#include "store/ui/frmREDORE.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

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

// Floor of the store window: the server's rows read into a snapshot.
void BM_StoreRowsBareSelect(benchmark::State &state)
{
    const QString cs = benchConnection();
    for (auto _ : state) {
        tv::db::Connection c(cs);
        tv::db::Recordset rs = c.openRecordset(QStringLiteral("SELECT * FROM Skl01012026080000"));
        if (rs.recordCount() != kItems)
            state.SkipWithError("wrong row count");
    }
}
BENCHMARK(BM_StoreRowsBareSelect)->Unit(benchmark::kMillisecond)->Iterations(5)->Apply(tv::bench::onceInCheckRun);

void BM_StoreWindowOpen(benchmark::State &state)
{
    const QString cs = benchConnection();
    tv::core::globals().UserType = 2;
    for (auto _ : state) {
        tv::store::ui::frmREDORE w;
        w.OpenFile = QStringLiteral("Chemikálie");
        w.OpenTable = QStringLiteral("Skl01012026080000");
        w.connectionString = cs;
        w.databaseName = QStringLiteral("bench");
        if (!w.load() || w.items().recordCount() != kItems || w.Text4->text().isEmpty())
            state.SkipWithError("store window not loaded");
    }
}
BENCHMARK(BM_StoreWindowOpen)->Unit(benchmark::kMillisecond)->Iterations(5)->Apply(tv::bench::onceInCheckRun);

// Floor of the report: the same rows by the same bound query.
void BM_IssueRowsBareSelect(benchmark::State &state)
{
    const QString cs = benchConnection();
    for (auto _ : state) {
        tv::db::Connection c(cs);
        tv::db::Recordset rs = c.openRecordset(
            QStringLiteral("SELECT `NAM_CHIM`, `KATAL`, `KUS_VY`, `MIRA`, `DAT_VYD`, `KOMU` FROM CHEM_VYD "
                           "WHERE `sklad` = ? ORDER BY `nam_chim`, `katal`"),
            {QStringLiteral("Skl01012026080000")});
        if (rs.recordCount() != kIssues)
            state.SkipWithError("wrong row count");
    }
}
BENCHMARK(BM_IssueRowsBareSelect)->Unit(benchmark::kMillisecond)->Iterations(3)->Apply(tv::bench::onceInCheckRun);

void BM_IssueReport(benchmark::State &state)
{
    const QString cs = benchConnection();
    QTemporaryDir dir;
    for (auto _ : state) {
        const auto written = tv::store::writeIssueReport(cs, QStringLiteral("Skl01012026080000"),
                                                         QStringLiteral("Chemikálie"), dir.path());
        if (written.path.isEmpty())
            state.SkipWithError("no report written");
    }
}
BENCHMARK(BM_IssueReport)->Unit(benchmark::kMillisecond)->Iterations(3)->Apply(tv::bench::onceInCheckRun);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, "store");
}
