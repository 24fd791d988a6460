// How the documents' writers meet the file system: a symbolic link at the
// target is replaced by a file of its own (what it points at stays as it
// was), a plain file is replaced, a missing one made; a full disk gives a
// Czech sentence naming the file with the system's words as its detail.
#include "documents/HtmlDocument.h"
#include "documents/OrderLetterPdf.h"
#include "documents/RequisitionPdf.h"
#include "platform/Paths.h"
#include "tests/pdf/PdfTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>

using namespace tv::documents;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A 24-bit logo bitmap of about 750 KB (a PDF that shows it is as large).
QString largeLogo()
{
    static QTemporaryDir dir;
    const QString path = dir.filePath("logo.bmp");
    if (!QFile::exists(path))
        tv::pdf::test::writeFile(path, tv::pdf::test::makeBmp(500, 500, 24, QList<QByteArray>(500, QByteArray(1500, '\x40'))));
    return path;
}

// Each writer writes `path` and returns its message ("" when written).
struct Writer {
    const char *what;
    std::function<QString(const QString &)> write;
    const char *starts; // how the written file begins
};

QString htmlWriter(const QString &path)
{
    try {
        HtmlLines page;
        page << QStringLiteral("<html><body>") << QStringLiteral("x").repeated(200'000) << QStringLiteral("</body></html>");
        page.writeTo(path);
        return {};
    } catch (const DocumentError &e) {
        return e.text();
    }
}

const Writer kWriters[] = {
    {"writeFileSafely", [](const QString &p) { return tv::paths::writeFileSafely(p, QByteArray(200'000, 'x')); }, "xxx"},
    {"HTML document", htmlWriter, "<html>"},
    {"Czech letter PDF",
     [](const QString &p) { return writeOrderLetterPdfCz(p, QStringLiteral("1~"), QStringLiteral("Vážený pane,"), {largeLogo(), {}}).error; },
     "%PDF"},
    {"requisition PDF", [](const QString &p) { return writeRequisitionPdf(p, QStringLiteral("1~"), {}, {}, {largeLogo(), {}}).error; },
     "%PDF"},
};

} // namespace

TEST(DocumentFiles, ALinkAtTheTargetIsReplacedNeverFollowed)
{
    for (const Writer &w : kWriters) {
        SCOPED_TRACE(w.what);
        QTemporaryDir dir;
        const QString elsewhere = dir.filePath("elsewhere.txt");
        writeAll(elsewhere, "keep me");
        const struct {
            const char *what;
            std::function<void(const QString &)> before;
        } targets[] = {
            {"a link to a file", [&](const QString &t) { ASSERT_TRUE(QFile::link(elsewhere, t)); }},
            {"a dangling link", [&](const QString &t) { ASSERT_TRUE(QFile::link(dir.filePath("none"), t)); }},
            {"a plain file", [&](const QString &t) { writeAll(t, "old"); }},
            {"no file", [](const QString &) {}},
        };
        int n = 0;
        for (const auto &t : targets) {
            SCOPED_TRACE(t.what);
            const QString target = dir.filePath(QStringLiteral("doc%1").arg(++n));
            t.before(target);
            EXPECT_EQ(w.write(target), QString());
            EXPECT_FALSE(QFileInfo(target).isSymLink());
            EXPECT_TRUE(readAll(target).startsWith(w.starts));
            EXPECT_EQ(readAll(elsewhere), "keep me");
            EXPECT_FALSE(QFile::exists(dir.filePath("none")));
        }
    }
}

TEST(DocumentFiles, AppendingRefusesALink)
{
    QTemporaryDir dir;
    const QString elsewhere = dir.filePath("elsewhere.txt");
    writeAll(elsewhere, "keep me");
    const QString report = dir.filePath("report.html");
    HtmlLines head;
    head << QStringLiteral("<table>");
    head.writeTo(report);
    HtmlLines rows;
    rows << QStringLiteral("<tr><td>1</td></tr>");
    EXPECT_NO_THROW(rows.appendTo(report)) << "a file of its own takes more rows";
    EXPECT_EQ(readAll(report), "<table>\r\n<tr><td>1</td></tr>\r\n");
    ASSERT_TRUE(QFile::remove(report));
    ASSERT_TRUE(QFile::link(elsewhere, report));
    EXPECT_THROW(rows.appendTo(report), DocumentError);
    EXPECT_EQ(readAll(elsewhere), "keep me");
}

// A tmpfs of 64 KiB mounted for a test and taken away after it.
class TinyDisk {
public:
    TinyDisk() : path_(dir_.filePath("full"))
    {
        mounted_ = QDir().mkpath(path_) && QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=64k", "tmpfs", path_}) == 0;
    }
    ~TinyDisk()
    {
        if (mounted_)
            QProcess::execute("umount", {path_});
    }
    bool mounted() const { return mounted_; }
    QString path() const { return path_; }

private:
    QTemporaryDir dir_;
    QString path_;
    bool mounted_ = false;
};

// Each writer overfills the tiny disk.
TEST(DocumentFiles, AFullDiskIsSaidInCzechNamingTheFile)
{
    const TinyDisk disk;
    ASSERT_TRUE(disk.mounted()) << "this test mounts a tiny tmpfs: it needs root and mount(8)";
    for (const Writer &w : kWriters) {
        SCOPED_TRACE(w.what);
        const QString target = disk.path() + QStringLiteral("/dokument.out");
        const QString message = w.write(target);
        EXPECT_TRUE(message.contains(QDir::toNativeSeparators(target))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("nelze"))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("No space left on device"))) << message.toStdString();
        EXPECT_FALSE(message.startsWith(QStringLiteral("No space"))) << message.toStdString();
        EXPECT_FALSE(QFile::exists(target)) << "no half file";
    }
}

// A page of a few lines on a disk already full: the system's words, never
// "Unknown error", both when written whole and when added to a file.
TEST(DocumentFiles, ASmallPageOnAFullDiskSaysWhy)
{
    const TinyDisk disk;
    ASSERT_TRUE(disk.mounted()) << "this test mounts a tiny tmpfs: it needs root and mount(8)";
    const QString report = disk.path() + QStringLiteral("/report.html");
    HtmlLines head;
    head << QStringLiteral("<table>");
    head.writeTo(report);
    {
        QFile filler(disk.path() + QStringLiteral("/filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        while (filler.write(QByteArray(4096, 'x')) > 0) {
        }
    }
    // Two sheets of rows: more than the report's last block still holds.
    HtmlLines page;
    page.repeat(QStringLiteral("<tr><td>1.</td><td>Žádanka č. 100/2026</td><td>1 030,00</td></tr>"), 100);
    const struct {
        const char *what;
        std::function<void()> write;
        QString target;
        QByteArray left; // what the target holds afterwards ("" for no file)
    } cases[] = {
        {"a new page", [&] { page.writeTo(disk.path() + QStringLiteral("/page.html")); }, disk.path() + QStringLiteral("/page.html"), {}},
        {"rows added to a report", [&] { page.appendTo(report); }, report, "<table>\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.write();
            ADD_FAILURE() << "written on a full disk";
        } catch (const DocumentError &e) {
            EXPECT_EQ(e.text(), QStringLiteral("Dokument nelze zapsat: %1 (No space left on device)").arg(c.target));
        }
        EXPECT_EQ(QFile::exists(c.target), !c.left.isEmpty());
        EXPECT_EQ(readAll(c.target), c.left);
    }
}
