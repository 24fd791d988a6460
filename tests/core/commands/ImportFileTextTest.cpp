// The text of an import file: the one encoding, line end and quote rule of
// the whole file, lone CR and LF inside a line, the BOM, the bound on a
// line, damaged and mixed files, titles and footers, and data lines without
// a column the import reads or with text in more fields than the header; the
// same results whatever blocks the bytes arrive in.
#include "core/commands/ImportFileText.h"

#include "platform/Cp1250.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace tv::core;

// Lets GoogleTest print a QString as text in failure messages. It is found by argument-dependent
// lookup, so it has to stand in the global namespace, where QString is, and not in the unnamed one
// below.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Feeds the bytes whole when block is 0 or less, otherwise in pieces of that size with a shorter
// last one: 10 bytes in blocks of 3 go in as 3, 3, 3 and 1. The result must not depend on the
// choice, which is what the callers compare.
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

// Splits with a format settled beforehand, usually by scan, because the splitter applies line ends
// and quotes but does not decide them. Returns raw bytes, not yet decoded, so expected lines in
// windows-1250 keep their single-byte letters.
QList<QByteArray> split(const QByteArray &bytes, const ImportFileFormat &format, qsizetype block = 0)
{
    QList<QByteArray> lines;
    ImportLineSplitter s = importLineSplitter(format);
    // The text is a view into the splitter's buffer, which is reused, so it is copied before the
    // handler returns.
    const ImportLineSplitter::LineHandler take = [&](const ImportLine &l) { lines << l.text.toByteArray(); };
    if (block <= 0)
        s.feed(bytes, take);
    else
        for (qsizetype i = 0; i < bytes.size(); i += block)
            s.feed(QByteArrayView(bytes).sliced(i, std::min(block, bytes.size() - i)), take);
    // Hands over a last line that has no line end, such as the whole of "abc". Without it that
    // line would be lost.
    s.finish(take);
    // The splitter's own count has to agree with the number of lines it handed over, the one from
    // finish included.
    EXPECT_EQ(s.lines(), lines.size());
    return lines;
}

// The faults of the lines of a file read through the splitter: the faults
// settled, and Damaged for a damaged line.
struct Checked {
    // One entry for each line of the file, in file order, whichever of the two ways below its
    // fault was reported.
    QList<ImportLineFault> faults;
    QString refusal;
};
// Runs splitter and check together over a whole file. With decided true the encoding in the format
// counts as already chosen, and the bytes are held against it.
Checked checkLines(const QByteArray &bytes, const ImportFileFormat &format, bool decided)
{
    Checked out;
    ImportLineSplitter s = importLineSplitter(format);
    ImportLineCheck check(format, decided);
    const ImportLineCheck::Settled settled = [&](const ImportCheckedLine &l) {
        // The number is compared before the entry is added. Damaged lines are in the list too, so
        // after a sound first and a damaged second line the next settled line must have number 3.
        EXPECT_EQ(l.number, out.faults.size() + 1);
        out.faults << l.fault;
    };
    const ImportLineSplitter::LineHandler take = [&](const ImportLine &l) {
        // Damage is returned by line at once and does not reach the settled handler in these
        // cases. Other faults come later through that handler, because they can depend on the
        // lines that follow.
        if (check.line(l, settled) == ImportLineFault::Damaged)
            out.faults << ImportLineFault::Damaged;
    };
    // The check needs the raw bytes as well as the split lines, and gets them before the splitter
    // hands over a line made from them.
    check.bytes(bytes);
    s.feed(bytes, take);
    // The splitter finishes first because this can deliver one more line, which the check must see
    // before its own finish settles the lines it still holds.
    s.finish(take);
    check.finish(settled);
    out.refusal = check.refusal(QStringLiteral("f.txt"));
    return out;
}

// The UTF-8 byte order mark. It is put in front of test files that should start with one.
const QByteArray kBomBytes = "\xEF\xBB\xBF";

// Files of their own in a temporary folder.
class Files {
public:
    QString write(const QByteArray &bytes)
    {
        // The counter gives each file of this object a new name, so an earlier path keeps its
        // content.
        const QString path = dir_.filePath(QString::number(++n_) + QStringLiteral(".txt"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // The QFile is destroyed on return, which flushes and closes it, so the caller can read
        // the complete file through the path.
        return path;
    }
    QString path(const QString &name) const { return dir_.filePath(name); }

private:
    // Deletes the folder with the object, so the paths are good only while the Files object lives.
    QTemporaryDir dir_;
    int n_ = 0;
};

} // namespace

TEST(ImportFileText, OneEncodingForTheWholeFileDecidedByItsBytes)
{
    const QString czech = QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy áčďéěíňóřšťúůýž ÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ");
    struct Case {
        const char *what;
        QByteArray bytes;
        ImportEncoding encoding;
    };
    // Bytes that are not valid UTF-8 make the file windows-1250. In "K\xD8\xCD\x8E" the last two
    // bytes form a valid pair, but D8 opens a pair and CD cannot continue it, so the file is
    // windows-1250. In the later "K\xCD\x8E" with "V\xDD\x8A" both pairs are valid and nothing
    // speaks against UTF-8. Plain ASCII and an empty file count as UTF-8 for the same reason.
    const QList<Case> cases{
        {"ASCII only", "Datum\tText\r\n1.1.2024\tabc\r\n", ImportEncoding::Utf8},
        {"UTF-8 letters in a later line", "Datum\tText\r\n1.1.2024\tVy\xC3\xBA\xC4\x8Dtov\xC3\xA1n\xC3\xAD\r\n",
         ImportEncoding::Utf8},
        {"every Czech letter in UTF-8", "Text\r\n1\t" + czech.toUtf8() + "\r\n", ImportEncoding::Utf8},
        {"every Czech letter in windows-1250", "Text\r\n1\t" + tv::cp1250::encode(czech) + "\r\n",
         ImportEncoding::Cp1250},
        {"cp1250 capitals that happen to form one UTF-8 pair", "K\xD8\xCD\x8E\tVy\xFA\xE8tov\xE1n\xED\r\n",
         ImportEncoding::Cp1250},
        {"Cyrillic and Greek in UTF-8", QStringLiteral("Text\r\n1\tИванов Ώρα\r\n").toUtf8(), ImportEncoding::Utf8},
        // What no rule over the bytes tells from UTF-8 reads as UTF-8.
        {"cp1250 capitals that all pair up as UTF-8 (\"ÍŽ\", \"ÝŠ\")", "K\xCD\x8E\tV\xDD\x8A" "E\r\n",
         ImportEncoding::Utf8},
        {"cp1250 \"Píšťala\" alone", "Text\r\nP\xED\x9A\x9D" "ala\r\n", ImportEncoding::Utf8},
        {"a BOM and ASCII", kBomBytes + "Datum\r\n", ImportEncoding::Utf8},
        {"a BOM and Cyrillic", kBomBytes + QStringLiteral("Иванов\r\n").toUtf8(), ImportEncoding::Utf8},
        {"an empty file", "", ImportEncoding::Utf8},
    };
    Files files;
    for (const Case &c : cases) {
        const ImportFileScan s = scanImportFile(files.write(c.bytes));
        // A scan without a format explains itself in message. The ASSERT stops before the empty
        // optional would be dereferenced.
        ASSERT_TRUE(s.format.has_value()) << c.what << ": " << s.message.toStdString();
        EXPECT_EQ(s.format->encoding, c.encoding) << c.what;
    }
    // The same word from both encodings: "ú" is C3 BA in UTF-8 and FA in windows-1250, "č" is C4
    // 8D and E8.
    EXPECT_EQ(decodeImportText("Vy\xC3\xBA\xC4\x8Dtov\xC3\xA1n\xC3\xAD", ImportEncoding::Utf8), "Vyúčtování");
    EXPECT_EQ(decodeImportText("Vy\xFA\xE8tov\xE1n\xED", ImportEncoding::Cp1250), "Vyúčtování");
}

TEST(ImportFileText, LineEndsAndQuotesByTheFormatNeverByTheData)
{
    struct Case {
        const char *what;
        QByteArray bytes;
        // The first line end usually decides, but row width can overrule it. In
        // "H\tK\r\n1\t2\r\nH\tK\n3\t4\n5\t6\n", CR LF ends would run the last three rows into one
        // line of four fields among lines of two. LF ends give five lines of two fields, so the
        // file is LF although it starts with CR LF.
        ImportLineEnd end;
        // Quoting holds for the whole file. When it is on, the outer quotes go and a doubled quote
        // becomes one, so "Monitor 24""" gives Monitor 24 followed by one inch sign. A single
        // malformed quoted field turns it off, and then quotes are dropped throughout and a line
        // end inside them splits the row.
        bool quoted;
        // Expected lines after splitting, still as bytes. A line break that counts as text comes
        // out as one space: the first case has "b\nc" as "b c", and the CR after it ends the line.
        // A tab inside a quoted field also becomes a space, because a tab left there would look
        // like a further column.
        QList<QByteArray> lines;
    };
    const QList<Case> cases{
        // CR LF and a CR alone end lines; a LF alone is text.
        {"CR LF: a lone LF is text, a lone CR ends a line", "a\r\nb\nc\rd\r\n\r\ne", ImportLineEnd::CrLf, false,
         {"a", "b c", "d", "", "e"}},
        {"CR rows", "a\rb\nc\r\r", ImportLineEnd::CrLf, false, {"a", "b c", ""}},
        {"an Alt+Enter note in a CR LF export stays in its row (a date after it)",
         "D\tT\tK\r\n15.03.2023\tSplatnost\n31.03.2023\t501,00\r\n16.03.2023\tx\t1\r\n", ImportLineEnd::CrLf, false,
         {"D\tT\tK", "15.03.2023\tSplatnost 31.03.2023\t501,00", "16.03.2023\tx\t1"}},
        {"a typed LF whose continuation ends in a digit", "h\r\n1\tFaktura\n\xE8. 2024/15\t5\r\n",
         ImportLineEnd::CrLf, false, {"h", "1\tFaktura \xE8. 2024/15\t5"}},
        {"texts with more LFs than there are rows", "D\tT\tK\r\n1\ta\nb\nc 5\t100\r\n2\td\ne\nf 6\t200\r\n",
         ImportLineEnd::CrLf, false, {"D\tT\tK", "1\ta b c 5\t100", "2\td e f 6\t200"}},
        // A first line ending in a LF alone makes a LF file.
        {"LF rows: a CR before a LF belongs to the end, a lone CR is text", "a\nb\rc\nd\r\ne\n", ImportLineEnd::Lf,
         false, {"a", "b c", "d", "e"}},
        {"an LF file whose last row a Windows tool added with CR LF", "h\ta\n1\tx\n2\ty\r\n", ImportLineEnd::Lf,
         false, {"h\ta", "1\tx", "2\ty"}},
        {"a CR LF header over LF rows: one line of the header's end", "h\r\na\nb\nc", ImportLineEnd::CrLf, false,
         {"h", "a b c"}},
        // LF ends keep the rows' width where CR LF ends run the LF export's rows together.
        {"an LF export after a CR LF export: every line read", "H\tK\r\n1\t2\r\nH\tK\n3\t4\n5\t6\n",
         ImportLineEnd::Lf, false, {"H\tK", "1\t2", "H\tK", "3\t4", "5\t6"}},
        {"an LF export of one row after a CR LF export whose texts hold LFs: the LF export runs together",
         "H\tK\tL\r\n1\ta\nb\t2\r\n3\tc\nd\t4\r\nH\tK\tL\n5\te\t6\n", ImportLineEnd::CrLf, false,
         {"H\tK\tL", "1\ta b\t2", "3\tc d\t4", "H\tK\tL 5\te\t6 "}},
        {"a CR LF export after an LF export: every line read", "H\tK\n1\t2\nH\tK\r\n3\t4\r\n", ImportLineEnd::Lf,
         false, {"H\tK", "1\t2", "H\tK", "3\t4"}},
        // Quotes: the spreadsheet convention when every quoted field is well formed.
        {"a quoted field holding a tab and a LF", "h\r\n1\t\"a\tb\nc\"\td\r\n", ImportLineEnd::CrLf, true,
         {"h", "1\ta b c\td"}},
        {"LF rows: quoted fields holding LFs", "h\n1\t\"x\ny\nz\"\t2\n3\tw\t4\r\n", ImportLineEnd::Lf, true,
         {"h", "1\tx y z\t2", "3\tw\t4"}},
        {"doubled quotes, an inch sign and a leading quote", "1\t\"say \"\"hi\"\"\"\t\"Monitor 24\"\"\"\r\n"
                                                             "2\t\"\"\"Oprava\"\t\"\"\r\n",
         ImportLineEnd::CrLf, true, {"1\tsay \"hi\"\tMonitor 24\"", "2\t\"Oprava\t"}},
        {"a quoted field that is the whole line, and one at the end of the file", "\"a\"\r\n\"\"\r\n1\t\"z\"",
         ImportLineEnd::CrLf, true, {"a", "", "1\tz"}},
        {"a quoted header over LF rows", "\"Datum\"\t\"Text\"\n1\tx\n", ImportLineEnd::Lf, true,
         {"Datum\tText", "1\tx"}},
        {"a quoted field holding the CR LF of a CR LF file (Python's csv module)", "h\r\n1\t\"x\r\ny\"\t2\r\n",
         ImportLineEnd::CrLf, true, {"h", "1\tx y\t2"}},
        {"a quoted field holding a tab and the CR LF of a CR LF file (Python's csv module)",
         "h\r\n1\t\"x\ty\r\nz\"\t2\r\n", ImportLineEnd::CrLf, true, {"h", "1\tx y z\t2"}},
        {"a quoted field holding a tab and a LF, LF rows (a spreadsheet's note)",
         "D\tT\tK\n1\t\"Z\xE1loha\tA\n15.03.2023\"\t5\n2\tMonitor 24\"\"\"\t6\n", ImportLineEnd::Lf, false,
         {"D\tT\tK", "1\tZ\xE1loha\tA", "15.03.2023\t5", "2\tMonitor 24\t6"}},
        {"the same quoted as a spreadsheet quotes",
         "D\tT\tK\n1\t\"Z\xE1loha\tA\n15.03.2023\"\t5\n2\t\"Monitor 24\"\"\"\t6\n", ImportLineEnd::Lf, true,
         {"D\tT\tK", "1\tZ\xE1loha A 15.03.2023\t5", "2\tMonitor 24\"\t6"}},
        // Otherwise every quote is text and is dropped, and no field spans a line end.
        {"a quote that never closes and a later inch sign: each row its own line",
         "D\tT\tK\r\n1\t\"Oprava v\xFDtahu\t100\r\n2\tMonitor 24\"\t200\r\n", ImportLineEnd::CrLf, false,
         {"D\tT\tK", "1\tOprava v\xFDtahu\t100", "2\tMonitor 24\t200"}},
        {"a quote inside a field", "1\tab\"c\"d\t\"x\"\r\n", ImportLineEnd::CrLf, false, {"1\tabcd\tx"}},
        {"a quote that never closes and a later inch sign, LF rows", "D\tT\tK\n1\t\"Oprava v\xFDtahu\t100\n2\tMonitor 24\"\t200\n", ImportLineEnd::Lf,
         false, {"D\tT\tK", "1\tOprava v\xFDtahu\t100", "2\tMonitor 24\t200"}},

        {"a closing quote before a lone LF of a CR LF file", "h\r\n1\t\"x\"\ny\t2\r\n", ImportLineEnd::CrLf, false,
         {"h", "1\tx y\t2"}},
        {"a quote that never closes", "h\r\n1\t\"abc\tx\ny\r\n", ImportLineEnd::CrLf, false, {"h", "1\tabc\tx y"}},
        // Files and their ends.
        {"a lone LF at the end of a CR LF file is text", "h\r\nx\r\ny\n", ImportLineEnd::CrLf, false,
         {"h", "x", "y "}},
        {"no line end: one line", "abc", ImportLineEnd::CrLf, false, {"abc"}},
        {"a last CR alone ends the only line", "abc\r", ImportLineEnd::CrLf, false, {"abc"}},
        {"the BOM is no part of the first line", kBomBytes + "Datum\nx\n", ImportLineEnd::Lf, false,
         {"Datum", "x"}},
        {"a blank line is a line", "\r\n\r\nx", ImportLineEnd::CrLf, false, {"", "", "x"}},
        {"an empty file has no line", "", ImportLineEnd::CrLf, false, {}},
    };
    for (const Case &c : cases) {
        // Blocks of 1, 2 and 3 bytes cut between CR and LF, inside doubled quotes and inside the
        // BOM, so scanner and splitter have to carry their state from one feed to the next.
        for (const qsizetype block : {qsizetype(0), qsizetype(1), qsizetype(2), qsizetype(3)}) {
            const ImportFileFormat f = scan(c.bytes, block);
            EXPECT_EQ(f.lineEnd, c.end) << c.what << ", blocks of " << block;
            EXPECT_EQ(f.quoted, c.quoted) << c.what << ", blocks of " << block;
            EXPECT_EQ(split(c.bytes, f, block), c.lines) << c.what << ", blocks of " << block;
        }
    }
}

// A line's bytes live in the splitter's own buffer: a quoted text across
// the boundary of two read blocks (a 207 KB export read 64 KB at a time)
// comes out whole, whatever the blocks.
TEST(ImportFileText, AQuotedTextAcrossABlockBoundaryComesOutWhole)
{
    // The literals are split because a hex escape takes as many hex digits as follow: without the
    // gap, the "e" of "echy" would be read as part of \x99.
    const QByteArray note = "\"Oprava st\xC5\x99" "echy \"\"A\"\" \xC4\x8D. 607\"";
    // Header and title together end at 65,536 - 21 = 65,515. The date and its tab take 11 bytes,
    // so the first note starts at 65,526 and its first 10 bytes, up to "st", lie before the
    // boundary. The two-byte letter after them opens the next block. The final 2 in the sum is the
    // title's own CR LF.
    QByteArray file = "Datum\tText\t\xC4\x8C\xC3\xA1stka\r\n";
    // A title that puts the first row's note across byte 65,536.
    file += QByteArray(65536 - 10 - 11 - file.size() - 2, 'x') + "\r\n";
    // Counts the rows written. It also goes into the last column, so the rows differ, and it is
    // the number of whole notes expected back.
    qint64 rows = 0;
    while (file.size() < 207 * 1024)
        file += "15.03.2023\t" + note + "\t" + QByteArray::number(++rows) + ",00\r\n";
    const ImportFileFormat f = scan(file);
    // Without quoting the doubled quotes would be dropped and no note could match below.
    ASSERT_TRUE(f.quoted);
    // 65,536 puts the cut inside the first note, as worked out above. 4093 does not divide it
    // evenly, so its cuts fall at other places in the rows. 0 is the uncut comparison.
    for (const qsizetype block : {qsizetype(0), qsizetype(1 << 16), qsizetype(4093)}) {
        const QList<QByteArray> lines = split(file, f, block);
        qint64 notes = 0;
        // The pattern ends in a tab, so a note counts only if its doubled quotes became single
        // ones and its closing quote was removed right before the next field.
        for (const QByteArray &l : lines)
            notes += l.contains("Oprava st\xC5\x99" "echy \"A\" \xC4\x8D. 607\t") ? 1 : 0;
        EXPECT_EQ(notes, rows) << "blocks of " << block;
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
        {"a lone LF text in CR LF lines makes a line over the bound: the LF lines", "h\r\n" + atBound + "\n\r\n", 0},
        {"over the bound either way", "h\r\n" + over + "\n\r\n", 2},
    };
    for (const Case &c : cases) {
        for (const qsizetype block : {qsizetype(0), qsizetype(4096), qsizetype(7)}) {
            // Scan and split are both inside the try, because either may meet the long line. The
            // case passes if the exception names the expected line, wherever it is thrown.
            try {
                split(c.bytes, scan(c.bytes, block), block);
                // Reached only when nothing was thrown, so a case that expects a long line fails
                // here.
                EXPECT_EQ(c.longLine, 0) << c.what;
            } catch (const ImportLineTooLong &e) {
                EXPECT_EQ(e.line, c.longLine) << c.what << ", blocks of " << block;
            }
        }
    }
    ImportFileFormat crlf;
    // The splitter is given a format that no scan produced, to show that it enforces the bound by
    // itself.
    EXPECT_THROW(split("h\r\n" + over, crlf), ImportLineTooLong);
    EXPECT_EQ(importLineTooLongMessage(3),
              "Řádek 3 importního souboru je delší než 64 kB, soubor nelze zpracovat.");
}

TEST(ImportFileText, FilesAndTheirFirstLine)
{
    QTemporaryDir dir;
    // Writes a file and returns its full path. The local QFile closes on return, so the content is
    // on disk before the path is used.
    auto file = [&](const QString &name, const QByteArray &bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    const QString utf8 = file("utf8.txt", kBomBytes + "Účet\tNázev\r\n5011\tMateriál\r\n");
    const ImportFileScan s = scanImportFile(utf8);
    ASSERT_TRUE(s.format.has_value());
    ImportFileFormat expected{ImportEncoding::Utf8, ImportLineEnd::CrLf, true, 0};
    // Width is the number of fields the file's rows hold, found by the scan: two here, in the
    // header and in the data row.
    expected.width = 2;
    EXPECT_EQ(*s.format, expected);
    // Columns is the count the caller says the import reads and is passed through to the format,
    // unlike width, which comes from the file.
    EXPECT_EQ(scanImportFile(utf8, 2).format->columns, 2);
    // The first line comes back decoded and without the BOM, so it can be compared with column
    // names directly.
    EXPECT_EQ(readFirstImportLine(utf8, *s.format).line, "Účet\tNázev");
    // Works on bytes in memory. The lone CR ends the line under CR LF ends, so "x" is left out.
    // The "e" is written as \x65 because a plain one would join the hex escape before it.
    EXPECT_EQ(firstImportLine("\xDA\xE8\x65t\rx", {ImportEncoding::Cp1250, ImportLineEnd::CrLf, false}), "Účet");

    // The header line read whole although a later line is over the bound.
    const QString later = file("later.txt", "Datum\r\n" + QByteArray(kMaxImportLineBytes + 10, 'x'));
    EXPECT_EQ(readFirstImportLine(later, {}).line, "Datum");
    // The full scan does read on to the second line and refuses the file, giving a message and no
    // format.
    EXPECT_EQ(scanImportFile(later).message, importLineTooLongMessage(2));
    EXPECT_FALSE(scanImportFile(later).format.has_value());

    // One byte over the bound. Here the long line is the header itself, so reading only the first
    // line must fail too.
    const QString longHeader = file("header.txt", QByteArray(kMaxImportLineBytes + 1, 'x') + "\r\n");
    EXPECT_EQ(readFirstImportLine(longHeader, {}).message, importLineTooLongMessage(1));
    EXPECT_EQ(scanImportFile(dir.filePath("missing.txt")).message,
              "Importní soubor " + dir.filePath("missing.txt") + " neexistuje.");

    // A folder and a FIFO are no files: refused at once, the FIFO without
    // waiting for a writer.
    const QString fifo = dir.filePath("fifo.txt");
    // Asserted because the loop below relies on the FIFO being there.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Opening a FIFO for reading normally blocks until something opens it for writing. If the kind
    // of file were no longer checked first, this test would hang instead of failing.
    for (const QString &path : {dir.path(), fifo}) {
        const QString notAFile =
            "Importní soubor " + path + " není soubor (je to složka nebo jiný objekt), nelze ho číst.";
        EXPECT_EQ(scanImportFile(path, 3).message, notAFile);
        EXPECT_FALSE(scanImportFile(path, 3).format.has_value());
        EXPECT_EQ(readFirstImportLine(path, {}).message, notAFile);
        EXPECT_FALSE(readFirstImportLine(path, {}).line.has_value());
    }
}

// The lines of a file whose rows hold four fields, of which the import reads
// three: what fits, and what is left out and named.
TEST(ImportFileText, LinesThatDoNotFitTheFilesRows)
{
    // The format is written by hand, so the expected faults do not depend on what a scan would
    // make of this mixture of lines. The last value is the number of columns read, 3; the width of
    // 4 is set below.
    ImportFileFormat format{ImportEncoding::Cp1250, ImportLineEnd::CrLf, false, 3};
    format.width = 4;
    using F = ImportLineFault;
    struct Case {
        const char *what;
        QByteArray line;
        // The data show the limits. Five fields against a width of 4 are Wide, even if the last is
        // empty. The head "5014\tOprava" has two fields and its tail three; put back together at
        // the break they make one row of four, so both are Cut. "5016\tMat" also has two fields,
        // but a complete row follows, so it is Fields. Three fields are enough, because three are
        // read. Titles, totals and footers are not faulted for being short.
        ImportLineFault fault;
    };
    const QList<Case> cases{
        {"a title ending in a digit", "\xDA\xE8" "etn\xED den\xEDk 2023", F::None},
        {"a header naming fewer columns than the rows hold", "Ucet\tNazev\tGrant", F::None},
        {"a period line", "Obdob\xED:\t01.01.2023 \x96 31.12.2023", F::None},
        {"a row", "5011\tMaterial\t00123\t15,00", F::None},
        {"a row whose unread trailing column is left out", "5012\tMat\t12", F::None},
        {"a tab typed into a text, the last column empty", "5013\tOprava\tst\xF8" "echy\t12\t", F::Wide},
        {"a tab typed into a text", "5013\tOprava\tst\xF8" "echy\t12\t1,00", F::Wide},
        {"a section line", "St\xF8" "edisko\t12 Biochemie", F::None},
        {"a row cut at a line break in its second cell: its head", "5014\tOprava", F::Cut},
        {"and its tail", "31.03.2023\t12\t2,00", F::Cut},
        {"a row cut twice: its head", "5015\tA", F::Cut},
        {"its middle, no tab", "B", F::Cut},
        {"its tail, no data line", "C\t13\t3,00", F::Cut},
        {"a column read missing", "5016\tMat", F::Fields},
        {"a row", "5017\tX\t12\t1,00", F::None},
        {"two rows run together by a LF alone", "5018\tA\t1\t2,00\n5019\tB\t1\t3,00", F::Joined},
        {"an opening-balance line", "Po\xE8\xE1te\xE8n\xED stav\t\t\t1 000,00", F::None},
        {"a totals line", "Celkem\t\t\t1 516,00", F::None},
        {"a footer with a date and time", "Vyti\x9At\xECno: 15.03.2023 10:15", F::None},
        {"a page number", "Strana 1", F::None},
        {"a blank line", "", F::None},
        {"rows", "5021\tA\t12\t1,00", F::None},
        {"", "5022\tB\t12\t1,00", F::None},
        {"", "5023\tC\t12\t1,00", F::None},
        {"", "5024\tD\t12\t1,00", F::None},
        {"a short row at the end of the file", "5020\tMat\t12", F::None},
    };
    QByteArray file;
    QList<ImportLineFault> expected;
    for (const Case &c : cases) {
        file += c.line + "\r\n";
        expected << c.fault;
    }
    ImportLineCheck check(format);
    ImportLineSplitter splitter = importLineSplitter(format);
    QList<ImportCheckedLine> settled;
    QList<QByteArray> texts;
    // Lines arrive here once their fault is known. The text is copied separately, as the view in
    // the settled line need not outlive the call.
    const ImportLineCheck::Settled take = [&](const ImportCheckedLine &l) {
        settled << l;
        texts << l.text.toByteArray();
    };
    const ImportLineSplitter::LineHandler split = [&](const ImportLine &l) {
        // Only damage is returned at once, so the answer is None even for lines that turn out Wide
        // or Cut. Whether a short line is the head of a cut row can be told only from what follows
        // it.
        EXPECT_EQ(check.line(l, take), F::None);
    };
    check.bytes(file);
    splitter.feed(file, split);
    splitter.finish(split);
    check.finish(take);
    // All lines must be settled by now, faulty or not. The ASSERT protects the indexing in the
    // loop and at settled[15] below.
    ASSERT_EQ(settled.size(), cases.size());
    for (qsizetype i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(settled[i].number, i + 1) << cases[i].what;
        EXPECT_EQ(settled[i].fault, cases[i].fault) << cases[i].what;
        // A LF inside a line reaches the check as a space, so the expected text gets the same
        // replacement, on a copy because the cases are const.
        EXPECT_EQ(texts[i], QByteArray(cases[i].line).replace('\n', ' ')) << cases[i].what;
    }
    EXPECT_EQ(settled[15].rows, 2);
    EXPECT_EQ(check.faults(F::Wide), 2);
    EXPECT_EQ(check.faults(F::Cut), 5);
    EXPECT_EQ(check.faults(F::Fields), 1);
    EXPECT_EQ(check.faultLines(F::Fields), QList<qint64>{14});
    EXPECT_EQ(check.faults(F::Joined), 1);
    EXPECT_EQ(check.joinedRows(), 2);
    // Data lines: the rows, the faulty ones, the heads and tails of cut rows
    // that are data lines, the rows run together; half of them faulty.
    EXPECT_EQ(check.dataLines(), 16);
    // Eight of the 16 data lines are faulty: two Wide, three pieces of cut rows, one without a
    // column, and the two joined rows. Exactly half is still accepted, so the refusal is empty.
    EXPECT_EQ(check.refusal(QStringLiteral("f.txt")), QString());

    // A NUL byte: damaged at once.
    ImportLineCheck nul(format);
    // Put together from pieces because a QByteArray made from a plain literal ends at the first
    // NUL.
    const QByteArray bad = QByteArray("50") + '\0' + "11\tMat\t12\r\n";
    nul.bytes(bad);
    // The text is passed without its final CR LF, as the splitter would pass it. The NUL alone
    // makes the line damaged.
    EXPECT_EQ(nul.line({QByteArrayView(bad).first(bad.size() - 2), 0, bad.size(), {}}), F::Damaged);
    EXPECT_EQ(nul.firstDamaged(), 1);

    // Told the encoding, the bytes must still give it: a UTF-8 line UTF-8
    // cannot read is damaged at once; windows-1250 with UTF-8 pasted in is
    // refused at the end, as is a file that became UTF-8.
    const ImportFileFormat utf8{ImportEncoding::Utf8, ImportLineEnd::CrLf, false, 0};
    const Checked cut = checkLines("Vy\xC3\xBA\xC4\x8Dtov\xC3\xA1n\xC3\xAD\r\nVy\xC3\xBA\xC4tov\r\nx\r\n", utf8, true);
    EXPECT_EQ(cut.faults, (QList<ImportLineFault>{ImportLineFault::None, ImportLineFault::Damaged,
                                                   ImportLineFault::None}));
    EXPECT_EQ(cut.refusal, "Importní soubor f.txt je poškozený: řádek 2 není platný text v kódování UTF-8 (např. "
                           "znak rozdělený na půl). Soubor nelze zpracovat.");
    const ImportFileFormat cp1250{ImportEncoding::Cp1250, ImportLineEnd::CrLf, false, 0};
    // CD 8E is also a valid UTF-8 pair, but that alone does not make a windows-1250 file mixed, so
    // nothing is refused.
    EXPECT_EQ(checkLines("Vy\xFA\xE8tov\xE1n\xED\r\nK\xCD\x8E\r\n", cp1250, true).refusal, "");
    EXPECT_EQ(checkLines("Vy\xFA\xE8tov\xE1n\xED\r\nP\xC5\x99\xC3\xADli\xC5\xA1\r\n", cp1250, true).refusal,
              "Importní soubor f.txt je poškozený nebo smíšený z více kódování: řádek 2 obsahuje text v kódování "
              "UTF-8 („ř“, ve windows-1250 by to bylo „Ĺ™“), řádek 1 bajty, které UTF-8 nepřečte. Soubor nelze "
              "zpracovat. Je-li soubor celý ve windows-1250, uložte ho v kódování UTF-8 (např. v tabulkovém "
              "procesoru volbou Uložit jako, kódování UTF-8) a importujte znovu.");
    // All these bytes are valid UTF-8, so they no longer give the windows-1250 that was decided
    // earlier. This is reported as a changed file, not as a damaged one.
    EXPECT_EQ(checkLines("P\xC5\x99\xC3\xADli\xC5\xA1\r\n", cp1250, true).refusal,
              "Importní soubor f.txt se od otevření změnil. Otevřete ho znovu.");
}

TEST(ImportFileText, DamagedMixedOrMostlyFaultyFilesAreRefusedByLine)
{
    QTemporaryDir dir;
    int files = 0;
    auto scanOf = [&](const QByteArray &bytes) {
        const QString path = dir.filePath(QString::number(++files) + ".txt");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // Closed explicitly because the scan in the next statement reads the file while f is still
        // in scope, and buffered bytes would not be on disk yet.
        f.close();
        return std::pair{path, scanImportFile(path, 3)};
    };
    const QByteArray header = "\xC3\x9A\xC4\x8D" "et\tN\xC3\xA1zev\tGrant\r\n"; // "Účet", "Název" in UTF-8
    struct Case {
        const char *what;
        QByteArray bytes;
        // The message also decides the other expectation: an empty one means that a format must be
        // present, a filled one that there must be none.
        QString message; // with %1 for the path; "" when the file is read
    };
    // The letter found in UTF-8 named both ways.
    const auto mixed = [](const char *letter, const char *as1250, const char *utf8Line, const char *otherLine) {
        // The line numbers come in as text. The second form of the letter is its UTF-8 bytes read
        // as windows-1250: "Ú" is C3 9A and gives "Ăš". The %1 stays in the result and is replaced
        // by the path in the loop.
        return QStringLiteral("Importní soubor %1 je poškozený nebo smíšený z více kódování: řádek ") + utf8Line
            + QStringLiteral(" obsahuje text v kódování UTF-8 („") + QString::fromUtf8(letter)
            + QStringLiteral("“, ve windows-1250 by to bylo „") + QString::fromUtf8(as1250)
            + QStringLiteral("“), řádek ") + otherLine
            + QStringLiteral(" bajty, které UTF-8 nepřečte. Soubor nelze zpracovat. Je-li soubor celý ve "
                             "windows-1250, uložte ho v kódování UTF-8 (např. v tabulkovém procesoru volbou Uložit "
                             "jako, kódování UTF-8) a importujte znovu.");
    };
    // Passing "%1" as the first argument puts the placeholder back for the path. The
    // multi-argument form of arg replaces all markers in one step, so the inserted %1 is not
    // filled by a later argument.
    const QString neither = "Importní soubor %1 není text v kódování UTF-8 ani windows-1250: v UTF-8 ho "
                            "nedává řádek %2, ve windows-1250 řádek %3. Soubor nelze zpracovat.";
    const QString wide = "Importní soubor %1 je v kódování %2; program čte soubory v kódování UTF-8 nebo "
                         "windows-1250. Soubor nelze zpracovat.";
    const QString utf16 = wide.arg("%1", "UTF-16");
    // More than half of the data lines must be faulty for a refusal. In the LF file, three rows
    // are whole and two are cut into four pieces, so 4 of 7 refuses it. The lone CR case has 1 of
    // 2 and is read. The file with one short row is refused at 1 of 1. The UTF-16 and UTF-32 cases
    // give their length because their text contains NUL bytes.
    const QList<Case> cases{
        {"a character cut at the start of a line", header + "\x8D" "1\tX\t1\r\n", mixed("Ú", "Ăš", "1", "2")},
        {"a character cut in the middle", header + "501\tSpot\xC5" "eba\t1\r\n", mixed("Ú", "Ăš", "1", "2")},
        {"a character cut at the end of the file", header + "501\tX\t1\r\n502\tY\xC5", mixed("Ú", "Ăš", "1", "3")},
        {"windows-1250 rows and a UTF-8 row", "Ucet\tNazev\tGrant\r\n501\tSpot\xF8" "eba\t1\r\n"
                                              "502\tSpot\xC5\x99" "eba\t1\r\n",
         mixed("ř", "Ĺ™", "3", "2")},
        {"windows-1250 \"PÄŤ\" beside other windows-1250 letters", "Ucet\tNazev\tGrant\r\n501\tP\xC4\x8D\t1\r\n"
                                                                      "502\tSpot\xF8" "eba\t1\r\n",
         mixed("č", "ÄŤ", "2", "3")},
        // What no rule over the bytes tells from UTF-8 reads as UTF-8.
        {"windows-1250 \"Píšťala\" (valid UTF-8 of Hangul) under a UTF-8 header",
         header + "501\tP\xED\x9A\x9D" "ala\t1\r\n", ""},
        {"windows-1250 \"Kč\", no-break blank, \"–\" after UTF-8 rows of a BOM file",
         kBomBytes + header + "501\tSpot\xC5\x99" "eba\t1\r\n502\t5 K\xE8\xA0\x96\t1\r\n", ""},
        {"UTF-8 Czech beside Greek, Arabic and Korean names", header + QStringLiteral("501\tώρα\t1\r\n502\tعلي\t1\r\n"
                                                                                      "503\t김민준\t1\r\n").toUtf8(),
         ""},
        {"a byte windows-1250 leaves undefined", "Ucet\tNazev\tGrant\r\n501\tK\x81n\t1\r\n",
         neither.arg("%1", "2", "2")},
        {"a BOM on windows-1250", "\xEF\xBB\xBF" "Ucet\tNazev\tGrant\r\n501\tSpot\xF8" "eba\t1\r\n",
         "Importní soubor %1 je poškozený: řádek 2 není platný text v kódování UTF-8 (např. znak rozdělený na půl). "
         "Soubor nelze zpracovat."},
        {"a NUL byte", QByteArray("Ucet\tNazev\tGrant\r\n501\tX\t1\r\n502\tY") + '\0' + "\t1\r\n",
         "Importní soubor %1 je poškozený: řádek 3 obsahuje nulový bajt. Soubor nelze zpracovat."},
        {"UTF-16 with its BOM", QByteArray("\xFF\xFEU\0c\0\r\0\n\0", 10), utf16},
        {"UTF-16 big-endian with its BOM", QByteArray("\xFE\xFF\0U\0c\0\r\0\n", 10), utf16},
        {"UTF-16 without a BOM", QByteArray("U\0c\0e\0t\0\t\0N\0\r\0\n\0" "5\0\t\0X\0\r\0\n\0", 26), utf16},
        {"UTF-32 with its BOM", QByteArray("\xFF\xFE\0\0U\0\0\0c\0\0\0\r\0\0\0\n\0\0\0", 20), wide.arg("%1", "UTF-32")},
        // Read with CR LF ends, a LF alone joins two rows; with LF ends, a CR
        // alone: CR LF, the exports' own, the joined rows named.
        {"rows whose ends are mixed", "Ucet\tNazev\tGrant\r\n501\tX\t1\r502\tY\t1\r\n503\tZ\t1\n504\tW\t1\r\n", ""},
        {"a lone CR ends a row short of a column", "Ucet\tNazev\tGrant\r\n501\tX\r502\tY\t1\r\n", ""},
        {"the only data line short of a column", "Ucet\tNazev\tGrant\r\n501\tX\r\n",
         "Importní soubor %1 nelze zpracovat: 1 z 1 datových řádků nemá některý ze sloupců, které import čte, má "
         "více sloupců než ostatní řádky souboru, nebo je částí řádku rozděleného zalomením řádku v buňce (řádek 2)."},
        {"LF rows mostly cut at line breaks in their cells", "Ucet\tNazev\tGrant\tPozn\n5011\tM\t1\tx\n"
                                                            "5012\tN\t1\tx\n5013\tO\t1\tx\n5014\tS\n2024\t1\tz\n"
                                                            "5015\tS\n2024\t1\tz\n",
         "Importní soubor %1 nelze zpracovat: 4 z 7 datových řádků nemá některý ze sloupců, které import čte, má "
         "více sloupců než ostatní řádky souboru, nebo je částí řádku rozděleného zalomením řádku v buňce (řádky 5, "
         "6, 7, 8). Uložte ho s uvozovkami kolem textů, nebo s konci řádků CR LF, a importujte znovu."},
        // The account list's example: a header naming the three columns read, rows of four.
        {"rows with a column more than the header names", "Ucet\tNazev\tGrant\r\n5011\tM\t1\t15,00\r\n"
                                                          "5012\tS\t1\t1,00\r\n",
         ""},
        {"a title, the header, two rows and footers ending in digits",
         tv::cp1250::encode("Účetní deník 2023\r\nÚčet\tNázev\tGrant\r\n5011\tMateriál\t1\r\n"
                            "Vytištěno: 15.03.2023 10:15\r\nStrana 1\r\n"),
         ""},
        {"one line of three without the columns", "Ucet\tNazev\tGrant\n501\tX\t1\n502\tY\n503\tZ\t1\n", ""},
        {"a title, a header, rows with a column more and a footer",
         tv::cp1250::encode("Seznam účtů\r\nÚčet\tNázev\tGrant\t\r\n5011\tMateriál\t00123\t15,00\r\n"
                            "5012\tSlužby\t12\t1,00\r\nCelkem\t\t\t16,00\r\n"),
         ""},
        {"a header only", "Ucet\tNazev\tGrant\r\n", ""},
        {"an empty file", "", ""},
    };
    for (const Case &c : cases) {
        const auto [path, s] = scanOf(c.bytes);
        // The path is filled in only where a message is expected, since arg on a string without a
        // marker prints a warning.
        EXPECT_EQ(s.message.toStdString(), (c.message.isEmpty() ? QString() : c.message.arg(path)).toStdString())
            << c.what;
        EXPECT_EQ(s.format.has_value(), c.message.isEmpty()) << c.what;
    }
    // The count and the list of lines are separate. With 12 faults and two lines named, the text
    // ends in an ellipsis to show there are more; two faults with two lines, as in the wide and
    // cut messages below, have none.
    EXPECT_EQ(importBadFieldsMessage(12, {3, 5}),
              "Řádky bez některého ze sloupců, které import čte (vynechány): 12 (řádky 3, 5 …).");
    // A single line changes the Czech word from plural "řádky" to singular "řádek".
    EXPECT_EQ(importBadFieldsMessage(1, {7}), "Řádky bez některého ze sloupců, které import čte (vynechány): 1 (řádek 7).");
    EXPECT_EQ(importWideFieldsMessage(2, {4, 9}),
              "Řádky s více sloupci, než mají ostatní řádky souboru, např. tabulátor zapsaný v textu (vynechány, "
              "hodnoty by byly posunuté): 2 (řádky 4, 9).");
    EXPECT_EQ(importCutRowsMessage(2, {3, 4}),
              "Části řádků rozdělených zalomením řádku v buňce (vynechány; uložte soubor s uvozovkami kolem textů, "
              "nebo s konci řádků CR LF): 2 (řádky 3, 4).");
    // The arguments are the number of joined exports, the number of data rows left out, and the
    // lines where the exports join. One export gives a singular sentence, while two in the next
    // check need the plural.
    EXPECT_EQ(importJoinedRowsMessage(1, 8, {18}),
              "Na řádku 18 je připojen další export s jiným koncem řádků, jeho řádky dat byly vynechány: 8.");
    EXPECT_EQ(importJoinedRowsMessage(2, 12, {18, 40}),
              "Na řádcích 18, 40 jsou připojeny další exporty s jiným koncem řádků, jejich řádky dat byly vynechány: "
              "12.");
}
