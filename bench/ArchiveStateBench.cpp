// The order archive's state choice on 100,000 orders of one state (run after
// scripts/db-start.sh): every order of this year delivered, each with a
// 20 KB HTML body. Choosing "Dodáno" counts and totals the state's orders and
// shows its last page: < 1 s. Floor on the same run: the same count and
// totals statement and the same page statement run by the server's client.
#include "bench/BenchClient.h"
#include "bench/ArchiveBenchSupport.h"
#include "bench/WidgetBenchMain.h"
#include "core/Globals.h"
#include "orders/archive/OrderList.h"
#include "orders/archive/ui/frmArchObj.h"
#include "platform/ui/FlexGrid.h"

#include <QComboBox>
#include <QDate>
#include <benchmark/benchmark.h>

namespace {

constexpr int kOrders = 100000;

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
        tv::bench::createArchiveOrders(stateDb(), QStringLiteral("ELT(1 + MOD(seq, 3), '0,00##', '0,00', '')"),
                                       QStringLiteral("'01.02.%1'"));
    }
    tv::core::Globals &g = tv::core::globals();
    g.CurrentDbName = stateDb();
    g.UserType = g.UserTypeLogin = 2;
    g.UserFiltrGrant = QStringLiteral("0");
}

tv::orders::ListFilter delivered()
{
    tv::orders::ListFilter f;
    f.stateIndex = 2;
    f.year = QString::number(QDate::currentDate().year());
    return f;
}

void BM_StateAllDelivered(benchmark::State &state)
{
    prepare();
    tv::orders::frmArchObj w;
    w.load();
    tv::bench::stateChoiceLoop(state, w, 2, kOrders); // "Dodáno"
    if (w.grid().rows() - 1 != 29)
        state.SkipWithError("the last page is not shown");
}
BENCHMARK(BM_StateAllDelivered)->Unit(benchmark::kMillisecond)->Iterations(5);

// A statement with its bound values written in as literals, for the client.
QString literalSql(const tv::orders::ListCondition &s)
{
    QString sql;
    int next = 0;
    for (QChar ch : s.sql) {
        if (ch != QLatin1Char('?')) {
            sql += ch;
            continue;
        }
        QString v = s.params.value(next++).toString();
        v.replace(QLatin1String("\\"), QLatin1String("\\\\")).replace(QLatin1String("'"), QLatin1String("\\'"));
        sql += QLatin1Char('\'') + v + QLatin1Char('\'');
    }
    return sql;
}

// The floor: the program's count and totals statement and its last-page
// statement, run by the server's client in one call.
void BM_StateAllDeliveredFloor(benchmark::State &state)
{
    prepare();
    const tv::orders::ListFilter f = delivered();
    const tv::orders::PageWindow w = tv::orders::pageWindow(kOrders, 0);
    const QString sql = literalSql(tv::orders::summaryStatement(tv::orders::listCondition(f))) + QStringLiteral(";\n")
                        + literalSql(tv::orders::OrderListReader::pageStatement(f, w.offset, w.limit, kOrders))
                        + QStringLiteral(";\n");
    tv::bench::clientFloorLoop(state, stateDb(), sql);
}
BENCHMARK(BM_StateAllDeliveredFloor)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, "archive-state");
}
