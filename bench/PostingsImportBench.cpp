// Postings import against the private server (run by scripts/bench.sh): an
// export of 1,000,000 lines whose debit and credit accounts both lie in the
// account groups, so 2,000,000 rows, from the file (its format decided as
// the window's header check decides it) to committed rows, side by side in
// each round with the floor: LOAD DATA LOCAL INFILE of the same 2,000,000
// rows into the same table by the server's own client. Each round prints
// both times, their ratio, the import's peak memory and the load average;
// the rows stored are checked against the rows loaded. Then a re-import of
// the period (the side's rows deleted first) and the import window's grid.
#include "bench/BenchDatabase.h"
#include "bench/CheckRun.h"
#include "bench/PostingsExport.h"
#include "BenchClient.h"
#include "bench/CoreBenchMain.h"

#include "core/Globals.h"
#include "core/commands/ImportColumns.h"
#include "import/ImportEngine.h"
#include "import/PostingLines.h"
#include "import/PostingsStore.h"
#include "platform/Cp1250.h"
#include "platform/ProfileFile.h"
#include "platform/db/Connection.h"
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
    QString rowsFile; // the rows as stored, for LOAD DATA
};

Setup &setup()
{
    static Setup s = [] {
        Setup s;
        qputenv("TARVIDO_WINDIR", s.dir.path().toUtf8());
        tv::bench::definePostingsLayout();
        const PostingsLayout layout = PostingsLayout::fromSettings();

        s.database = tv::bench::createPostingsBenchDatabase(QStringLiteral("tvimp_bench"));
        s.cs = tv::test::testConnectionString(s.database);

        s.exportFile = s.dir.filePath(QStringLiteral("export.txt"));
        s.rowsFile = s.dir.filePath(QStringLiteral("rows.tsv"));
        QFile rows(s.rowsFile);
        if (!rows.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write the bench files");
        const auto groups = ImportGroupFilter::fromGroupTexts({"5", "3"});
        PostingLineReader reader(layout, {QDate(2024, 1, 1), QDate(2024, 12, 31)}, QStringLiteral("MD"), groups);
        QByteArray rowBuf;
        tv::bench::writePostingsExport(s.exportFile, Lines, 997, [&](const QString &line) {
            // The rows as the import stores them, for LOAD DATA.
            for (const PostingImportRow &r : reader.rows(line).rows)
                rowBuf += (r.datum.toString(Qt::ISODate) + u'\t' + r.doklad + u'\t' + r.text + u'\t' + r.castka
                           + u'\t' + r.ucet + u'\t' + r.grant + u'\t' + r.nazevUctu + u'\t' + r.mdDal + u'\n')
                              .toUtf8();
            if (rowBuf.size() > (1 << 20)) {
                rows.write(rowBuf);
                rowBuf.clear();
            }
        });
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

void importOnce(benchmark::State &state, bool deleteFirst)
{
    Connection c(setup().cs);
    ImportProgress progress;
    tv::db::Transaction tx(c);
    if (deleteFirst)
        deleteSidePeriod(c, QStringLiteral("MD"), QDate(2024, 1, 1), QDate(2024, 12, 31));
    const ImportResult r = ImportTextFile(c, request(), progress);
    tx.commit();
    if (r.rows != 2 * Lines)
        state.SkipWithError("unexpected row count");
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
    return c
        .scalar(QStringLiteral(
            "SELECT CONCAT(COUNT(*), '/', SUM(CRC32(CONCAT_WS('|', Datum, Doklad, `Text`, Castka, Ucet, `Grant`, "
            "NazevUctu, `MD/DAL`)))) FROM ImportUctyCastky"))
        .toString();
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

// Rounds of the import and of LOAD DATA of the same rows, one after the
// other (the import first in odd rounds, LOAD DATA first in even ones): the
// times, the ratio, the CPU seconds of the server in each, the import's peak
// memory and the load in each round.
void BM_PostingsImportBesideLoadData(benchmark::State &state)
{
    setup();
    tv::bench::ServerClient client(setup().database, true);
    const QString load =
        QStringLiteral("LOAD DATA LOCAL INFILE '%1' INTO TABLE ImportUctyCastky CHARACTER SET utf8mb4 "
                       "FIELDS TERMINATED BY '\\t' ESCAPED BY '' LINES TERMINATED BY '\\n' "
                       "(Datum, Doklad, `Text`, Castka, Ucet, `Grant`, NazevUctu, `MD/DAL`)")
            .arg(setup().rowsFile);
    double importSum = 0, floorSum = 0, worst = 0, best = 1e9, peak = 0;
    int rounds = 0;
    for (auto _ : state) {
        ++rounds;
        struct Run {
            double seconds = 0;
            double serverCpu = 0;
            QString digest;
        };
        double peakMb = 0;
        // The window decides the format with its header check, before the
        // import; both are timed.
        const auto importRun = [&] {
            truncate();
            Run r;
            const double server = serverCpuSeconds();
            const qint64 before = tv::bench::residentBytes();
            tv::bench::resetPeakResident();
            QElapsedTimer t;
            t.start();
            {
                ImportRequest req = request();
                req.format =
                    tv::core::CheckImportHeader(req.fileName, 0, PostingsLayout::fromSettings().columns()).format;
                Connection c(setup().cs);
                ImportProgress progress;
                tv::db::Transaction tx(c);
                const ImportResult result = ImportTextFile(c, req, progress);
                tx.commit();
                if (result.rows != 2 * Lines)
                    state.SkipWithError("unexpected row count");
            }
            r.seconds = double(t.nsecsElapsed()) / 1e9;
            r.serverCpu = serverCpuSeconds() - server;
            peakMb = double(tv::bench::peakResidentBytes() - before) / 1e6;
            r.digest = tableDigest();
            return r;
        };
        const auto loadRun = [&] {
            truncate();
            Run r;
            const double server = serverCpuSeconds();
            QElapsedTimer t;
            t.start();
            client.run(load);
            r.seconds = double(t.nsecsElapsed()) / 1e9;
            r.serverCpu = serverCpuSeconds() - server;
            r.digest = tableDigest();
            return r;
        };
        Run imported, loaded;
        if (rounds % 2 == 1) {
            imported = importRun();
            loaded = loadRun();
        } else {
            loaded = loadRun();
            imported = importRun();
        }
        if (imported.digest != loaded.digest)
            state.SkipWithError("the import stored other rows than LOAD DATA loads");
        const double ratio = imported.seconds / loaded.seconds;
        std::printf("round %d: import %.2f s, LOAD DATA %.2f s, ratio %.2f (server CPU %.2f s and %.2f s), import "
                    "peak %.0f MB, load %s\n",
                    rounds, imported.seconds, loaded.seconds, ratio, imported.serverCpu, loaded.serverCpu, peakMb,
                    qPrintable(loadAverage()));
        std::fflush(stdout);
        importSum += imported.seconds;
        floorSum += loaded.seconds;
        worst = std::max(worst, ratio);
        best = std::min(best, ratio);
        peak = std::max(peak, peakMb);
        state.SetIterationTime(imported.seconds);
    }
    state.counters["import_s"] = importSum / rounds;
    state.counters["floor_s"] = floorSum / rounds;
    state.counters["ratio_min"] = best;
    state.counters["ratio_max"] = worst;
    state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_PostingsImportBesideLoadData)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(4)->Apply(tv::bench::onceInCheckRun);
void BM_PostingsReimport(benchmark::State &state)
{
    setup();
    for (auto _ : state) {
        state.PauseTiming();
        truncate();
        importOnce(state, false);
        state.ResumeTiming();
        importOnce(state, true);
    }
}
BENCHMARK(BM_PostingsReimport)->Unit(benchmark::kMillisecond)->Iterations(1)->Apply(tv::bench::onceInCheckRun);
// The import window's grid over what the imports left (3,000,000 rows):
// the count, the period labels and the first page by date, then a page
// sorted by another column and a search by date.
void BM_ImportGridOpen(benchmark::State &state)
{
    setup();
    for (auto _ : state) {
        Connection c(setup().cs);
        benchmark::DoNotOptimize(postingsCount(c));
        benchmark::DoNotOptimize(postingsPeriod(c).first);
        PostingsPage page = openPostingsPage(c, QStringLiteral("Datum"));
        if (page.rows.recordCount() != kPostingsPageRows)
            state.SkipWithError("short page");
    }
}
BENCHMARK(BM_ImportGridOpen)->Unit(benchmark::kMillisecond)->Iterations(3)->Apply(tv::bench::onceInCheckRun);
void BM_ImportGridSortAndFind(benchmark::State &state)
{
    setup();
    for (auto _ : state) {
        Connection c(setup().cs);
        benchmark::DoNotOptimize(openPostingsPage(c, QStringLiteral("Ucet")).rows.recordCount());
        benchmark::DoNotOptimize(openPostingsPage(c, QStringLiteral("Datum"), QStringLiteral("01.07.2024")).offset);
    }
}
BENCHMARK(BM_ImportGridSortAndFind)->Unit(benchmark::kMillisecond)->Iterations(3)->Apply(tv::bench::onceInCheckRun);
} // namespace

int main(int argc, char **argv) { return runCoreBenchmarks(argc, argv); }
