// Form files and snapshots against the private server (run after
// scripts/db-start.sh): export and import of a 2,000-field form, each beside
// its floor (a plain read and write of the same file; one multi-row bound
// INSERT of the same rows), and a snapshot save into an archiv of 100,000
// rows beside one bare INSERT, each pair in the same rounds
// (bench/BenchFloor.h), each result checked. Targets: export and import
// < 0.5 s, snapshot save < 20 ms.
#include "bench/BenchDatabase.h"
#include "bench/BenchFloor.h"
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

// The plain read and write of the same file: the export's floor.
qint64 readAndWriteFile(const QString &path)
{
    QFile in(path);
    in.open(QIODevice::ReadOnly);
    const QByteArray bytes = in.readAll();
    QSaveFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(bytes);
    out.commit();
    return bytes.size();
}

// The export of the form beside its floor, a plain read and write of the
// same file. Each round's file must read back as the form with all its
// fields.
void BM_ExportForm(benchmark::State &state)
{
    tv::bench::Rounds rounds(state);
    rounds.measure([&] {
        exportOnce(); // the databases and the file are made outside the timed loop
        for (auto _ : state) {
            QString error;
            qint64 copied = 0;
            const bool ran = rounds.run(
                [&] {
                    QFile::remove(world().formFile); // the file checked is the export's own
                    return tv::bench::secondsOf([&] { error = exportOnce(); });
                },
                [&] { copied = readAndWriteFile(world().formFile); });
            if (!ran)
                break;
            const FormFileRead read = readFormFile(world().formFile);
            if (!error.isEmpty() || !read.error.isEmpty() || read.content.fields.size() != kFields || copied == 0
                || read.content.fields.last().param.indexOf(QStringLiteral("Pole číslo %1 ").arg(kFields)) < 0) {
                state.SkipWithError("export failed");
                break;
            }
        }
    });
}
BENCHMARK(BM_ExportForm)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10)->Apply(tv::bench::onceInCheckRun);

// The import of the form file beside its floor: one multi-row bound INSERT
// of the same number of field rows in a transaction. Each round's import
// must add a document type with all the file's fields.
void BM_ImportForm(benchmark::State &state)
{
    tv::bench::Rounds rounds(state);
    rounds.measure([&] {
        exportOnce();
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
            ImportOutcome outcome;
            qint64 inserted = 0;
            const bool ran = rounds.run([&] { outcome = ImportFormFile(world().cs, world().formFile); },
                                        [&] {
                                            tv::db::Transaction t(c);
                                            inserted = c.execute(sql, params);
                                            t.commit();
                                        });
            if (!ran)
                break;
            if (!outcome.ok() || outcome.idForm <= 0 || inserted != kFields
                || c.scalar(QStringLiteral("SELECT COUNT(*) FROM formulars WHERE `document` = ?"), {outcome.idForm}).toInt()
                       != kFields) {
                state.SkipWithError("import failed");
                break;
            }
        }
    });
}
BENCHMARK(BM_ImportForm)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10)->Apply(tv::bench::onceInCheckRun);

// The snapshot lists of 40 fields, the first value marked with `round`.
SnapshotLists snapshotLists(int round)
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
    l.data.prepend(QStringLiteral("kolo %1 ").arg(round));
    return l;
}

// One bare INSERT of the snapshot row: the saves' floor. Its key.
qint64 bareInsert(const SnapshotLists &l)
{
    tv::db::Connection c(world().cs);
    c.execute(QStringLiteral("INSERT INTO archiv (`id`, `id_pac`, `cislo_prot`, `date_create`, `data_fields`, "
                             "`key_fields`, `pozice_fields`, `type_fields`, `font_fields`, `bold_fields`, "
                             "`kursiv_fields`, `color_fields`) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {1, 77, QStringLiteral("9/2024"), QStringLiteral("01.02.2024 10:30"), l.data, l.keys, l.positions,
               l.types, l.fonts, l.bolds, l.kursivs, l.colors});
    return c.lastInsertId();
}

// A snapshot save (`request`) beside one bare INSERT of the same row. Each
// round's save must leave its own values in the row it names (`row`: the
// saved row's key from the outcome's). `requestOf` gives the request once
// the protocols are made.
template <class Request, class Row>
void saveBesideInsert(benchmark::State &state, Request requestOf, Row row)
{
    tv::bench::Rounds rounds(state);
    rounds.measure([&] {
        world();
        const SaveRequest request = requestOf();
        tv::db::Connection c(world().cs);
        const QString dataOf = QStringLiteral("SELECT `data_fields` FROM archiv WHERE `key` = ?");
        for (auto _ : state) {
            const SnapshotLists l = snapshotLists(rounds.rounds());
            SaveOutcome outcome;
            qint64 bare = 0;
            const bool ran = rounds.run([&] { outcome = saveSnapshot(world().cs, request, l); }, [&] { bare = bareInsert(l); });
            if (!ran)
                break;
            if (!outcome.ok() || c.scalar(dataOf, {row(outcome)}).toString() != l.data
                || c.scalar(dataOf, {bare}).toString() != l.data) {
                state.SkipWithError("save failed");
                break;
            }
        }
    });
}

void BM_SnapshotSaveNew(benchmark::State &state)
{
    saveBesideInsert(
        state, [] { return SaveRequest{0, 1, 77, QStringLiteral("9/2024"), 0, std::nullopt}; },
        [](const SaveOutcome &o) { return o.key; });
}
BENCHMARK(BM_SnapshotSaveNew)->Unit(benchmark::kMillisecond)->UseManualTime()->Apply(tv::bench::onceInCheckRun);

void BM_SnapshotSaveEdit(benchmark::State &state)
{
    saveBesideInsert(
        state, [] { return SaveRequest{2, 1, 77, QString(), world().openProtocol, std::nullopt}; },
        [](const SaveOutcome &) { return world().openProtocol; });
}
BENCHMARK(BM_SnapshotSaveEdit)->Unit(benchmark::kMillisecond)->UseManualTime()->Apply(tv::bench::onceInCheckRun);

} // namespace


int main(int argc, char **argv) { return runCoreBenchmarks(argc, argv); }
