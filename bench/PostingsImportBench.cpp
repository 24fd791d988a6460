// Postings import against the private server (run by scripts/bench.sh): an
// export of 1,000,000 lines whose debit and credit accounts both lie in the
// account groups, so 2,000,000 rows, from the file to committed rows; a
// re-import of the period (the side's rows deleted first). Beside them, the
// floor: LOAD DATA LOCAL INFILE of the same 2,000,000 rows into the same
// table by the server's own client.
#include "bench/BenchDatabase.h"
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
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace tv::import;
using tv::db::Connection;

namespace {

constexpr int Lines = 1000000;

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
        tv::settings::ProfileFile ini = tv::settings::settingsFile();
        const char *keys[] = {"Datum", "Doklad", "Text", "Castka", "Ucet MD", "Ucet DAL",
                              "Grant MD", "Grant DAL", "Nazev MD", "Nazev DAL"};
        PostingsLayout layout;
        for (int i = 0; i < 10; ++i)
            ini.write(tv::core::kImportTabSection, keys[i], QString::number(i + 1));
        layout = PostingsLayout::fromSettings();

        s.database = tv::test::uniqueDatabaseName(QStringLiteral("tvimp_bench"));
        tv::bench::createBenchDatabase(s.database, {QStringLiteral("tarvido_granty.sql")});
        tv::test::runScript(s.database, QStringLiteral("INSERT INTO SkupUctu (Ucet, Nazev) VALUES ('5', 'Náklady'), "
                                                       "('3', 'Závazky');\n"));
        s.cs = tv::test::testConnectionString(s.database);

        s.exportFile = s.dir.filePath(QStringLiteral("export.txt"));
        s.rowsFile = s.dir.filePath(QStringLiteral("rows.tsv"));
        QFile out(s.exportFile);
        QFile rows(s.rowsFile);
        if (!out.open(QIODevice::WriteOnly) || !rows.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write the bench files");
        out.write("Datum\tDoklad\tText\tCastka\tUcet MD\tUcet DAL\tGrant MD\tGrant DAL\tNazev MD\tNazev DAL\r\n");
        const auto groups = ImportGroupFilter::fromGroupTexts({"5", "3"});
        const PostingPeriod year{QDate(2024, 1, 1), QDate(2024, 12, 31)};
        const QDate first(2024, 1, 1);
        QByteArray lineBuf, rowBuf;
        for (int i = 0; i < Lines; ++i) {
            const QString line = QStringLiteral("%1\tD%2\tPoložka %3\t%4,%5\t5%6\t3%7\t%8\t%8\tMateriál\tDodavatelé")
                                     .arg(first.addDays(i % 366).toString(QStringLiteral("dd.MM.yyyy")))
                                     .arg(i)
                                     .arg(i % 100)
                                     .arg(i % 99731)
                                     .arg(i % 100, 2, 10, QChar(u'0'))
                                     .arg(i % 997, 5, 10, QChar(u'0'))
                                     .arg(i % 89, 3, 10, QChar(u'0'))
                                     .arg(100000 + i % 1000);
            lineBuf += tv::cp1250::encode(line) + "\r\n";
            for (const PostingImportRow &r : postingLineRows(line, layout, year, QStringLiteral("MD"), groups).rows)
                rowBuf += (r.datum.toString(Qt::ISODate) + u'\t' + r.doklad + u'\t' + r.text + u'\t' + r.castka
                           + u'\t' + r.ucet + u'\t' + r.grant + u'\t' + r.nazevUctu + u'\t' + r.mdDal + u'\n')
                              .toUtf8();
            if (lineBuf.size() > (1 << 20)) {
                out.write(lineBuf);
                rows.write(rowBuf);
                lineBuf.clear();
                rowBuf.clear();
            }
        }
        out.write(lineBuf);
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

void BM_PostingsImport(benchmark::State &state)
{
    setup();
    for (auto _ : state) {
        state.PauseTiming();
        truncate();
        state.ResumeTiming();
        importOnce(state, false);
    }
}
BENCHMARK(BM_PostingsImport)->Unit(benchmark::kMillisecond)->Iterations(1);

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
BENCHMARK(BM_PostingsReimport)->Unit(benchmark::kMillisecond)->Iterations(1);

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
BENCHMARK(BM_ImportGridOpen)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImportGridSortAndFind(benchmark::State &state)
{
    setup();
    for (auto _ : state) {
        Connection c(setup().cs);
        benchmark::DoNotOptimize(openPostingsPage(c, QStringLiteral("Ucet")).rows.recordCount());
        benchmark::DoNotOptimize(openPostingsPage(c, QStringLiteral("Datum"), QStringLiteral("01.07.2024")).offset);
    }
}
BENCHMARK(BM_ImportGridSortAndFind)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadDataFloor(benchmark::State &state)
{
    setup();
    tv::bench::ServerClient client(setup().database, true);
    for (auto _ : state) {
        state.PauseTiming();
        truncate();
        state.ResumeTiming();
        client.run(
            QStringLiteral("LOAD DATA LOCAL INFILE '%1' INTO TABLE ImportUctyCastky CHARACTER SET utf8mb4 "
                           "FIELDS TERMINATED BY '\\t' ESCAPED BY '' LINES TERMINATED BY '\\n' "
                           "(Datum, Doklad, `Text`, Castka, Ucet, `Grant`, NazevUctu, `MD/DAL`)")
                .arg(setup().rowsFile));
    }
    Connection c(setup().cs);
    if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM ImportUctyCastky")).toLongLong() != 2 * Lines)
        state.SkipWithError("LOAD DATA loaded another row count");
}
BENCHMARK(BM_LoadDataFloor)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv) { return runCoreBenchmarks(argc, argv); }
