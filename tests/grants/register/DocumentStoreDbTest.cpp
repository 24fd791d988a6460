// Documents of a grant against the real server: the text document key, the
// new record's key, storing a file as a checked zip archive, a byte-exact
// round trip, unpacking by base name only, removing, and every change
// refused to a user demoted or deleted meanwhile.
#include "grants/register/DocumentStore.h"

#include "GrantsTestDb.h"
#include "platform/Paths.h"
#include "platform/Zip.h"
#include "platform/db/DbError.h"
#include "tests/support/RightsCases.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <zip.h>

#include <functional>

using namespace tv::grants;

namespace {

// One fixed time is passed to every call, so the expected stamps can be written out as literals.
const QDateTime kNow(QDate(2010, 3, 5), QTime(8, 7, 6));

// Returns the path it was given, so a call can stand directly where a chosen file is expected. The
// file is closed when f goes out of scope, before the caller uses the path.
QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

// A file that cannot be opened reads as an empty array, the same as an empty file. Tests that load
// a fixture therefore assert that the result is not empty before they use it.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An archive whose one entry has the given name as stored (libzip directly,
// so that the name may hold "..").
QByteArray craftedArchive(const QString &folder, const char *entryName, const QByteArray &bytes)
{
    const QString path = folder + "/crafted.zip";
    int err = 0;
    // ZIP_TRUNCATE drops the content of an earlier call, as each call with the same folder reuses
    // one path. Without it a second archive would also keep the first one's entry.
    zip_t *z = zip_open(path.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    EXPECT_NE(z, nullptr);
    // The last argument 0 leaves the buffer with the caller. libzip reads it only when the archive
    // is closed, so bytes must stay alive until then.
    zip_source_t *src = zip_source_buffer(z, bytes.constData(), zip_uint64_t(bytes.size()), 0);
    EXPECT_GE(zip_file_add(z, entryName, src, ZIP_FL_ENC_UTF_8), 0);
    // The archive is written to disk here, so it can be read back only after this call.
    EXPECT_EQ(zip_close(z), 0);
    return readFile(path);
}

// Gives each test an acting user and a scratch folder for chosen files and crafted archives. gtest
// builds a new fixture object per test, so the folder goes away with its files when the test ends.
class DocumentStoreDb : public GrantsTestDb {
protected:
    void SetUp() override
    {
        GrantsTestDb::SetUp();
        admin_ = actor(2);
    }

    QTemporaryDir dir_;
    tv::core::Actor admin_;
};

} // namespace

TEST_F(DocumentStoreDb, RecordsAreFiledUnderTheTrimmedGrantNumber)
{
    const qint64 a = addDocument(conn(), admin_, " 0123 ", kNow);
    addDocument(conn(), admin_, "123", kNow);
    addDocument(conn(), admin_, "ABC", kNow);
    addDocument(conn(), admin_, "XYZ", kNow);
    EXPECT_GT(a, 0);
    // The key is stored already trimmed, and the stamp of a new record comes from the time passed
    // in, not from the server's clock.
    EXPECT_EQ(text("SELECT CONCAT(_grant, '|', param2) FROM documents WHERE id_grant = ?", {a}),
              "0123|05.03.2010 08:07:06");
    // Four records exist, yet one comes back: a numeric comparison would also match "123".
    const auto rows = readDocuments(conn(), "0123");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].id, a);
    EXPECT_EQ(rows[0].size, "0");
    EXPECT_EQ(rows[0].fileName, "");
    EXPECT_EQ(readDocuments(conn(), "ABC").size(), 1); // no shared key 0
    EXPECT_TRUE(deleteDocument(conn(), admin_, a));
    // The second call finds no record and reports false instead of failing.
    EXPECT_FALSE(deleteDocument(conn(), admin_, a));
    EXPECT_TRUE(readDocuments(conn(), "0123").isEmpty());
}

TEST_F(DocumentStoreDb, SavedStampReadsAsShownAndListsByTime)
{
    // The records are created out of time order, so a list sorted by id would fail. Sorting the
    // stamps as text would fail too: "05.03.2010" comes before "2010-3-6", and "24.01.2010" after
    // both, although January is the earliest.
    const qint64 later = addDocument(conn(), admin_, "100", kNow);
    exec("INSERT INTO documents (_grant, param2) VALUES ('100', '2010-3-6 09:00:00')"); // an older save
    // Forty days before 5 March 2010 is 24 January, as that February has 28 days.
    const qint64 earlier = addDocument(conn(), admin_, "100", kNow.addDays(-40));
    saveDocument(conn(), admin_, later, "100", "Nabídka", QString(), kNow);
    const auto rows = readDocuments(conn(), "100");
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].id, earlier);
    EXPECT_EQ(rows[0].saved, "24.01.2010 08:07:06");
    EXPECT_EQ(rows[1].id, later);
    EXPECT_EQ(rows[1].saved, "05.03.2010 08:07:06"); // as the new record showed it
    // The older form, year first and without padding, takes its place as 6 March but is shown
    // exactly as stored.
    EXPECT_EQ(rows[2].saved, "2010-3-6 09:00:00");
}

TEST_F(DocumentStoreDb, FileRoundTripIsByteExact)
{
    // A zero byte, a line feed, a carriage return and 0xFF repeat to 1500 bytes. Ending a string
    // at zero, translating line ends or decoding as text would each change them. The length 4 is
    // given explicitly because the literal begins with a zero byte. The 1500 bytes also sit on a
    // rounding tie, hence the size "2" below.
    QByteArray bytes;
    for (int i = 0; i < 1500; ++i)
        bytes.append(char(QByteArray::fromRawData("\x00\x0A\x0D\xFF", 4).at(i % 4)));
    const QString chosen = writeFile(dir_.path() + "/offer.pdf", bytes);
    const qint64 id = addDocument(conn(), admin_, "100", kNow);

    // The quotes in the title check that it reaches the database as a value and does not break the
    // statement.
    const StoreResult stored = saveDocument(conn(), admin_, id, "100", "Nabídka 'A'", chosen, kNow);
    ASSERT_EQ(stored.outcome, StoreOutcome::Stored) << stored.detail.toStdString();
    EXPECT_EQ(stored.size, "2");
    EXPECT_EQ(stored.fileName, "offer.pdf");
    // The record keeps the full chosen path in `file`, while the result and the list give only its
    // last part. The query needs no WHERE because this test has made just one record.
    EXPECT_EQ(text("SELECT CONCAT_WS('|', _grant, `file`, param1, param2, `size`) FROM documents"),
              "100|" + chosen + "|Nabídka 'A'|05.03.2010 08:07:06|2");
    // Eight hex digits are four bytes, the signature "PK" 03 04 that opens a zip archive's first
    // entry.
    EXPECT_EQ(text("SELECT LEFT(HEX(oleWord), 8) FROM documents"), "504B0304"); // a zip archive

    const auto rows = readDocuments(conn(), "100");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].fileName, "offer.pdf");
    EXPECT_EQ(rows[0].picture, 1);

    const OpenResult opened = unpackDocument(conn(), id);
    ASSERT_TRUE(opened.found);
    ASSERT_TRUE(opened.error.isEmpty()) << opened.error.toStdString();
    EXPECT_EQ(QFileInfo(opened.path).fileName(), "offer.pdf");
    EXPECT_TRUE(opened.path.startsWith(tv::paths::tempFolder()));
    EXPECT_EQ(readFile(opened.path), bytes);
    // Each opening unpacks into a fresh folder.
    EXPECT_NE(unpackDocument(conn(), id).path, opened.path);
}

TEST_F(DocumentStoreDb, TitleOnlyAndMissingRecordOrFile)
{
    const qint64 id = addDocument(conn(), admin_, "100", kNow);
    // An empty path means that no file was chosen: title and stamp are saved, and the outcome
    // differs from Stored so that the caller can tell the two apart.
    const StoreResult titled = saveDocument(conn(), admin_, id, "100", "Smlouva", "", kNow);
    EXPECT_EQ(titled.outcome, StoreOutcome::TitleSaved);
    EXPECT_EQ(text("SELECT CONCAT(param1, '|', param2) FROM documents"), "Smlouva|05.03.2010 08:07:06");

    // The record exists but the file does not. The whole save is refused, and the title "x" is not
    // written either, as the check on param1 below shows.
    EXPECT_EQ(saveDocument(conn(), admin_, id, "100", "x", dir_.path() + "/missing.pdf", kNow).outcome,
              StoreOutcome::NotStored);
    const QString chosen = writeFile(dir_.path() + "/a.txt", "abc");
    // Here the file exists and the record does not, so the missing record alone causes the
    // refusal. The next call shows that a save of the title alone is refused as well.
    EXPECT_EQ(saveDocument(conn(), admin_, id + 100, "100", "x", chosen, kNow).outcome, StoreOutcome::NotStored);
    EXPECT_EQ(saveDocument(conn(), admin_, id + 100, "100", "x", "", kNow).outcome, StoreOutcome::NotStored);
    EXPECT_EQ(text("SELECT param1 FROM documents"), "Smlouva");
    EXPECT_FALSE(unpackDocument(conn(), id).found); // no archive stored
}

TEST_F(DocumentStoreDb, NamesWithDotDotStayInTheirFolder)
{
    // A legitimate name with ".." inside.
    const QString chosen = writeFile(dir_.path() + "/report..final.pdf", "data");
    const qint64 id = addDocument(conn(), admin_, "100", kNow);
    ASSERT_EQ(saveDocument(conn(), admin_, id, "100", "t", chosen, kNow).outcome, StoreOutcome::Stored);
    const OpenResult opened = unpackDocument(conn(), id);
    ASSERT_TRUE(opened.error.isEmpty()) << opened.error.toStdString();
    EXPECT_EQ(readFile(opened.path), "data");

    // A record written by someone else with a climbing name and entry.
    const qint64 bad = addDocument(conn(), admin_, "100", kNow);
    // Both the entry and the stored path climb, so neither may decide where the file lands; only
    // the base name evil.pdf is used.
    const QByteArray archive = craftedArchive(dir_.path(), "../../evil.pdf", "evil");
    exec("UPDATE documents SET `file` = 'C:/x/../../evil.pdf' WHERE id_grant = ?", {bad});
    // The archive is bound as a parameter because its bytes cannot stand in the statement's text.
    conn().execute("UPDATE documents SET oleWord = ? WHERE id_grant = ?", {archive, bad});
    const OpenResult evil = unpackDocument(conn(), bad);
    ASSERT_TRUE(evil.found);
    ASSERT_TRUE(evil.error.isEmpty()) << evil.error.toStdString();
    EXPECT_EQ(QFileInfo(evil.path).fileName(), "evil.pdf");
    // The file really lies in the opening's own folder, one level under the temporary folder.
    EXPECT_EQ(QFileInfo(evil.path).canonicalFilePath(), QDir(evil.folder).canonicalPath() + "/soubor/evil.pdf");
    // For a folder's QFileInfo, canonicalPath() is the folder above it. Both sides are canonical,
    // so a temporary folder reached through a symbolic link still compares equal.
    EXPECT_EQ(QFileInfo(evil.folder).canonicalPath(), QDir(tv::paths::tempFolder()).canonicalPath());
    EXPECT_EQ(readFile(evil.path), "evil");
    // The file lies in "soubor" inside the opening's folder, so two steps up is the temporary
    // folder itself, which is where the entry "../../evil.pdf" would have landed had its path been
    // followed.
    EXPECT_FALSE(QFile::exists(QFileInfo(evil.path).absolutePath() + "/../../evil.pdf"));
}

TEST_F(DocumentStoreDb, RemovingTheFileKeepsTheRecord)
{
    const QString chosen = writeFile(dir_.path() + "/plan.docx", "x");
    const qint64 id = addDocument(conn(), admin_, "100", kNow);
    ASSERT_EQ(saveDocument(conn(), admin_, id, "100", "t", chosen, kNow).outcome, StoreOutcome::Stored);
    EXPECT_TRUE(removeDocumentFile(conn(), admin_, id));
    // After removal `file` holds one space, not NULL or an empty string, and the brackets make it
    // visible. The archive is tested with IS NULL because CONCAT with a NULL argument would return
    // NULL as a whole.
    EXPECT_EQ(text("SELECT CONCAT('[', `file`, '|', `size`, '|', oleWord IS NULL, ']') FROM documents"),
              "[ |0|1]");
    const auto rows = readDocuments(conn(), "100");
    ASSERT_EQ(rows.size(), 1);
    // The single space has no separator and no known extension, so the list shows no name and
    // picture 4, the same as for a record that never had a file.
    EXPECT_EQ(rows[0].fileName, "");
    EXPECT_EQ(rows[0].picture, 4);
    EXPECT_FALSE(unpackDocument(conn(), id).found);
    EXPECT_FALSE(removeDocumentFile(conn(), admin_, id + 1));
}

TEST_F(DocumentStoreDb, OnlyDocumentsOfTheStoredNameAreUnpacked)
{
    // The first two rows have an entry that matches the stored name, so only the type can cause
    // the refusal. The third has an allowed type but an entry of another name.
    struct Row { const char *storedName; const char *entry; const char *error; };
    for (Row r : {Row{"C:/x/spust.sh", "spust.sh", "není dokument povoleného typu"},
                  Row{"C:/x/setup.exe", "setup.exe", "není dokument povoleného typu"},
                  Row{"C:/x/offer.pdf", "jiny.pdf", "Archiv neobsahuje soubor offer.pdf."}}) {
        const qint64 id = addDocument(conn(), admin_, "100", kNow);
        // The columns are written directly, since these rows stand for records that saveDocument
        // did not make.
        conn().execute("UPDATE documents SET `file` = ?, oleWord = ? WHERE id_grant = ?",
                       {QString::fromUtf8(r.storedName), craftedArchive(dir_.path(), r.entry, "#!/bin/sh\n"), id});
        const OpenResult opened = unpackDocument(conn(), id);
        // found stays true together with an error: an archive is there but may not be opened. A
        // record without an archive gives found false instead.
        EXPECT_TRUE(opened.found);
        EXPECT_TRUE(opened.error.contains(QString::fromUtf8(r.error))) << opened.error.toStdString();
        EXPECT_TRUE(opened.path.isEmpty());
        EXPECT_TRUE(opened.folder.isEmpty()); // nothing is left unpacked
    }
}

// A stored archive (written by another tool) whose two folders hold a file
// of the document's name each: neither is taken for the document, and the
// user is told why.
TEST_F(DocumentStoreDb, AnArchiveWithTwoFilesOfTheDocumentsNameIsNotOpened)
{
    // The fixture is located through TARVIDO_SOURCE_DIR. If that is not set, the path leads
    // nowhere, the read gives an empty array and the assertion below stops the test before any
    // record is made.
    const QByteArray archive = readFile(qEnvironmentVariable("TARVIDO_SOURCE_DIR")
                                        + "/tests/platform/services/fixtures/zip/two-folders-one-name.zip");
    ASSERT_FALSE(archive.isEmpty());
    const qint64 id = addDocument(conn(), admin_, "100", kNow);
    conn().execute("UPDATE documents SET `file` = ?, oleWord = ? WHERE id_grant = ?",
                   {QStringLiteral("C:/Granty/příloha.pdf"), archive, id});
    const OpenResult opened = unpackDocument(conn(), id);
    EXPECT_TRUE(opened.found);
    // The message must name both entries with their folders, since the base name alone would not
    // tell the user which files collide.
    EXPECT_TRUE(opened.error.contains(QStringLiteral("obsahuje dva soubory s názvem příloha.pdf "
                                                     "(smlouva/příloha.pdf a faktura/příloha.pdf)")))
        << opened.error.toStdString();
    EXPECT_TRUE(opened.path.isEmpty());
    EXPECT_TRUE(opened.folder.isEmpty()); // nothing is left unpacked
}

// A document stored as the old installation stored it: the Windows shell of
// a Czech PC packed it, naming the entry in code page 852 without the UTF-8
// mark, and `file` holds the name as chosen. It opens under that name, as
// does the same archive packed by another tool with its name marked as
// UTF-8.
TEST_F(DocumentStoreDb, ADocumentWithACzechNameOpensWhateverPackedIt)
{
    // Both archives go through the same steps with the same stored name, so the encoding of the
    // entry's name is what differs between the passes. Each pass adds its own record and opens it
    // by id, so the earlier one does not interfere.
    for (const char *fixture : {"czech-names-cp852.zip", "czech-names-utf8.zip"}) {
        const QByteArray archive = readFile(qEnvironmentVariable("TARVIDO_SOURCE_DIR")
                                            + "/tests/platform/services/fixtures/zip/" + fixture);
        ASSERT_FALSE(archive.isEmpty()) << fixture;
        const qint64 id = addDocument(conn(), admin_, "100", kNow);
        conn().execute("UPDATE documents SET `file` = ?, oleWord = ? WHERE id_grant = ?",
                       {QStringLiteral("C:/Granty/Žádost o grant.pdf"), archive, id});
        const OpenResult opened = unpackDocument(conn(), id);
        ASSERT_TRUE(opened.error.isEmpty()) << fixture << ": " << opened.error.toStdString();
        EXPECT_EQ(QFileInfo(opened.path).fileName(), QStringLiteral("Žádost o grant.pdf")) << fixture;
        // The content is compared as UTF-8 bytes, which shows that decoding the entry's name
        // leaves the file's data alone.
        EXPECT_EQ(readFile(opened.path), QStringLiteral("%PDF-1.3 žádost\n").toUtf8()) << fixture;
    }
}

TEST_F(DocumentStoreDb, EveryChangeReadsTheUsersTypeStoredNow)
{
    // The document is stored with full rights first, so that the title, file and delete calls
    // below have a real target. With a missing record they could fail for that reason and not for
    // the user's rights.
    const qint64 id = addDocument(conn(), admin_, "100", kNow);
    ASSERT_EQ(saveDocument(conn(), admin_, id, "100", "Smlouva", writeFile(dir_.path() + "/a.pdf", "abc"), kNow)
                  .outcome,
              StoreOutcome::Stored);
    // The rows are joined into one text, so an added or deleted record shows as well as a changed
    // title, path or archive length. The second file has four bytes and another name, so a
    // replaced file would show too.
    const QString sql = "SELECT GROUP_CONCAT(CONCAT_WS('|', id_grant, param1, `file`, LENGTH(oleWord))) FROM documents";
    const QString before = text(sql);
    const QString chosen = writeFile(dir_.path() + "/b.pdf", "defg");
    for (const tv::test::RightsCase &c : tv::test::rightsCases(6, 4)) {
        const tv::core::Actor user = actor(6);
        // Same user key, but with the type the program still shows. The stored type is changed
        // next, before any of the calls, so a check that trusted the actor passed in would let
        // them through.
        const tv::core::Actor seen{c.shownType, user.key};
        tv::test::changeTestUser(user.key, c.storedType);
        // The lambdas capture by reference and run within this pass, while seen is still alive.
        // Each holds a single change, so each is refused on its own and one refusal cannot hide
        // another call that went through.
        const tv::test::RightsWrites changes{
            {"add", [&] { addDocument(conn(), seen, "100", kNow); }},
            {"title", [&] { saveDocument(conn(), seen, id, "100", "Jiný", "", kNow); }},
            {"file", [&] { saveDocument(conn(), seen, id, "100", "Jiný", chosen, kNow); }},
            {"remove file", [&] { removeDocumentFile(conn(), seen, id); }},
            {"delete", [&] { deleteDocument(conn(), seen, id); }},
        };
        tv::test::expectEachRefused(c, changes);
    }
    // Compared once after all cases: a refusal must also leave nothing half written.
    EXPECT_EQ(text(sql), before);
}
