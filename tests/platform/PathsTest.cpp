#include "platform/Paths.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace tv;

TEST(Paths, FixPathAcceptsBothSeparators)
{
    EXPECT_EQ(paths::fixPath("C:\\a\\\\b/c"), QString("C:/a/b/c"));
    EXPECT_EQ(paths::fixPath("/tmp//x\\y.ini"), QString("/tmp/x/y.ini"));
}

TEST(Paths, SafeFileNameKeepsOnlyTheBaseName)
{
    struct Row { const char *in; const char *out; };
    for (Row r : {Row{"C:\\docs\\offer.pdf", "offer.pdf"}, Row{"../../etc/passwd", "passwd"},
                  Row{"..", ""}, Row{"a..b.txt", "ab.txt"}, Row{".hidden", "hidden"},
                  Row{"0001/14122026", "14122026"}, Row{"x:y?.htm", "xy.htm"}})
        EXPECT_EQ(paths::safeFileName(QString::fromUtf8(r.in)), QString::fromUtf8(r.out)) << r.in;
}

TEST(Paths, TempFolderIsPrivate)
{
    const QFileInfo info(paths::tempFolder());
    EXPECT_TRUE(info.isDir());
    EXPECT_EQ(info.permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup), 0);
    EXPECT_NE(paths::freshTempSubfolder("x"), paths::freshTempSubfolder("x"));
}
