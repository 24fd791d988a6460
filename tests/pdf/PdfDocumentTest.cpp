// The file skeleton: opening, object table, page tree, resources, catalogue,
// cross-reference table and trailer; pages of both flows.
#include "PdfTestSupport.h"

#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <memory>
#include <vector>

using namespace tv::pdf;
using namespace tv::pdf::test;

namespace {

// One page as the system's documents make it: fonts, stream, page, logo, catalogue.
QByteArray systemOnePage(const QString &name, const QString &logo = {})
{
    clsPDFCreator pdf;
    QString file = name;
    pdf.Title(QStringLiteral("Objednávka"));
    pdf.ScaleMode(3);
    pdf.PaperSize(0);
    EXPECT_TRUE(pdf.InitPDFFile(file));
    // The dry run uses the same arguments as the drawing further down. It can come before the
    // fonts are loaded because alignment 0 needs no text width.
    qint32 sum = pdf.Rectangle(2, 2, 17.2f, 24, 1, 0, true);
    sum += pdf.DrawBinaryText(2, 27, QStringLiteral("Objednávka č. 1"), "Fnt1b", 14, 0, 0, true);
    pdf.LoadFont("Fnt1a", 8, "Times New Roman", 0);
    pdf.LoadFont("Fnt1b", 12, "Times New Roman", 1);
    // The argument is an estimate of the stream's size, with 5 for the "1 J\r\n" of SetLineCap. It
    // need not be exact: the /Length in the file comes from the bytes really written.
    pdf.LoadStrem(sum + 5 + 10);
    pdf.Rectangle(2, 2, 17.2f, 24, 1, 0, false);
    pdf.SetLineCap(1);
    pdf.DrawBinaryText(2, 27, QStringLiteral("Objednávka č. 1"), "Fnt1b", 14, 0, 0, false);
    pdf.EndStrem();
    // TypePage hands back the number of the content stream, not of the page. Four reserved objects
    // and two fonts of four each make the stream 13 and the page itself 14.
    qint16 page = 0;
    pdf.TypePage(page);
    EXPECT_EQ(page, 13);
    if (!logo.isEmpty()) {
        EXPECT_TRUE(pdf.LoadImgFromBMPFile("Img1", logo, 0));
    }
    pdf.CreatePDFZaver(&pdf);
    // The first entry of the page list is a placeholder, so {0} names no page. The page tree still
    // gets object 14, the page that was written.
    EXPECT_TRUE(pdf.ClosePDFFile({0}));
    return readFile(file);
}

// A folder of each kind a document is written to: an ordinary one, and one
// in the process's private temporary folder (which the writer fills without
// syncing to the disk); each removed with its files when it goes.
struct DocumentFolder {
    const char *kind;
    QString path;
    // Set just for the ordinary folder, where QTemporaryDir deletes the files itself. A null
    // pointer tells the destructor that it has to remove the folder.
    std::unique_ptr<QTemporaryDir> ordinary;

    ~DocumentFolder()
    {
        if (!ordinary)
            tv::paths::removeFolder(path);
    }
};

std::vector<std::unique_ptr<DocumentFolder>> documentFolders()
{
    // The folders are held by pointer because the struct cannot be copied, owing to its
    // unique_ptr, and its own destructor suppresses the implicit move. Growing the vector thus
    // moves pointers, and each folder is removed once.
    std::vector<std::unique_ptr<DocumentFolder>> folders;
    auto ordinary = std::make_unique<DocumentFolder>();
    ordinary->kind = "ordinary folder";
    ordinary->ordinary = std::make_unique<QTemporaryDir>();
    ordinary->path = ordinary->ordinary->path();
    folders.push_back(std::move(ordinary));
    auto temporary = std::make_unique<DocumentFolder>();
    temporary->kind = "private temporary folder";
    temporary->path = tv::paths::freshTempSubfolder(QStringLiteral("pdf"));
    folders.push_back(std::move(temporary));
    return folders;
}

} // namespace

TEST(PdfDocument, InitWritesHeaderAndInformation)
{
    QTemporaryDir dir;
    QString name = dir.filePath("a.pdf");
    clsPDFCreator pdf;
    ASSERT_TRUE(pdf.InitPDFFile(name));
    // Numbers 1 to 4 are taken as soon as the file is open, though the page tree (2) and resources
    // (3) are written at the end. The first object a caller adds is 5.
    EXPECT_EQ(pdf.MaxObjects(), 4);
    pdf.CreatePDFZaver(&pdf);
    ASSERT_TRUE(pdf.ClosePDFFile());
    const QByteArray file = readFile(name);
    // The default title keeps both parentheses, escaped.
    EXPECT_TRUE(file.startsWith("%PDF-1.3\r\n1 0 obj\r\n<<\r/Title (\\(bez n\xE1zvu\\))\r/Author ("))
        << file.left(60).toStdString();
    EXPECT_TRUE(file.contains("\r/Creator  ("));
    // The creation date carries the machine's real offset from UTC.
    const int offset = QDateTime::currentDateTime().offsetFromUtc() / 60;
    // The sign is chosen from the whole offset and the digits from its absolute value, since hours
    // and minutes would otherwise each carry a sign: -210 minutes gives -03'30'.
    const QByteArray zone = QByteArray(offset < 0 ? "-" : "+")
                            + QByteArray::number(std::abs(offset) / 60).rightJustified(2, '0')
                            + "'" + QByteArray::number(std::abs(offset) % 60).rightJustified(2, '0')
                            + "'";
    // Fourteen digits are the date and time. The seven characters captured after them are the
    // zone: sign, two digits, apostrophe, two digits, apostrophe.
    const QRegularExpression date(QStringLiteral("/CreationDate \\(D:\\d{14}(.{7})\\)\r>>\r\nendobj"));
    const auto m = date.match(QString::fromLatin1(file));
    ASSERT_TRUE(m.hasMatch());
    EXPECT_EQ(m.captured(1).toLatin1(), zone);
}

TEST(PdfDocument, TitleIsEscapedOrWrittenAsUnicode)
{
    QTemporaryDir dir;
    const struct {
        QString title;
        QByteArray written;
    } cases[] = {
        {QStringLiteral("A (b) \\ c"), "/Title (A \\(b\\) \\\\ c)\r"},
        {QStringLiteral("Žádost"), "/Title <FEFF017D00E1006400"},
    };
    for (const auto &c : cases) {
        QString name = dir.filePath("t.pdf");
        clsPDFCreator pdf;
        // The information dictionary comes first in the file, as object 1, so the title has to be
        // set before InitPDFFile.
        pdf.Title(c.title);
        ASSERT_TRUE(pdf.InitPDFFile(name));
        pdf.CreatePDFZaver(&pdf);
        ASSERT_TRUE(pdf.ClosePDFFile());
        EXPECT_TRUE(readFile(name).contains(c.written)) << c.title.toStdString();
    }
}

TEST(PdfDocument, EmptyNameGetsTemporaryName)
{
    // InitPDFFile takes the name by reference and replaces an empty one with the name it made up,
    // which is why the checks below can use it.
    QString name;
    clsPDFCreator pdf;
    ASSERT_TRUE(pdf.InitPDFFile(name));
    const QFileInfo info(name);
    EXPECT_EQ(info.absolutePath(), QFileInfo(tv::paths::tempFolder()).absoluteFilePath());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^~[0-9A-F]+\\.pdf$"))
                    .match(info.fileName()).hasMatch())
        << name.toStdString();
    pdf.CreatePDFZaver(&pdf);
    ASSERT_TRUE(pdf.ClosePDFFile());
    EXPECT_TRUE(info.exists());
    // This file lies in the shared temporary folder, outside any QTemporaryDir, so the test has to
    // delete it itself.
    QFile::remove(name);
}

TEST(PdfDocument, ExistingFileIsReplaced)
{
    for (const auto &folder : documentFolders()) {
        SCOPED_TRACE(folder->kind);
        QString name = folder->path + QStringLiteral("/old.pdf");
        writeFile(name, "old contents");
        {
            clsPDFCreator abandoned; // never closed: the old file stays as it was
            ASSERT_TRUE(abandoned.InitPDFFile(name));
            // New content must not reach the target before ClosePDFFile. Readers see the old file
            // while the document is being built, and keep it if the document is dropped.
            EXPECT_EQ(readFile(name), QByteArray("old contents"));
        }
        EXPECT_EQ(readFile(name), QByteArray("old contents"));
        clsPDFCreator pdf;
        ASSERT_TRUE(pdf.InitPDFFile(name));
        pdf.CreatePDFZaver(&pdf);
        ASSERT_TRUE(pdf.ClosePDFFile());
        EXPECT_TRUE(readFile(name).startsWith("%PDF-1.3\r\n"));
        // Hidden files are listed as well, so a working file left behind by either creator would
        // show up beside old.pdf.
        EXPECT_EQ(QDir(folder->path).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("old.pdf")});
    }
}

TEST(PdfDocument, TemporaryNamesInOneSecondDiffer)
{
    QSet<QString> names;
    // Each creator is dropped unclosed before the next one starts, so no finished file is there to
    // push the next name aside. The names have to differ by themselves, and the set would merge
    // any two equal ones.
    for (int i = 0; i < 50; ++i) {
        QString name;
        clsPDFCreator pdf;
        ASSERT_TRUE(pdf.InitPDFFile(name));
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 50);
}

TEST(PdfDocument, UnwritablePathFailsWithoutLeavingAFile)
{
    for (const auto &folder : documentFolders()) {
        SCOPED_TRACE(folder->kind);
        // One target lies in a folder that does not exist, the other is itself a folder.
        // InitPDFFile must report both at once through its result and LastError, and must not
        // create the missing folder.
        const QString cases[] = {folder->path + QStringLiteral("/no-such-folder/x.pdf"), folder->path};
        for (const QString &path : cases) {
            QString name = path;
            clsPDFCreator pdf;
            EXPECT_FALSE(pdf.InitPDFFile(name)) << path.toStdString();
            EXPECT_FALSE(pdf.LastError().isEmpty());
        }
        EXPECT_FALSE(QFileInfo::exists(folder->path + QStringLiteral("/no-such-folder")));
        EXPECT_TRUE(QDir(folder->path).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
}

TEST(PdfDocument, UnfinishedDocumentLeavesNoFile)
{
    for (const auto &folder : documentFolders()) {
        SCOPED_TRACE(folder->kind);
        QString name = folder->path + QStringLiteral("/half.pdf");
        {
            clsPDFCreator pdf;
            ASSERT_TRUE(pdf.InitPDFFile(name));
            // A font, an open stream and a first operator give the document real content when it
            // is dropped, so the destructor has something to discard.
            pdf.LoadFont("Fnt1a", 8, "Times New Roman", 0);
            pdf.LoadStrem(0);
            pdf.MoveTo(1, 1, false);
        } // dropped without ClosePDFFile
        EXPECT_TRUE(QDir(folder->path).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
}

TEST(PdfDocument, OnePageLayoutAndCrossReference)
{
    QTemporaryDir dir;
    const QString logo = dir.filePath("logo.bmp");
    // The row is stored blue, green, red: one red pixel and one white. The explicit length 6 is
    // needed because the literal starts with zero bytes, where a plain C string would end.
    writeFile(logo, makeBmp(2, 1, 24, {QByteArray("\x00\x00\xFF\xFF\xFF\xFF", 6)}));
    const QByteArray file = systemOnePage(dir.filePath("one.pdf"), logo);

    const QList<QByteArray> xref = checkedXref(file);
    ASSERT_EQ(xref.size(), 18); // 0 to the catalogue, 17
    EXPECT_EQ(xref[0], "0000000004 65535 f"); // head of the free list: object 4
    EXPECT_EQ(xref[4], "0000000000 00000 f"); // never written: free, not object 5's offset
    // Numbers 6, 7, 9, 10 and 11 are not checked here; they fall inside the two blocks of four
    // that the fonts take, 5 to 8 and 9 to 12. The font dictionary is the last of its block, hence
    // 8 and 12 in the resources.
    for (int i : {1, 2, 3, 5, 8, 12, 13, 14, 15, 16, 17})
        EXPECT_TRUE(xref[i].endsWith(" n")) << i;

    EXPECT_TRUE(file.contains("8 0 obj\r\n<<\r/Type/Font\r/Subtype/TrueType\r/Name/Fnt1a\r"));
    EXPECT_TRUE(file.contains("14 0 obj\r\n<<\r/Type/Page\r/Parent 2 0 R\r"
                              "/MediaBox[ 0 0 595.276 841.89 ]\r/Contents 13 0 R\r>>\r\nendobj"));
    EXPECT_TRUE(file.contains("15 0 obj\r\n<<\r/Type /XObject\r/Subtype /Image\r/Name /Img1\r"));
    // Objects 2 and 3 follow the catalogue although their numbers are lower: the pages, fonts and
    // images they list are known only once the document is complete.
    EXPECT_TRUE(file.contains("17 0 obj\r\n<<\r/Type /Catalog\r/Pages 2 0 R\r>>\r\nendobj\r\n"
                              "2 0 obj\r\n<<\r/Type/Pages\r/Kids[\r14 0 R\r]\r/Count 1\r"
                              "/Resources 3 0 R\r>>\r\nendobj\r\n3 0 obj\r\n<<\r"
                              "/ProcSet[/PDF/Text /ImageB /ImageC /ImageI ]\r/Font <<\r"
                              "/Fnt1a 8 0 R \r/Fnt1b 12 0 R \r>>\r/XObject <<\r/Img1 15 0 R \r\r"
                              ">>\r>>\r\nendobj\r\nxref\r\n0 18\r\n"));
    // /Size is the highest object number plus one. Searching for "xref" together with "0 18" finds
    // the table itself and not the end of the word startxref.
    EXPECT_TRUE(file.endsWith("trailer\r<<\r/Size 18\r/Info 1 0 R\r/Root 17 0 R\r>>\r\n"
                              "startxref\r" + QByteArray::number(file.indexOf("xref\r\n0 18"))
                              + "\r\n%%EOF\r\r\n"));
}

TEST(PdfDocument, StreamLengthIsTheRealByteCount)
{
    QTemporaryDir dir;
    QString name = dir.filePath("len.pdf");
    clsPDFCreator pdf;
    ASSERT_TRUE(pdf.InitPDFFile(name));
    // The true length is 16: fourteen characters of "56.69 722.83 m" and the CRLF. Since endstream
    // follows at once, a count taken from the estimate would send a reader far past the data.
    pdf.LoadStrem(1234); // a wrong estimate
    pdf.MoveTo(2, 25.5f, false);
    pdf.EndStrem();
    qint16 page = 0;
    pdf.TypePage(page);
    EXPECT_EQ(page, 5);
    pdf.CreatePDFZaver(&pdf);
    ASSERT_TRUE(pdf.ClosePDFFile());
    EXPECT_TRUE(readFile(name).contains(
        "5 0 obj\r\n<<\r/Length 16\r>>\rstream\r\n56.69 722.83 m\r\nendstream\r\nendobj\r\n"));
}

// Streams of every size (a long one goes to the file without a copy, past
// the point where the writer hands its output over) keep their lengths and
// the cross-reference offsets.
TEST(PdfDocument, StreamsOfEverySizeKeepLengthsAndOffsets)
{
    QTemporaryDir dir;
    QString name = dir.filePath("sizes.pdf");
    clsPDFCreator pdf;
    ASSERT_TRUE(pdf.InitPDFFile(name));
    pdf.LoadFont("Fnt1a", 8, "Times New Roman", 0);
    // The sizes go up and down on purpose: a short stream after the long one shows that lengths
    // and offsets are still right once output has been handed over.
    const QList<int> lines = {1, 150, 3000, 2};
    for (int n : lines) {
        pdf.LoadStrem(0);
        for (int i = 0; i < n; ++i)
            pdf.DrawBinaryText(2, 0.01f * float(i), QStringLiteral("Řádek %1 (Ω)").arg(i), "Fnt1a", 10, 1, 0, false);
        pdf.EndStrem();
        qint16 page = 0;
        pdf.TypePage(page);
    }
    pdf.CreatePDFZaver(&pdf);
    ASSERT_TRUE(pdf.ClosePDFFile());
    const QByteArray file = readFile(name);
    checkedXref(file);
    static const QRegularExpression stream(QStringLiteral("/Length (\\d+)\r>>\rstream\r\n"));
    qsizetype at = 0;
    int found = 0;
    for (int n : lines) {
        // Decoding as Latin-1 gives one character per byte, so positions in the match also index
        // the byte array. Starting each search at the end of the previous stream ties the matches
        // to the order of drawing.
        const auto m = stream.match(QString::fromLatin1(file), at);
        ASSERT_TRUE(m.hasMatch());
        const qsizetype start = m.capturedEnd();
        const qsizetype end = file.indexOf("endstream", start);
        // Nothing may stand between the content and endstream, or the distance would differ from
        // /Length. The drawn texts never contain that word, so the first hit is the real end.
        EXPECT_EQ(end - start, m.captured(1).toLongLong()) << n << " lines";
        EXPECT_EQ(file.mid(start, end - start).count("BT\r\n"), n);
        at = end;
        ++found;
    }
    EXPECT_EQ(found, lines.size());
    EXPECT_GT(file.size(), 2 * 65536); // past two hand-overs of the output
}

TEST(PdfDocument, KidsAreThePagesWritten)
{
    QTemporaryDir dir;
    QString name = dir.filePath("kids.pdf");
    clsPDFCreator pdf;
    ASSERT_TRUE(pdf.InitPDFFile(name));
    pdf.SetPages(2);
    EXPECT_EQ(pdf.SetPages(), 2);
    // Pages are counted from 1 in this list; entry 0 is a placeholder.
    QList<int> pages = {0};
    for (int i = 0; i < 2; ++i) {
        pdf.LoadStrem(0);
        pdf.EndStrem();
        // The number is read after EndStrem and before TypePage, when the page will be the next
        // object: stream 5 and page 6, then stream 7 and page 8. Read at another moment, it would
        // name a different object.
        pages.append(pdf.MaxObjects() + 1);
        qint16 contents = 0;
        pdf.TypePage(contents);
    }
    pdf.CreatePDFZaver(&pdf);
    ASSERT_TRUE(pdf.ClosePDFFile(pages));
    EXPECT_EQ(pages, QList<int>({0, 6, 8}));
    EXPECT_TRUE(readFile(name).contains("/Kids[\r6 0 R\r8 0 R\r\r]\r/Count 2\r"));

    // A one-page list whose page is not object 14 still names the real page.
    QString other = dir.filePath("kids1.pdf");
    clsPDFCreator one;
    ASSERT_TRUE(one.InitPDFFile(other));
    // Without fonts the stream is object 5 and the page object 6, which is what the page tree must
    // name in place of the 14 passed in.
    one.LoadStrem(0);
    one.EndStrem();
    qint16 contents = 0;
    one.TypePage(contents);
    one.CreatePDFZaver(&one);
    ASSERT_TRUE(one.ClosePDFFile({0, 14}));
    EXPECT_TRUE(readFile(other).contains("/Kids[\r6 0 R\r]\r/Count 1\r"));
    checkedXref(readFile(other));
}

TEST(PdfDocument, PageFlowObjectsAndRepeatedState)
{
    QTemporaryDir dir;
    QString name = dir.filePath("flow.pdf");
    clsPDFCreator pdf;
    ASSERT_TRUE(pdf.InitPDFFile(name));
    pdf.LoadFont("F", 0, "Times New Roman", 0); // objects 5-8
    EXPECT_EQ(pdf.BeginPage(), 1);
    pdf.SetWordSpacing(2);
    // At 10 points "A B" is 16.39 points wide, and its one space adds the word spacing of 2.
    // Length returns centimetres, hence the division by 72 and the factor 2.54.
    EXPECT_FLOAT_EQ(pdf.Length("A B", "F", 10), 18.39f / 72.0f * 2.54f);
    pdf.EndPage();
    EXPECT_EQ(pdf.BeginPage(), 2);
    EXPECT_EQ(pdf.Pages(), 2);
    // BeginPage puts word spacing back to zero, in step with the PDF graphics state, which starts
    // afresh on each page. Otherwise measured widths would disagree with the drawn text.
    EXPECT_FLOAT_EQ(pdf.Length("A B", "F", 10), 16.39f / 72.0f * 2.54f); // spacing reset
    pdf.EndPage();
    pdf.CreatePDFZaver(&pdf);
    ASSERT_TRUE(pdf.ClosePDFFile());
    const QByteArray file = readFile(name);
    // In this flow the page comes before its stream, and the length is an object of its own after
    // it: 9, 10 and 11, with 6 bytes for "2 Tw\r\n". The second page is therefore object 12.
    EXPECT_TRUE(file.contains("9 0 obj\r\n<<\r/Type /Page\r/Parent 2 0 R\r"
                              "/MediaBox[ 0 0 595.276 841.89 ]\r/Contents 10 0 R\r>>\r\nendobj\r\n"
                              "10 0 obj\r\n<< /Length 11 0 R >>\rstream\r\n2 Tw\r\nendstream\r\n"
                              "endobj\r\n11 0 obj\r\n6\r\nendobj\r\n"));
    EXPECT_TRUE(file.contains("/Kids[\r9 0 R\r12 0 R\r\r]\r/Count 2\r"));
    checkedXref(file);
}

TEST(PdfDocument, ResourcesOnlyWhatWasLoaded)
{
    QTemporaryDir dir;
    QString name = dir.filePath("bare.pdf");
    clsPDFCreator pdf;
    ASSERT_TRUE(pdf.InitPDFFile(name));
    pdf.CreatePDFZaver(&pdf);
    ASSERT_TRUE(pdf.ClosePDFFile());
    // With no font or image loaded the resource dictionary is still written, since the page tree
    // refers to object 3, but it stays empty.
    EXPECT_TRUE(readFile(name).contains("3 0 obj\r\n<<\r>>\r\nendobj"));
}

TEST(PdfDocument, PaperAndMarginInPoints)
{
    QTemporaryDir dir;
    // A margin of 1 cm is 28.346 points and is taken off each side: 595.2 - 28.346 = 566.854 and
    // 842 - 28.346 = 813.654. A width of 10 cm gives 283.465 and stays in force when PaperSize(9)
    // follows.
    const struct {
        std::function<void(clsPDFCreator &)> set;
        const char *bbox;
    } cases[] = {
        {[](clsPDFCreator &) {}, "/BBox [0 0 595.2 842]"},
        {[](clsPDFCreator &p) { p.Margin(1); }, "/BBox [28.346 28.346 566.854 813.654]"},
        {[](clsPDFCreator &p) { p.PaperSize(2); }, "/BBox [0 0 612 792]"},
        {[](clsPDFCreator &p) { p.PaperWidth(10); p.PaperSize(9); }, "/BBox [0 0 283.465 842]"},
        {[](clsPDFCreator &p) { p.ScaleMode(7); p.Margin(1); }, "/BBox [0 0 595.2 842]"},
    };
    for (const auto &c : cases) {
        QString name = dir.filePath("bbox.pdf");
        clsPDFCreator pdf;
        c.set(pdf);
        ASSERT_TRUE(pdf.InitPDFFile(name));
        // The empty form is there for its /BBox, which shows paper and margin in points.
        pdf.StartObject("X", 0);
        pdf.EndObject();
        pdf.CreatePDFZaver(&pdf);
        ASSERT_TRUE(pdf.ClosePDFFile());
        EXPECT_TRUE(readFile(name).contains(c.bbox)) << c.bbox;
    }
}

TEST(PdfDocument, NoObjectStartsInsideAnOpenStream)
{
    QTemporaryDir dir;
    QString name = dir.filePath("s.pdf");
    clsPDFCreator pdf;
    ASSERT_TRUE(pdf.InitPDFFile(name));
    pdf.BeginPage();
    // An object started now would land among the bytes of the page's stream, so each of these
    // calls has to throw before it writes anything. An open form blocks a new page for the same
    // reason.
    EXPECT_THROW(pdf.LoadFontStandard("F1", "Arial", 0), std::logic_error);
    EXPECT_THROW(pdf.StartObject("Form1", 0), std::logic_error);
    EXPECT_THROW(pdf.BeginPage(), std::logic_error);
    pdf.EndPage();
    pdf.StartObject("Form1", 0);
    EXPECT_THROW(pdf.BeginPage(), std::logic_error);
    pdf.EndObject();
    pdf.LoadFontStandard("F1", "Arial", 0); // allowed again once the stream is closed
    pdf.CreatePDFZaver(&pdf);
    // Closing must still succeed: the refused calls may not leave the document half changed.
    EXPECT_TRUE(pdf.ClosePDFFile());
}

TEST(PdfDocument, PageNumbersStopBeforeTheyWrap)
{
    QTemporaryDir dir;
    QString name = dir.filePath("many.pdf");
    clsPDFCreator pdf;
    ASSERT_TRUE(pdf.InitPDFFile(name));
    // Up to 32766 objects: the next page would be 32767 and its stream 32768.
    while (pdf.MaxObjects() < 32766) {
        // A page takes three numbers: page, stream and length. From 4 the pages reach 32764, where
        // another three would pass 32766, and standard fonts fill the rest.
        if (pdf.MaxObjects() + 3 <= 32766) {
            pdf.BeginPage();
            pdf.EndPage();
        } else {
            pdf.LoadFontStandard("F1", "Arial", 0);
        }
    }
    // Object numbers are handed out as qint16, whose largest value is 32767. The stream's number
    // would wrap to a negative one, so BeginPage has to check its whole need before taking the
    // first number.
    EXPECT_THROW(pdf.BeginPage(), std::overflow_error);
    EXPECT_EQ(pdf.MaxObjects(), 32766); // nothing was written
    pdf.CreatePDFZaver(&pdf);
    EXPECT_TRUE(pdf.ClosePDFFile());
}
