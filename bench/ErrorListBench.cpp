// The error list window opened with 100,000 entries (filled and shown),
// beside the floor: a bare list view over a string model of the same entries.
#include "bench/WidgetBenchMain.h"
#include "import/ui/frmErrControl.h"

#include <QListView>
#include <QStringListModel>

namespace {

QStringList entries()
{
    static const QStringList list = [] {
        const int count = tv::bench::sized(100000, 2000);
        QStringList l;
        l.reserve(count);
        for (int i = 1; i <= count; ++i)
            l << QStringLiteral("%1.   5%2   12    \tFP%1          \t15.03.2023    Text\t     1 234.50     MD ")
                     .arg(i, 5)
                     .arg(i % 99999, 5, 10, QChar(u'0'));
        return l;
    }();
    return list;
}

void BM_ErrorListOpen(benchmark::State &state)
{
    const QStringList list = entries();
    for (auto _ : state) {
        tv::import::frmErrControl w;
        w.NazevSestavy = QStringLiteral("Seznam chyb v import souboru :");
        w.addEntries(list);
        w.show();
        QApplication::processEvents();
        if (w.ListBox()->model()->rowCount() != list.size())
            state.SkipWithError("entries lost");
    }
}
BENCHMARK(BM_ErrorListOpen)->Unit(benchmark::kMillisecond)->Iterations(5)->Apply(tv::bench::onceInCheckRun);

void BM_ListViewFloor(benchmark::State &state)
{
    const QStringList list = entries();
    for (auto _ : state) {
        QStringListModel model(list);
        QListView view;
        view.setUniformItemSizes(true);
        view.setModel(&model);
        view.show();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_ListViewFloor)->Unit(benchmark::kMillisecond)->Iterations(5)->Apply(tv::bench::onceInCheckRun);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, "error_list");
}
