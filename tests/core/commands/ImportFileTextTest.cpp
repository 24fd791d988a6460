// The text of an import file: the one encoding of the whole file, its own
// line end, lone CR and LF inside a line, the BOM, and the bound on a line;
// the same results whatever blocks the bytes arrive in.
#include "core/commands/ImportFileText.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tv::core;

namespace {

ImportFileFormat scan(const QByteArray &bytes, qsizetype block = 0)
{
    ImportFormatScanner s;
    if (block <= 0)
        s.feed(bytes);
    else
        for (qsizetype i = 0; i < bytes.size(); i += block)
            s.feed(QByteArrayView(bytes).sliced(i, std::min(block, bytes.size() - i)));
    return s.finish();
}

QList<QByteArray> split(const QByteArray &bytes, const ImportFileFormat &format, qsizetype block = 0)
{
    QList<QByteArray> lines;
    ImportLineSplitter s(format);
    const ImportLineSplitter::LineHandler take = [&](QByteArrayView l) { lines << l.toByteArray(); };
    if (block <= 0)
        s.feed(bytes, take);
    else
        for (qsizetype i = 0; i < bytes.size(); i += block)
            s.feed(QByteArrayView(bytes).sliced(i, std::min(block, bytes.size() - i)), take);
    s.finish(take);
    EXPECT_EQ(s.lines(), lines.size());
    return lines;
}

const QByteArray kBomBytes = "\xEF\xBB\xBF";

} // namespace

TEST(ImportFileText, OneEncodingForTheWholeFile)
{
    struct Case {
        const char *what;
        QByteArray bytes;
        ImportEncoding encoding;
    };
    const QList<Case> cases{
        {"ASCII only", "Datum\tText\r\n1.1.2024\tabc\r\n", ImportEncoding::Cp1250},
        {"UTF-8 letters in a later line", "Datum\tText\r\n1.1.2024\tVy\xC3\xBA\xC4\x8Dtov\xC3\xA1n\xC3\xAD\r\n",
         ImportEncoding::Utf8},
        {"cp1250 letters", "Datum\tText\r\n1.1.2024\tVy\xFA\xE8tov\xE1n\xED\r\n", ImportEncoding::Cp1250},
        {"UTF-8 header, one cp1250 byte at the end", "\xC3\x9A\xC4\x8D" "et\r\nx\xE8\r\n", ImportEncoding::Cp1250},
        {"a BOM, even with a byte UTF-8 lacks", kBomBytes + "Datum\r\nx\xE8\r\n", ImportEncoding::Utf8},
        {"a BOM and ASCII", kBomBytes + "Datum\r\n", ImportEncoding::Utf8},
        {"a sequence cut at the end of the file", "abc\xC4", ImportEncoding::Cp1250},
        {"an overlong form", "a\xC0\xAF", ImportEncoding::Cp1250},
        {"a surrogate", "a\xED\xA0\x80", ImportEncoding::Cp1250},
        {"past U+10FFFF", "a\xF4\x90\x80\x80", ImportEncoding::Cp1250},
        {"a four-byte character", "a\xF0\x9F\x98\x80", ImportEncoding::Utf8},
        {"an empty file", "", ImportEncoding::Cp1250},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(scan(c.bytes).encoding, c.encoding) << c.what;
        EXPECT_EQ(scan(c.bytes, 1).encoding, c.encoding) << c.what << ", byte by byte";
    }
    EXPECT_EQ(decodeImportText("Vy\xC3\xBA\xC4\x8Dtov\xC3\xA1n\xC3\xAD", ImportEncoding::Utf8), "Vyúčtování");
    EXPECT_EQ(decodeImportText("Vy\xFA\xE8tov\xE1n\xED", ImportEncoding::Cp1250), "Vyúčtování");
}

TEST(ImportFileText, TheFirstLineEndIsTheFilesAndOtherBreaksAreBlanks)
{
    struct Case {
        const char *what;
        QByteArray bytes;
        ImportLineEnd end;
        QList<QByteArray> lines;
    };
    const QList<Case> cases{
        {"CR LF: a lone LF and a lone CR stay in the line", "a\r\nb\nc\rd\r\n\r\ne", ImportLineEnd::CrLf,
         {"a", "b c d", "", "e"}},
        {"LF: a CR is text", "a\nb\r\nc\n", ImportLineEnd::Lf, {"a", "b ", "c"}},
        {"CR: a LF is text", "a\rb\nc\r\r", ImportLineEnd::Cr, {"a", "b c", ""}},
        {"no line end: one line", "abc", ImportLineEnd::CrLf, {"abc"}},
        {"a last CR alone ends the only line", "abc\r", ImportLineEnd::Cr, {"abc"}},
        {"CR LF with a CR at the very end", "a\r\nb\r", ImportLineEnd::CrLf, {"a", "b "}},
        {"the BOM is no part of the first line", kBomBytes + "Datum\r\nx\r\n", ImportLineEnd::CrLf,
         {"Datum", "x"}},
        {"a blank line is a line", "\r\n\r\nx", ImportLineEnd::CrLf, {"", "", "x"}},
        {"an empty file has no line", "", ImportLineEnd::CrLf, {}},
    };
    for (const Case &c : cases) {
        for (const qsizetype block : {qsizetype(0), qsizetype(1), qsizetype(2), qsizetype(3)}) {
            const ImportFileFormat f = scan(c.bytes, block);
            EXPECT_EQ(f.lineEnd, c.end) << c.what << ", blocks of " << block;
            EXPECT_EQ(split(c.bytes, f, block), c.lines) << c.what << ", blocks of " << block;
        }
    }
}

TEST(ImportFileText, ALineOverTheBoundIsRefusedByNumber)
{
    const QByteArray atBound(kMaxImportLineBytes, 'x');
    const QByteArray over(kMaxImportLineBytes + 1, 'x');
    struct Case {
        const char *what;
        QByteArray bytes;
        qint64 longLine; // 0: none
    };
    const QList<Case> cases{
        {"a line at the bound", "h\r\n" + atBound + "\r\nz\r\n", 0},
        {"a BOM does not count", kBomBytes + atBound, 0},
        {"the third line over it", "h\r\nb\r\n" + over + "\r\nz\r\n", 3},
        {"a first line without an end", over, 1},
        {"a lone LF counts as text", "h\r\n" + atBound + "\n\r\n", 2},
    };
    for (const Case &c : cases) {
        for (const qsizetype block : {qsizetype(0), qsizetype(4096), qsizetype(7)}) {
            try {
                const ImportFileFormat f = scan(c.bytes, block);
                EXPECT_EQ(c.longLine, 0) << c.what;
                EXPECT_NO_THROW(split(c.bytes, f, block)) << c.what;
            } catch (const ImportLineTooLong &e) {
                EXPECT_EQ(e.line, c.longLine) << c.what << ", blocks of " << block;
            }
        }
    }
    ImportFileFormat crlf;
    EXPECT_THROW(split("h\r\n" + over, crlf), ImportLineTooLong);
    EXPECT_EQ(importLineTooLongMessage(3),
              "Řádek 3 importního souboru je delší než 64 kB, soubor nelze zpracovat.");
}

TEST(ImportFileText, FilesAndTheirFirstLine)
{
    QTemporaryDir dir;
    auto file = [&](const QString &name, const QByteArray &bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    const QString utf8 = file("utf8.txt", kBomBytes + "Účet\tNázev\r\n5011\tMateriál\r\n");
    const ImportFileScan s = scanImportFile(utf8);
    ASSERT_TRUE(s.format.has_value());
    EXPECT_EQ(*s.format, (ImportFileFormat{ImportEncoding::Utf8, ImportLineEnd::CrLf, true}));
    EXPECT_EQ(readFirstImportLine(utf8, *s.format).line, "Účet\tNázev");
    EXPECT_EQ(firstImportLine("\xDA\xE8\x65t\rx", {ImportEncoding::Cp1250, ImportLineEnd::Cr, false}), "Účet");

    // The header line read whole although a later line is over the bound.
    const QString later = file("later.txt", "Datum\r\n" + QByteArray(kMaxImportLineBytes + 10, 'x'));
    EXPECT_EQ(readFirstImportLine(later, {}).line, "Datum");
    EXPECT_EQ(scanImportFile(later).message, importLineTooLongMessage(2));
    EXPECT_FALSE(scanImportFile(later).format.has_value());

    const QString longHeader = file("header.txt", QByteArray(kMaxImportLineBytes + 1, 'x') + "\r\n");
    EXPECT_EQ(readFirstImportLine(longHeader, {}).message, importLineTooLongMessage(1));
    EXPECT_TRUE(scanImportFile(dir.filePath("missing.txt")).message.contains("missing.txt"));
}
