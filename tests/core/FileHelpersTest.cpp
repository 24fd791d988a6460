// Folders, zip archives, whole-file reads and the system version text.
#include "core/FileHelpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tv::core;

namespace {

// Runs the folder, archive and reading helpers on real files inside a temporary folder that is
// deleted with its QTemporaryDir object. Input is written and read back as raw bytes, without text
// mode, so a changed line ending or a lost NUL shows up in the comparison.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // A failed ASSERT returns from this helper only; the calling test runs on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that cannot be opened gives the same empty result as an empty one, so callers compare
// with bytes known to be there.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(CreateFolderPath, CreatesMissingFoldersOnly)
{
    QTemporaryDir tmp;
    // The result tells whether something was created, so a folder that already exists gives false.
    EXPECT_FALSE(CreateFolderPath(tmp.path()));
    EXPECT_TRUE(CreateFolderPath(tmp.path() + "/B/C"));
    EXPECT_TRUE(QDir(tmp.path() + "/B/C").exists());
    // Backslashes must act as separators on every platform; taken literally on Linux they would
    // become part of one folder name.
    EXPECT_TRUE(CreateFolderPath(tmp.path() + "\\D\\E"));
    EXPECT_TRUE(QDir(tmp.path() + "/D/E").exists());
}

TEST(CreateEmptyZip, LeavesExactly22Bytes)
{
    QTemporaryDir tmp;
    const QString p = tmp.path() + "/e.zip";
    // The old 500 bytes prove that the file is replaced: an overwrite in place would leave its
    // size at 500.
    writeFile(p, QByteArray(500, 'x'));
    EXPECT_TRUE(CreateEmptyZip(p));
    const QByteArray b = readAll(p);
    // An empty archive is just the end record: a 4-byte signature and 18 zero bytes, 22 in all.
    ASSERT_EQ(b.size(), 22);
    EXPECT_EQ(b.left(4), QByteArray("PK\x05\x06", 4));
    EXPECT_EQ(b.mid(4), QByteArray(18, '\0'));
}

TEST(ZipFile, RoundTripIsBinarySafeAndLeavesNoFolderNamedAfterTheArchive)
{
    QTemporaryDir tmp;
    const QString src = tmp.path() + "/offer.pdf";
    // The length is given because the data starts with a NUL. The literal is split so that "da" is
    // not read as more hex digits of \x0a; 5 bytes and 4 letters make 9.
    const QByteArray bytes("\x00\xff\x0a\x0d\x0a" "data", 9);
    writeFile(src, bytes);

    // The path is both input and output: the call appends ".zip" and hands the final name back.
    // The "out" folder does not exist yet.
    QString zipPath = tmp.path() + "/out/offer.pdf";
    QString error;
    ASSERT_TRUE(ZipFile(src, zipPath, &error)) << error.toStdString();
    EXPECT_EQ(zipPath, tmp.path() + "/out/offer.pdf.zip");
    EXPECT_FALSE(QFileInfo(tmp.path() + "/out/offer.pdf").exists());

    // A path that already ends in ".zip" is used as it is.
    QString second = tmp.path() + "/out/again.ZIP";
    ASSERT_TRUE(ZipFile(src, second, &error));
    EXPECT_EQ(second, tmp.path() + "/out/again.ZIP");

    // Unzip completes the name in the same way, so the caller may pass the path without its
    // ending.
    QString unzipPath = tmp.path() + "/out/offer.pdf";
    const QString dest = tmp.path() + "/unpacked";
    ASSERT_TRUE(Unzip(unzipPath, dest, &error)) << error.toStdString();
    EXPECT_EQ(unzipPath, zipPath);
    EXPECT_EQ(readAll(dest + "/offer.pdf"), bytes);
}

TEST(ZipFile, MissingSourceFailsWithoutArchive)
{
    QTemporaryDir tmp;
    QString zipPath = tmp.path() + "/x";
    QString error;
    EXPECT_FALSE(ZipFile(tmp.path() + "/missing.txt", zipPath, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(zipPath));
}

TEST(Unzip, ReportsAMissingArchive)
{
    QTemporaryDir tmp;
    QString zipPath = tmp.path() + "/none";
    QString error;
    EXPECT_FALSE(Unzip(zipPath, tmp.path() + "/d", &error));
    EXPECT_TRUE(error.startsWith(" Unzip: "));
}

TEST(ReadFileBytes, Table)
{
    QTemporaryDir tmp;
    EXPECT_TRUE(ReadFileBytes(tmp.path() + "/missing", 10).isEmpty());
    writeFile(tmp.path() + "/empty", {});
    EXPECT_TRUE(ReadFileBytes(tmp.path() + "/empty", 10).isEmpty());
    writeFile(tmp.path() + "/three", QByteArray("\x00\xff\x0a", 3));
    EXPECT_EQ(ReadFileBytes(tmp.path() + "/three", 3), QByteArray("\x00\xff\x0a", 3));
    // The bound is inclusive and nothing is cut: 3 bytes pass with a limit of 3 and give an empty
    // result with a limit of 2.
    EXPECT_TRUE(ReadFileBytes(tmp.path() + "/three", 2).isEmpty()) << "over the bound";
    writeFile(tmp.path() + "/text", "a\r\nb");
    EXPECT_EQ(ReadFileBytes(tmp.path() + "/text", 10, true), "a\nb");
    EXPECT_EQ(ReadFileBytes(tmp.path() + "/text", 10, false), "a\r\nb");
}

TEST(WindowsVersion, FromTheVersionLine)
{
    EXPECT_EQ(windowsVersionFromLine("Microsoft Windows [Version 6.1.7601]"), "Windows 7 Version 6.1.7601");
    EXPECT_EQ(windowsVersionFromLine("Microsoft Windows [Version 6.2.9200]"), "Windows 8 Version 6.2.9200");
    EXPECT_EQ(windowsVersionFromLine("Microsoft Windows XP [Version 5.1.2600]"), "Windows XP Version 5.1.2600");
    EXPECT_EQ(windowsVersionFromLine("Microsoft Windows [Version 4.0]"), "Windows OS");
    EXPECT_EQ(windowsVersionFromLine("Debian GNU/Linux 12 (bookworm)"), "Debian GNU/Linux 12 (bookworm)");
    // Both brackets are present but in the wrong order, which must end in the general name and not
    // in a bad substring.
    EXPECT_EQ(windowsVersionFromLine("odd ] line ["), "Windows OS");
    EXPECT_EQ(windowsVersionFromLine(""), "Windows OS");
    EXPECT_FALSE(GetMyWindowsVersion().isEmpty());
    EXPECT_EQ(GetWindowsVersion(), GetMyWindowsVersion());
}
