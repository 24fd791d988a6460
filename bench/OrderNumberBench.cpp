// Order numbers. bench_order_number: on an ArchObj of 1,000,000 orders, one
// reservation (next counter, then the insert) and the next counter alone,
// each beside its floor in the same rounds (bench/BenchFloor.h): the same
// look-up (MAX of the indexed counter column), and for the reservation the
// insert of a row, run by the server's own client, started once outside the
// timed part. Each number is checked against the server's highest counter.
// Target: the next counter under 5 ms.
// bench_order_number_stress: 8 processes x 100 reservations at once (x 10
// in the check run), half as orders and half as letters, each writing a
// marker into its row by key; checks as many distinct numbers and rows, each
// with its own marker, and ends with a non-zero exit when they are not.
// Beside it in the same rounds, 8 processes inserting as many rows plainly,
// each with its marker written by its key.
// Run by scripts/bench.sh (the private server).
#include "bench/BenchClient.h"
#include "bench/BenchDatabase.h"
#include "bench/BenchFloor.h"
#include "bench/BenchRun.h"
#include "bench/ConnectorRead.h"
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
#include <memory>
#include <vector>
#include <stdexcept>

namespace {

const int kOrders = tv::bench::sized(1000000, 10000);
constexpr int kProcesses = 8;
const int kPerProcess = tv::bench::sized(100, 10);

// Settings of the run in a folder of its own, inherited by the children.
void privateSettings()
{
    static QTemporaryDir dir;
    if (qEnvironmentVariableIsEmpty("TARVIDO_BENCH_CHILD")) {
        qputenv("TARVIDO_WINDIR", dir.path().toUtf8());
        tv::test::writeServerSettings();
    }
}

// The run's databases, dropped at exit; kept only once whole, so that a
// failure is the benchmark's and the next one makes them anew.
QString workDatabase(bool filled)
{
    static QString made;
    if (!made.isEmpty())
        return made;
    privateSettings();
    const QString name = tv::test::uniqueDatabaseName(QStringLiteral("bench_orders"));
    tv::bench::createBenchDatabase(tv::test::testSysDatabase(), {"tarvido_sys.sql"});
    tv::bench::createBenchDatabase(name, {"workdb.sql"});
    if (filled)
        tv::db::Connection(tv::test::testConnectionString(name))
            .execute(QStringLiteral("INSERT INTO `ArchObj` (`Cis_obj`, `Typ`, `Firma`) "
                                    "SELECT CONCAT(IF(seq < 1000, LPAD(seq, 4, '0'), seq), '/01012026'), '1', "
                                    "'Dodavatel' FROM seq_1_to_%1")
                         .arg(kOrders));
    made = name;
    return made;
}

#ifndef TV_ORDER_STRESS
const QString kCounterLookup = QStringLiteral("SELECT MAX(`cis_counter`) FROM `ArchObj`");

// The highest counter as the server reads it.
qint64 highestCounter(const QString &conn)
{
    return tv::db::Connection(conn).scalar(kCounterLookup).toLongLong();
}

// One reservation beside its floor: the server's client looking the counter
// up and inserting the row of the next number (in one of its own, not
// counted). Each round's number must be the counter after the highest one
// the server holds, made for today, and its row must hold it.
void BM_ReserveOrderNumber(benchmark::State &state)
{
    tv::bench::Rounds rounds(state);
    rounds.measure([&] {
        const QString database = workDatabase(true);
        const QString conn = tv::test::testConnectionString(database);
        tv::bench::ServerClient client(database);
        tv::db::Connection check(conn);
        int floorRows = 0;
        for (auto _ : state) {
            tv::orders::ReservedOrder r;
            qint64 expected = 0;
            const bool ran = rounds.run(
                [&] {
                    expected = highestCounter(conn) + 1;
                    return tv::bench::secondsOf([&] { r = tv::orders::ReserveOrderNumber(conn, {}); });
                },
                [&] {
                    client.run(QStringLiteral("SELECT @n := MAX(`cis_counter`) + 1 FROM `ArchObj`;\n"
                                              "INSERT INTO `ArchObj` (`Cis_obj`) VALUES (CONCAT('F', @n, '-%1'))")
                                   .arg(++floorRows));
                });
            if (!ran)
                break;
            // The counter in four digits at least, "/", today as DDMMYYYY.
            tv::bench::require(r.cisObj == QStringLiteral("%1/%2").arg(expected, 4, 10, QChar(u'0'))
                                               .arg(QDate::currentDate().toString(QStringLiteral("ddMMyyyy"))),
                               "the number is not the next counter of today");
            tv::bench::require(check.scalar(QStringLiteral("SELECT `Cis_obj` FROM `ArchObj` WHERE `nom` = ?"), {r.nom})
                                   == r.cisObj,
                               "the reserved row does not hold its number");
        }
    });
}
BENCHMARK(BM_ReserveOrderNumber)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(50)->Apply(tv::bench::onceInCheckRun);

// The next counter beside the same look-up by the server's client and
// (raw_) through Connector/C; all three must give the counter after the
// highest one the server holds.
void BM_NextArchNumberQuery(benchmark::State &state)
{
    tv::bench::Rounds rounds(state, {"", "raw_"});
    rounds.measure([&] {
        const QString database = workDatabase(true);
        const QString cs = tv::test::testConnectionString(database);
        tv::db::Connection conn(cs);
        tv::bench::ServerClient client(database);
        tv::bench::ConnectorClient connector(database);
        const qint64 expected = highestCounter(cs) + 1;
        for (auto _ : state) {
            qint64 next = 0;
            QByteArray top;
            const bool ran = rounds.run([&] { next = tv::orders::NextArchNumber(conn); },
                                        [&] { top = client.run(kCounterLookup, true); },
                                        [&] { connector.read(kCounterLookup); });
            if (!ran)
                break;
            tv::bench::require(next == expected, "the next counter is not the one after the highest");
            tv::bench::require(top.trimmed() == QByteArray::number(expected - 1), "the client read another counter");
        }
    });
}
BENCHMARK(BM_NextArchNumberQuery)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200)->Apply(tv::bench::onceInCheckRun);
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

// A child of the stress run's floor: the same rows written plainly, each an
// insert of its own text and a write of its marker into it by its key.
int runFloorChild(int process, const QString &database)
{
    const QString conn = tv::test::testConnectionString(database);
    for (int i = 0; i < kPerProcess; ++i) {
        const QString marker = QStringLiteral("p%1-%2").arg(process).arg(i);
        tv::db::Connection c(conn);
        c.execute(QStringLiteral("INSERT INTO `ArchObj` (`Cis_obj`) VALUES (?)"), {marker});
        c.execute(QStringLiteral("UPDATE `ArchObj` SET `Typ` = '1', `LineRec1` = ? WHERE `nom` = ?"),
                  {marker, c.lastInsertId()});
    }
    return 0;
}

// The distinct rows, numbers and markers "p..." of ArchObj; the check of
// kProcesses x kPerProcess each.
bool distinctRowsWithMarkers(benchmark::State &state, const QString &conn)
{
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
    return rows == expected && numbers == expected && markers == expected;
}

// kProcesses children at once (`floor`: the floor's), after ArchObj is
// emptied; their seconds, and whether every child ended well.
double runChildren(const QString &database, bool floor, bool &ok)
{
    tv::db::Connection(tv::test::testConnectionString(database)).execute(QStringLiteral("DELETE FROM `ArchObj`"));
    return tv::bench::secondsOf([&] {
        std::vector<std::unique_ptr<QProcess>> children;
        for (int p = 0; p < kProcesses; ++p) {
            auto child = std::make_unique<QProcess>();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("TARVIDO_BENCH_CHILD"), QStringLiteral("1"));
            child->setProcessEnvironment(env);
            child->start(QCoreApplication::applicationFilePath(),
                         {QString::fromLatin1(floor ? "--floor-child" : "--child"), QString::number(p), database});
            children.push_back(std::move(child));
        }
        for (const auto &child : children) {
            if (!(child->waitForFinished(600000) && child->exitCode() == 0)) {
                ok = false;
                std::fprintf(stderr, "%s", child->readAllStandardError().constData());
            }
        }
    });
}

// The reservations of all children beside the floor's children writing the
// same rows plainly, in the same rounds; each round's reservations must
// give a distinct number and row each, holding its own marker.
[[maybe_unused]] void BM_OrderNumberStress(benchmark::State &state)
{
    tv::bench::Rounds rounds(state);
    rounds.measure([&] {
        const QString database = workDatabase(false);
        const QString conn = tv::test::testConnectionString(database);
        for (auto _ : state) {
            const bool ran = rounds.run(
                [&] {
                    bool ok = true;
                    const double seconds = runChildren(database, false, ok);
                    tv::bench::require(ok && distinctRowsWithMarkers(state, conn),
                                       "the reservations did not give a distinct row with its own marker each");
                    return seconds;
                },
                [&] {
                    bool ok = true;
                    const double seconds = runChildren(database, true, ok);
                    tv::bench::require(ok, "a child of the floor failed");
                    return seconds;
                });
            if (!ran)
                break;
        }
    });
}

} // namespace

int main(int argc, char **argv)
{
    tv::bench::useTestHomeWhenSet();
    QCoreApplication app(argc, argv);
    const bool floorChild = argc == 4 && std::strcmp(argv[1], "--floor-child") == 0;
    if (floorChild || (argc == 4 && std::strcmp(argv[1], "--child") == 0)) {
        try {
            return (floorChild ? runFloorChild : runChild)(std::atoi(argv[2]), QString::fromLocal8Bit(argv[3]));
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
        ->UseManualTime()
        ->Apply(tv::bench::onceInCheckRun);
#endif
    return tv::bench::runRegisteredBenchmarks(argc, argv);
}
