// Postings file check against the private server (run by scripts/bench.sh):
// an export of 1,000,000 lines checked against an account list of 30,000
// accounts, a quarter of the debit accounts unknown and every credit account
// exempt. Beside it in the same rounds (bench/BenchFloor.h), the floor:
// SplitImportFile alone on the same file, which the check cannot go below.
// The lines listed and their total are checked against the export's rule.
#include "bench/BenchDatabase.h"
#include "bench/BenchFloor.h"
#include "bench/PostingsExport.h"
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
        tv::bench::definePostingsLayout();
        tv::settings::settingsFile().write(QStringLiteral("NASTAVENI"), QStringLiteral("UctyNotControl"), QStringLiteral("3*, 4*"));

        s.database = tv::test::uniqueDatabaseName(QStringLiteral("tvchk_bench"));
        tv::bench::createBenchDatabase(s.database, {QStringLiteral("tarvido_granty.sql")});
        tv::test::runScript(s.database,
                            QStringLiteral("INSERT INTO memImport (`Grant`, Ucet, Nazev, Castka) "
                                           "SELECT '1', CONCAT('5', LPAD(seq, 5, '0')), 'x', '0,00' "
                                           "FROM seq_0_to_%1;\n")
                                .arg(Accounts - 1));
        s.cs = tv::test::testConnectionString(s.database);

        s.exportFile = s.dir.filePath(QStringLiteral("export.txt"));
        tv::bench::writePostingsExport(s.exportFile, Lines, Accounts * 4 / 3);
        return s;
    }();
    return s;
}

// The check beside its floor: SplitImportFile alone on the same file. Each
// round must list exactly the lines whose debit account the list lacks
// (those whose account number, by the export's rule, lies beyond the list)
// with their debit total, and the floor must cut every line.
void BM_FileCheck(benchmark::State &state)
{
    tv::bench::Rounds rounds(state);
    rounds.measure([&] {
        setup();
        const int debitAccounts = Accounts * 4 / 3; // as written by setup()
        qint64 unknown = 0, unknownTotal = 0;
        for (int i = 0; i < Lines; ++i)
            if (i % debitAccounts >= Accounts) {
                ++unknown;
                unknownTotal += tv::bench::postingsExportValues(i, debitAccounts).hundredths;
            }
        for (auto _ : state) {
            FileCheckResult r;
            qint64 cut = 0;
            const bool ran = rounds.run(
                [&] {
                    tv::db::Connection c(setup().cs);
                    FileCheckRequest request;
                    request.fileName = setup().exportFile;
                    request.from = QDate(2024, 1, 1);
                    request.to = QDate(2024, 12, 31);
                    request.accounts = loadAccountSet(c);
                    request.exemptions = exemptionPrefixes(tv::core::GetUctyNotControl());
                    ImportProgress progress;
                    r = CheckImportFile(request, progress);
                },
                [&] { cut = SplitImportFile(setup().exportFile); });
            if (!ran)
                break;
            state.counters["listed"] = double(r.lines.size());
            if (r.lines.size() != unknown || r.md.hundredths() != unknownTotal || !r.dal.isZero() || cut < Lines) {
                state.SkipWithError("unexpected listing");
                break;
            }
        }
    });
}
BENCHMARK(BM_FileCheck)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2)->Apply(tv::bench::onceInCheckRun);

} // namespace

int main(int argc, char **argv) { return runCoreBenchmarks(argc, argv); }
