// Order archive speed against the private server (run after
// scripts/db-start.sh): 100,000 orders of this year, each with a 20 KB HTML
// body, 10,000 of them delivered. Opening the window (combos, count, last
// page with colours and totals, last order in the panel) < 1 s; a page
// change < 100 ms; the "Dodáno" choice with 10,000 matches < 1 s.
// Floor on the same run: the server's own client reading the same count and
// last page.
#include "bench/BenchClient.h"
#include "bench/BenchDatabase.h"
#include "bench/WidgetBenchMain.h"
#include "core/Globals.h"
#include "orders/archive/ui/frmArchObj.h"
#include "platform/db/Connection.h"
#include "platform/ui/FlexGrid.h"

#include <QComboBox>
#include <QDate>
#include <benchmark/benchmark.h>

using namespace tv::db;

namespace {

const QString &workDb()
{
    static const QString db = tv::test::uniqueDatabaseName(QStringLiteral("tvarch_bench"));
    return db;
}

void prepare()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    tv::test::writeServerSettings();
    tv::bench::createBenchDatabase(tv::test::testSysDatabase(), {QStringLiteral("tarvido_sys.sql")});
    tv::bench::createBenchDatabase(tv::test::testGrantyDatabase(), {QStringLiteral("tarvido_granty.sql")});
    tv::bench::createBenchDatabase(workDb(), {QStringLiteral("workdb.sql")});
    const QString year = QString::number(QDate::currentDate().year());
    tv::test::runScript(tv::test::testSysDatabase(),
                        QStringLiteral("INSERT INTO sys_db_qel (code_stredisko, name_stredisko, mysql_db) "
                                       "VALUES ('P001', 'Bench', '%1');\n").arg(workDb()));
    tv::test::runScript(tv::test::testGrantyDatabase(),
                        QStringLiteral("INSERT INTO GrantyPlan (_grant, archiv) SELECT 100 + seq, '0' "
                                       "FROM seq_0_to_49;\n"));
    // Ten statements of 10,000 orders each.
    QString script;
    for (int part = 0; part < 10; ++part)
        script += QStringLiteral(
                      "INSERT INTO ArchObj (Cis_obj, Dat_obj, Typ, Firma, `GRANT`, Castka, Dat_vyriz, objWF, "
                      "LineRec1, Poc1, Poc10, file_html_text) "
                      "SELECT CONCAT(LPAD(seq, 6, '0'), '/0101%1'), "
                      "TIMESTAMP('%1-01-01') + INTERVAL MOD(seq, 360) DAY, '1', 'Dodavatel s.r.o.', 100 + MOD(seq, 50), "
                      "IF(MOD(seq, 10) = 0, '0,00##', '100,00#0,00#'), IF(MOD(seq, 10) = 0, '01.02.%1', ''), 'W', "
                      "'Ethanol#125,00#l', '3', '375,00', REPEAT('<p>Text objednávky.</p> ', 800) "
                      "FROM seq_%2_to_%3;\n")
                      .arg(year)
                      .arg(part * 10000 + 1)
                      .arg(part * 10000 + 10000);
    tv::test::runScript(workDb(), script);
    tv::core::Globals &g = tv::core::globals();
    g.CurrentDbName = workDb();
    g.UserType = g.UserTypeLogin = 2;
    g.UserFiltrGrant = QStringLiteral("0");
}

void BM_OpenArchive(benchmark::State &state)
{
    prepare();
    for (auto _ : state) {
        tv::orders::frmArchObj w;
        if (!w.load() || w.listCount() != 100000)
            state.SkipWithError("load failed");
    }
}
BENCHMARK(BM_OpenArchive)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PageChange(benchmark::State &state)
{
    prepare();
    tv::orders::frmArchObj w;
    w.load();
    bool down = true;
    for (auto _ : state) {
        down ? w.cmdDown_Click() : w.cmdUp_Click();
        down = !down;
    }
}
BENCHMARK(BM_PageChange)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_StateDelivered(benchmark::State &state)
{
    prepare();
    tv::orders::frmArchObj w;
    w.load();
    QComboBox *states = w.combo(QStringLiteral("Combo2"));
    for (auto _ : state) {
        states->setCurrentIndex(2); // "Dodáno"
        w.Combo2_Click();
        if (w.grid().rows() - 1 != 10000)
            state.SkipWithError("unexpected rows");
    }
}
BENCHMARK(BM_StateDelivered)->Unit(benchmark::kMillisecond)->Iterations(5);

// The floor: the server's own client reads the count and the last page as
// the window does, the page's keys cut from the index from the end and then
// its 29 rows joined.
void BM_CountAndPageFloor(benchmark::State &state)
{
    prepare();
    const int y = QDate::currentDate().year();
    const QString range = QStringLiteral("`Dat_obj` >= '%1-01-01' AND `Dat_obj` < '%2-01-01'").arg(y).arg(y + 1);
    tv::bench::clientFloorLoop(
        state, workDb(),
        QStringLiteral("SELECT COUNT(*) FROM `ArchObj` WHERE %1;\n"
                       "SELECT a.`nom`, a.`Cis_obj`, a.`Dat_obj`, a.`GRANT`, a.`Firma`, a.`Castka`, a.`coml`, "
                       "a.`Dat_vyriz`, a.`objWF`, a.`Cis_global`, a.`objZauct`, a.`Typ` FROM `ArchObj` AS a "
                       "JOIN (SELECT `nom` FROM `ArchObj` WHERE %1 ORDER BY `Cis_obj` DESC, `nom` DESC LIMIT 29) "
                       "AS k ON a.`nom` = k.`nom` ORDER BY a.`Cis_obj` DESC, a.`nom` DESC")
            .arg(range));
}
BENCHMARK(BM_CountAndPageFloor)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, "archive");
}
