// Postings file check against the private server (run by scripts/bench.sh):
// an export of 1,000,000 lines checked against an account list of 30,000
// accounts, a quarter of the debit accounts unknown and every credit account
// exempt. Beside it, the floor: SplitImportFile alone on the same file,
// which the check cannot go below.
#include "bench/BenchDatabase.h"
#include "bench/CoreBenchMain.h"
#include "core/Globals.h"
#include "core/Settings.h"
#include "core/commands/ImportColumns.h"
#include "import/ChunkFiles.h"
#include "import/FileCheck.h"
#include "platform/Cp1250.h"
#include "platform/ProfileFile.h"
#include "platform/db/Connection.h"
#include "tests/support/TestDb.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace tv::import;

namespace {

const int Lines = tv::bench::sized(1000000, 20000);
const int Accounts = tv::bench::sized(30000, 1000);

struct Setup {
    QTemporaryDir dir;
    QString database;
    QString cs;
    QString exportFile;
};

Setup &setup()
{
    static Setup s = [] {
        Setup s;
        qputenv("TARVIDO_WINDIR", s.dir.path().toUtf8());
        tv::settings::ProfileFile ini = tv::settings::settingsFile();
        const char *keys[] = {"Datum", "Doklad", "Text", "Castka", "Ucet MD", "Ucet DAL",
                              "Grant MD", "Grant DAL", "Nazev MD", "Nazev DAL"};
        for (int i = 0; i < 10; ++i)
            ini.write(tv::core::kImportTabSection, keys[i], QString::number(i + 1));
        ini.write(QStringLiteral("NASTAVENI"), QStringLiteral("UctyNotControl"), QStringLiteral("3*, 4*"));

        s.database = tv::test::uniqueDatabaseName(QStringLiteral("tvchk_bench"));
        tv::bench::createBenchDatabase(s.database, {QStringLiteral("tarvido_granty.sql")});
        tv::test::runScript(s.database,
                            QStringLiteral("INSERT INTO memImport (`Grant`, Ucet, Nazev, Castka) "
                                           "SELECT '1', CONCAT('5', LPAD(seq, 5, '0')), 'x', '0,00' "
                                           "FROM seq_0_to_%1;\n")
                                .arg(Accounts - 1));
        s.cs = tv::test::testConnectionString(s.database);

        s.exportFile = s.dir.filePath(QStringLiteral("export.txt"));
        QFile out(s.exportFile);
        if (!out.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write the bench file");
        out.write("Datum\tDoklad\tText\tCastka\tUcet MD\tUcet DAL\tGrant MD\tGrant DAL\tNazev MD\tNazev DAL\r\n");
        const QDate first(2024, 1, 1);
        QByteArray buf;
        for (int i = 0; i < Lines; ++i) {
            buf += tv::cp1250::encode(
                       QStringLiteral("%1\tD%2\tPoložka %3\t%4,%5\t5%6\t3%7\t%8\t%8\tMateriál\tDodavatelé")
                           .arg(first.addDays(i % 366).toString(QStringLiteral("dd.MM.yyyy")))
                           .arg(i)
                           .arg(i % 100)
                           .arg(i % 99731)
                           .arg(i % 100, 2, 10, QChar(u'0'))
                           .arg(i % (Accounts * 4 / 3), 5, 10, QChar(u'0'))
                           .arg(i % 89, 3, 10, QChar(u'0'))
                           .arg(100000 + i % 1000))
                + "\r\n";
            if (buf.size() > (1 << 20)) {
                out.write(buf);
                buf.clear();
            }
        }
        out.write(buf);
        return s;
    }();
    return s;
}

void BM_FileCheck(benchmark::State &state)
{
    setup();
    for (auto _ : state) {
        tv::db::Connection c(setup().cs);
        FileCheckRequest request;
        request.fileName = setup().exportFile;
        request.from = QDate(2024, 1, 1);
        request.to = QDate(2024, 12, 31);
        request.accounts = loadAccountSet(c);
        request.exemptions = exemptionPrefixes(tv::core::GetUctyNotControl());
        ImportProgress progress;
        const FileCheckResult r = CheckImportFile(request, progress);
        if (r.lines.isEmpty() || r.lines.size() >= Lines)
            state.SkipWithError("unexpected listing");
        state.counters["listed"] = double(r.lines.size());
    }
}
BENCHMARK(BM_FileCheck)->Unit(benchmark::kMillisecond)->Iterations(2)->Apply(tv::bench::onceInCheckRun);

void BM_SplitFloor(benchmark::State &state)
{
    setup();
    for (auto _ : state)
        benchmark::DoNotOptimize(SplitImportFile(setup().exportFile));
}
BENCHMARK(BM_SplitFloor)->Unit(benchmark::kMillisecond)->Iterations(2)->Apply(tv::bench::onceInCheckRun);

} // namespace

int main(int argc, char **argv) { return runCoreBenchmarks(argc, argv); }
