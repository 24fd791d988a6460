// Order numbers. bench_order_number: on an ArchObj of 1,000,000 orders, one
// reservation (next counter, then the insert) and the next counter alone,
// beside its floor: the same look-up (MAX of the indexed counter column) run
// by the server's own client, started once outside the timed part.
// Target: the next counter under 5 ms.
// bench_order_number_stress: 8 processes x 100 reservations at once (x 10
// in the check run), half as orders and half as letters, each writing a
// marker into its row by key; checks as many distinct numbers and rows, each
// with its own marker, and ends with a non-zero exit when they are not.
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
#include <stdexcept>

namespace {

const int kOrders = tv::bench::sized(1000000, 10000);
constexpr int kProcesses = 8;
const int kPerProcess = tv::bench::sized(100, 10);

// Set when a benchmark's own check failed: the run then ends with exit 1.
bool g_failed = false;

template <class State>
void fail(State &state, const char *why)
{
    g_failed = true;
    state.SkipWithError(why);
}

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
const QString kCounterLookup = QStringLiteral("SELECT MAX(`cis_counter`) FROM `ArchObj`");

// The server's client kept running: started once, then each statement is
// written to its input and its one-line answer read back (--unbuffered
// answers every statement at once).
class ClientSession
{
public:
    explicit ClientSession(const QString &database)
    {
        m_process.start(QStringLiteral("mariadb"),
                        {QStringLiteral("--no-defaults"),
                         QStringLiteral("--socket=") + qEnvironmentVariable("TARVIDO_DB_SOCKET"),
                         QStringLiteral("--user=root"), QStringLiteral("--batch"), QStringLiteral("--quick"),
                         QStringLiteral("--unbuffered"), QStringLiteral("-N"), database});
        if (!m_process.waitForStarted(-1))
            throw std::runtime_error("the mariadb client did not start");
    }
    ~ClientSession()
    {
        m_process.closeWriteChannel();
        m_process.waitForFinished(-1);
    }

    QByteArray query(const QString &sql)
    {
        m_process.write(sql.toUtf8() + ";\n");
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(-1))
                throw std::runtime_error(("mariadb client failed: " + m_process.readAllStandardError()).toStdString());
        return m_process.readLine().trimmed();
    }

private:
    QProcess m_process;
};

void BM_ReserveOrderNumber(benchmark::State &state)
{
    const QString conn = tv::test::testConnectionString(workDatabase(true));
    for (auto _ : state)
        benchmark::DoNotOptimize(tv::orders::ReserveOrderNumber(conn, {}));
}
BENCHMARK(BM_ReserveOrderNumber)->Unit(benchmark::kMillisecond)->Iterations(50)->Apply(tv::bench::onceInCheckRun);

void BM_NextArchNumberQuery(benchmark::State &state)
{
    tv::db::Connection conn(tv::test::testConnectionString(workDatabase(true)));
    for (auto _ : state)
        benchmark::DoNotOptimize(tv::orders::NextArchNumber(conn));
}
BENCHMARK(BM_NextArchNumberQuery)->Unit(benchmark::kMillisecond)->Iterations(200)->Apply(tv::bench::onceInCheckRun);

// Floor: the same look-up by the server's own client.
void BM_Floor_CounterLookupByClient(benchmark::State &state)
{
    try {
        ClientSession client(workDatabase(true));
        tv::db::Connection conn(tv::test::testConnectionString(workDatabase(true)));
        const QByteArray expected = QByteArray::number(tv::orders::NextArchNumber(conn) - 1);
        for (auto _ : state) {
            const QByteArray top = client.query(kCounterLookup);
            if (top != expected) {
                fail(state, "the client read another counter");
                break;
            }
        }
    } catch (const std::exception &e) {
        fail(state, e.what());
    }
}
BENCHMARK(BM_Floor_CounterLookupByClient)->Unit(benchmark::kMillisecond)->Iterations(200)->Apply(tv::bench::onceInCheckRun);
#endif

// One child of the stress run: reservations, each followed by a save into
// its own row that carries the marker "p<process>-<i>".
int runChild(int process, const QString &database)
{
    const QString conn = tv::test::testConnectionString(database);
    tv::orders::OrderAuthor author{QStringLiteral("Bench"), {}, {}, {}, {}, QStringLiteral("0")};
    for (int i = 0; i < kPerProcess; ++i) {
        const QString marker = QStringLiteral("p%1-%2").arg(process).arg(i);
        const tv::orders::ReservedOrder r = tv::orders::ReserveOrderNumber(conn, {});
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
        fail(state, "the reservations did not give a distinct row with its own marker each");
}

} // namespace

int main(int argc, char **argv)
{
    tv::bench::useTestHomeWhenSet();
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
        ->UseRealTime()
        ->Apply(tv::bench::onceInCheckRun);
#endif
    const int code = tv::bench::runRegisteredBenchmarks(argc, argv);
    return g_failed ? 1 : code;
}
