// Store searches and the ordered-goods check against the private server:
// "Find" over 20 stores x 10,000 items with a two-letter prefix hitting
// about 5 %, beside the same twenty bound queries fetched without a grid;
// the current-store search without a hit over 10,000 items; the existence
// check of the item report on an archive of 100,000 orders, beside the
// bare first-row query.
// Targets: Find filled < 1 s; current-store search < 0.3 s; check < 50 ms.
#include "bench/BenchDatabase.h"
#include "bench/WidgetBenchMain.h"
#include "core/Globals.h"
#include "platform/db/Connection.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/RecordingUiService.h"
#include "store/OrderedReport.h"
#include "store/ui/frmFindAll.h"
#include "store/ui/frmREDORE.h"
#include "tests/support/TestDb.h"

#include <benchmark/benchmark.h>

namespace {

const int kStores = 20;
const int kItems = tv::bench::sized(10000, 200);
const int kArchived = tv::bench::sized(100000, 2000);

QString storeTable(int i)
{
    return QStringLiteral("Skl010120260900%1").arg(i, 2, 10, QLatin1Char('0'));
}

// Creates the working database once per process; dropped at exit.
const QString &benchConnection()
{
    static const QString cs = [] {
        const QString db = tv::test::uniqueDatabaseName(QStringLiteral("tv_store_search_bench"));
        tv::bench::createBenchDatabase(db, {QStringLiteral("workdb.sql")});
        QString script;
        for (int i = 0; i < kStores; ++i) {
            const QString t = storeTable(i);
            script += QStringLiteral("CREATE TABLE %1 AS SELECT * FROM PLASTY;\n"
                                     "ALTER TABLE %1 DROP `nom`;\n"
                                     "ALTER TABLE %1 ADD `nom` INT UNSIGNED NOT NULL AUTO_INCREMENT AFTER `TypBal2`, "
                                     "ADD PRIMARY KEY (`nom`);\n"
                                     "INSERT INTO typ (Typ, File) VALUES ('Sklad %2', '%1');\n"
                                     "INSERT INTO %1 (Nazev, ZKATALOG, KATAL, Mira, CENA, POZNAM, KUS_PR) "
                                     "SELECT CONCAT(IF(seq % 20 = 0, 'Ab', 'Xy'), ' položka ', seq), 'Sigma', "
                                     "CONCAT('K-', seq), 'ks', '1,00', 'Poznámka', '1' FROM seq_1_to_%3;\n")
                          .arg(t)
                          .arg(i)
                          .arg(kItems);
        }
        script += QStringLiteral("INSERT INTO ArchObj (Cis_obj, Dat_obj, Typ, LineRec1, Poc1) "
                                 "SELECT CONCAT(seq, '/24'), DATE('2024-01-01') + INTERVAL seq % 365 DAY, '1', "
                                 "CONCAT('Položka ', seq % 3000, '#1,00#ks'), '1' FROM seq_1_to_%1;\n")
                      .arg(kArchived);
        tv::test::runScript(db, script);
        return tv::test::testConnectionString(db);
    }();
    return cs;
}

// Floor of Find: the same twenty bound queries, rows fetched, no grid.
void BM_FindAllBareQueries(benchmark::State &state)
{
    const QString cs = benchConnection();
    for (auto _ : state) {
        tv::db::Connection c(cs);
        int rows = 0;
        for (int i = 0; i < kStores; ++i) {
            tv::db::Recordset rs = c.openRecordset(
                QStringLiteral("SELECT `nazev`, `katal` FROM `") + storeTable(i)
                    + QStringLiteral("` WHERE (`nazev` LIKE ? OR `katal` LIKE ? OR `zkatalog` LIKE ?) AND `nazev` IS NOT "
                                     "NULL AND CHAR_LENGTH(`nazev`) >= ? ORDER BY `nazev` ASC"),
                {QStringLiteral("Ab%"), QStringLiteral("Ab%"), QStringLiteral("Ab%"), 2});
            rows += rs.recordCount();
        }
        if (rows != kStores * kItems / 20)
            state.SkipWithError("wrong hit count");
    }
}
BENCHMARK(BM_FindAllBareQueries)->Unit(benchmark::kMillisecond)->Iterations(5)->Apply(tv::bench::onceInCheckRun);

void BM_FindAllWindowFilled(benchmark::State &state)
{
    const QString cs = benchConnection();
    tv::ui::RecordingUiService ui;
    tv::ui::ScopedUiService scoped(ui);
    for (auto _ : state) {
        tv::store::ui::frmFindAll find;
        find.connectionString = cs;
        find.mLineInput = QStringLiteral("Ab");
        find.search();
        if (find.grid().rows() != kStores * kItems / 20 + 1)
            state.SkipWithError("wrong hit count");
    }
}
BENCHMARK(BM_FindAllWindowFilled)->Unit(benchmark::kMillisecond)->Iterations(5)->Apply(tv::bench::onceInCheckRun);

void BM_CurrentStoreSearchWithoutHit(benchmark::State &state)
{
    const QString cs = benchConnection();
    tv::core::globals().UserType = 2;
    tv::ui::RecordingUiService ui;
    tv::ui::ScopedUiService scoped(ui);
    tv::store::ui::frmREDORE w;
    w.OpenFile = QStringLiteral("Sklad 0");
    w.OpenTable = storeTable(0);
    w.connectionString = cs;
    w.databaseName = QStringLiteral("bench");
    if (!w.load()) {
        state.SkipWithError("store window not loaded");
        return;
    }
    for (auto _ : state) {
        ui.answerText(QStringLiteral("nic takového"));
        w.findInStore();
        if (ui.last().prompt != QStringLiteral("Položka nenajdena!"))
            state.SkipWithError("an item was found");
    }
}
BENCHMARK(BM_CurrentStoreSearchWithoutHit)->Unit(benchmark::kMillisecond)->Iterations(5)->Apply(tv::bench::onceInCheckRun);

// Floor of the check: the archive's first row.
void BM_ArchiveFirstRow(benchmark::State &state)
{
    const QString cs = benchConnection();
    for (auto _ : state)
        benchmark::DoNotOptimize(tv::store::archiveHasOrders(cs));
}
BENCHMARK(BM_ArchiveFirstRow)->Unit(benchmark::kMillisecond)->Iterations(20)->Apply(tv::bench::onceInCheckRun);

void BM_ArchiveHasOrdersInYear(benchmark::State &state)
{
    const QString cs = benchConnection();
    for (auto _ : state)
        if (tv::store::archiveHasOrders(cs, tv::store::yearRange(QStringLiteral("2026"))))
            state.SkipWithError("no order was expected in 2026");
}
BENCHMARK(BM_ArchiveHasOrdersInYear)->Unit(benchmark::kMillisecond)->Iterations(20)->Apply(tv::bench::onceInCheckRun);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, "store_search");
}
