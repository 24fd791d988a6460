// The postings import through its window (frmImportPohyb: the file chosen,
// its header check, the question, the progress window's OK running the
// import, the amount update and the tree build), on exports of two sizes
// far apart (200,000 and 1,000,000 lines; 100,000 and 300,000 in the check
// run: both past the 200,000 rows the amount update's read takes at a time
// from the driver), beside the engine alone on the same files (private
// server). After a first run unmeasured, each run is measured as the peak
// resident memory above what the process held when it began, with the
// memory freed before given back first, so that only what the run itself
// needs counts: the larger file's may exceed the smaller's by 4 MB at the
// most, which a few bytes kept per line of the file exceed (the sums of
// every account of every grant that the update once kept took 10 MB more
// for 300,000 lines than for 100,000). Run each in a process of its own
// (--benchmark_filter) for figures of its own.
#include "bench/CheckRun.h"
#include "bench/PeakAboveStart.h"
#include "bench/WindowImportSetup.h"
#include "bench/WidgetBenchMain.h"

#include "core/Globals.h"
#include "core/commands/ImportColumns.h"
#include "import/ImportEngine.h"
#include "import/ui/frmImportPohyb.h"
#include "import/ui/frmProgressBuildTree.h"
#include "platform/Cp1250.h"
#include "platform/MemoryUse.h"
#include "platform/ProfileFile.h"
#include "platform/db/Connection.h"
#include "platform/ui/RecordingUiService.h"
#include "tests/support/TestDb.h"

#include <QDate>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>
#include <utility>

using namespace tv::import;
using tv::db::Connection;

namespace {

const int smallLines = tv::bench::sized(200000, 100000);
const int largeLines = tv::bench::sized(1000000, 300000);
constexpr double kAllowedGrowthMb = 4;

tv::bench::WindowImportSetup &setup()
{
    static tv::bench::WindowImportSetup s;
    static const bool made = [] {
        tv::bench::makeWindowImportSetup(s, QStringLiteral("tvimpw_bench"), smallLines, largeLines);
        return true;
    }();
    (void)made;
    return s;
}

void emptyTables()
{
    Connection c(setup().cs);
    for (const char *t : {"ImportUctyCastky", "memImport", "granttabl_main", "grant_devize_1", "grant_devize_2",
                          "grant_devize_3"})
        c.execute(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
}

// The measured run's peak.
tv::bench::PeakAboveStart runPeak;

// The peak memory (MB) when the window's import had stored its rows, before
// the amount update and the tree build.
double importStepPeakMb = 0;

// The whole import through the window; the rows it stored.
qint64 throughWindow(const QString &file)
{
    tv::ui::RecordingUiService ui;
    tv::ui::ScopedUiService scope(ui);
    ui.answerText(file); // the file dialog; every question takes its default
    frmImportPohyb::runProgressWindow = [](frmProgressBuildTree &w) {
        w.firstStep = [first = w.firstStep](tv::db::Connection &conn, ImportProgress &progress) {
            const bool stored = first(conn, progress);
            importStepPeakMb = runPeak.mb();
            return stored;
        };
        w.cmdOk_Click();
        return 0;
    };
    {
        frmImportPohyb w;
        w.connectionString = setup().cs;
        w.TypImportu = QStringLiteral("MD");
        if (!w.load())
            throw std::runtime_error("the window did not open");
        w.datDatumOd()->setText(QStringLiteral("01.01.2024"));
        w.datDatumDo()->setText(QStringLiteral("31.12.2024"));
        w.button(QStringLiteral("cmdOpenFile"))->click();
    }
    frmImportPohyb::runProgressWindow = nullptr;
    Connection c(setup().cs);
    const qint64 rows = c.scalar(QStringLiteral("SELECT COUNT(*) FROM ImportUctyCastky")).toLongLong();
    if (rows == 0)
        for (const tv::ui::UiCall &call : ui.calls())
            std::printf("the window said: %s\n", qPrintable(call.prompt));
    return rows;
}

qint64 engineAlone(const QString &file)
{
    Connection c(setup().cs);
    ImportProgress progress;
    tv::db::Transaction tx(c);
    ImportRequest r;
    r.fileName = file;
    r.dateFrom = QStringLiteral("01.01.2024");
    r.dateTo = QStringLiteral("31.12.2024");
    r.groupTexts = {QStringLiteral("5"), QStringLiteral("3")};
    r.side = QStringLiteral("MD");
    const qint64 rows = ImportTextFile(c, r, progress).rows;
    tx.commit();
    return rows;
}

template <class Import> void flatPeak(benchmark::State &state, Import &&import, const char *what)
{
    tv::bench::skipOnThrow(state, [&] {
        setup();
        // A first run unmeasured: what the process makes once (its threads'
        // heaps, the driver's buffers, the windows' caches) counts in neither size.
        emptyTables();
        import(setup().small);
        importStepPeakMb = 0;
        double small = 0, large = 0, smallStep = 0, largeStep = 0;
        // One file imported into emptied tables: its rows, its peaks.
        const auto measured = [&](const QString &file, double &peak, double &stepPeak) {
            emptyTables();
            runPeak.begin();
            const qint64 rows = import(file);
            peak = runPeak.mb();
            stepPeak = std::exchange(importStepPeakMb, 0);
            return rows;
        };
        for (auto _ : state) {
            const qint64 rows = measured(setup().small, small, smallStep);
            const qint64 more = measured(setup().large, large, largeStep);
            if (rows != 2 * smallLines || more != 2 * largeLines)
                state.SkipWithError("unexpected row count");
        }
        std::printf("%s: peak %.1f MB above the start for %d lines, %.1f MB for %d lines\n", what, small, smallLines,
                    large, largeLines);
        if (smallStep > 0)
            std::printf("  of which the import step (before the update and the tree): %.1f MB and %.1f MB\n", smallStep,
                        largeStep);
        state.counters["peak_small_MB"] = small;
        state.counters["peak_large_MB"] = large;
        if (large > small + kAllowedGrowthMb)
            state.SkipWithError("the peak memory grows with the file");
    });
}

void BM_ImportThroughWindow(benchmark::State &state)
{
    flatPeak(state, throughWindow, "through the window");
}
BENCHMARK(BM_ImportThroughWindow)->Unit(benchmark::kMillisecond)->Iterations(1)->Apply(tv::bench::onceInCheckRun);
void BM_ImportEngineAlone(benchmark::State &state)
{
    flatPeak(state, engineAlone, "the engine alone");
}
BENCHMARK(BM_ImportEngineAlone)->Unit(benchmark::kMillisecond)->Iterations(1)->Apply(tv::bench::onceInCheckRun);
} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, "import_window");
}
