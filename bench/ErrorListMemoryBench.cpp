// The error list of a postings file check through the postings window (the
// question, the file chosen, the check, the list shown and scrolled to its
// end), on exports whose every line lists one unregistered account: 65,000
// and 650,000 entries (20,000 and 200,000 in the check run), against the
// private server. After a first run unmeasured, each run is measured as the
// peak resident memory above what the process held when it began, with the
// memory freed before given back first: the larger list may take 4 MB more
// at the most (entries held in memory took some 350 bytes each). Each run
// must list every line, the last one with its number.
#include "bench/CheckRun.h"
#include "bench/PeakAboveStart.h"
#include "bench/WindowImportSetup.h"
#include "bench/WidgetBenchMain.h"

#include "core/Globals.h"
#include "import/ui/frmErrControl.h"
#include "import/ui/frmImportPohyb.h"
#include "platform/ProfileFile.h"
#include "platform/ui/RecordingUiService.h"
#include "tests/support/TestDb.h"

#include <QLineEdit>
#include <QListView>
#include <QPushButton>

#include <cstdio>

using namespace tv::import;

namespace {

const int smallEntries = tv::bench::sized(65000, 20000);
const int largeEntries = tv::bench::sized(650000, 200000);
constexpr double kAllowedGrowthMb = 4;

tv::bench::WindowImportSetup &setup()
{
    static tv::bench::WindowImportSetup s;
    static const bool made = [] {
        tv::bench::makeWindowImportSetup(s, QStringLiteral("tverr_bench"), smallEntries, largeEntries);
        // Every debit account unregistered, every credit account exempt: one entry a line.
        tv::settings::settingsFile().write(QStringLiteral("NASTAVENI"), QStringLiteral("UctyNotControl"),
                                           QStringLiteral("3*"));
        tv::test::runScript(s.database, QStringLiteral("INSERT INTO memImport (`Grant`, Ucet, Nazev, Castka) "
                                                       "VALUES ('1', '999', 'x', '0,00');\n"));
        return true;
    }();
    (void)made;
    return s;
}

struct Shown {
    qint64 rows = 0;
    QString last;
};

// The check of `file` through the postings window; what its list showed.
Shown checkThroughWindow(const QString &file)
{
    tv::ui::RecordingUiService ui;
    tv::ui::ScopedUiService scope(ui);
    ui.answerButton(tv::ui::vb::OK); // the question
    ui.answerText(file);             // the file dialog
    Shown shown;
    frmErrControl::runModal = [&shown](frmErrControl &w) {
        w.show();
        w.ListBox()->scrollToBottom();
        QApplication::processEvents();
        QAbstractItemModel *model = w.ListBox()->model();
        shown.rows = model->rowCount();
        shown.last = model->index(model->rowCount() - 1, 0).data().toString();
    };
    {
        frmImportPohyb w;
        w.connectionString = setup().cs;
        w.TypImportu = QStringLiteral("MD");
        if (!w.load())
            throw std::runtime_error("the window did not open");
        w.datDatumOd()->setText(QStringLiteral("01.01.2024"));
        w.datDatumDo()->setText(QStringLiteral("31.12.2024"));
        w.button(QStringLiteral("cmdError"))->click();
    }
    frmErrControl::runModal = nullptr;
    return shown;
}

bool listsEveryLine(const Shown &s, int lines)
{
    return s.rows == lines && s.last.trimmed().startsWith(QString::number(lines) + u'.') && s.last.endsWith(u"MD ");
}

void BM_ErrorListThroughCheck(benchmark::State &state)
{
    tv::bench::skipOnThrow(state, [&] {
        setup();
        checkThroughWindow(setup().small); // what the process makes once
        double small = 0, large = 0;
        for (auto _ : state) {
            Shown a, b;
            small = tv::bench::peakAboveStartMb([&] { a = checkThroughWindow(setup().small); });
            large = tv::bench::peakAboveStartMb([&] { b = checkThroughWindow(setup().large); });
            if (!listsEveryLine(a, smallEntries) || !listsEveryLine(b, largeEntries)) {
                std::printf("listed %lld and %lld, the last \"%s\"\n", static_cast<long long>(a.rows),
                            static_cast<long long>(b.rows), qPrintable(b.last));
                state.SkipWithError("the list lacks entries");
            }
        }
        std::printf("error list: peak %.1f MB above the start for %d entries, %.1f MB for %d entries\n", small,
                    smallEntries, large, largeEntries);
        state.counters["peak_small_MB"] = small;
        state.counters["peak_large_MB"] = large;
        if (large > small + kAllowedGrowthMb)
            state.SkipWithError("the error list's memory grows with its entries");
    });
}
BENCHMARK(BM_ErrorListThroughCheck)->Unit(benchmark::kMillisecond)->Iterations(1)->Apply(tv::bench::onceInCheckRun);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, "error_list_memory");
}
