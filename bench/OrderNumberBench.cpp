// Order numbers. bench_order_number: one reservation (next counter read
// through the Cis_obj index, then the insert) on an ArchObj of 100,000
// orders, beside its counter query alone and the floor of the index's last
// entry (SELECT MAX(Cis_obj)). Target: under 100 ms.
// bench_order_number_stress: 8 processes x 100 reservations at once, half
// as orders and half as letters, each writing a marker into its row by key;
// checks 800 distinct numbers and 800 rows, each with its own marker.
// Run by scripts/bench.sh (the private server).
#include "bench/BenchDatabase.h"
#include "bench/BenchRun.h"
#include "core/Connections.h"
#include "core/Globals.h"
#include "orders/entry/LetterSave.h"
#include "orders/entry/OrderNumber.h"
#include "orders/entry/OrderSave.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr int kOrders = 100000;
constexpr int kProcesses = 8;
constexpr int kPerProcess = 100;

// Settings of the run in a folder of its own, inherited by the children.
void privateSettings()
{
    static QTemporaryDir dir;
    if (qEnvironmentVariableIsEmpty("TARVIDO_BENCH_CHILD")) {
        qputenv("TARVIDO_WINDIR", dir.path().toUtf8());
        tv::test::writeServerSettings();
    }
}

// The run's databases, dropped at exit.
QString workDatabase(bool filled)
{
    static QString name;
    if (!name.isEmpty())
        return name;
    privateSettings();
    name = tv::test::uniqueDatabaseName(QStringLiteral("bench_orders"));
    tv::bench::createBenchDatabase(tv::test::testSysDatabase(), {"tarvido_sys.sql"});
    tv::bench::createBenchDatabase(name, {"workdb.sql"});
    if (filled)
        tv::db::Connection(tv::test::testConnectionString(name))
            .execute(QStringLiteral("INSERT INTO `ArchObj` (`Cis_obj`, `Typ`, `Firma`) "
                                    "SELECT CONCAT(IF(seq < 1000, LPAD(seq, 4, '0'), seq), '/01012026'), '1', "
                                    "'Dodavatel' FROM seq_1_to_%1")
                         .arg(kOrders));
    return name;
}

#ifndef TV_ORDER_STRESS
void BM_ReserveOrderNumber(benchmark::State &state)
{
    const QString conn = tv::test::testConnectionString(workDatabase(true));
    for (auto _ : state)
        benchmark::DoNotOptimize(tv::orders::ReserveOrderNumber(conn));
}
BENCHMARK(BM_ReserveOrderNumber)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_NextArchNumberQuery(benchmark::State &state)
{
    tv::db::Connection conn(tv::test::testConnectionString(workDatabase(true)));
    for (auto _ : state)
        benchmark::DoNotOptimize(tv::orders::NextArchNumber(conn));
}
BENCHMARK(BM_NextArchNumberQuery)->Unit(benchmark::kMillisecond)->Iterations(50);

// Floor: the last entry of the Cis_obj index.
void BM_Floor_SelectMaxCisObj(benchmark::State &state)
{
    tv::db::Connection conn(tv::test::testConnectionString(workDatabase(true)));
    for (auto _ : state)
        benchmark::DoNotOptimize(conn.scalar(QStringLiteral("SELECT MAX(`Cis_obj`) FROM `ArchObj`")));
}
BENCHMARK(BM_Floor_SelectMaxCisObj)->Unit(benchmark::kMillisecond)->Iterations(50);
#endif

// One child of the stress run: reservations, each followed by a save into
// its own row that carries the marker "p<process>-<i>".
int runChild(int process, const QString &database)
{
    const QString conn = tv::test::testConnectionString(database);
    tv::orders::OrderAuthor author{QStringLiteral("Bench"), {}, {}, {}, {}, QStringLiteral("0")};
    for (int i = 0; i < kPerProcess; ++i) {
        const QString marker = QStringLiteral("p%1-%2").arg(process).arg(i);
        const tv::orders::ReservedOrder r = tv::orders::ReserveOrderNumber(conn);
        if (i % 2 == 0) {
            tv::orders::OrderContent c;
            c.kind = tv::orders::kind::Services;
            c.cisObj = r.cisObj;
            c.date = QStringLiteral("05.03.2026");
            c.note = marker;
            tv::orders::SaveOrder(conn, r.nom, c, author);
        } else {
            tv::orders::LetterContent c;
            c.cisObj = r.cisObj;
            c.date = QStringLiteral("05.03.2026");
            c.lines[0] = marker;
            tv::orders::SaveLetter(conn, r.nom, c, author);
        }
    }
    return 0;
}

[[maybe_unused]] void BM_OrderNumberStress(benchmark::State &state)
{
    const QString database = workDatabase(false);
    const QString conn = tv::test::testConnectionString(database);
    bool ok = true;
    for (auto _ : state) {
        tv::db::Connection(conn).execute(QStringLiteral("DELETE FROM `ArchObj`"));
        QList<QProcess *> children;
        for (int p = 0; p < kProcesses; ++p) {
            auto *child = new QProcess;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("TARVIDO_BENCH_CHILD"), QStringLiteral("1"));
            child->setProcessEnvironment(env);
            child->start(QCoreApplication::applicationFilePath(),
                         {QStringLiteral("--child"), QString::number(p), database});
            children.append(child);
        }
        for (QProcess *child : children) {
            const bool finished = child->waitForFinished(600000) && child->exitCode() == 0;
            if (!finished) {
                ok = false;
                std::fprintf(stderr, "%s", child->readAllStandardError().constData());
            }
            delete child;
        }
    }
    tv::db::Connection c(conn);
    const qint64 rows = c.scalar(QStringLiteral("SELECT COUNT(*) FROM `ArchObj`")).toLongLong();
    const qint64 numbers = c.scalar(QStringLiteral("SELECT COUNT(DISTINCT `Cis_obj`) FROM `ArchObj`")).toLongLong();
    const qint64 markers =
        c.scalar(QStringLiteral("SELECT COUNT(DISTINCT IF(`Typ` = '5', `Text1`, `LineRec1`)) FROM `ArchObj` "
                                "WHERE IF(`Typ` = '5', `Text1`, `LineRec1`) LIKE 'p%'"))
            .toLongLong();
    state.counters["rows"] = double(rows);
    state.counters["numbers"] = double(numbers);
    state.counters["markers"] = double(markers);
    const qint64 expected = kProcesses * kPerProcess;
    if (!ok || rows != expected || numbers != expected || markers != expected)
        state.SkipWithError("the reservations did not give 800 distinct rows with their own markers");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0) {
        try {
            return runChild(std::atoi(argv[2]), QString::fromLocal8Bit(argv[3]));
        } catch (const tv::db::DbError &e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.text()));
            return 1;
        } catch (const std::exception &e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
    }
#ifdef TV_ORDER_STRESS
    benchmark::RegisterBenchmark("BM_OrderNumberStress", BM_OrderNumberStress)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->UseRealTime();
#endif
    return tv::bench::runRegisteredBenchmarks(argc, argv);
}
