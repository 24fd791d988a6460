// Postings import against the private server (run by scripts/bench.sh): an
// export of 1,000,000 lines whose debit and credit accounts both lie in the
// account groups, so 2,000,000 rows, from the file (its format decided as
// the window's header check decides it) to committed rows, side by side in
// each round with the floor: LOAD DATA LOCAL INFILE of the same 2,000,000
// rows into the same table by the server's own client. Each round prints
// both times, their ratio, the import's peak memory and the load average;
// the rows stored are checked against the rows loaded, which the benchmark
// writes from the generator's own values of each line. Then a re-import of
// the period (the side's rows deleted first) and the import window's grid,
// each beside its floor in the same rounds (bench/BenchFloor.h) and checked
// against the server's answer.
#include "bench/AmountText.h"
#include "bench/BenchClient.h"
#include "bench/BenchDatabase.h"
#include "bench/BenchFloor.h"
#include "bench/CheckRun.h"
#include "bench/ConnectorRead.h"
#include "bench/CoreBenchMain.h"
#include "bench/PostingsDigest.h"
#include "bench/PostingsExport.h"

#include "core/Globals.h"
#include "core/commands/ImportColumns.h"
#include "import/ImportEngine.h"
#include "import/ImportRules.h"
#include "import/PostingsStore.h"
#include "platform/Cp1250.h"
#include "platform/MemoryUse.h"
#include "platform/ProfileFile.h"
#include "platform/db/Connection.h"
#include "platform/db/RowStream.h"
#include "tests/support/TestDb.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

using namespace tv::import;
using tv::db::Connection;

namespace {

const int Lines = tv::bench::sized(1000000, 10000);

struct Setup {
    QTemporaryDir dir;
    QString database;
    QString cs;
    QString exportFile;
    QString rowsFile; // the rows the import must store, for LOAD DATA
};

Setup &setup()
{
    static Setup s = [] {
        Setup s;
        qputenv("TARVIDO_WINDIR", s.dir.path().toUtf8());
        tv::bench::definePostingsLayout();

        s.database = tv::bench::createPostingsBenchDatabase(QStringLiteral("tvimp_bench"));
        s.cs = tv::test::testConnectionString(s.database);

        s.exportFile = s.dir.filePath(QStringLiteral("export.txt"));
        s.rowsFile = s.dir.filePath(QStringLiteral("rows.tsv"));
        QFile rows(s.rowsFile);
        if (!rows.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write the bench files");
        tv::bench::writePostingsExport(s.exportFile, Lines, 997);
        // The rows the import must store, from the generator's own values of
        // each line: the debit side carries the amount, the credit side 0,00.
        QByteArray rowBuf;
        for (int i = 0; i < Lines; ++i) {
            const tv::bench::PostingsExportValues v = tv::bench::postingsExportValues(i, 997);
            const QString common = v.date.toString(Qt::ISODate) + QStringLiteral("\t  ") + v.doklad + u'\t' + v.text;
            rowBuf += (common + u'\t' + tv::bench::amountText(v.hundredths) + QStringLiteral("  \t") + v.debitAccount
                       + u'\t' + v.grant + u'\t' + v.debitName + QStringLiteral("\tMD\n"))
                          .toUtf8();
            rowBuf += (common + QStringLiteral("\t0,00\t") + v.creditAccount + u'\t' + v.grant + u'\t' + v.creditName
                       + QStringLiteral("\tDAL\n"))
                          .toUtf8();
            if (rowBuf.size() > (1 << 20)) {
                rows.write(rowBuf);
                rowBuf.clear();
            }
        }
        rows.write(rowBuf);
        return s;
    }();
    return s;
}

ImportRequest request()
{
    ImportRequest r;
    r.fileName = setup().exportFile;
    r.dateFrom = QStringLiteral("01.01.2024");
    r.dateTo = QStringLiteral("31.12.2024");
    r.groupTexts = {QStringLiteral("5"), QStringLiteral("3")};
    r.side = QStringLiteral("MD");
    return r;
}

void truncate()
{
    Connection c(setup().cs);
    c.execute(QStringLiteral("TRUNCATE TABLE ImportUctyCastky"));
}

// A digest of what the table holds, the key left out.
QString tableDigest()
{
    Connection c(setup().cs);
    return tv::bench::postingsDigest(c);
}

// The CPU seconds the private server has used (its pid file beside its socket).
double serverCpuSeconds()
{
    QFile pidFile(QFileInfo(qEnvironmentVariable("TARVIDO_DB_SOCKET")).dir().filePath(QStringLiteral("mariadbd.pid")));
    if (!pidFile.open(QIODevice::ReadOnly))
        return 0;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(pidFile.readAll().trimmed())));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> f = stat.readAll().split(')').value(1).trimmed().split(' ');
    return double(f.value(11).toLongLong() + f.value(12).toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(u' ', 0, 2) : QString();
}

QString loadDataSql()
{
    return QStringLiteral("LOAD DATA LOCAL INFILE '%1' INTO TABLE ImportUctyCastky CHARACTER SET utf8mb4 "
                          "FIELDS TERMINATED BY '\\t' ESCAPED BY '' LINES TERMINATED BY '\\n' "
                          "(Datum, Doklad, `Text`, Castka, Ucet, `Grant`, NazevUctu, `MD/DAL`)")
        .arg(setup().rowsFile);
}

// The import of the file in a transaction of its own (the side's period
// deleted first when `deleteFirst`); throws unless it stores 2 rows a line.
void importOnce(bool deleteFirst, std::optional<tv::core::ImportFileFormat> format = std::nullopt)
{
    ImportRequest req = request();
    req.format = format;
    Connection c(setup().cs);
    ImportProgress progress;
    tv::db::Transaction tx(c);
    if (deleteFirst)
        deleteSidePeriod(c, QStringLiteral("MD"), QDate(2024, 1, 1), QDate(2024, 12, 31));
    const ImportResult r = ImportTextFile(c, req, progress);
    tx.commit();
    tv::bench::require(r.rows == 2 * Lines, "unexpected row count");
}

// Rounds of the import and of LOAD DATA of the same rows, the one that goes
// first turning round by round: the times, the ratio, the CPU seconds of the
// server in each, the import's peak memory and the load in each round; both
// must store the same rows.
void BM_PostingsImportBesideLoadData(benchmark::State &state)
{
    tv::bench::Rounds rounds(state);
    double peak = 0;
    rounds.measure([&] {
        tv::bench::ServerClient client(setup().database, true);
        const QString load = loadDataSql();
        for (auto _ : state) {
            double peakMb = 0, importCpu = 0, loadCpu = 0, importSeconds = 0, loadSeconds = 0;
            QString imported, loaded;
            // The window decides the format with its header check, before the
            // import; both are timed. The memory freed before is given back
            // first, so that the peak counts what the import takes anew.
            const auto importRun = [&] {
                truncate();
                tv::memory::returnFreeMemory();
                const double server = serverCpuSeconds();
                const qint64 before = tv::bench::residentBytes();
                tv::bench::resetPeakResident();
                importSeconds = tv::bench::secondsOf([&] {
                    importOnce(false, tv::core::CheckImportHeader(setup().exportFile, 0,
                                                                  PostingsLayout::fromSettings().columns())
                                          .format);
                });
                importCpu = serverCpuSeconds() - server;
                peakMb = double(tv::bench::peakResidentBytes() - before) / 1e6;
                imported = tableDigest();
                return importSeconds;
            };
            const auto loadRun = [&] {
                truncate();
                const double server = serverCpuSeconds();
                loadSeconds = tv::bench::secondsOf([&] { client.run(load); });
                loadCpu = serverCpuSeconds() - server;
                loaded = tableDigest();
                return loadSeconds;
            };
            if (!rounds.run(importRun, loadRun))
                break;
            tv::bench::require(imported == loaded, "the import stored other rows than LOAD DATA loads");
            std::printf("round %d: import %.2f s, LOAD DATA %.2f s, ratio %.2f (server CPU %.2f s and %.2f s), import "
                        "peak %.0f MB, load %s\n",
                        rounds.rounds(), importSeconds, loadSeconds, importSeconds / loadSeconds, importCpu, loadCpu,
                        peakMb, qPrintable(loadAverage()));
            std::fflush(stdout);
            peak = std::max(peak, peakMb);
        }
    });
    state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_PostingsImportBesideLoadData)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(4)->Apply(tv::bench::onceInCheckRun);

// A re-import of the period (the side's rows of the period deleted first,
// in the import's transaction) over the file's rows, beside the same DELETE
// and LOAD DATA of the same rows by the server's client; both must leave the
// same rows.
void BM_PostingsReimport(benchmark::State &state)
{
    tv::bench::Rounds rounds(state);
    rounds.measure([&] {
        tv::bench::ServerClient client(setup().database, true);
        const QString deleteAndLoad = QStringLiteral("START TRANSACTION;\n"
                                                     "DELETE FROM `ImportUctyCastky` WHERE UPPER(`MD/DAL`) = 'MD' "
                                                     "AND `Datum` BETWEEN '2024-01-01' AND '2024-12-31';\n")
                                      + loadDataSql() + QStringLiteral(";\nCOMMIT");
        for (auto _ : state) {
            QString imported, loaded;
            const bool ran = rounds.run(
                [&] {
                    truncate();
                    importOnce(false);
                    const double seconds = tv::bench::secondsOf([&] { importOnce(true); });
                    imported = tableDigest();
                    return seconds;
                },
                [&] {
                    truncate();
                    client.run(loadDataSql());
                    const double seconds = tv::bench::secondsOf([&] { client.run(deleteAndLoad); });
                    loaded = tableDigest();
                    return seconds;
                });
            if (!ran)
                break;
            tv::bench::require(imported == loaded, "the re-import left other rows than DELETE and LOAD DATA");
        }
    });
}
BENCHMARK(BM_PostingsReimport)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Apply(tv::bench::onceInCheckRun);

// What the grid benchmarks read: the rows the imports left, or (when they
// did not run) the file's rows imported once.
void importedRows()
{
    setup();
    Connection c(setup().cs);
    if (postingsCount(c) == 0)
        importOnce(false);
}

// The keys of the rows of a statement, in its order.
QList<qint64> keys(const QString &sql)
{
    Connection c(setup().cs);
    QList<qint64> ids;
    tv::db::RowStream rs(c, sql);
    while (rs.next())
        ids << rs.value(0).toLongLong();
    return ids;
}

QList<qint64> keys(const tv::db::Recordset &rows)
{
    QList<qint64> ids;
    const int id = rows.fieldIndex(QStringLiteral("id"));
    for (int row = 0; row < rows.recordCount(); ++row)
        ids << rows.valueAt(row, id).toLongLong();
    return ids;
}

const QString kFirstPageByDate =
    QStringLiteral("SELECT * FROM `ImportUctyCastky` ORDER BY `Datum`, `id` LIMIT %1").arg(kPostingsPageRows);

// The import window's grid over what the imports left: the count, the period
// labels and the first page by date, beside the same three statements read
// raw through Connector/C. The count, the period and the page's rows (by
// their keys, in order) must be the server's.
void BM_ImportGridOpen(benchmark::State &state)
{
    tv::bench::Rounds rounds(state);
    rounds.measure([&] {
        importedRows();
        tv::bench::ConnectorClient raw(setup().database);
        Connection check(setup().cs);
        const qint64 count = postingsCount(check);
        const QList<qint64> firstPage = keys(QStringLiteral("SELECT `id` FROM `ImportUctyCastky` ORDER BY `Datum`, `id` LIMIT %1")
                                                 .arg(kPostingsPageRows));
        for (auto _ : state) {
            qint64 counted = 0;
            PostingsPeriod period;
            PostingsPage page;
            const bool ran = rounds.run(
                [&] {
                    Connection c(setup().cs);
                    counted = postingsCount(c);
                    period = postingsPeriod(c);
                    page = openPostingsPage(c, QStringLiteral("Datum"));
                },
                [&] {
                    raw.read(QStringLiteral("SELECT COUNT(*) FROM `ImportUctyCastky`"));
                    raw.read(QStringLiteral("SELECT MIN(`Datum`), MAX(`Datum`) FROM `ImportUctyCastky`"));
                    raw.read(kFirstPageByDate);
                });
            if (!ran)
                break;
            tv::bench::require(count > 0 && counted == count && period.first == QStringLiteral("01.01.2024")
                                   && period.last == QStringLiteral("31.12.2024") && keys(page.rows) == firstPage,
                               "the grid shows other rows than the server's first page");
        }
    });
}
BENCHMARK(BM_ImportGridOpen)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3)->Apply(tv::bench::onceInCheckRun);

// A page sorted by account and a search by date, beside the same statements
// read raw through Connector/C. The sorted page's rows and the found page's
// rows and offset (the rows dated before it) must be the server's.
void BM_ImportGridSortAndFind(benchmark::State &state)
{
    tv::bench::Rounds rounds(state);
    rounds.measure([&] {
        importedRows();
        tv::bench::ConnectorClient raw(setup().database);
        const QString limit = QString::number(kPostingsPageRows);
        const QList<qint64> byAccount = keys(QStringLiteral("SELECT `id` FROM `ImportUctyCastky` ORDER BY `Ucet`, `id` LIMIT ") + limit);
        const QList<qint64> fromJuly = keys(QStringLiteral("SELECT `id` FROM `ImportUctyCastky` WHERE `Datum` >= '2024-07-01' "
                                                           "ORDER BY `Datum`, `id` LIMIT ") + limit);
        const qint64 beforeJuly = Connection(setup().cs)
                                      .scalar(QStringLiteral("SELECT COUNT(*) FROM `ImportUctyCastky` WHERE `Datum` < '2024-07-01'"))
                                      .toLongLong();
        for (auto _ : state) {
            PostingsPage sorted, found;
            const bool ran = rounds.run(
                [&] {
                    Connection c(setup().cs);
                    sorted = openPostingsPage(c, QStringLiteral("Ucet"));
                    found = openPostingsPage(c, QStringLiteral("Datum"), QStringLiteral("01.07.2024"));
                },
                [&] {
                    raw.read(QStringLiteral("SELECT * FROM `ImportUctyCastky` ORDER BY `Ucet`, `id` LIMIT ") + limit);
                    raw.read(QStringLiteral("SELECT COUNT(*) FROM `ImportUctyCastky` WHERE NOT (`Datum` >= '2024-07-01') "
                                            "OR `Datum` IS NULL"));
                    raw.read(QStringLiteral("SELECT * FROM `ImportUctyCastky` WHERE `Datum` >= '2024-07-01' "
                                            "ORDER BY `Datum`, `id` LIMIT ") + limit);
                });
            if (!ran)
                break;
            tv::bench::require(keys(sorted.rows) == byAccount && found.found && found.offset == beforeJuly
                                   && beforeJuly > 0 && keys(found.rows) == fromJuly,
                               "the sorted or found page differs from the server's");
        }
    });
}
BENCHMARK(BM_ImportGridSortAndFind)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3)->Apply(tv::bench::onceInCheckRun);
} // namespace

int main(int argc, char **argv) { return runCoreBenchmarks(argc, argv); }
