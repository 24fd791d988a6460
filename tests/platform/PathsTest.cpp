/*
 * Checks how file names and paths are cleaned, how private temporary folders are made, reused and
 * refused, and which file types count as documents. The folder tests work on real files in a
 * temporary directory and steer the code through the XDG_RUNTIME_DIR variable. Refusals arrive as
 * PathError with a Czech text, while a failed write is reported by the returned string.
 */
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace tv;

TEST(Paths, FixPathAcceptsBothSeparators)
{
    // In C++ source each backslash is doubled, so the input is C:\a\\b/c; the run of two
    // separators becomes one slash.
    EXPECT_EQ(paths::FixPath("C:\\a\\\\b/c"), QString("C:/a/b/c"));
    EXPECT_EQ(paths::FixPath("/tmp//x\\y.ini"), QString("/tmp/x/y.ini"));
}

TEST(Paths, SafeFileNameKeepsOnlyTheBaseName)
{
    // Both slashes separate folders, so a document number such as "0001/14122026" keeps only its
    // last part. The rows with \x01 fix the order of the steps: forbidden characters have to go
    // before the dots are judged, or ".\x01." would leave a dot behind instead of nothing.
    struct Row { const char *in; const char *out; };
    for (Row r : {// Names as users and documents give them: kept whole, dots inside included.
                  Row{"offer.pdf", "offer.pdf"}, Row{"a..b..c.pdf", "a..b..c.pdf"}, Row{"x..y", "x..y"},
                  Row{"report..final.pdf", "report..final.pdf"}, Row{"Souhrn - x..y.html", "Souhrn - x..y.html"},
                  Row{"verze 1.2...pdf", "verze 1.2...pdf"},
                  // What would leave the folder goes: the folders and a part that is only dots.
                  Row{"C:\\docs\\offer.pdf", "offer.pdf"}, Row{"../../etc/passwd", "passwd"},
                  Row{"..\\..\\x..y", "x..y"}, Row{"..", ""}, Row{".", ""}, Row{"...", ""},
                  Row{"a/..", ""}, Row{".hidden", "hidden"}, Row{"0001/14122026", "14122026"},
                  Row{"x:y?.htm", "xy.htm"}, Row{" .txt", "txt"}, Row{". .", ""}, Row{"dir/ . .bashrc ", "bashrc"},
                  Row{".\x01.", ""}, Row{"a.\x01.b", "a..b"}, Row{"x.?.y", "x..y"}})
        EXPECT_EQ(paths::safeFileName(QString::fromUtf8(r.in)), QString::fromUtf8(r.out)) << r.in;
}

TEST(Paths, SafeFileNameOfHostileNamesStaysInItsFolder)
{
    struct Row { const char *in; const char *out; };
    // The folder need not exist, as absolutePath works on the text of the path.
    const QDir folder(QStringLiteral("/srv/docs"));
    // Dots at the end of a name, as in "a..", are kept, since they lead nowhere once a letter
    // stands before them.
    for (Row r : {Row{"a/../../b", "b"}, Row{"\xe2\x80\xa6/..\\x", "x"}, Row{"..\\", ""}, Row{"/", ""},
                  Row{".....", ""}, Row{".. ..", ""}, Row{" . . . ", ""}, Row{"..a", "a"}, Row{"a..", "a.."},
                  Row{"x/..\\..", ""}, Row{"..\t..", ""}, Row{"\t../x", "x"}, Row{"C:..\\..\\win.ini", "win.ini"}}) {
        const QString safe = paths::safeFileName(QString::fromUtf8(r.in));
        EXPECT_EQ(safe, QString::fromUtf8(r.out)) << r.in;
        // An empty result means that nothing usable was left, so there is no file path to compare.
        if (!safe.isEmpty())
            EXPECT_EQ(QFileInfo(folder.filePath(safe)).absolutePath(), folder.absolutePath()) << r.in;
    }
}

TEST(Paths, TempFolderIsPrivateAndOneOfThisProcess)
{
    const QString folder = paths::tempFolder();
    const QFileInfo info(folder);
    EXPECT_TRUE(info.isDir());
    EXPECT_FALSE(info.isSymLink());
    EXPECT_EQ(info.permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup), 0);
    // No predictable name another account could create first.
    EXPECT_TRUE(folder.startsWith(QDir::tempPath() + "/tarvido-")) << folder.toStdString();
    EXPECT_NE(folder, QDir::tempPath() + "/tarvido-" + qEnvironmentVariable("USER"));
    // The process keeps one folder for all calls, while each subfolder is new even under the same
    // prefix.
    EXPECT_EQ(paths::tempFolder(), folder);
    const QString a = paths::freshTempSubfolder("x");
    EXPECT_NE(a, paths::freshTempSubfolder("x"));
    EXPECT_TRUE(a.startsWith(folder + "/x-"));
}

// Gives each test its own directory to plant folders in or to name as the runtime folder.
class PrivateFolder : public ::testing::Test {
protected:
    // Runs after a failed ASSERT too, so later tests in the process don't get a runtime folder
    // that has been deleted.
    void TearDown() override { qunsetenv("XDG_RUNTIME_DIR"); }
    QTemporaryDir dir_;
};

TEST_F(PrivateFolder, MissingFolderIsCreatedPrivate)
{
    // Neither "a" nor "b" exists yet, so the parent has to be made as well.
    const QString path = dir_.filePath("a/b");
    EXPECT_EQ(paths::ensurePrivateFolder(path), path);
    struct stat st {};
    // lstat looks at the entry itself; stat would follow a link and report the rights of its
    // target.
    ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_EQ(paths::ensurePrivateFolder(path), path); // reused as it is
}

TEST_F(PrivateFolder, PlantedLinkFileOrOpenFolderIsRefused)
{
    const QString target = dir_.filePath("elsewhere");
    // The target is given mode 0700 so that the link to it is the only ground for refusing it.
    ASSERT_TRUE(QDir().mkpath(target));
    ::chmod(QFile::encodeName(target).constData(), 0700);
    ASSERT_TRUE(QFile::link(target, dir_.filePath("link")));
    QFile file(dir_.filePath("file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The mode is set by chmod because the process's umask would take rights away from a newly
    // made folder.
    ASSERT_TRUE(QDir().mkpath(dir_.filePath("open")));
    ::chmod(QFile::encodeName(dir_.filePath("open")).constData(), 0777);

    struct Row { const char *name; const char *why; };
    // The expected words mean "link", "link or file" and "rights 777"; the message must also name
    // the path.
    for (Row r : {Row{"link", "odkaz"}, Row{"file", "odkaz nebo soubor"}, Row{"open", "práva 777"}}) {
        try {
            paths::ensurePrivateFolder(dir_.filePath(r.name));
            // Adds a failure without leaving the loop, so the remaining rows are still tried.
            ADD_FAILURE() << r.name << " was accepted";
        } catch (const paths::PathError &e) {
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(r.why))) << e.what();
            EXPECT_TRUE(e.text().contains(dir_.filePath(r.name))) << e.what();
        }
    }
    // The runtime folder's "tarvido" planted as a link is refused the same way.
    ASSERT_TRUE(QFile::link(target, dir_.filePath("tarvido")));
    qputenv("XDG_RUNTIME_DIR", dir_.path().toUtf8());
    EXPECT_THROW(paths::tempFolder(), paths::PathError);
    EXPECT_THROW(paths::freshTempSubfolder("doc"), paths::PathError);
    // Still empty, so nothing was created through the link before the refusal.
    EXPECT_TRUE(QDir(target).isEmpty());
}

TEST_F(PrivateFolder, FolderOfAnotherUserIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    const QString path = dir_.filePath("tarvido");
    ASSERT_TRUE(QDir().mkpath(path));
    ::chmod(QFile::encodeName(path).constData(), 0700);
    // The folder is private by its mode, which leaves the owner as the only thing wrong with it.
    // The ids are plain numbers, so no such account has to exist.
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
    qputenv("XDG_RUNTIME_DIR", dir_.path().toUtf8());
    try {
        paths::tempFolder();
        ADD_FAILURE() << "a foreign folder was accepted";
    } catch (const paths::PathError &e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("patří jinému uživateli"))) << e.what();
    }
}

TEST_F(PrivateFolder, RuntimeFolderHoldsAFolderOfThisProcessRemovedAtTheEnd)
{
    qputenv("XDG_RUNTIME_DIR", dir_.path().toUtf8());
    EXPECT_EQ(paths::runtimeFolder(), dir_.filePath("tarvido"));
    const QString folder = paths::tempFolder();
    // There are two levels: the shared "tarvido" and, inside it, the folder of this process.
    EXPECT_TRUE(folder.startsWith(dir_.filePath("tarvido/tarvido-"))) << folder.toStdString();
    EXPECT_EQ(paths::tempFolder(), folder);
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    // Removed meanwhile: made again.
    QDir(folder).removeRecursively();
    // A remembered path is not enough here: the folder must be looked for again on each call. Its
    // name may differ from the first, so the checks below use the new one.
    const QString again = paths::tempFolder();
    EXPECT_TRUE(QFileInfo(again).isDir());
    const QString sub = paths::freshTempSubfolder("doc");
    EXPECT_TRUE(sub.startsWith(again + "/doc-"));
    // What the program ends with: the folder goes, the shared one stays.
    paths::removeTemporaryFiles();
    EXPECT_FALSE(QFileInfo::exists(again));
    EXPECT_FALSE(QFileInfo::exists(sub));
    EXPECT_TRUE(QFileInfo(dir_.filePath("tarvido")).isDir());
}

TEST_F(PrivateFolder, OwnRuntimeFolderIsUsedAndFilesAreWrittenWhole)
{
    qputenv("XDG_RUNTIME_DIR", dir_.path().toUtf8());
    const QString file = paths::tempFolder() + "/List.htm";
    // An empty string means success; any text is the message for the user.
    EXPECT_EQ(paths::writeFileSafely(file, "<p>x</p>"), QString());
    EXPECT_TRUE(file.startsWith(dir_.filePath("tarvido/")));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("<p>x</p>"));
    // The folder "none" was never made, so the write fails and the message has to begin with the
    // full path.
    const QString failed = paths::writeFileSafely(dir_.filePath("none/x.htm"), "x");
    EXPECT_TRUE(failed.startsWith("Soubor " + dir_.filePath("none/x.htm") + " nelze zapsat")) << failed.toStdString();
}

TEST(Paths, DocumentTypesAreDocumentsOnly)
{
    // The ending decides, whatever its case, and the file need not exist.
    for (const char *yes : {"a.pdf", "b.HTM", "c.html", "d.txt", "e.rtf", "f.doc", "g.docx", "h.xls", "i.xlsx",
                            "j.odt", "k.ods", "l.ppt", "m.pptx", "n.jpg", "o.JPEG", "p.png", "q.gif", "r.bmp",
                            "s.zip", "C:\\dir\\t.Pdf"})
        EXPECT_TRUE(paths::isDocumentType(QString::fromUtf8(yes))) << yes;
    // Only the last ending counts, so "a.pdf.sh" is a script. A bare ".pdf" has no name before its
    // ending, and a path that ends in a slash names no file.
    for (const char *no : {"run.sh", "x.desktop", "setup.exe", "a.pdf.sh", "pdf", ".pdf", "", "x.jar", "y.html/"})
        EXPECT_FALSE(paths::isDocumentType(QString::fromUtf8(no))) << no;
}
