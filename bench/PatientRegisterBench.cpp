// Patient register speed against the private server (run after
// scripts/db-start.sh): the patient list of 10,000 patients loaded into the
// register's grid beside the same SELECT fetched without the grid; one
// patient's protocol list out of 200,000 protocols beside its bare SELECT;
// each pair in the same rounds (bench/BenchFloor.h), each result checked.
// Targets: patient list < 1 s; protocol list < 20 ms.
#include "bench/BenchDatabase.h"
#include "bench/BenchFloor.h"
#include "bench/WidgetBenchMain.h"
#include "core/Globals.h"
#include "platform/db/Connection.h"
#include "platform/ui/FlexGrid.h"
#include "protocols/ui/frmDocPacient.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTabBar>
#include <benchmark/benchmark.h>

using tv::protocols::frmDocPacient;

namespace {

// 10,000 patients and 200,000 protocols (500 and 2,000 in the check run);
// the protocols belong to the first half of the patients, two of each type
// in turn.
const int kPatients = tv::bench::sized(10000, 500);
const int kProtocols = tv::bench::sized(200000, 2000);
// The patient whose protocol list is read (4,000: 40 protocols).
const int kPatient = kPatients * 2 / 5;

struct World {
    QString work;
    frmDocPacient *window = nullptr;
};

World &world()
{
    static World w = [] {
        World x;
        tv::test::writeServerSettings();
        const QString sys = tv::test::testSysDatabase();
        tv::bench::createBenchDatabase(sys, {QStringLiteral("tarvido_sys.sql")});
        tv::test::runScript(sys, QStringLiteral(
            "INSERT INTO documents (`key`, `id`, `name`) VALUES (1, 1, 'Protokol Biopsie'), (2, 2, 'Krev');\n"
            "INSERT INTO pacients (`key`, `id`, `prijmeni`, `jmeno`, `rc`, `prijmcislo`, `registraci`, `poznamka`, "
            "`datapacient`) SELECT seq, seq, CONCAT('Příjmení ', seq % 997), CONCAT('Jméno ', seq % 101), "
            "CONCAT(LPAD(seq, 6, '0'), '/', seq % 10000), CONCAT('B', seq, '/2024'), "
            "IF(seq % 50 = 0, NULL, DATE('2020-01-01') + INTERVAL seq % 1800 DAY), 'poznámka', "
            "'MUDr.~Ulice 1~Brno~~777 000 000~poznámka~~~' FROM seq_1_to_%1;\n"
            "INSERT INTO archiv (`id`, `id_pac`, `cislo_prot`, `date_create`, `data_fields`, `type_fields`, "
            "`pozice_fields`, `lock`) SELECT 1 + seq % 2, 1 + (seq DIV 2) % %2, CONCAT(seq, '/2024'), "
            "CONCAT(LPAD(1 + seq % 28, 2, '0'), '.', LPAD(1 + seq % 12, 2, '0'), '.2024 10:', LPAD(seq % 60, 2, '0')), "
            "REPEAT('hodnota~', 20), REPEAT('2~', 20), REPEAT('100~200~195~2000\\r\\n', 20), seq % 3 = 0 "
            "FROM seq_1_to_%3;\n")
            .arg(kPatients)
            .arg(kPatients / 2)
            .arg(kProtocols));
        x.work = tv::test::uniqueDatabaseName(QStringLiteral("tv_register_bench"));
        tv::bench::createBenchDatabase(x.work, {QStringLiteral("workdb.sql"), QStringLiteral("workdb_protocols.sql")});
        tv::core::globals().CurrentDbName = x.work;
        tv::core::globals().UserType = 2;
        frmDocPacient::pdfBuilder = [](const QString &, const QString &, bool) { return QString(); };
        x.window = new frmDocPacient;
        x.window->setAttribute(Qt::WA_DeleteOnClose, false);
        x.window->show();
        x.window->load();
        return x;
    }();
    return w;
}

const QString kPatientList = QStringLiteral(
    "SELECT `key`, `id`, `prijmeni`, `jmeno`, `rc`, `prijmcislo`, DATE_FORMAT(`registraci`, '%d.%m.%Y') AS `reg_text`, "
    "`poznamka`, `datapacient` FROM pacients_prot "
    "ORDER BY `registraci` IS NULL, `registraci` DESC, `prijmeni` ASC, `key` ASC");

// A column of a grid's rows below its header.
QStringList gridColumn(const tv::ui::FlexGrid &grid, int col)
{
    QStringList values;
    for (int row = 1; row < grid.rows(); ++row)
        values << grid.textMatrix(row, col);
    return values;
}

// The whole list into the register's grid (the search button with an empty
// text: the list emptied and loaded again), beside its floor: the same
// SELECT fetched without the grid. Each round's grid must list every
// patient in the server's order (by their numbers).
void BM_LoadPatientList(benchmark::State &state)
{
    tv::bench::Rounds rounds(state);
    rounds.measure([&] {
        frmDocPacient *w = world().window;
        const QString cs = tv::test::testConnectionString(world().work);
        QStringList expected;
        {
            tv::db::Connection c(cs);
            const tv::db::Recordset rs = c.openRecordset(kPatientList);
            for (int row = 0; row < rs.recordCount(); ++row)
                expected << rs.valueAt(row, 1).toString();
        }
        for (auto _ : state) {
            w->MSFlexGrid1->setRows(1);
            int bare = 0;
            const bool ran = rounds.run([&] { w->cmdSort->click(); },
                                        [&] {
                                            tv::db::Connection c(cs);
                                            bare = c.openRecordset(kPatientList).recordCount();
                                        });
            if (!ran)
                break;
            if (expected.size() != kPatients || gridColumn(*w->MSFlexGrid1, 11) != expected || bare != kPatients) {
                state.SkipWithError("the list differs from the server's");
                break;
            }
        }
    });
}
BENCHMARK(BM_LoadPatientList)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5)->Apply(tv::bench::onceInCheckRun);

// One patient's protocol list loaded into its tab (switching between the two
// document types' tabs of the selected patient), beside its floor: its bare
// SELECT. Each round's tab must list the patient's protocols of its type.
void BM_LoadProtocolList(benchmark::State &state)
{
    tv::bench::Rounds rounds(state);
    rounds.measure([&] {
        frmDocPacient *w = world().window;
        const QString cs = tv::test::testConnectionString(world().work);
        // The patient found by his number and selected.
        w->cmbTrideni->setCurrentIndex(0);
        w->Text1->setText(QString::number(kPatient));
        w->cmdSort->click();
        w->MSFlexGrid1->table()->setCurrentCell(-1, -1);
        w->MSFlexGrid1->setRow(1);
        tv::db::Connection c(cs);
        // The keys of the patient's protocols of one type, sorted.
        const auto protocolKeys = [&c](int form) {
            QStringList keys;
            const tv::db::Recordset rs = c.openRecordset(
                QStringLiteral("SELECT `key` FROM archiv_prot WHERE `id_pac` = ? AND `id` = ?"), {qint64(kPatient), form});
            for (int row = 0; row < rs.recordCount(); ++row)
                keys << rs.valueAt(row, 0).toString();
            keys.sort();
            return keys;
        };
        const QStringList byForm[] = {{}, protocolKeys(1), protocolKeys(2)};
        int formOfTab[2];
        for (const int t : {0, 1}) {
            w->TabSections->setCurrentIndex(t);
            formOfTab[t] = w->currentPage().idForm;
        }
        int tab = 1;
        for (auto _ : state) {
            tab = 1 - tab;
            const bool ran = rounds.run([&] { w->TabSections->setCurrentIndex(tab); },
                                        [&] {
                                            tv::db::Connection bare(cs);
                                            benchmark::DoNotOptimize(
                                                bare.openRecordset(
                                                        QStringLiteral("SELECT `key`, `cislo_prot`, `date_create`, "
                                                                       "`data_fields`, `lock` FROM archiv_prot "
                                                                       "WHERE `id_pac` = ? AND `id` = ?"),
                                                        {qint64(kPatient), formOfTab[tab]})
                                                    .recordCount());
                                        });
            if (!ran)
                break;
            const int form = w->currentPage().idForm;
            QStringList listed = gridColumn(*w->currentPage().MSFlexGrid2, 3);
            listed.sort();
            if (form < 1 || form > 2 || byForm[form].isEmpty() || listed != byForm[form]) {
                state.SkipWithError("the tab does not list the patient's protocols");
                break;
            }
        }
    });
}
BENCHMARK(BM_LoadProtocolList)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200)->Apply(tv::bench::onceInCheckRun);

} // namespace

int main(int argc, char **argv) { return runWidgetBenchmarks(argc, argv, "patient-register"); }
