// Form files and snapshots against the private server (run after
// scripts/db-start.sh): export and import of a 2,000-field form, each beside
// its floor (a plain read and write of the same file; one multi-row bound
// INSERT of the same rows), and a snapshot save into an archiv of 100,000
// rows beside one bare INSERT. Targets: export and import < 0.5 s, snapshot
// save < 20 ms.
#include "bench/BenchDatabase.h"
#include "bench/CoreBenchMain.h"
#include "core/Globals.h"
#include "platform/db/Connection.h"
#include "protocols/FormFile.h"
#include "protocols/FormStore.h"
#include "protocols/Snapshot.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

using namespace tv::protocols;

namespace {

const int kFields = tv::bench::sized(2000, 200);
const int kProtocols = tv::bench::sized(100000, 1000);
const qint64 kDocument = 1;

struct World {
    QString cs;
    QTemporaryDir dir;
    QString formFile;
    qint64 openProtocol = 0; // the key of an open protocol in the middle of the archiv
};

// The databases once per process; dropped at exit.
World &world()
{
    static World w = [] {
        World x;
        // The run's system database, named in the settings: the form import
        // reads the designer's row there again.
        tv::test::writeServerSettings();
        const QString db = tv::test::testSysDatabase();
        tv::bench::createBenchDatabase(db, {QStringLiteral("tarvido_sys.sql")});
        tv::core::globals().UserType = 2;
        tv::core::globals().UserKey = tv::test::addTestUser(2, QStringLiteral("bench"));
        tv::test::runScript(db, QStringLiteral(
            "INSERT INTO documents (`key`, `id`, `name`, `form_param`) VALUES "
            "(1, 1, 'Velký protokol', ' 0~ 0~ 10935~ 60000~ 0~ 0~ 100~ 9000~ 100~ 7600');\n"
            "INSERT INTO formulars (`id`, `document`, `type_field`, `razeni`, `pac_field`, `param_field`) "
            "SELECT seq, 1, 1 + seq % 4, seq, '', CONCAT('195~2000~', seq * 30, '~', seq % 9000, "
            "'~10~', seq % 2, '~', seq, '~0~Pole číslo ', seq, ' – popis~1') FROM seq_1_to_%1;\n"
            "INSERT INTO archiv (`id`, `id_pac`, `cislo_prot`, `date_create`, `data_fields`, `key_fields`, "
            "`pozice_fields`, `type_fields`, `font_fields`, `bold_fields`, `kursiv_fields`, `color_fields`, `lock`) "
            "SELECT 1 + seq % 20, seq % 5000, CONCAT(seq, '/2024'), '01.02.2024 10:30', "
            "REPEAT('hodnota pole~', 40), REPEAT('123~', 40), REPEAT('100~200~195~2000\\r\\n', 40), "
            "REPEAT('2~', 40), REPEAT('10~', 40), REPEAT('0~', 40), REPEAT('0~', 40), REPEAT('0~', 40), "
            "seq % 2 FROM seq_1_to_%2;\n")
            .arg(kFields)
            .arg(kProtocols));
        x.cs = tv::test::testConnectionString(db);
        x.openProtocol = tv::db::Connection(x.cs)
                             .scalar(QStringLiteral("SELECT `key` FROM archiv WHERE cislo_prot = ? AND `lock` = 0"),
                                     {QStringLiteral("%1/2024").arg(kProtocols / 2)})
                             .toLongLong();
        x.formFile = x.dir.filePath(QStringLiteral("velky.form"));
        return x;
    }();
    return w;
}

QString exportOnce()
{
    World &w = world();
    const clsDocument fields = loadFields(w.cs, kDocument, LinkContext{});
    const QStringList formParam = readFormParam(w.cs, kDocument).value_or(QStringList());
    return ExportFormFile(w.formFile, QStringLiteral("Protokoly Velký"), kDocument, formParam, fields).error;
}

void BM_ExportForm(benchmark::State &state)
{
    world(); // the databases are made outside the timed loop
    for (auto _ : state)
        if (!exportOnce().isEmpty())
            state.SkipWithError("export failed");
}
BENCHMARK(BM_ExportForm)->Unit(benchmark::kMillisecond)->Iterations(10)->Apply(tv::bench::onceInCheckRun);

void BM_FloorReadWriteFile(benchmark::State &state)
{
    exportOnce();
    const QString path = world().formFile;
    for (auto _ : state) {
        QFile in(path);
        in.open(QIODevice::ReadOnly);
        const QByteArray bytes = in.readAll();
        QSaveFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
        out.commit();
    }
}
BENCHMARK(BM_FloorReadWriteFile)->Unit(benchmark::kMillisecond)->Iterations(10)->Apply(tv::bench::onceInCheckRun);

void BM_ImportForm(benchmark::State &state)
{
    exportOnce();
    for (auto _ : state)
        if (!ImportFormFile(world().cs, world().formFile).ok())
            state.SkipWithError("import failed");
}
BENCHMARK(BM_ImportForm)->Unit(benchmark::kMillisecond)->Iterations(10)->Apply(tv::bench::onceInCheckRun);

// One multi-row bound INSERT of 2,000 field rows in a transaction.
void BM_FloorMultiRowInsert(benchmark::State &state)
{
    tv::db::Connection c(world().cs);
    QString sql = QStringLiteral("INSERT INTO formulars (`type_field`, `id`, `razeni`, `param_field`, `pac_field`, "
                                 "`document`) VALUES ");
    tv::db::Params params;
    for (int i = 0; i < kFields; ++i) {
        sql += i == 0 ? QStringLiteral("(?, ?, ?, ?, ?, ?)") : QStringLiteral(", (?, ?, ?, ?, ?, ?)");
        params << 1 + i % 4 << i << i << QStringLiteral("195~2000~%1~%2~10~0~~0~Pole číslo %3 – popis").arg(i * 30).arg(i % 9000).arg(i)
               << QString() << 99;
    }
    for (auto _ : state) {
        tv::db::Transaction t(c);
        c.execute(sql, params);
        t.commit();
    }
}
BENCHMARK(BM_FloorMultiRowInsert)->Unit(benchmark::kMillisecond)->Iterations(10)->Apply(tv::bench::onceInCheckRun);

SnapshotLists snapshotLists()
{
    SnapshotLists l;
    for (int i = 0; i < 40; ++i) {
        l.data += QStringLiteral("hodnota pole %1~").arg(i);
        l.keys += QStringLiteral("%1~").arg(i + 1);
        l.positions += QStringLiteral("%1~200~195~2000\r\n").arg(i * 300);
        l.types += QStringLiteral("2~");
        l.fonts += QStringLiteral("10~");
        l.bolds += QStringLiteral("0~");
        l.kursivs += QStringLiteral("0~");
        l.colors += QStringLiteral("0~");
    }
    return l;
}

void BM_SnapshotSaveNew(benchmark::State &state)
{
    const SnapshotLists l = snapshotLists();
    for (auto _ : state)
        if (!saveSnapshot(world().cs, {0, 1, 77, QStringLiteral("9/2024"), 0}, l).ok())
            state.SkipWithError("save failed");
}
BENCHMARK(BM_SnapshotSaveNew)->Unit(benchmark::kMillisecond)->Apply(tv::bench::onceInCheckRun);

void BM_SnapshotSaveEdit(benchmark::State &state)
{
    const SnapshotLists l = snapshotLists();
    for (auto _ : state)
        if (!saveSnapshot(world().cs, {2, 1, 77, QString(), world().openProtocol}, l).ok())
            state.SkipWithError("save failed");
}
BENCHMARK(BM_SnapshotSaveEdit)->Unit(benchmark::kMillisecond)->Apply(tv::bench::onceInCheckRun);

void BM_FloorBareInsert(benchmark::State &state)
{
    const SnapshotLists l = snapshotLists();
    for (auto _ : state) {
        tv::db::Connection c(world().cs);
        c.execute(QStringLiteral("INSERT INTO archiv (`id`, `id_pac`, `cislo_prot`, `date_create`, `data_fields`, "
                                 "`key_fields`, `pozice_fields`, `type_fields`, `font_fields`, `bold_fields`, "
                                 "`kursiv_fields`, `color_fields`) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {1, 77, QStringLiteral("9/2024"), QStringLiteral("01.02.2024 10:30"), l.data, l.keys, l.positions,
                   l.types, l.fonts, l.bolds, l.kursivs, l.colors});
    }
}
BENCHMARK(BM_FloorBareInsert)->Unit(benchmark::kMillisecond)->Apply(tv::bench::onceInCheckRun);

} // namespace


int main(int argc, char **argv) { return runCoreBenchmarks(argc, argv); }
