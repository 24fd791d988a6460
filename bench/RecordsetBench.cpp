// Recordset speed against the private server (scripts/bench.sh): open
// 100,000 rows x 10 text columns, a two-term filter, a two-key sort, each
// beside its floor in the same rounds (bench/BenchFloor.h). Targets: open at
// most 1.5x the server's own client reading the same query (beside it a raw
// Connector/C read of it), filter < 50 ms, sort < 100 ms. The open also
// measures the resident memory the opened recordset takes beside the size
// of its text (at most 3x). The rows opened are checked against a raw read,
// the filter's rows and the sort's order against the server's own answer to
// the same question.
#include "bench/BenchClient.h"
#include "bench/BenchDatabase.h"
#include "bench/BenchFloor.h"
#include "bench/ConnectorRead.h"
#include "bench/CoreBenchMain.h"
#include "bench/RowDigest.h"
#include "platform/MemoryUse.h"
#include "platform/db/Connection.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <vector>

using namespace tv::db;

namespace {

const int kRows = tv::bench::sized(100000, 20000);

QString benchDatabase()
{
    return tv::test::uniqueDatabaseName(QStringLiteral("tvdb_bench"));
}

// Creates the table once per process; dropped at exit.
const QString &benchConnection()
{
    static const QString cs = [] {
        const QString db = benchDatabase();
        tv::bench::createBenchDatabase(db);
        tv::test::runScript(db, QStringLiteral(
            "CREATE TABLE big (id INT AUTO_INCREMENT PRIMARY KEY, c1 VARCHAR(20), c2 VARCHAR(20), "
            "c3 VARCHAR(40), c4 VARCHAR(20), c5 VARCHAR(20), c6 VARCHAR(20), c7 VARCHAR(20), "
            "c8 VARCHAR(20), c9 VARCHAR(20), c10 VARCHAR(40));\n"
            "INSERT INTO big (c1, c2, c3, c4, c5, c6, c7, c8, c9, c10) "
            "SELECT CONCAT('G', seq % 500), CONCAT(500 + seq % 40, seq % 1000), CONCAT('Položka číslo ', seq), "
            "FORMAT(seq / 7, 2, 'cs_CZ'), '0,00', CONCAT('W', seq % 3), '', ' ', "
            "DATE_FORMAT(DATE('2024-01-01') + INTERVAL seq % 365 DAY, '%d.%m.%Y'), "
            "CONCAT('Dodavatel ', seq % 977) FROM seq_1_to_%1;\n").arg(kRows));
        return tv::test::testConnectionString(db);
    }();
    return cs;
}

const QString kSelect = QStringLiteral("SELECT c1, c2, c3, c4, c5, c6, c7, c8, c9, c10 FROM big");

// The recordset's open beside the server's client reading the same
// statement and (raw_) a raw read of it through Connector/C; each round's
// recordset must hold the rows, values and order of the raw read.
void BM_OpenRecordset(benchmark::State &state)
{
    tv::bench::Rounds rounds(state, {"", "raw_"});
    rounds.measure([&] {
        const QString cs = benchConnection();
        tv::bench::ServerClient client(benchDatabase());
        tv::bench::ConnectorClient connector(benchDatabase());
        tv::bench::RowDigest expected;
        connector.read(kSelect, &expected);
        for (auto _ : state) {
            Recordset rs;
            if (!rounds.run(
                    [&] {
                        Connection c(cs);
                        rs = c.openRecordset(kSelect);
                    },
                    [&] { client.run(kSelect); }, [&] { connector.read(kSelect); }))
                break;
            tv::bench::require(rs.recordCount() == kRows && tv::bench::digestOf(rs) == expected,
                               "the recordset holds other rows than the raw read");
        }
    });
}
BENCHMARK(BM_OpenRecordset)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5)->Apply(tv::bench::onceInCheckRun);

// The resident memory an opened recordset takes, beside the UTF-8 size of
// its text (at most 3x); its rows must be those of a raw read.
void BM_OpenRecordsetMemory(benchmark::State &state)
{
    tv::bench::skipOnThrow(state, [&] {
        const QString cs = benchConnection();
        tv::bench::RowDigest expected;
        tv::bench::ConnectorClient(benchDatabase()).read(kSelect, &expected);
        for (auto _ : state) {
            Connection c(cs);
            tv::memory::returnFreeMemory();
            const qint64 before = tv::bench::residentBytes();
            Recordset rs = c.openRecordset(kSelect);
            tv::memory::returnFreeMemory(); // what the driver and the load freed goes back
            const qint64 after = tv::bench::residentBytes();
            state.PauseTiming();
            if (!(tv::bench::digestOf(rs) == expected))
                state.SkipWithError("the recordset holds other rows than the raw read");
            state.counters["resident_MB"] = double(after - before) / 1e6;
            state.counters["text_MB"] = double(expected.bytes()) / 1e6;
            const double ratio = double(after - before) / double(expected.bytes());
            state.counters["ratio"] = ratio;
            if (ratio > 3.0)
                state.SkipWithError("the recordset takes more than 3x its text");
            state.ResumeTiming();
        }
    });
}
BENCHMARK(BM_OpenRecordsetMemory)->Unit(benchmark::kMillisecond)->Iterations(1)->Apply(tv::bench::onceInCheckRun);

// A column's values as plain strings: what a floor reads without the
// recordset.
std::vector<QString> column(const Recordset &rs, int field)
{
    std::vector<QString> values;
    values.reserve(size_t(rs.recordCount()));
    for (int row = 0; row < rs.recordCount(); ++row)
        values.push_back(rs.valueAt(row, field).toString());
    return values;
}

// The value of c3 (unique) of each visible row, in the recordset's order.
QStringList c3InOrder(const Recordset &rs)
{
    QStringList keys;
    for (int row = 0; row < rs.recordCount(); ++row)
        keys << rs.valueAt(row, 2).toString();
    return keys;
}

QStringList serverC3(Connection &c, const QString &sql)
{
    QStringList keys;
    const Recordset server = c.openRecordset(sql);
    for (int row = 0; row < server.recordCount(); ++row)
        keys << server.valueAt(row, 0).toString();
    return keys;
}

// The two-term filter beside its floor: the same test written directly over
// the two columns' strings. Its rows must be the server's answer to the
// same question (its collation ignores case, as the filter does).
void BM_FilterTwoTerms(benchmark::State &state)
{
    tv::bench::Rounds rounds(state);
    rounds.measure([&] {
        Connection c(benchConnection());
        Recordset rs = c.openRecordset(kSelect);
        const std::vector<QString> c1 = column(rs, 0), c2 = column(rs, 1);
        const QStringList expected =
            serverC3(c, QStringLiteral("SELECT c3 FROM big WHERE c1 = 'g17' AND c2 LIKE '51%' ORDER BY id"));
        for (auto _ : state) {
            qsizetype matches = 0;
            if (!rounds.run([&] { rs.setFilter(QStringLiteral("c1 = 'g17' AND c2 LIKE '51%'")); },
                            [&] {
                                matches = 0;
                                for (size_t i = 0; i < c1.size(); ++i)
                                    matches += c1[i].compare(u"g17", Qt::CaseInsensitive) == 0 && c2[i].startsWith(u"51");
                            }))
                break;
            if (expected.isEmpty() || c3InOrder(rs) != expected || matches != expected.size()) {
                state.SkipWithError("the filter's rows differ from the server's");
                break;
            }
        }
        state.counters["rows"] = rs.recordCount();
    });
}
BENCHMARK(BM_FilterTwoTerms)->Unit(benchmark::kMillisecond)->UseManualTime()->Apply(tv::bench::onceInCheckRun);

// The two-key sort beside its floor: a sort of the rows' positions by the
// same two columns' strings. Its order must be the server's for the same
// keys (c3 is unique, so the order is one).
void BM_SortTwoKeys(benchmark::State &state)
{
    tv::bench::Rounds rounds(state);
    rounds.measure([&] {
        Connection c(benchConnection());
        Recordset rs = c.openRecordset(kSelect);
        const std::vector<QString> c10 = column(rs, 9), c3 = column(rs, 2);
        const QStringList expected = serverC3(c, QStringLiteral("SELECT c3 FROM big ORDER BY c10, c3 DESC"));
        for (auto _ : state) {
            rs.setSort(QString());
            std::vector<int> order(c3.size());
            if (!rounds.run([&] { rs.setSort(QStringLiteral("c10, c3 DESC")); },
                            [&] {
                                std::iota(order.begin(), order.end(), 0);
                                std::sort(order.begin(), order.end(), [&](int a, int b) {
                                    const int k = c10[size_t(a)].compare(c10[size_t(b)], Qt::CaseInsensitive);
                                    return k != 0 ? k < 0 : c3[size_t(b)].compare(c3[size_t(a)], Qt::CaseInsensitive) < 0;
                                });
                            }))
                break;
            if (c3InOrder(rs) != expected || c3[size_t(order.front())] != expected.front()) {
                state.SkipWithError("the sort's order differs from the server's");
                break;
            }
        }
    });
}
BENCHMARK(BM_SortTwoKeys)->Unit(benchmark::kMillisecond)->UseManualTime()->Apply(tv::bench::onceInCheckRun);

} // namespace

int main(int argc, char **argv) { return runCoreBenchmarks(argc, argv); }
