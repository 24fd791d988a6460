// The order archive's state choice on 100,000 orders of one state (run after
// scripts/db-start.sh): every order of this year delivered, dispatched and
// priced (an actual price, a few with thousands groups; nothing booked, which
// would make it "Zaúčtována"), each with a 20 KB HTML body. Choosing "Vyfakturována" counts and totals the
// state's orders and shows its last page: < 1 s; the totals shown must equal
// the server's sums of the same fields. Floor in the same rounds: the same
// count and totals statement and the same page statement run by the server's
// client (bench/BenchFloor.h).
#include "bench/BenchClient.h"
#include "bench/ArchiveBenchSupport.h"
#include "bench/WidgetBenchMain.h"
#include "core/Castka.h"
#include "core/Globals.h"
#include "orders/archive/ui/frmArchObj.h"

#include <QLabel>
#include <benchmark/benchmark.h>

namespace {

const int kOrders = tv::bench::kArchiveOrders;

const QString &stateDb()
{
    static const QString db = tv::test::uniqueDatabaseName(QStringLiteral("tvarch_state_bench"));
    return db;
}

void prepare()
{
    static bool done = false;
    if (!done) {
        done = true;
        tv::bench::createArchiveOrders(
            stateDb(),
            QStringLiteral("CONCAT(IF(MOD(seq, 97) = 0, '1 000,00', REPLACE(CAST(seq / 100 AS DECIMAL(12,2)), '.', ',')), "
                           "'#0,00#Příjemce')"),
            QStringLiteral("'01.02.%1'"));
    }
    tv::core::Globals &g = tv::core::globals();
    g.CurrentDbName = stateDb();
    g.UserType = g.UserTypeLogin = 2;
    g.UserFiltrGrant = QStringLiteral("0");
}

// The server's sum of sub-field `field` (0 actual, 1 booked) of every order's Castka.
tv::core::Castka serverSum(int field)
{
    tv::db::Connection c(tv::test::testConnectionString(stateDb()));
    const QString part = field == 0 ? QStringLiteral("SUBSTRING_INDEX(Castka, '#', 1)")
                                    : QStringLiteral("SUBSTRING_INDEX(SUBSTRING_INDEX(Castka, '#', 2), '#', -1)");
    return tv::core::Castka::parse(
        c.scalar(QStringLiteral("SELECT CAST(SUM(CAST(REPLACE(REPLACE(%1, ' ', ''), ',', '.') AS DECIMAL(20,2))) "
                                "AS CHAR) FROM ArchObj")
                     .arg(part))
            .toString());
}

// "Vyfakturována" beside its floor: the program's count-and-totals and
// last-page statements run by the server's client. Each round's list must
// count every order and show the last page of them; the totals shown must
// equal the server's sums.
void BM_StateAllInvoiced(benchmark::State &state)
{
    prepare();
    tv::orders::frmArchObj w;
    w.load();
    tv::bench::stateChoiceBesideFloor(state, w, stateDb(), 3, kOrders, [](int i) { return qint64(i + 1); });
    const tv::core::Castka actual = serverSum(0), booked = serverSum(1);
    if (actual.isZero() || !booked.isZero())
        state.SkipWithError("the orders are not priced and unbooked");
    if (w.label(QStringLiteral("Label20"))->text() != actual.text()
        || w.label(QStringLiteral("Label21"))->text() != booked.text())
        state.SkipWithError("the totals differ from the server's sums");
}
BENCHMARK(BM_StateAllInvoiced)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5)->Apply(tv::bench::onceInCheckRun);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, "archive-state");
}
