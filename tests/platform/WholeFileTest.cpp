// Files read whole: only a regular file within the bound is read; a FIFO, a
// device behind a link, a folder or a larger file is refused at once.
#include "platform/WholeFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using tv::files::readWholeFile;
using tv::files::WholeFileProblem;

TEST(WholeFile, OnlyARegularFileWithinTheBoundIsRead)
{
    QTemporaryDir tmp;
    const QString dir = tmp.path();
    {
        QFile f(dir + "/plain");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("a\0b", 3));
    }
    ASSERT_TRUE(QFile(dir + "/empty").open(QIODevice::WriteOnly));
    ASSERT_TRUE(QFile::link("/dev/zero", dir + "/zero"));
    ASSERT_TRUE(QFile::link(dir + "/plain", dir + "/link"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir + "/fifo").constData(), 0600), 0);

    struct Case {
        const char *name;
        qint64 bound;
        WholeFileProblem problem;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"plain", 3, WholeFileProblem::None, QByteArray("a\0b", 3)},
        {"link", 3, WholeFileProblem::None, QByteArray("a\0b", 3)},
        {"empty", 0, WholeFileProblem::None, {}},
        {"plain", 2, WholeFileProblem::TooLarge, {}},
        {"zero", 1 << 20, WholeFileProblem::NotRegular, {}},
        {"fifo", 1 << 20, WholeFileProblem::NotRegular, {}},
        {".", 1 << 20, WholeFileProblem::NotRegular, {}},
        {"missing", 1 << 20, WholeFileProblem::Missing, {}},
        {"plain/x", 1 << 20, WholeFileProblem::Missing, {}},
    };
    for (const Case &c : cases) {
        const QString path = dir + "/" + QString::fromLatin1(c.name);
        const tv::files::WholeFile f = readWholeFile(path, c.bound);
        EXPECT_EQ(f.problem, c.problem) << c.name;
        EXPECT_EQ(f.bytes, c.bytes) << c.name;
        EXPECT_EQ(f.ok(), tv::files::wholeFileMessage(f, path).isEmpty()) << c.name;
    }
    EXPECT_EQ(tv::files::wholeFileMessage(readWholeFile(dir + "/fifo", 10), dir + "/fifo"),
              dir + "/fifo není obyčejný soubor, program ho nenačte.");
}

// A file opened to be read in parts: a regular file (or a link to one) from
// its start; a FIFO, a device or a folder at once, without waiting.
TEST(WholeFile, OnlyARegularFileIsOpened)
{
    QTemporaryDir tmp;
    const QString dir = tmp.path();
    {
        QFile f(dir + "/plain");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("abc");
    }
    ASSERT_TRUE(QFile::link("/dev/zero", dir + "/zero"));
    ASSERT_TRUE(QFile::link(dir + "/plain", dir + "/link"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir + "/fifo").constData(), 0600), 0);
    const std::pair<const char *, WholeFileProblem> cases[] = {
        {"plain", WholeFileProblem::None},       {"link", WholeFileProblem::None},
        {"zero", WholeFileProblem::NotRegular},  {"fifo", WholeFileProblem::NotRegular},
        {".", WholeFileProblem::NotRegular},     {"missing", WholeFileProblem::Missing},
    };
    for (const auto &[name, problem] : cases) {
        QFile f;
        EXPECT_EQ(tv::files::openRegularFile(f, dir + "/" + QString::fromLatin1(name)), problem) << name;
        EXPECT_EQ(f.isOpen(), problem == WholeFileProblem::None) << name;
        if (f.isOpen()) {
            EXPECT_EQ(f.readAll(), "abc") << name;
            EXPECT_TRUE(f.seek(1)) << name;
            EXPECT_EQ(f.readAll(), "bc") << name;
        }
    }
}

// A file the kernel reports as empty but which has content is read to its end.
TEST(WholeFile, ContentBeyondTheReportedSizeCountsAgainstTheBound)
{
    const tv::files::WholeFile status = readWholeFile("/proc/self/status", 1 << 20);
    ASSERT_TRUE(status.ok());
    EXPECT_TRUE(status.bytes.startsWith("Name:"));
    EXPECT_EQ(readWholeFile("/proc/self/status", 16).problem, WholeFileProblem::TooLarge);
}
