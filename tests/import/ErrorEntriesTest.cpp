// The entries of an error list kept in files: read back exactly in any
// order and in pages (texts with line ends, TABs, Czech letters, empty and
// very long ones, across page boundaries), shared by copies, their files
// the user's only and gone with the last copy; a folder that cannot take
// them is refused in Czech.
#include "import/ErrorEntries.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using tv::import::ErrorEntries;

namespace {

QStringList filesIn(const QTemporaryDir &dir)
{
    return QDir(dir.path()).entryList(QDir::Files);
}

TEST(ErrorEntries, ReadBackExactlyInAnyOrder)
{
    QTemporaryDir dir;
    const QString longText = QString(3 << 20, u'Ž'); // over the bytes of a page read
    QStringList written;
    for (int i = 1; i <= 1000; ++i)
        written << QStringLiteral("%1.\t Účet :   Error !\tdokl.: FP%1").arg(i, 5);
    written[255] = QStringLiteral("řádek\r\ns koncem\nuvnitř\ta TABem"); // the last of the first page
    written[256] = QString();                                             // the first of the second
    written[600] = longText;
    written[601] = QStringLiteral("za dlouhým");
    written.append(QStringLiteral("poslední „uvozovky“ a emoji 😀"));

    ErrorEntries list(dir.path());
    EXPECT_TRUE(list.isEmpty());
    EXPECT_TRUE(filesIn(dir).isEmpty()); // no files until the first entry
    list.append(written.first());
    list.append(written.mid(1));
    ASSERT_EQ(list.size(), written.size());

    EXPECT_TRUE(list.all() == written);
    for (qsizetype i = written.size() - 1; i >= 0; --i) // backwards, across every page
        ASSERT_TRUE(list.at(i) == written[i]) << i;
    for (qsizetype i : {600, 0, 601, 255, 256, 1000, 599})
        EXPECT_EQ(list.at(i), written[i]) << i;
    EXPECT_EQ(list.at(-1), QString());
    EXPECT_EQ(list.at(written.size()), QString());
    EXPECT_EQ(list.page(998, 10), written.mid(998));
    EXPECT_EQ(list.page(-5, 7), written.mid(0, 2));
    EXPECT_TRUE(list.page(2000, 5).isEmpty());

    // Appending after reading, and a list appended to itself.
    list.append(QStringLiteral("po čtení"));
    EXPECT_EQ(list.at(list.size() - 1), QStringLiteral("po čtení"));
    const qint64 before = list.size();
    list.append(list);
    ASSERT_EQ(list.size(), 2 * before);
    EXPECT_TRUE(list.at(before + 600) == longText);
    EXPECT_EQ(list.at(2 * before - 1), QStringLiteral("po čtení"));
}

TEST(ErrorEntries, CopiesShareTheFilesWhichGoWithTheLast)
{
    QTemporaryDir dir;
    {
        ErrorEntries a(dir.path());
        ErrorEntries b = a;
        b.append(QStringLiteral("jeden"));
        EXPECT_EQ(a.size(), 1);
        EXPECT_EQ(a.at(0), QStringLiteral("jeden"));
        // Unnamed files where the system makes them (O_TMPFILE), else named ones.
        for (const QString &f : filesIn(dir))
            EXPECT_EQ(QFile::permissions(dir.filePath(f)).toInt() & 0x0077, 0) << f.toStdString(); // the user's only
        const ErrorEntries copied = ErrorEntries::of({QStringLiteral("x")});
        EXPECT_EQ(copied.all(), QStringList{QStringLiteral("x")});
    }
    EXPECT_TRUE(filesIn(dir).isEmpty());
}

TEST(ErrorEntries, AFolderThatCannotTakeThemIsRefusedInCzech)
{
    QTemporaryDir dir;
    const QString gone = dir.filePath(QStringLiteral("není"));
    ErrorEntries list(gone);
    try {
        list.append(QStringLiteral("x"));
        FAIL() << "appended into a missing folder";
    } catch (const tv::paths::PathError &e) {
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("Seznam chyb nelze vytvořit (soubor "))) << e.what();
    }
    // The same list in a folder that is there takes them.
    ErrorEntries sound(dir.path());
    sound.append(QStringLiteral("x"));
    EXPECT_EQ(sound.all(), QStringList{QStringLiteral("x")});
}

} // namespace
