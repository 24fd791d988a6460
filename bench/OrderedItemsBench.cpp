// The ordered-items rows of a whole store: 1,000 items over 100,000
// archived orders (one read of the archive, all items matched in one pass,
// the rows composed), beside the floor of one SELECT of the orders' item
// lines read into a recordset, in the same rounds (bench/BenchFloor.h);
// the rows are checked against the one-item report. Target: under 5 s. Run
// after scripts/db-start.sh.
#include "bench/BenchDatabase.h"
#include "bench/BenchFloor.h"
#include "bench/CoreBenchMain.h"
#include "documents/HtmlDocument.h"
#include "documents/OrderedItemsReport.h"
#include "platform/db/Connection.h"
#include "tests/support/Windows1250Text.h"

#include <algorithm>

namespace {

const int kOrders = tv::bench::sized(100000, 4000);

// 100,000 orders with three item lines each, drawn from 2,000 item names;
// the store's 1,000 items are every other name.
const QString &database()
{
    static const QString db = [] {
        const QString name = tv::test::uniqueDatabaseName("bench_ordered");
        tv::bench::createBenchDatabase(name, {"workdb.sql"});
        tv::db::Connection(tv::test::testConnectionString(name))
            .execute(QString("INSERT INTO ArchObj (Cis_obj, Dat_obj, `GRANT`, Typ, Firma, Pobocka, LineRec1, Poc1, LineRec2, "
                     "Poc2, LineRec3, Poc3, LineRec9) "
                     "SELECT CONCAT(seq, '/24'), '2024-01-01' + INTERVAL seq MINUTE, CONCAT('G', seq % 97), '1', "
                     "'Sigma-Aldrich s.r.o.', 'Katalog 2024', "
                     "CONCAT('Chemikálie ', seq % 2000, ' p.a. (K-', seq % 2000, ')#150,50#l'), '2', "
                     "CONCAT('Chemikálie ', (seq * 7) % 2000, ' čistá#12,50#l'), '0,5', "
                     "'Pipety#1 000,00#ks', '10 ks', 'Jana Malá' FROM seq_1_to_%1")
                         .arg(kOrders));
        return name;
    }();
    return db;
}

QStringList storeItems()
{
    QStringList items;
    for (int i = 0; i < 2000; i += 2)
        items << QString("Chemikálie %1 ~K-%1)~x~l").arg(i);
    return items;
}

// The rows of the whole store beside its floor: one SELECT of the orders'
// item lines read into a recordset. Each round must give every item its
// rows and closing line, and the rows of the first, a middle and the last
// item must be those the one-item report writes for it.
void BM_OrderedItemsWholeStore(benchmark::State &state)
{
    tv::bench::Rounds rounds(state);
    rounds.measure([&] {
        const QString cs = tv::test::testConnectionString(database());
        const QStringList items = storeItems();
        QString columns = "`Cis_obj`, `Dat_obj`, `GRANT`, `Firma`, `Pobocka`, `Typ`, `file_html_text`, `LineRec9`, "
                          "`Dat_vyriz`, `objZauct`";
        for (int k = 1; k <= 8; ++k)
            columns += QString(", `LineRec%1`, `Poc%1`").arg(k);
        tv::db::Connection conn(cs);
        // The one-item report of samples, at the positions they take in the whole.
        QList<QByteArray> samples;
        for (const int k : {0, 500, 999}) {
            short position = short(k + 1);
            samples << tv::documents::orderedItemRows(items[k], position, cs).bytes();
        }
        const QByteArray closing = tv::test::toWindows1250Html(QStringLiteral("Všeho objednáno:"));
        qsizetype bytes = 0;
        for (auto _ : state) {
            short position = 1;
            QByteArray rows;
            int selected = 0;
            const bool ran = rounds.run([&] { rows = tv::documents::orderedItemsRows(items, position, cs).bytes(); },
                                        [&] {
                                            tv::db::Recordset rs = conn.openRecordset(
                                                "SELECT " + columns + " FROM `ArchObj` ORDER BY `Cis_obj`, `Dat_obj`, `nom`");
                                            selected = rs.recordCount();
                                        });
            if (!ran)
                break;
            bytes = rows.size();
            const bool samplesIn = std::all_of(samples.cbegin(), samples.cend(), [&](const QByteArray &s) { return rows.contains(s); });
            if (position != 1001 || rows.count(closing) != 1000 || !samplesIn
                || selected != kOrders) {
                state.SkipWithError("items without their rows");
                break;
            }
        }
        state.counters["bytes"] = double(bytes);
    });
}
BENCHMARK(BM_OrderedItemsWholeStore)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3)->Apply(tv::bench::onceInCheckRun);

} // namespace

int main(int argc, char **argv) { return runCoreBenchmarks(argc, argv); }
