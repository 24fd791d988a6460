// Storing a footer picture: an 8 MB file stored by StoreFooterFile (delete
// and insert in one transaction, the bytes as one bound value) and read back
// by the documents' reader, beside the floor of a bare bound DELETE, INSERT
// and SELECT of the same bytes in the same rounds (bench/BenchFloor.h).
// Target: under 1 s. Run after scripts/db-start.sh.
#include "admin/FooterStore.h"
#include "bench/BenchDatabase.h"
#include "bench/BenchFloor.h"
#include "bench/CoreBenchMain.h"
#include "core/Globals.h"
#include "documents/FooterFiles.h"
#include "platform/db/Connection.h"

#include <QRandomGenerator>

namespace {

const qsizetype kBytes = tv::bench::sized<qsizetype>(8 * 1024 * 1024, 256 * 1024);

QByteArray picture()
{
    static QByteArray bytes = [] {
        QByteArray b(kBytes, '\0');
        QRandomGenerator gen(26);
        gen.fillRange(reinterpret_cast<quint32 *>(b.data()), kBytes / 4);
        return b;
    }();
    return bytes;
}

// The run's own system database, dropped at exit.
QString database()
{
    static const QString name = [] {
        tv::test::writeServerSettings();
        const QString db = tv::test::testSysDatabase();
        tv::bench::createBenchDatabase(db, {"tarvido_sys.sql"});
        tv::db::Connection(tv::test::testConnectionString(db))
            .execute("CREATE TABLE floor_blob (id INT AUTO_INCREMENT PRIMARY KEY, b LONGBLOB)");
        return db;
    }();
    return name;
}

// The picture stored and read back, beside its floor: a bare bound DELETE,
// INSERT and SELECT of the same bytes. Each round stores a picture of its
// own (its first byte the round's number), which both must read back whole.
void BM_StoreAndReadFooterPicture(benchmark::State &state)
{
    tv::bench::Rounds rounds(state);
    rounds.measure([&] {
        tv::db::Connection conn(tv::test::testConnectionString(database()));
        tv::core::globals().UserLogin = QStringLiteral("bench");
        const tv::core::Actor admin{2, tv::test::addTestUser(2, QStringLiteral("bench"))};
        QByteArray bytes = picture();
        for (auto _ : state) {
            bytes[0] = char(rounds.rounds());
            bool stored = false;
            QByteArray read, floorRead;
            const bool ran = rounds.run(
                [&] {
                    stored = tv::admin::StoreFooterFile(conn, 4, QStringLiteral("bench"), QStringLiteral("C:\\obr.jpg"),
                                                        bytes, admin)
                                 .stored;
                    read = tv::documents::StoredFooterPicture(QStringLiteral("bench"));
                },
                [&] {
                    tv::db::Transaction tx(conn);
                    conn.execute(QStringLiteral("DELETE FROM floor_blob"));
                    conn.execute(QStringLiteral("INSERT INTO floor_blob (b) VALUES (?)"), {bytes});
                    tx.commit();
                    floorRead = conn.scalar(QStringLiteral("SELECT b FROM floor_blob")).toByteArray();
                });
            if (!ran)
                break;
            if (!stored || read != bytes || floorRead != bytes) {
                state.SkipWithError("the picture read back is not the one stored");
                break;
            }
        }
    });
}
BENCHMARK(BM_StoreAndReadFooterPicture)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5)->Apply(tv::bench::onceInCheckRun);

} // namespace

int main(int argc, char **argv) { return runCoreBenchmarks(argc, argv); }
