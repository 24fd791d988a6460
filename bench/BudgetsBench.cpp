// The grant budgets by account group against the private server (run after
// scripts/db-start.sh): 2,000 grants with 25 account groups each (50,000
// SkupUctuGrant rows). Measured: what the budget window's load reads and
// sums (the rows, the totals and plan sums) plus the comparison with the
// grants' plans. Target < 500 ms. Beside it, the floor: one SQL GROUP BY
// summing Castka_plan per grant.
#include "bench/BenchDatabase.h"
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

void BM_BudgetLoadAndComparison(benchmark::State &state)
{
    const QString cs = benchConnection();
    for (auto _ : state) {
        Connection c(cs);
        const bool empty = tv::budgets::grantPlansEmpty(c);
        Recordset rows = tv::budgets::openGroupBudgets(c, QStringLiteral("0"));
        const tv::budgets::BudgetSummary s = tv::budgets::summarize(rows);
        const std::optional<QString> report = tv::budgets::compareGrantPlans(c, QStringLiteral("0"));
        if (empty || rows.recordCount() != 25 * kGrants || s.sums.size() != kGrants || !report)
            state.SkipWithError("unexpected counts");
        benchmark::DoNotOptimize(report->size());
    }
}
BENCHMARK(BM_BudgetLoadAndComparison)->Unit(benchmark::kMillisecond)->Iterations(5)->Apply(tv::bench::onceInCheckRun);

void BM_PlanSumGroupByFloor(benchmark::State &state)
{
    const QString cs = benchConnection();
    for (auto _ : state) {
        Connection c(cs);
        Recordset rs = c.openRecordset(QStringLiteral(
            "SELECT `Grant`, SUM(CAST(REPLACE(REPLACE(`Castka_plan`, ' ', ''), ',', '.') AS DECIMAL(18,2))) "
            "FROM SkupUctuGrant GROUP BY `Grant`"));
        if (rs.recordCount() != kGrants)
            state.SkipWithError("unexpected counts");
    }
}
BENCHMARK(BM_PlanSumGroupByFloor)->Unit(benchmark::kMillisecond)->Iterations(5)->Apply(tv::bench::onceInCheckRun);

} // namespace
int main(int argc, char **argv) { return runCoreBenchmarks(argc, argv); }
