/*
 * Exercises the writing, listing and unpacking of ZIP archives against real files in temporary
 * folders. Archives come from the code under test, from fixtures in the source tree, or from
 * makeArchive, which calls libzip directly and so can store entry names that climb out of a folder
 * or clash. The tests compare what a result says (its error, entries and skipped names) with what
 * lies on the disk afterwards, since a refusal must also leave no stray files. Unpacking puts
 * files into one folder by base name, and many of the expectations follow from that.
 */
#include "TestFiles.h"
#include "platform/Paths.h"
#include "platform/Zip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <zip.h>

namespace {

// An archive with the given entry names and contents, written without checks.
void makeArchive(const QString &path, const QList<std::pair<QByteArray, QByteArray>> &entries)
{
    int code = 0;
    // ZIP_TRUNCATE drops what an existing file held, so a test can make a second archive at the
    // same path.
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(za, nullptr);
    for (const auto &[name, data] : entries) {
        // A trailing slash marks a folder entry, whose data in the list is ignored.
        if (name.endsWith('/')) {
            ASSERT_GE(zip_dir_add(za, name.constData(), 0), 0);
            continue;
        }
        // The last argument 0 leaves the buffer with the caller, and libzip reads it only in
        // zip_close. The bytes must therefore live until then, which they do as part of the
        // caller's list.
        zip_source_t *src = zip_source_buffer(za, data.constData(), zip_uint64_t(data.size()), 0);
        ASSERT_GE(zip_file_add(za, name.constData(), src, 0), 0) << name.constData();
    }
    // The archive is written to disk at this point, so a failure to write shows up here and not
    // when entries are added.
    ASSERT_EQ(zip_close(za), 0);
}

// Names in the order of the result, not sorted, so comparisons also fix the order of the entries.
QStringList entryNames(const tv::zip::Result &r)
{
    QStringList names;
    for (const auto &e : r.entries)
        names.append(e.name);
    return names;
}

} // namespace

TEST(Zip, EmptyArchiveIsTheEndRecordOnly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("doc.ZIP");
    // A longer file is there beforehand, so leftovers after the 22 bytes of the new archive would
    // be noticed.
    writeBytes(path, QByteArray(100, 'x'));
    ASSERT_TRUE(tv::zip::writeEmptyArchive(path).ok());
    // An archive without entries is just the end of central directory record: a signature of 4
    // bytes and 18 bytes of counts, sizes and offsets, all zero.
    EXPECT_EQ(readBytes(path), QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
    const auto listed = tv::zip::list(path);
    EXPECT_TRUE(listed.ok()) << listed.error.toStdString();
    EXPECT_TRUE(listed.entries.isEmpty());
}

TEST(Zip, RoundTripIsBinarySafe)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("src/příloha smlouvy.bin");
    QDir().mkpath(dir.filePath("src"));
    // Zero bytes, lone and paired line ends and 0xff are what text handling would change or stop
    // at. The length 7 is given because the literal would otherwise end at its first zero byte.
    QByteArray bytes("\x00\x0a\x0d\xff\x0d\x0a\x00", 7);
    for (int i = 0; i < 300000; ++i)
        bytes.append(char(QRandomGenerator::global()->bounded(256)));
    writeBytes(source, bytes);

    // Nobody has made the folder "archiv", so writeEmptyArchive has to create it.
    const QString zipPath = dir.filePath("archiv/doc.ZIP");
    ASSERT_TRUE(tv::zip::writeEmptyArchive(zipPath).ok());
    const auto created = tv::zip::createWithFile(zipPath, source);
    ASSERT_TRUE(created.ok()) << created.error.toStdString();
    ASSERT_EQ(created.entries.size(), 1);
    // The entry carries the file's base name, without the folder "src" or the temporary path.
    EXPECT_EQ(created.entries[0].name, QString("příloha smlouvy.bin"));
    EXPECT_EQ(created.entries[0].size, bytes.size());

    // Neither "out" nor "a" exists yet; extractAll makes both levels.
    const QString dest = dir.filePath("out/a");
    const auto extracted = tv::zip::extractAll(zipPath, dest);
    ASSERT_TRUE(extracted.ok()) << extracted.error.toStdString();
    EXPECT_EQ(entryNames(extracted), QStringList{"příloha smlouvy.bin"});
    EXPECT_EQ(readBytes(dest + "/příloha smlouvy.bin"), bytes);

    // Packing again replaces the archive; it never adds to it.
    writeBytes(dir.filePath("small.txt"), "a\r\nb");
    ASSERT_TRUE(tv::zip::createWithFile(zipPath, dir.filePath("small.txt")).ok());
    EXPECT_EQ(entryNames(tv::zip::list(zipPath)), QStringList{"small.txt"});
    // The old content need not even be a ZIP: it is replaced without having to be readable as one.
    writeBytes(zipPath, "no archive at all");
    ASSERT_TRUE(tv::zip::createWithFile(zipPath, dir.filePath("small.txt")).ok());
    EXPECT_EQ(entryNames(tv::zip::list(zipPath)), QStringList{"small.txt"});
}

TEST(Zip, ExtractKeepsEveryEntryInsideTheFolder)
{
    QTemporaryDir dir;
    const QString zipPath = dir.filePath("evil.zip");
    // Names that climb, an absolute one, nested folders, Windows separators and a bare "..", each
    // with its own content, so that a file found later can be traced to its entry.
    makeArchive(zipPath, {{"../x", "up"}, {"/abs", "absolute"}, {"sub/deep/y.txt", "deep"},
                          {"..\\..\\win.txt", "win"}, {"folder/", ""}, {"..", "dots"},
                          {"sub/../../z", "z"}});
    const QString dest = dir.filePath("dest");
    const auto r = tv::zip::extractAll(zipPath, dest);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();

    // What counts is the part after the last slash or backslash: "sub/../../z" becomes "z" and
    // "..\..\win.txt" becomes "win.txt". The folder entry is neither unpacked nor reported as
    // skipped, while ".." leaves no usable name and is skipped.
    EXPECT_EQ(entryNames(r), QStringList({"x", "abs", "y.txt", "win.txt", "z"}));
    EXPECT_EQ(r.skipped, QStringList{".."});
    // The folder is listed sorted by name, unlike the entries above, which keep the archive's
    // order. Hidden files are included so that a leftover temporary file would show.
    EXPECT_EQ(QDir(dest).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({"abs", "win.txt", "x", "y.txt", "z"}));
    EXPECT_EQ(readBytes(dest + "/x"), QByteArray("up"));
    EXPECT_EQ(readBytes(dest + "/abs"), QByteArray("absolute"));
    // Nothing beside the destination folder, nothing at the absolute name.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({"dest", "evil.zip"}));
    EXPECT_FALSE(QFile::exists("/abs"));
}

TEST(Zip, ExtractWritesNoLinkTargetAndNoHalfFile)
{
    QTemporaryDir dir;
    const QString dest = dir.filePath("dest");
    QDir().mkpath(dest);
    writeBytes(dir.filePath("outside.txt"), "keep");
    // The link bears the name of the entry about to be unpacked, so plain writing to that path
    // would follow it and change outside.txt.
    ASSERT_TRUE(QFile::link(dir.filePath("outside.txt"), dest + "/a.txt"));

    const QString zipPath = dir.filePath("a.zip");
    makeArchive(zipPath, {{"a.txt", "new"}});
    ASSERT_TRUE(tv::zip::extractAll(zipPath, dest).ok());
    EXPECT_EQ(readBytes(dir.filePath("outside.txt")), QByteArray("keep"));
    // Together with the unchanged outside.txt this shows that the link itself was replaced by a
    // file.
    EXPECT_EQ(readBytes(dest + "/a.txt"), QByteArray("new"));

    // A damaged entry (stored bytes changed) fails its CRC and leaves no file.
    makeArchive(zipPath, {{"b.txt", QByteArray(1000, 'q')}});
    QByteArray archive = readBytes(zipPath);
    // A run of q's is found only if libzip stored the data as they are; compressed, a thousand
    // equal letters leave no such run.
    const qsizetype at = archive.indexOf(QByteArray(8, 'q'));
    // Either branch changes one byte of the data and leaves the headers alone. The local header
    // has 30 bytes and the name "b.txt" 5, so with no extra field the data begin at 35 and byte 40
    // lies within them.
    if (at >= 0)
        archive[at + 4] = 'r';
    else
        archive[40] = char(archive[40] ^ 0x55); // compressed: damage the data
    writeBytes(zipPath, archive);
    const auto r = tv::zip::extractAll(zipPath, dest);
    EXPECT_FALSE(r.ok());
    // a.txt is left from the first unpacking; neither b.txt nor a hidden partial file may stand
    // beside it.
    EXPECT_EQ(QDir(dest).entryList(QDir::Files | QDir::Hidden), QStringList{"a.txt"});
}

TEST(Zip, ExtractStopsAtTheSizeLimit)
{
    QTemporaryDir dir;
    const QString zipPath = dir.filePath("big.zip");
    makeArchive(zipPath, {{"a.txt", QByteArray(600, 'a')}, {"b.txt", QByteArray(600, 'b')}});
    const QString dest = dir.filePath("dest");
    // The two files add up to exactly 1200 bytes: the limit itself is still allowed.
    EXPECT_TRUE(tv::zip::extractAll(zipPath, dest, 1200).ok());
    // Emptied so that the files found after the next call can only come from that call.
    QDir(dest).removeRecursively();
    const auto r = tv::zip::extractAll(zipPath, dest, 1000);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.error.contains("Rozbalování bylo zastaveno")) << r.error.toStdString();
    // a.txt with 600 bytes fits under 1000 and stays; b.txt would bring the total to 1200, so
    // unpacking stops and no part of it is left.
    EXPECT_EQ(QDir(dest).entryList(QDir::Files | QDir::Hidden), QStringList{"a.txt"});

    // The archive's name is said as it is, whatever marks it holds.
    const QString named = dir.filePath("smlouvy %2 %1.zip");
    ASSERT_TRUE(QFile::copy(zipPath, named));
    QDir(dest).removeRecursively();
    const auto limited = tv::zip::extractAll(named, dest, 1000);
    // The limit is told in whole megabytes, so 1000 bytes reads as 0 MB.
    EXPECT_EQ(limited.error, QStringLiteral("Archiv %1 je po rozbalení větší než 0 MB. Rozbalování bylo zastaveno.")
                                 .arg(QDir::toNativeSeparators(named)));
}

TEST(Zip, ErrorsReachTheCaller)
{
    QTemporaryDir dir;
    EXPECT_FALSE(tv::zip::createWithFile(dir.filePath("a.zip"), dir.filePath("missing.doc")).ok());
    // A missing source must not leave an empty or partial archive behind.
    EXPECT_FALSE(QFile::exists(dir.filePath("a.zip")));
    writeBytes(dir.filePath("not.zip"), "plain text, no archive");
    EXPECT_FALSE(tv::zip::list(dir.filePath("not.zip")).ok());
    EXPECT_FALSE(tv::zip::extractAll(dir.filePath("none.zip"), dir.filePath("d")).ok());
}

namespace {

QString zipFixture(const QString &name)
{
    // The fixtures are found through the environment variable; without it the path begins at
    // "/tests" and the tests that use it fail at their first assertion on the archive.
    return qEnvironmentVariable("TARVIDO_SOURCE_DIR") + QStringLiteral("/tests/platform/services/fixtures/zip/") + name;
}

// Folders and hidden files are listed too, so an unexpected subfolder fails the comparison.
// Sorting goes by character code, upper case first: "X.txt" comes before "x.txt".
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

} // namespace

// Entries are unpacked by base name into one folder: an archive whose
// folders hold two files of one name is refused whole (one would overwrite
// the other), naming both, before anything is written; files of different
// names in folders unpack side by side, as before. The first two archives
// are written by Info-ZIP's zip (fixtures/zip/make-zip-fixtures.sh).
TEST(Zip, TwoEntriesOfOneNameAreRefusedBeforeAnythingIsWritten)
{
    QTemporaryDir dir;
    const struct {
        const char *what;
        QString archive;                                  // a fixture, or made of `entries`
        QList<std::pair<QByteArray, QByteArray>> entries;
        QStringList unpacked;                              // empty: refused
        QString first, second;                             // the refused entries
    } cases[] = {
        {"zip: two folders, different names", zipFixture("two-folders.zip"), {},
         {QStringLiteral("faktura.pdf"), QStringLiteral("příloha.pdf")}, {}, {}},
        {"zip: two folders, one name", zipFixture("two-folders-one-name.zip"), {}, {},
         QStringLiteral("smlouva/příloha.pdf"), QStringLiteral("faktura/příloha.pdf")},
        {"a file beside a folder holding one of its name", {}, {{"x.txt", "a"}, {"stare/x.txt", "b"}}, {},
         QStringLiteral("x.txt"), QStringLiteral("stare/x.txt")},
        {"Windows separators", {}, {{"a\\x.txt", "a"}, {"b\\x.txt", "b"}}, {}, QStringLiteral("a\\x.txt"),
         QStringLiteral("b\\x.txt")},
        {"a name that climbs and the same name", {}, {{"../x.txt", "a"}, {"x.txt", "b"}}, {},
         QStringLiteral("../x.txt"), QStringLiteral("x.txt")},
        {"names that differ only by the characters a file name cannot hold", {},
         {{"a/x?.txt", "a"}, {"b/x.txt", "b"}}, {}, QStringLiteral("a/x?.txt"), QStringLiteral("b/x.txt")},
        {"names that differ in case are two files here", {}, {{"a/X.txt", "a"}, {"b/x.txt", "b"}},
         {QStringLiteral("X.txt"), QStringLiteral("x.txt")}, {}, {}},
    };
    // One counter serves both archive and folder names: the third case, the first one made here,
    // uses made3.zip and dest4. Each case thus gets a folder that did not exist before, which the
    // check that nothing was written relies on.
    int n = 0;
    for (const auto &c : cases) {
        QString zipPath = c.archive;
        if (zipPath.isEmpty()) {
            zipPath = dir.filePath(QStringLiteral("made%1.zip").arg(++n));
            makeArchive(zipPath, c.entries);
        }
        // Catches a missing fixture, and also a makeArchive that failed, as its assertions end
        // only the helper.
        ASSERT_TRUE(QFile::exists(zipPath)) << c.what;
        const QString dest = dir.filePath(QStringLiteral("dest%1").arg(++n));
        const auto r = tv::zip::extractAll(zipPath, dest);
        if (!c.unpacked.isEmpty()) {
            ASSERT_TRUE(r.ok()) << c.what << ": " << r.error.toStdString();
            EXPECT_EQ(filesIn(dest), c.unpacked) << c.what;
            continue;
        }
        // All four values go into one arg() call, so percent signs in a path or entry name are not
        // filled in again. The two entries are named in full, as stored, with the earlier one
        // first.
        EXPECT_EQ(r.error, QStringLiteral("Archiv %1 obsahuje dva soubory s názvem %2 (%3 a %4), které by se při "
                                          "rozbalení do jedné složky přepsaly. Nic nebylo rozbaleno.")
                               .arg(QDir::toNativeSeparators(zipPath), tv::paths::safeFileName(c.second), c.first,
                                    c.second))
            << c.what;
        EXPECT_TRUE(r.entries.isEmpty()) << c.what;
        // Even the destination folder is not created, so the clash has to be found before any
        // preparation for unpacking.
        EXPECT_FALSE(QFileInfo::exists(dest)) << c.what << ": nothing is written";
    }

    // The fixtures' files as zip packed them.
    const QString dest = dir.filePath("fixture");
    ASSERT_TRUE(tv::zip::extractAll(zipFixture("two-folders.zip"), dest).ok());
    EXPECT_EQ(readBytes(dest + QStringLiteral("/příloha.pdf")), QByteArray("%PDF-1.3 smlouva\n"));
    EXPECT_EQ(readBytes(dest + QStringLiteral("/faktura.pdf")), QByteArray("%PDF-1.3 faktura 2\n"));
}

// Czech names as packers write them: Windows' compressed folders on a Czech
// PC in code page 852 without the UTF-8 mark (here by Info-ZIP's zip from
// such names), Python's zipfile and libzip marked as UTF-8, an unmarked name
// whose bytes are UTF-8: each lists and unpacks under the name it was given.
TEST(Zip, CzechNamesReadAsThePackerWroteThem)
{
    QTemporaryDir dir;
    const QString made = dir.filePath("utf8-unmarked.zip");
    // No name here contains a clash after flattening: the folder entry unpacks to nothing and the
    // two files have different base names.
    makeArchive(made, {{"Žádost o grant.pdf", "%PDF-1.3 žádost\n"}, {"Přílohy/", {}},
                       {"Přílohy/Rozpočet 2024.xls", "rozpočet\n"}});
    int n = 0;
    // The three archives hold the same names and contents in different encodings, so one set of
    // expectations serves them all.
    for (const QString &archive : {zipFixture("czech-names-cp852.zip"), zipFixture("czech-names-utf8.zip"), made}) {
        const auto listed = tv::zip::list(archive);
        ASSERT_TRUE(listed.ok()) << archive.toStdString() << ": " << listed.error.toStdString();
        // Listing keeps the full path and the folder entry, in the order they were packed; only
        // unpacking reduces names to their base.
        EXPECT_EQ(entryNames(listed), QStringList({QStringLiteral("Žádost o grant.pdf"), QStringLiteral("Přílohy/"),
                                                   QStringLiteral("Přílohy/Rozpočet 2024.xls")}))
            << archive.toStdString();
        // A folder for each archive, so that files from the one before cannot make a failed
        // unpacking look right.
        const QString dest = dir.filePath(QStringLiteral("dest%1").arg(++n));
        const auto r = tv::zip::extractAll(archive, dest);
        ASSERT_TRUE(r.ok()) << archive.toStdString() << ": " << r.error.toStdString();
        EXPECT_EQ(filesIn(dest), QStringList({QStringLiteral("Rozpočet 2024.xls"), QStringLiteral("Žádost o grant.pdf")}))
            << archive.toStdString();
        // Only names are decoded; the contents must come out as the same UTF-8 bytes, whatever
        // encoding the archive used for its names.
        EXPECT_EQ(readBytes(dest + QStringLiteral("/Žádost o grant.pdf")), QStringLiteral("%PDF-1.3 žádost\n").toUtf8())
            << archive.toStdString();
        EXPECT_EQ(readBytes(dest + QStringLiteral("/Rozpočet 2024.xls")), QStringLiteral("rozpočet\n").toUtf8())
            << archive.toStdString();
    }
}
