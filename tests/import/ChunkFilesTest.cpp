// Chunk files of an export: chunk sizes and names, replacements, line ends,
// stale chunks; the tables that may be emptied.
#include "import/ChunkFiles.h"
#include "platform/db/DbError.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tv::import;

namespace {

// Sources go to dir_ and chunks to chunks_, so that counting chunks never meets a source file.
// Each test splits a file and then reads the chunks back as bytes, because replacements, line ends
// and encoding have to be right to the byte.
class ChunkFilesTest : public ::testing::Test {
protected:
    QString write(const QByteArray &bytes, const QString &name = QStringLiteral("export.txt"))
    {
        const QString path = dir_.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QString lines(int n)
    {
        QByteArray b;
        for (int i = 1; i <= n; ++i)
            b += "line " + QByteArray::number(i) + "\r\n";
        return write(b);
    }
    // A chunk that does not exist reads as empty, so a test that must tell the two apart asks
    // chunkCount().
    QByteArray chunk(qint64 n) const
    {
        QFile f(chunkFilePath(chunks_.path(), n));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Counts from chunk 1 up to the first number missing; a chunk left behind after a gap would
    // not be seen.
    int chunkCount() const
    {
        int n = 0;
        while (QFile::exists(chunkFilePath(chunks_.path(), n + 1)))
            ++n;
        return n;
    }
    int lineCount(qint64 n) const { return int(chunk(n).count("\r\n")); }

    QTemporaryDir dir_;
    QTemporaryDir chunks_;
};

} // namespace

TEST_F(ChunkFilesTest, ChunkSizesAndNames)
{
    struct Case { int lines; int chunks; int lastLines; };
    for (const Case c : {Case{499, 1, 499}, Case{500, 2, 1}, Case{998, 2, 499}, Case{999, 3, 1},
                         Case{5000, 11, 10}}) {
        EXPECT_EQ(SplitImportFile(lines(c.lines), chunks_.path()), c.lines);
        EXPECT_EQ(chunkCount(), c.chunks) << c.lines;
        EXPECT_EQ(lineCount(1), 499) << c.lines;
        EXPECT_EQ(lineCount(c.chunks), c.lastLines) << c.lines;
    }
    EXPECT_TRUE(chunkFilePath(chunks_.path(), 10).endsWith("/IF00010.txt"));
    EXPECT_TRUE(chunk(11).endsWith("line 5000\r\n"));
    EXPECT_TRUE(chunk(2).startsWith("line 500\r\n"));
}

TEST_F(ChunkFilesTest, StaleMissingAndEmptyFiles)
{
    SplitImportFile(lines(12 * 499), chunks_.path());
    ASSERT_EQ(chunkCount(), 12);
    // Three lines need one chunk, so chunk 2 of the earlier split must be gone; a reader going by
    // number would otherwise run on into old rows.
    EXPECT_EQ(SplitImportFile(lines(3), chunks_.path()), 3);
    EXPECT_EQ(chunkCount(), 1);
    EXPECT_EQ(SplitImportFile(write(""), chunks_.path()), 0);
    EXPECT_EQ(chunkCount(), 0);
    // 600 lines leave two chunks behind, so the next call has something to clear. A missing file
    // gives 0 and no exception, the same as an empty one.
    SplitImportFile(lines(600), chunks_.path());
    EXPECT_EQ(SplitImportFile(dir_.filePath("missing.txt"), chunks_.path()), 0);
    EXPECT_EQ(chunkCount(), 0);
}

TEST_F(ChunkFilesTest, ReplacementsAndLineEnds)
{
    // Quotes and 0xFF go, commas become full stops; CR LF and a CR alone
    // end lines, a lone LF is a blank; blank lines are copied and counted;
    // the last line needs no end.
    const QByteArray source = "\"Ab, c\";\"1,50\"\r\nx\xFFy\rz\nw\r\n\r\n   \r\n\x9Aluou\xE8k\xFD k\xF9\xF2";
    // The six lines are the one with quotes, "xy" ended by a lone CR, "z w" joined over a lone LF,
    // the empty one, the one of three blanks and the last without an end.
    EXPECT_EQ(SplitImportFile(write(source), chunks_.path()), 6);
    EXPECT_EQ(chunk(1), QByteArray("Ab. c;1.50\r\nxy\r\nz w\r\n\r\n   \r\n\x9Aluou\xE8k\xFD k\xF9\xF2\r\n"));
    // An LF file: a CR inside a line is a blank.
    EXPECT_EQ(SplitImportFile(write("a\nb\rc\n"), chunks_.path()), 2);
    // The chunk ends its lines with CR LF whatever the source used.
    EXPECT_EQ(chunk(1), QByteArray("a\r\nb c\r\n"));
}

TEST_F(ChunkFilesTest, UnicodeFilesKeepTheirBytesWithoutTheBom)
{
    const QByteArray source = "\xEF\xBB\xBF  Vy\xC3\xBA\xC4\x8Dtov\xC3\xA1n\xC3\xAD,1\r\n";
    const QString path = write(source);
    const tv::core::ImportFileFormat format = *tv::core::scanImportFile(path).format;
    EXPECT_EQ(format.encoding, tv::core::ImportEncoding::Utf8);
    QStringList texts;
    // The callback gets the line's bytes, still in the encoding of the file, so the reader has to
    // decode them with the format found by the scan.
    EXPECT_EQ(SplitImportFile(path, chunks_.path(),
                              [&](const ChunkLine &line) { texts << chunkLineText(line.bytes, format.encoding); }),
              1);
    EXPECT_EQ(chunk(1), QByteArray("  Vy\xC3\xBA\xC4\x8Dtov\xC3\xA1n\xC3\xAD.1\r\n"));
    // The two leading blanks stay in the chunk but are gone from the text; the comma is a full
    // stop in both.
    EXPECT_EQ(texts, QStringList{"Vyúčtování.1"});
}

TEST_F(ChunkFilesTest, ALineOverTheBoundStopsTheSplit)
{
    const QString path = write("a\r\nb\r\n" + QByteArray(tv::core::kMaxImportLineBytes + 1, 'x') + "\r\n");
    try {
        SplitImportFile(path, chunks_.path());
        FAIL() << "the long line was read";
    } catch (const std::runtime_error &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), tv::core::importLineTooLongMessage(3));
    }
    // Told the format, the split finds the line itself.
    EXPECT_THROW(SplitImportFile(path, chunks_.path(), {}, tv::core::ImportFileFormat{}),
                 tv::core::ImportLineTooLong);
}

TEST_F(ChunkFilesTest, LinesAreCheckedAsTheyAreWritten)
{
    // A line without a column read reaches the reader marked.
    QList<QPair<qint64, tv::core::ImportLineFault>> seen;
    const auto note = [&](const ChunkLine &line) { seen.append({line.number, line.fault}); };
    const tv::core::ImportFileFormat threeColumns{tv::core::ImportEncoding::Cp1250, tv::core::ImportLineEnd::CrLf,
                                                  false, 3};
    EXPECT_EQ(SplitImportFile(write("A\tB\tC\r\n1\tx\ty\r\n2\tz\r\n3\ty\tw\r\n"), chunks_.path(), note, threeColumns),
              4);
    using F = tv::core::ImportLineFault;
    EXPECT_EQ(seen, (QList<QPair<qint64, F>>{{1, F::None}, {2, F::None}, {3, F::Fields}, {4, F::None}}));

    // A damaged line stops the split at once; lines mostly without a
    // column read refuse the file at its end.
    const auto refusal = [&](const QByteArray &bytes, const tv::core::ImportFileFormat &format) {
        // Emptied for each file, so that its size tells how many lines reached the reader before
        // the refusal.
        seen.clear();
        try {
            SplitImportFile(write(bytes), chunks_.path(), note, format);
        } catch (const std::runtime_error &e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    };
    const tv::core::ImportFileFormat utf8{tv::core::ImportEncoding::Utf8, tv::core::ImportLineEnd::CrLf, false, 3};
    EXPECT_TRUE(refusal("A\tB\tC\r\n1\t\xC4\r\n2\tx\r\n", utf8).contains("řádek 2 není platný text"));
    EXPECT_EQ(seen.size(), 1);
    EXPECT_TRUE(refusal("A\tB\tC\r\n1\tx\r\n2\ty\r\n3\tx\tz\r\n", utf8).contains("2 z 3 datových řádků"));
    // Here all four lines were handed on before the refusal, so a caller must be able to undo what
    // it stored from them until the split has returned.
    EXPECT_EQ(seen.size(), 4);
}

TEST(TruncateTable, OnlyImportTables)
{
    // A DELETE can be undone with the import's transaction, whereas TRUNCATE in MySQL commits at
    // once.
    EXPECT_EQ(emptyingStatement("RozpocetFakt"), "DELETE FROM `RozpocetFakt`");
    EXPECT_EQ(emptyingStatement("GrantTabl_main"), "DELETE FROM `GrantTabl_main`");
    for (const char *t : {"memImport", "grant_devize_1", "Grant_devize_3", "GrantySeznam", "ImportUctyCastky"})
        EXPECT_NO_THROW(emptyingStatement(t)) << t;
    // The name becomes part of the statement's text, so it has to match as a whole: one that
    // merely begins with memImport is refused. GrantyPlan is refused too, although the budget
    // import updates it.
    for (const char *t : {"GrantyPlan", "SkupUctu", "memImport; DROP TABLE x", "sys_users"})
        EXPECT_THROW(emptyingStatement(t), tv::db::DbError) << t;
}
