// The order archive's state choice on 100,000 orders of one state (run after
// scripts/db-start.sh): every order of this year delivered, dispatched and
// priced (an actual price, a few with thousands groups; nothing booked, which
// would make it "Zaúčtována"), each with a 20 KB HTML body. Choosing "Vyfakturována" counts and totals the
// state's orders and shows its last page: < 1 s; the totals shown must equal
// the server's sums of the same fields. Floor on the same run: the same count
// and totals statement and the same page statement run by the server's client.
#include "bench/BenchClient.h"
#include "bench/ArchiveBenchSupport.h"
#include "bench/WidgetBenchMain.h"
#include "core/Castka.h"
#include "core/Globals.h"
#include "orders/archive/OrderList.h"
#include "orders/archive/ui/frmArchObj.h"
#include "platform/ui/FlexGrid.h"

#include <QComboBox>
#include <QLabel>
#include <QDate>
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

tv::orders::ListFilter invoiced()
{
    tv::orders::ListFilter f;
    f.stateIndex = 3;
    f.year = QString::number(QDate::currentDate().year());
    return f;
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

void BM_StateAllInvoiced(benchmark::State &state)
{
    prepare();
    tv::orders::frmArchObj w;
    w.load();
    tv::bench::stateChoiceLoop(state, w, 3, kOrders); // "Vyfakturována"
    if (w.grid().rows() - 1 != 29)
        state.SkipWithError("the last page is not shown");
    const tv::core::Castka actual = serverSum(0), booked = serverSum(1);
    if (actual.isZero() || !booked.isZero())
        state.SkipWithError("the orders are not priced and unbooked");
    if (w.label(QStringLiteral("Label20"))->text() != actual.text()
        || w.label(QStringLiteral("Label21"))->text() != booked.text())
        state.SkipWithError("the totals differ from the server's sums");
}
BENCHMARK(BM_StateAllInvoiced)->Unit(benchmark::kMillisecond)->Iterations(5)->Apply(tv::bench::onceInCheckRun);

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
void BM_StateAllInvoicedFloor(benchmark::State &state)
{
    prepare();
    const tv::orders::ListFilter f = invoiced();
    const tv::orders::PageWindow w = tv::orders::pageWindow(kOrders, 0);
    const QString sql = literalSql(tv::orders::summaryStatement(tv::orders::listCondition(f))) + QStringLiteral(";\n")
                        + literalSql(tv::orders::OrderListReader::pageStatement(f, w.offset, w.limit, kOrders))
                        + QStringLiteral(";\n");
    tv::bench::clientFloorLoop(state, stateDb(), sql);
}
BENCHMARK(BM_StateAllInvoicedFloor)->Unit(benchmark::kMillisecond)->Iterations(5)->Apply(tv::bench::onceInCheckRun);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, "archive-state");
}
