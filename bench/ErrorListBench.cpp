// The error list window opened with 100,000 entries (filled and shown),
// beside the floor in the same rounds (bench/BenchFloor.h): a bare list
// view over a string model of the same entries.
#include "bench/BenchFloor.h"
#include "bench/WidgetBenchMain.h"
#include "import/ui/frmErrControl.h"

#include <QListView>
#include <QStringListModel>

#include <optional>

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

// The entries a list view shows, in its order.
QStringList shown(const QAbstractItemModel &model)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.index(row, 0).data().toString();
    return texts;
}

// The window filled and shown beside its floor: a bare list view over a
// string model of the same entries, shown. Each round's window must show
// every entry as given, in order.
void BM_ErrorListOpen(benchmark::State &state)
{
    const QStringList list = entries();
    tv::bench::Rounds rounds(state);
    for (auto _ : state) {
        std::optional<tv::import::frmErrControl> w;
        std::optional<QStringListModel> model;
        std::optional<QListView> view;
        const bool ran = rounds.run(
            [&] {
                w.emplace();
                w->NazevSestavy = QStringLiteral("Seznam chyb v import souboru :");
                w->addEntries(list);
                w->show();
                QApplication::processEvents();
            },
            [&] {
                model.emplace(list);
                view.emplace();
                view->setUniformItemSizes(true);
                view->setModel(&*model);
                view->show();
                QApplication::processEvents();
            });
        if (!ran)
            break;
        if (shown(*w->ListBox()->model()) != list || model->rowCount() != list.size()) {
            state.SkipWithError("entries lost");
            break;
        }
    }
    rounds.report();
}
BENCHMARK(BM_ErrorListOpen)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5)->Apply(tv::bench::onceInCheckRun);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, "error_list");
}
