// The drawing report of one grant with 2,000 orders among 100,000 archived
// orders (BuildCerpani: its two queries, the whole-grant match and the
// written file), beside the floor of its order SELECT alone read into a
// recordset, in the same rounds (bench/BenchFloor.h); the report's orders
// and totals are checked. Target: under 1 s. Run after scripts/db-start.sh.
#include "bench/AmountText.h"
#include "bench/BenchDatabase.h"
#include "bench/BenchFloor.h"
#include "bench/CoreBenchMain.h"
#include "documents/DrawingReport.h"
#include "platform/db/Connection.h"
#include "tests/support/Windows1250Text.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

struct Databases {
    QString work;
    QString granty;
};

const int kOrders = tv::bench::sized(100000, 5000);

// 100,000 orders; every 50th is charged to "G7" (2,000, and about 1,000
// more whose number leaves 7 by 97), others to grants such as "G70" and
// "G71, G70" too, so that the narrowing LIKE is not enough.
const Databases &databases()
{
    static const Databases dbs = [] {
        Databases d{tv::test::uniqueDatabaseName("bench_draw"), tv::test::uniqueDatabaseName("bench_draw_plan")};
        tv::bench::createBenchDatabase(d.work, {"workdb.sql"});
        tv::bench::createBenchDatabase(d.granty, {"tarvido_granty.sql"});
        tv::db::Connection(tv::test::testConnectionString(d.granty))
            .execute("INSERT INTO GrantyPlan (_grant, Castka1, Castka2) VALUES ('G7', '5 000 000,00', 'Novák')");
        tv::db::Connection(tv::test::testConnectionString(d.work))
            .execute(QString("INSERT INTO ArchObj (Cis_obj, Dat_obj, `GRANT`, Typ, Firma, Pobocka, LineRec1, Poc1, LineRec2, "
                     "Poc2, LineRec3, Poc3, Poc10, Castka) "
                     "SELECT CONCAT(seq, '/24'), '2024-01-01' + INTERVAL seq MINUTE, "
                     "CASE WHEN seq % 50 = 0 THEN 'G7' WHEN seq % 50 = 1 THEN 'G70' WHEN seq % 50 = 2 THEN 'G71, G70' "
                     "ELSE CONCAT('G', seq % 97) END, '1', 'Sigma-Aldrich s.r.o.', 'Katalog 2024', "
                     "CONCAT('Aceton p.a. ', seq, '#150,50#l'), '2', 'Ethanol 96 %#12,50#l', '0,5', "
                     "'Pipety#1 000,00#ks', '10 ks', '1 234,50', '1 200,00#1 250,50#Novák' FROM seq_1_to_%1")
                         .arg(kOrders));
        return d;
    }();
    return dbs;
}

// The report beside its floor: its order SELECT alone read into a
// recordset. Each round's report must list every order of G7 as the server
// finds them in the GRANT lists (none of G70 or G71) and give its totals:
// 1 250,50 booked for each order, the balance the plan less their sum.
void BM_DrawingReport(benchmark::State &state)
{
    tv::bench::Rounds rounds(state);
    rounds.measure([&] {
        const Databases &d = databases();
        QTemporaryDir dir;
        const QString file = dir.filePath("Čerpání-G7.html");
        QString columns = "`Cis_obj`, `Dat_obj`, `GRANT`, `Firma`, `Pobocka`, `Poc10`, `Typ`, `Castka`, `file_html_text`";
        for (int k = 1; k <= 8; ++k)
            columns += QString(", `LineRec%1`, `Poc%1`").arg(k);
        tv::db::Connection conn(tv::test::testConnectionString(d.work));
        const int orders = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM `ArchObj` WHERE FIND_IN_SET('G7', "
                                                      "REPLACE(`GRANT`, ' ', '')) > 0"))
                               .toInt();
        const QString booked = tv::bench::amountText(125050LL * orders);
        const QString balance = tv::bench::amountText(500000000LL - 125050LL * orders);
        for (auto _ : state) {
            QFile::remove(file);
            bool built = false;
            int selected = 0;
            const bool ran = rounds.run(
                [&] {
                    built = tv::documents::BuildCerpani(file, "G7", tv::test::testConnectionString(d.granty),
                                                        tv::test::testConnectionString(d.work));
                },
                [&] {
                    tv::db::Recordset rs = conn.openRecordset(
                        "SELECT " + columns + " FROM `ArchObj` WHERE `GRANT` LIKE ? ESCAPE '!' ORDER BY `Cis_obj`, `nom`",
                        {"%G7%"});
                    selected = rs.recordCount();
                });
            if (!ran)
                break;
            QFile f(file);
            const QString report = f.open(QIODevice::ReadOnly) ? tv::test::fromWindows1250(f.readAll()) : QString();
            if (!built || report.count(QStringLiteral("Předpokladaná celkem: ")) != orders
                || !report.contains(QStringLiteral("Zaučtováno: </td>")) || !report.contains(booked)
                || !report.contains(balance) || orders < kOrders / 50 || selected <= orders) {
                state.SkipWithError("the report does not list the grant's orders and totals");
                break;
            }
        }
        state.counters["bytes"] = double(QFile(file).size());
    });
}
BENCHMARK(BM_DrawingReport)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5)->Apply(tv::bench::onceInCheckRun);

} // namespace

int main(int argc, char **argv) { return runCoreBenchmarks(argc, argv); }
