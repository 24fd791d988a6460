// The grant budgets by account group against the private server (run after
// scripts/db-start.sh): 2,000 grants with 25 account groups each (50,000
// SkupUctuGrant rows). Measured: what the budget window's load reads and
// sums (the rows, the totals and plan sums) plus the comparison with the
// grants' plans. Target < 500 ms. Beside it in the same rounds, the floor:
// one SQL GROUP BY summing Castka_plan per grant, against which the sums
// are checked.
#include "bench/BenchDatabase.h"
#include "bench/BenchFloor.h"
#include "bench/CoreBenchMain.h"
#include "budgets/BudgetStore.h"
#include "platform/db/Connection.h"

#include <benchmark/benchmark.h>

using namespace tv::db;

namespace {

const int kGrants = tv::bench::sized(2000, 100); // 25 groups each

const QString &benchConnection()
{
    static const QString cs = [] {
        const QString db = tv::test::uniqueDatabaseName(QStringLiteral("tvbudget_bench"));
        tv::bench::createBenchDatabase(db, {QStringLiteral("tarvido_granty.sql")});
        tv::test::runScript(db, QStringLiteral(
            "INSERT INTO GrantyPlan (_grant, Castka1, Castka3, stredisko, archiv) "
            "SELECT 100000 + seq, CONCAT(seq % 50 * 1000, ' 000,00'), '0,00', seq % 7, '0' FROM seq_0_to_%1;\n"
            "INSERT INTO SkupUctuGrant (`Grant`, Ucet, Nazev, Castka_plan, Castka_cerpani, Zustatek, Procent) "
            "SELECT 100000 + seq DIV 25, CONCAT('5', LPAD(seq % 25, 2, '0')), CONCAT('Skupina ', seq % 25), "
            "CONCAT(seq % 997, ' 000,50'), CONCAT(seq % 13, ',25'), '0,00', '0,00' FROM seq_0_to_%2;\n")
            .arg(kGrants - 1)
            .arg(25 * kGrants - 1));
        return tv::test::testConnectionString(db);
    }();
    return cs;
}

// The plan sums per grant as the server sums them: the floor's statement.
const QString kPlanSumsByGrant = QStringLiteral(
    "SELECT `Grant`, CAST(SUM(CAST(REPLACE(REPLACE(`Castka_plan`, ' ', ''), ',', '.') AS DECIMAL(18,2))) * 100 "
    "AS SIGNED) FROM SkupUctuGrant GROUP BY `Grant`");

// The budget window's load (rows, totals, plan sums) and the comparison,
// beside its floor: one SQL GROUP BY summing Castka_plan per grant. Each
// round's plan sums and plan total must be the server's, and the comparison
// must name every grant whose plan differs from its sum.
void BM_BudgetLoadAndComparison(benchmark::State &state)
{
    tv::bench::Rounds rounds(state);
    rounds.measure([&] {
        const QString cs = benchConnection();
        Connection check(cs);
        const int differing = check
                                  .scalar(QStringLiteral(
                                      "SELECT COUNT(*) FROM GrantyPlan p JOIN (SELECT `Grant`, SUM(CAST(REPLACE(REPLACE("
                                      "`Castka_plan`, ' ', ''), ',', '.') AS DECIMAL(18,2))) AS s FROM SkupUctuGrant "
                                      "GROUP BY `Grant`) g ON g.`Grant` = p._grant "
                                      "WHERE CAST(REPLACE(REPLACE(p.Castka1, ' ', ''), ',', '.') AS DECIMAL(18,2)) <> g.s"))
                                  .toInt();
        for (auto _ : state) {
            bool empty = true;
            Recordset rows, floor;
            tv::budgets::BudgetSummary s;
            std::optional<QString> report;
            const bool ran = rounds.run(
                [&] {
                    Connection c(cs);
                    empty = tv::budgets::grantPlansEmpty(c);
                    rows = tv::budgets::openGroupBudgets(c, QStringLiteral("0"));
                    s = tv::budgets::summarize(rows);
                    report = tv::budgets::compareGrantPlans(c, QStringLiteral("0"));
                },
                [&] {
                    Connection c(cs);
                    floor = c.openRecordset(kPlanSumsByGrant);
                });
            if (!ran)
                break;
            qint64 total = 0;
            bool same = !empty && rows.recordCount() == 25 * kGrants && floor.recordCount() == kGrants
                        && s.sums.size() == kGrants && report;
            for (int i = 0; same && i < floor.recordCount(); ++i) {
                total += floor.valueAt(i, 1).toLongLong();
                same = s.sums.value(floor.valueAt(i, 0).toString()).hundredths() == floor.valueAt(i, 1).toLongLong();
            }
            if (!same || s.totals.plan.sum().hundredths() != total || differing == 0
                || report->count(QStringLiteral("Grant ")) != differing) {
                state.SkipWithError("the sums differ from the server's");
                break;
            }
        }
    });
}
BENCHMARK(BM_BudgetLoadAndComparison)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5)->Apply(tv::bench::onceInCheckRun);

} // namespace
int main(int argc, char **argv) { return runCoreBenchmarks(argc, argv); }
