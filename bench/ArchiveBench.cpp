// Order archive speed against the private server (run after
// scripts/db-start.sh): 100,000 orders of this year, each with a 20 KB HTML
// body, a tenth of them (10,000) delivered. Opening the window (combos, count, last
// page with colours and totals, last order in the panel) < 1 s; a page
// change < 100 ms; the "Dodáno" choice with 10,000 matches < 1 s.
// Each beside its floor in the same rounds (bench/BenchFloor.h): the
// server's own client running the window's count and page statements. Each
// round checks the orders the grid shows against the page's orders.
#include "bench/AmountText.h"
#include "bench/ArchiveBenchSupport.h"
#include "bench/BenchClient.h"
#include "bench/BenchDatabase.h"
#include "bench/WidgetBenchMain.h"
#include "core/Globals.h"
#include "orders/archive/ui/frmArchObj.h"
#include "platform/db/Connection.h"
#include "platform/ui/FlexGrid.h"

#include <QLabel>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <optional>

using namespace tv::db;

namespace {

const int kOrders = tv::bench::kArchiveOrders;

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
    tv::bench::createArchiveOrders(workDb(), QStringLiteral("IF(MOD(seq, 10) = 0, '0,00##', '100,00#0,00#')"),
                                   QStringLiteral("IF(MOD(seq, 10) = 0, '01.02.%1', '')"));
    tv::test::runScript(tv::test::testGrantyDatabase(),
                        QStringLiteral("INSERT INTO GrantyPlan (_grant, archiv) SELECT 100 + seq, '0' "
                                       "FROM seq_0_to_49;\n"));
    tv::core::Globals &g = tv::core::globals();
    g.CurrentDbName = workDb();
    g.UserType = g.UserTypeLogin = 2;
    g.UserFiltrGrant = QStringLiteral("0");
    done = true; // only once whole: a failure is the benchmark's, the next one tries anew
}

// The list's i-th order (0-based) is the order numbered i + 1.
qint64 everyOrder(int i)
{
    return i + 1;
}

// Opening the window (count, last page with colours and totals, last order in
// the panel) beside its floor: the server's client running the window's
// count and last-page statements. Each round's window must show the last
// page of all the orders, and its page total of the actual prices (100,00 Kč
// each, the delivered ones none).
void BM_OpenArchive(benchmark::State &state)
{
    tv::bench::Rounds rounds(state);
    rounds.measure([&] {
        prepare();
        tv::bench::ServerClient client(workDb());
        const tv::orders::ListFilter filter = [] {
            tv::orders::frmArchObj w;
            w.load();
            return w.listFilter(); // the choices a window opens with
        }();
        for (auto _ : state) {
            std::optional<tv::orders::frmArchObj> w;
            bool loaded = false;
            if (!rounds.run([&] { loaded = w.emplace().load(); },
                            [&] { client.run(tv::bench::countAndPageSql(filter, kOrders, 0)); }))
                break;
            tv::bench::require(loaded, "load failed");
            tv::bench::requirePage(*w, kOrders, 0, everyOrder);
            const QList<qint64> shown = tv::bench::shownOrders(*w);
            const auto priced = std::count_if(shown.cbegin(), shown.cend(), [](qint64 seq) { return seq % 10 != 0; });
            tv::bench::require(w->label(QStringLiteral("Label20"))->text() == tv::bench::amountText(10000 * priced),
                               "the page's total is wrong");
        }
    });
}
BENCHMARK(BM_OpenArchive)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5)->Apply(tv::bench::onceInCheckRun);

// A page change (a page down, then up again, in turn) beside its floor: the
// server's client running the window's count and page statements for the
// page shown. Each round's grid must show that page's orders.
void BM_PageChange(benchmark::State &state)
{
    tv::bench::Rounds rounds(state);
    rounds.measure([&] {
        prepare();
        tv::bench::ServerClient client(workDb());
        tv::orders::frmArchObj w;
        tv::bench::require(w.load(), "load failed");
        const int last = tv::orders::pageWindow(kOrders, 0).pages;
        bool down = true;
        for (auto _ : state) {
            const int page = down ? last - 1 : last;
            if (!rounds.run([&] { down ? w.cmdDown_Click() : w.cmdUp_Click(); },
                            [&] { client.run(tv::bench::countAndPageSql(w.listFilter(), kOrders, page)); }))
                break;
            tv::bench::require(w.CurrentPage == page, "the page did not change");
            tv::bench::requirePage(w, kOrders, page, everyOrder);
            down = !down;
        }
    });
}
BENCHMARK(BM_PageChange)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20)->Apply(tv::bench::onceInCheckRun);

// The "Dodáno" choice: every tenth order, the list's i-th being the order
// numbered 10 (i + 1).
void BM_StateDelivered(benchmark::State &state)
{
    tv::bench::skipOnThrow(state, [&] {
        prepare();
        tv::orders::frmArchObj w;
        w.load();
        tv::bench::stateChoiceBesideFloor(state, w, workDb(), 2, kOrders / 10, [](int i) { return 10 * qint64(i + 1); });
    });
}
BENCHMARK(BM_StateDelivered)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5)->Apply(tv::bench::onceInCheckRun);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, "archive");
}
