// Order archive speed against the private server (run after
// scripts/db-start.sh): 100,000 orders of this year, each with a 20 KB HTML
// body, a tenth of them (10,000) delivered. Opening the window (combos, count, last
// page with colours and totals, last order in the panel) < 1 s; a page
// change < 100 ms; the "Dodáno" choice with 10,000 matches < 1 s.
// Floor on the same run: the server's own client reading the same count and
// last page.
#include "bench/ArchiveBenchSupport.h"
#include "bench/BenchClient.h"
#include "bench/BenchDatabase.h"
#include "bench/WidgetBenchMain.h"
#include "core/Globals.h"
#include "orders/archive/ui/frmArchObj.h"
#include "platform/db/Connection.h"
#include "platform/ui/FlexGrid.h"

#include <QComboBox>
#include <QDate>
#include <benchmark/benchmark.h>

using namespace tv::db;

namespace {

const QString &workDb()
{
    static const QString db = tv::test::uniqueDatabaseName(QStringLiteral("tvarch_bench"));
    return db;
}

void prepare()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    tv::bench::createArchiveOrders(workDb(), QStringLiteral("IF(MOD(seq, 10) = 0, '0,00##', '100,00#0,00#')"),
                                   QStringLiteral("IF(MOD(seq, 10) = 0, '01.02.%1', '')"));
    tv::test::runScript(tv::test::testGrantyDatabase(),
                        QStringLiteral("INSERT INTO GrantyPlan (_grant, archiv) SELECT 100 + seq, '0' "
                                       "FROM seq_0_to_49;\n"));
    tv::core::Globals &g = tv::core::globals();
    g.CurrentDbName = workDb();
    g.UserType = g.UserTypeLogin = 2;
    g.UserFiltrGrant = QStringLiteral("0");
}

void BM_OpenArchive(benchmark::State &state)
{
    prepare();
    for (auto _ : state) {
        tv::orders::frmArchObj w;
        if (!w.load() || w.listCount() != tv::bench::kArchiveOrders)
            state.SkipWithError("load failed");
    }
}
BENCHMARK(BM_OpenArchive)->Unit(benchmark::kMillisecond)->Iterations(5)->Apply(tv::bench::onceInCheckRun);

void BM_PageChange(benchmark::State &state)
{
    prepare();
    tv::orders::frmArchObj w;
    w.load();
    bool down = true;
    for (auto _ : state) {
        down ? w.cmdDown_Click() : w.cmdUp_Click();
        down = !down;
    }
}
BENCHMARK(BM_PageChange)->Unit(benchmark::kMillisecond)->Iterations(20)->Apply(tv::bench::onceInCheckRun);

void BM_StateDelivered(benchmark::State &state)
{
    prepare();
    tv::orders::frmArchObj w;
    w.load();
    tv::bench::stateChoiceLoop(state, w, 2, tv::bench::kArchiveOrders / 10); // "Dodáno"
}
BENCHMARK(BM_StateDelivered)->Unit(benchmark::kMillisecond)->Iterations(5)->Apply(tv::bench::onceInCheckRun);

// The floor: the server's own client reads the count and the last page as
// the window does, the page's keys cut from the index from the end and then
// its 29 rows joined.
void BM_CountAndPageFloor(benchmark::State &state)
{
    prepare();
    const int y = QDate::currentDate().year();
    const QString range = QStringLiteral("`Dat_obj` >= '%1-01-01' AND `Dat_obj` < '%2-01-01'").arg(y).arg(y + 1);
    tv::bench::clientFloorLoop(
        state, workDb(),
        QStringLiteral("SELECT COUNT(*) FROM `ArchObj` WHERE %1;\n"
                       "SELECT a.`nom`, a.`Cis_obj`, a.`Dat_obj`, a.`GRANT`, a.`Firma`, a.`Castka`, a.`coml`, "
                       "a.`Dat_vyriz`, a.`objWF`, a.`Cis_global`, a.`objZauct`, a.`Typ` FROM `ArchObj` AS a "
                       "JOIN (SELECT `nom` FROM `ArchObj` WHERE %1 ORDER BY `Cis_obj` DESC, `nom` DESC LIMIT 29) "
                       "AS k ON a.`nom` = k.`nom` ORDER BY a.`Cis_obj` DESC, a.`nom` DESC")
            .arg(range));
}
BENCHMARK(BM_CountAndPageFloor)->Unit(benchmark::kMillisecond)->Iterations(20)->Apply(tv::bench::onceInCheckRun);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, "archive");
}
