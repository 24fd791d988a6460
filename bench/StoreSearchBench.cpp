// Store searches and the ordered-goods check against the private server:
// "Find" over 20 stores x 10,000 items with a two-letter prefix hitting
// about 5 %, beside the same twenty bound queries fetched without a grid;
// the current-store search without a hit over 10,000 items; the existence
// check of the item report on an archive of 100,000 orders (at all, in a
// year that has orders, in one that has none), beside the same query read
// raw. Each pair runs in the same rounds (bench/BenchFloor.h); each result
// is checked.
// Targets: Find filled < 1 s; current-store search < 0.3 s; check < 50 ms.
#include "bench/BenchDatabase.h"
#include "bench/BenchFloor.h"
#include "bench/ConnectorRead.h"
#include "bench/WidgetBenchMain.h"
#include "core/Globals.h"
#include "platform/db/Connection.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/RecordingUiService.h"
#include "store/OrderedReport.h"
#include "store/ui/frmFindAll.h"
#include "store/ui/frmREDORE.h"
#include "tests/support/TestDb.h"

#include <QSet>
#include <benchmark/benchmark.h>

#include <optional>

namespace {

const int kStores = 20;
const int kItems = tv::bench::sized(10000, 200);
const int kArchived = tv::bench::sized(100000, 2000);

QString storeTable(int i)
{
    return QStringLiteral("Skl010120260900%1").arg(i, 2, 10, QLatin1Char('0'));
}

const QString &databaseName()
{
    static const QString db = tv::test::uniqueDatabaseName(QStringLiteral("tv_store_search_bench"));
    return db;
}

// Creates the working database once per process; dropped at exit.
const QString &benchConnection()
{
    static const QString cs = [] {
        const QString db = databaseName();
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

// "Find" over every store filling its window, beside its floor: the same
// twenty bound queries, rows fetched, no grid. Each round's grid must list
// every item of every store that begins with the two letters, and only those.
void BM_FindAllWindowFilled(benchmark::State &state)
{
    tv::bench::Rounds rounds(state);
    rounds.measure([&] {
        const QString cs = benchConnection();
        tv::ui::RecordingUiService ui;
        tv::ui::ScopedUiService scoped(ui);
        const int hits = kStores * kItems / 20;
        for (auto _ : state) {
            std::optional<tv::store::ui::frmFindAll> find;
            int bareRows = 0;
            const bool ran = rounds.run(
                [&] {
                    find.emplace();
                    find->connectionString = cs;
                    find->mLineInput = QStringLiteral("Ab");
                    find->search();
                },
                [&] {
                    tv::db::Connection c(cs);
                    for (int i = 0; i < kStores; ++i) {
                        tv::db::Recordset rs = c.openRecordset(
                            QStringLiteral("SELECT `nazev`, `katal` FROM `") + storeTable(i)
                                + QStringLiteral("` WHERE (`nazev` LIKE ? OR `katal` LIKE ? OR `zkatalog` LIKE ?) AND "
                                                 "`nazev` IS NOT NULL AND CHAR_LENGTH(`nazev`) >= ? ORDER BY `nazev` ASC"),
                            {QStringLiteral("Ab%"), QStringLiteral("Ab%"), QStringLiteral("Ab%"), 2});
                        bareRows += rs.recordCount();
                    }
                });
            if (!ran)
                break;
            QSet<QString> listed;
            for (int row = 1; row < find->grid().rows(); ++row)
                if (find->grid().textMatrix(row, 1).startsWith(QStringLiteral("Ab ")))
                    listed.insert(find->grid().textMatrix(row, 1) + u'|' + find->grid().textMatrix(row, 3));
            if (find->grid().rows() != hits + 1 || listed.size() != hits || bareRows != hits) {
                state.SkipWithError("wrong hits");
                break;
            }
        }
    });
}
BENCHMARK(BM_FindAllWindowFilled)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5)->Apply(tv::bench::onceInCheckRun);

// The current store's search for a name no item has, beside its floor: the
// store's rows read again by the bare SELECT and their searched columns
// scanned for the text. Each round must say "Položka nenajdena!"; a search
// for an item's name must find it.
void BM_CurrentStoreSearchWithoutHit(benchmark::State &state)
{
    tv::bench::Rounds rounds(state);
    rounds.measure([&] {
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
        ui.answerText(QStringLiteral("Xy položka 17"));
        w.findInStore();
        if (ui.last().prompt == QStringLiteral("Položka nenajdena!")) {
            state.SkipWithError("an item was not found");
            return;
        }
        const QString missing = QStringLiteral("nic takového");
        for (auto _ : state) {
            ui.answerText(missing);
            bool floorFound = true;
            const bool ran = rounds.run([&] { w.findInStore(); },
                                        [&] {
                                            tv::db::Connection c(cs);
                                            tv::db::Recordset rs = c.openRecordset(QStringLiteral("SELECT * FROM `%1`").arg(storeTable(0)));
                                            const int name = rs.fieldIndex(QStringLiteral("Nazev")),
                                                      katal = rs.fieldIndex(QStringLiteral("KATAL"));
                                            floorFound = false;
                                            for (int row = 0; row < rs.recordCount(); ++row)
                                                floorFound = floorFound
                                                             || rs.valueAt(row, name).toString().startsWith(missing, Qt::CaseInsensitive)
                                                             || rs.valueAt(row, katal).toString().startsWith(missing, Qt::CaseInsensitive);
                                        });
            if (!ran)
                break;
            if (ui.last().prompt != QStringLiteral("Položka nenajdena!") || floorFound) {
                state.SkipWithError("an item was found");
                break;
            }
        }
    });
}
BENCHMARK(BM_CurrentStoreSearchWithoutHit)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5)->Apply(tv::bench::onceInCheckRun);

// The archive's check for an order at all (`year` none) or in a year,
// beside its floor: the same statement read raw through Connector/C. Each
// round's answer must be `expected`, and the raw read must agree.
void archiveCheck(benchmark::State &state, const std::optional<QString> &year, bool expected)
{
    const auto range = year ? tv::store::yearRange(*year) : std::nullopt;
    const QString sql = range ? QStringLiteral("SELECT 1 FROM ArchObj WHERE `Dat_obj` >= '%1' AND `Dat_obj` < '%2' LIMIT 1")
                                    .arg(range->first.toString(Qt::ISODate), range->second.toString(Qt::ISODate))
                              : QStringLiteral("SELECT 1 FROM ArchObj LIMIT 1");
    tv::bench::Rounds rounds(state);
    rounds.measure([&] {
        const QString cs = benchConnection();
        tv::bench::ConnectorClient raw(databaseName());
        for (auto _ : state) {
            bool has = !expected;
            qint64 rawBytes = -1;
            if (!rounds.run([&] { has = tv::store::archiveHasOrders(cs, range); }, [&] { rawBytes = raw.read(sql); }))
                break;
            tv::bench::require(has == expected && (rawBytes > 0) == expected, "the archive's check answered wrong");
        }
    });
}

void BM_ArchiveFirstRow(benchmark::State &state)
{
    archiveCheck(state, std::nullopt, true);
}
BENCHMARK(BM_ArchiveFirstRow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20)->Apply(tv::bench::onceInCheckRun);

// A year without orders (the check's longest road).
void BM_ArchiveHasOrdersInYear(benchmark::State &state)
{
    archiveCheck(state, QStringLiteral("2026"), false);
}
BENCHMARK(BM_ArchiveHasOrdersInYear)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20)->Apply(tv::bench::onceInCheckRun);

// A year with orders.
void BM_ArchiveHasOrdersInYearFound(benchmark::State &state)
{
    archiveCheck(state, QStringLiteral("2024"), true);
}
BENCHMARK(BM_ArchiveHasOrdersInYearFound)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20)->Apply(tv::bench::onceInCheckRun);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, "store_search");
}
