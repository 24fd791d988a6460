// Bulk insert against the private server (scripts/bench.sh): 1,000,000
// postings rows with the import's columns written from memory through the
// bulk inserter in one transaction. Target: at most 2x the floor in the
// same rounds (bench/BenchFloor.h), LOAD DATA LOCAL INFILE of the same rows
// from a file by the server's own client. Both load an empty
// ImportUctyCastky with its key and must store the same rows.
#include "bench/BenchClient.h"
#include "bench/BenchDatabase.h"
#include "bench/BenchFloor.h"
#include "bench/CoreBenchMain.h"
#include "bench/PostingsDigest.h"
#include "platform/db/BulkInserter.h"
#include "platform/db/Connection.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace tv::db;

namespace {

const int kRows = tv::bench::sized(1000000, 10000);
constexpr int kDistinct = 1000; // rows in memory, written over and over

const QStringList kColumns{QStringLiteral("Datum"), QStringLiteral("Doklad"), QStringLiteral("Text"),
                           QStringLiteral("Castka"), QStringLiteral("Ucet"), QStringLiteral("Grant"),
                           QStringLiteral("NazevUctu"), QStringLiteral("MD/DAL")};

QString benchDatabase()
{
    return tv::test::uniqueDatabaseName(QStringLiteral("tvbulk_bench"));
}

const QString &benchConnection()
{
    static const QString cs = [] {
        return tv::bench::createBenchDatabase(benchDatabase(), {QStringLiteral("tarvido_granty.sql")});
    }();
    return cs;
}

// The rows as an import holds them: texts, the date as ISO text.
const std::vector<Params> &rows()
{
    static const std::vector<Params> r = [] {
        std::vector<Params> out;
        for (int i = 0; i < kDistinct; ++i)
            out.push_back({QStringLiteral("2024-%1-%2").arg(1 + i % 12, 2, 10, QLatin1Char('0')).arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                           QString::number(100000 + i), QStringLiteral("Položka číslo %1").arg(i),
                           QStringLiteral("%1,%2").arg(i * 37 % 9973).arg(i % 100, 2, 10, QLatin1Char('0')),
                           QStringLiteral("5%1").arg(i % 250, 3, 10, QLatin1Char('0')), QString::number(100000 + i % 1000),
                           QStringLiteral("Účet %1").arg(i % 250), i % 7 ? QStringLiteral("MD") : QStringLiteral("DAL")});
        return out;
    }();
    return r;
}

void emptyTable()
{
    Connection c(benchConnection());
    c.execute(QStringLiteral("TRUNCATE TABLE `ImportUctyCastky`"));
}

// The rows as a tab-separated file for LOAD DATA; its path.
QString writeRowsFile(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("postings.tsv"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the file");
    QByteArray block;
    for (int i = 0; i < kDistinct; ++i) {
        QStringList cells;
        for (const QVariant &v : rows()[size_t(i)])
            cells << v.toString();
        block += cells.join(QLatin1Char('\t')).toUtf8() + '\n';
    }
    for (int i = 0; i < kRows / kDistinct; ++i)
        f.write(block);
    return path;
}

// The bulk insert of the rows in one transaction beside its floor: LOAD
// DATA LOCAL INFILE of the same rows from a tab-separated file by the
// server's own client. Both start from an empty table; each must leave the
// same rows in it (a digest of every row), and the job all of them.
void BM_BulkInsert(benchmark::State &state)
{
    const std::vector<Params> &data = rows();
    tv::bench::Rounds rounds(state);
    rounds.measure([&] {
        benchConnection();
        QTemporaryDir dir;
        QString cols;
        for (const QString &c : kColumns)
            cols += (cols.isEmpty() ? QString() : QStringLiteral(", ")) + quoteIdent(c);
        const QString load = QStringLiteral("LOAD DATA LOCAL INFILE '%1' INTO TABLE `ImportUctyCastky` CHARACTER SET "
                                            "utf8mb4 (%2)")
                                 .arg(writeRowsFile(dir).replace(u'\'', QStringLiteral("''")), cols);
        tv::bench::ServerClient client(benchDatabase(), true);
        Connection check(benchConnection());
        for (auto _ : state) {
            qint64 written = 0;
            QString jobRows, floorRows;
            const bool ran = rounds.run(
                [&] {
                    emptyTable();
                    const double seconds = tv::bench::secondsOf([&] {
                        Connection c(benchConnection());
                        Transaction tx(c);
                        BulkInserter ins(c, QStringLiteral("ImportUctyCastky"), kColumns);
                        for (int i = 0; i < kRows; ++i)
                            ins.add(data[size_t(i % kDistinct)]);
                        ins.flush();
                        tx.commit();
                        written = ins.rowsWritten();
                    });
                    jobRows = tv::bench::postingsDigest(check);
                    return seconds;
                },
                [&] {
                    emptyTable();
                    const double seconds = tv::bench::secondsOf([&] { client.run(load); });
                    floorRows = tv::bench::postingsDigest(check);
                    return seconds;
                });
            if (!ran)
                break;
            tv::bench::require(written == kRows && jobRows.startsWith(QString::number(kRows) + u'/')
                                   && jobRows == floorRows,
                               "the bulk insert stored other rows than LOAD DATA");
        }
    });
}
BENCHMARK(BM_BulkInsert)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3)->Apply(tv::bench::onceInCheckRun);

} // namespace

int main(int argc, char **argv) { return runCoreBenchmarks(argc, argv); }
