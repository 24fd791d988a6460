// The document shapes the system makes, checked with independent readers:
// qpdf --check (structure), pdftotext (Czech text), pdffonts, pdfinfo.
#include "PdfTestSupport.h"
#include "pdf/PdfFormat.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>

using namespace tv::pdf;
using namespace tv::pdf::test;

namespace {

const QString kCzech = QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy");
// Parentheses and the backslash have a meaning inside a PDF string, so this text comes back whole
// only if they are escaped when written.
const QString kCzechBold = QStringLiteral("ŘEŠENÍ: Čáp, Ďas, Ňouma, Ťuk, Ůl (1) \\ 2");

class PdfTools : public ::testing::Test {
protected:
    QTemporaryDir dir;

    QString bmp24()
    {
        const QString f = dir.filePath("logo.bmp");
        QList<QByteArray> rows;
        for (int y = 0; y < 6; ++y) {
            QByteArray row;
            // Seven pixels make 21 bytes, so each stored row carries 3 bytes of padding. Blue
            // grows with x up to 180 and green with y up to 200, which keeps every value within a
            // byte.
            for (int x = 0; x < 7; ++x)
                row += QByteArray(1, char(x * 30)) + char(y * 40) + char(200);
            rows.append(row);
        }
        writeFile(f, makeBmp(7, 6, 24, rows));
        return f;
    }

    QString bmp8()
    {
        const QString f = dir.filePath("footer.bmp");
        QByteArray palette;
        // The full 256 entries of four bytes are needed because makeBmp computes the pixel offset
        // from the palette's size: 14 + 40 + 1024 = 1078.
        for (int i = 0; i < 256; ++i)
            palette += QByteArray(1, char(i)) + char(255 - i) + char(i / 2) + '\0';
        QList<QByteArray> rows;
        // The length is given because the first index is 0, which would end a plain C string at
        // once.
        for (int y = 0; y < 3; ++y)
            rows.append(QByteArray("\x00\x40\x80\xC0\xFF", 5));
        writeFile(f, makeBmp(5, 3, 8, rows, palette));
        return f;
    }

    // qpdf reports no error and no warning.
    void expectValid(const QString &file)
    {
        bool found = false;
        const ToolResult r = runTool("qpdf", {"--check", file}, &found);
        // runTool has already failed the test for a missing tool; going on would only add
        // misleading failures about its empty output.
        if (!found)
            return;
        EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
        EXPECT_FALSE(r.output.contains("WARNING", Qt::CaseInsensitive)) << r.output.toStdString();
        EXPECT_TRUE(r.output.contains("No syntax or stream encoding errors found"))
            << r.output.toStdString();
    }

    QString text(const QString &file)
    {
        bool found = false;
        // The final "-" makes pdftotext print the text instead of writing a file beside the PDF.
        const ToolResult r = runTool("pdftotext", {"-enc", "UTF-8", file, "-"}, &found);
        EXPECT_TRUE(!found || r.exitCode == 0) << r.output.toStdString();
        return r.output;
    }

    // Within the fixture this hides the free function of the same name. It takes one file and asks
    // pdfinfo for UTF-8, without which a Czech title could not be compared.
    QString tool(const QString &program, const QString &file)
    {
        bool found = false;
        const QStringList args = program == "pdfinfo" ? QStringList{"-enc", "UTF-8", file}
                                                      : QStringList{file};
        const ToolResult r = runTool(program, args, &found);
        EXPECT_TRUE(!found || r.exitCode == 0) << r.output.toStdString();
        return r.output;
    }
};

// pdfinfo's line "key   value".
bool hasLine(const QString &output, const QString &key, const QString &value)
{
    // The whole rest of the line must equal the value once the blanks around it are trimmed, so a
    // page count of 12 does not pass for 1.
    for (const QString &line : output.split('\n'))
        if (line.startsWith(key) && line.mid(key.size()).trimmed() == value)
            return true;
    return false;
}

// A page the way the system's documents draw it: measuring pass, fonts,
// stream, writing pass, page.
void drawPage(clsPDFCreator &pdf, int pageNo, bool loadFonts, bool withImages)
{
    const QString heading = QStringLiteral("Strana %1").arg(pageNo);
    // One lambda serves both passes so that what is measured and what is written can't drift
    // apart. With m true the returned sizes are summed; in the writing pass the sum is ignored. A
    // drawing call added here is therefore counted by itself, while one added outside is not.
    auto pass = [&](bool m) {
        qint32 n = 0;
        if (withImages)
            n += pdf.DrawImg("Img1", 2.5f, 26.2f, 3, 2.7f, m);
        n += pdf.Rectangle(2, 2, 17.2f, 24, 1, 0, m);
        n += pdf.MoveTo(2, 20, m);
        n += pdf.LineTo(19.2f, 20, 1, m);
        n += pdf.DrawBinaryText(2, 25, kCzech, "Fnt1a", 12, 0, 0, m);
        n += pdf.DrawBinaryText(2, 24, kCzechBold, "Fnt1b", 12, 0, 0, m);
        n += pdf.DrawBinaryText(19, 22, heading, "Fnt1a", 10, 1, 0, m);
        if (withImages)
            n += pdf.DrawImg("Img2", 2, 3, 5, 1, m);
        return n;
    };
    // Measuring comes before the fonts are loaded and before the stream is opened, because
    // LoadStrem is given the sum ahead of the content.
    const qint32 sum = pass(true);
    // A document loads its fonts once; later pages refer to them by the same names.
    if (loadFonts) {
        // The number becomes the font's object number, which pdffonts shows as "8 0" and "12 0".
        // The last argument picks the face: 0 regular, 1 bold.
        pdf.LoadFont("Fnt1a", 8, "Times New Roman", 0);
        pdf.LoadFont("Fnt1b", 12, "Times New Roman", 1);
    }
    // SetLineCap and Path below are not part of the measured pass, so the sum alone does not
    // include them.
    pdf.LoadStrem(sum + 5 + 10);
    pdf.SetLineCap(1);
    pass(false);
    pdf.Path(1);
    pdf.EndStrem();
}

} // namespace

TEST_F(PdfTools, OnePageOfCzechTextWithBitmaps)
{
    QString name = dir.filePath("one.pdf");
    clsPDFCreator pdf;
    pdf.Title(QStringLiteral("Objednávka č. 12 (kopie) \\ archiv"));
    ASSERT_TRUE(pdf.InitPDFFile(name));
    drawPage(pdf, 1, true, true);
    qint16 page = 0;
    pdf.TypePage(page);
    // The page has already drawn both images by name; their data follows it in the file, under the
    // same names.
    ASSERT_TRUE(pdf.LoadImgFromBMPFile("Img1", bmp24(), 0));
    ASSERT_TRUE(pdf.LoadImgFromBMPFile("Img2", bmp8(), 0));
    pdf.CreatePDFZaver(&pdf);
    ASSERT_TRUE(pdf.ClosePDFFile({0}));

    expectValid(name);
    const QString t = text(name);
    EXPECT_TRUE(t.contains(kCzech)) << t.toStdString();
    EXPECT_TRUE(t.contains(kCzechBold)) << t.toStdString();
    const QString fonts = tool("pdffonts", name);
    // After the encoding pdffonts prints three columns, embedded, subset and Unicode map, all "no"
    // here, and then the object number with its generation.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Times New Roman +TrueType +Custom +no +no +no +8 +0"))
                    .match(fonts).hasMatch()) << fonts.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Times New Roman,Bold +TrueType +Custom +no +no +no +12 +0"))
                    .match(fonts).hasMatch()) << fonts.toStdString();
    const QString info = tool("pdfinfo", name);
    EXPECT_TRUE(hasLine(info, QStringLiteral("Title:"), QStringLiteral("Objednávka č. 12 (kopie) \\ archiv")))
        << info.toStdString();
    EXPECT_TRUE(hasLine(info, "Pages:", "1")) << info.toStdString();
    EXPECT_TRUE(hasLine(info, "PDF version:", "1.3")) << info.toStdString();
}

TEST_F(PdfTools, SeveralPages)
{
    QString name = dir.filePath("three.pdf");
    clsPDFCreator pdf;
    pdf.Title(QStringLiteral("Seznam (3) \\ stran"));
    ASSERT_TRUE(pdf.InitPDFFile(name));
    pdf.SetPages(3);
    // The list starts with a 0 entry, so the page numbers 1 to 3 are also the indexes of their
    // objects.
    QList<int> pages = {0};
    for (int i = 1; i <= 3; ++i) {
        drawPage(pdf, i, i == 1, false);
        // Has to be read before TypePage adds the page: it is the number following the highest one
        // in use.
        pages.append(pdf.MaxObjects() + 1);
        qint16 contents = 0;
        pdf.TypePage(contents);
    }
    pdf.CreatePDFZaver(&pdf);
    ASSERT_TRUE(pdf.ClosePDFFile(pages));

    expectValid(name);
    const QString t = text(name);
    // Only the first page loaded fonts, so three hits also show that the later pages find them.
    EXPECT_EQ(t.count(kCzech), 3);
    EXPECT_TRUE(t.contains("Strana 3"));
    const QString info = tool("pdfinfo", name);
    EXPECT_TRUE(hasLine(info, "Title:", "Seznam (3) \\ stran")) << info.toStdString();
    EXPECT_TRUE(hasLine(info, "Pages:", "3")) << info.toStdString();
}

TEST_F(PdfTools, ShapesFormObjectsAndTheOtherFaces)
{
    QString name = dir.filePath("shapes.pdf");
    clsPDFCreator pdf;
    ASSERT_TRUE(pdf.InitPDFFile(name));
    // Faces 2 and 3 stand for italic and bold italic, as the names expected from pdffonts below
    // show. The standard font is loaded without an object number.
    pdf.LoadFont("Fnt1a", 8, "Times New Roman", 0);
    pdf.LoadFont("Cour", 12, "Courier New", 2);
    pdf.LoadFont("Sym", 16, "Symbol", 0);
    pdf.LoadFont("Ar", 20, "Tahoma", 3);
    pdf.LoadFontStandard("Hel", "Helvetica", 0);
    // Nothing below draws this object by name, yet its text is expected on both pages; "Pata" gets
    // there through DrawObject.
    pdf.StartObject("Hlavicka", 6);
    pdf.DrawBinaryText(2, 28, QStringLiteral("Hlavička stránky"), "Fnt1a", 10, 0, 0, false);
    pdf.MoveTo(2, 27.8f, false);
    pdf.LineTo(19, 27.8f, 1, false);
    pdf.Path(1);
    pdf.EndObject();
    pdf.StartObject("Pata", 0); // never repeated: drawn by name below
    pdf.DrawBinaryText(2, 1, QStringLiteral("Patička"), "Fnt1a", 8, 0, 0, false);
    pdf.EndObject();
    for (int i = 0; i < 2; ++i) {
        // BeginPage and EndPage take the place of the stream and page calls of the other tests,
        // and no sizes are measured first.
        pdf.BeginPage();
        pdf.SetColorStroke(255);
        pdf.SetColorFill(-200);
        pdf.SetLineWidth(0.05f);
        pdf.SetDash(0.1f, 0.1f);
        pdf.Rectangle(2, 2, 5, 3, 5, 0, false);
        pdf.SetDash(0, 0);
        pdf.Rectangle(9, 2, 5, 3, 0, 0.5f, false);
        pdf.Path(3);
        pdf.DrawCircle(5, 10, 2, 1);
        pdf.DrawCircle(12, 10, 2, 7);
        bool pie = false;
        pdf.Arc(5, 16, 3, 0, 270, 0.5f, pie, 30, 10, 1);
        pdf.Arc(12, 16, 3, 45, 135, 1, pie, 0, 15, 5);
        pdf.SetLineJoin(1);
        pdf.SetMiterLimit(4);
        pdf.MoveTo(2, 20, false);
        pdf.Curve(2, 20, 5, 23, 8, 18, 1);
        pdf.DrawText(2, 22, QStringLiteral("Courier: ščř"), "Cour", 9, 0, 15);
        pdf.DrawText(2, 21, "abc", "Sym", 9, 2, 0);
        pdf.DrawText(10, 21, "Arial", "Ar", 9, 0, 0);
        pdf.DrawText(14, 21, "Helvetica", "Hel", 9, 0, 0);
        pdf.DrawObject("Pata");
        pdf.EndPage();
    }
    pdf.CreatePDFZaver(&pdf);
    // Closed without a list of pages, unlike the documents put together by TypePage.
    ASSERT_TRUE(pdf.ClosePDFFile());

    expectValid(name);
    const QString t = text(name);
    EXPECT_EQ(t.count(QStringLiteral("Hlavička stránky")), 2) << t.toStdString();
    EXPECT_EQ(t.count(QStringLiteral("Patička")), 2) << t.toStdString();
    const QString fonts = tool("pdffonts", name);
    // The names differ from those loaded: "Courier New" loses its blank and "Tahoma" appears as
    // Arial. Helvetica is the only Type 1 font, as it came from LoadFontStandard.
    for (const char *f : {"CourierNew,Italic +TrueType", "Symbol +TrueType",
                          "Arial,BoldItalic +TrueType", "Helvetica +Type 1 +WinAnsi"})
        EXPECT_TRUE(QRegularExpression(QString::fromLatin1(f)).match(fonts).hasMatch())
            << f << "\n" << fonts.toStdString();
    EXPECT_TRUE(hasLine(tool("pdfinfo", name), "Pages:", "2"));
}

TEST_F(PdfTools, BadBitmapLeavesTheDocumentValid)
{
    const QString bad = dir.filePath("bad.bmp");
    // The whole file would be 54 + 4 * 12 = 102 bytes. Cut at 70 it keeps 16 bytes of pixels, one
    // row and a third, while its header still promises 48.
    writeFile(bad, makeBmp(4, 4, 24, QList<QByteArray>(4, QByteArray(12, 'x'))).left(70));
    QString name = dir.filePath("nologo.pdf");
    clsPDFCreator pdf;
    ASSERT_TRUE(pdf.InitPDFFile(name));
    // Drawn without images, so the page refers to neither of the two that fail to load.
    drawPage(pdf, 1, true, false);
    qint16 page = 0;
    pdf.TypePage(page);
    // Both a damaged and a missing file must be refused by the return value alone, leaving a
    // document that can still be finished.
    EXPECT_FALSE(pdf.LoadImgFromBMPFile("Img1", bad, 0));
    EXPECT_FALSE(pdf.LoadImgFromBMPFile("Img2", dir.filePath("missing.bmp"), 0));
    pdf.CreatePDFZaver(&pdf);
    ASSERT_TRUE(pdf.ClosePDFFile({0}));
    expectValid(name);
    EXPECT_TRUE(text(name).contains(kCzech));
}

// Signs the code page lacks print by their look-alikes in a drawn text, as
// the layout measured them; a character without one is "?" and named once.
TEST_F(PdfTools, DrawnSignsPrintByTheirLookAlikes)
{
    QString name = dir.filePath("signs.pdf");
    // Created before the first drawing call, so that it is there for the measuring pass as well as
    // the writing one.
    const UnprintableCharacters unprintable;
    clsPDFCreator pdf;
    ASSERT_TRUE(pdf.InitPDFFile(name));
    const QString line = QStringLiteral("čistota ≥99,5 %, skladovat při ≤ 5 °C, A → B, Ж (Ж)");
    // One sign may print as two, as "≥" does with ">=", so the measuring pass has to count the
    // replaced text, not the characters of the line.
    const qint32 sum = pdf.DrawBinaryText(2, 25, line, "Fnt1a", 12, 0, 0, true);
    pdf.LoadFont("Fnt1a", 8, "Times New Roman", 0);
    pdf.LoadStrem(sum + 5);
    pdf.DrawBinaryText(2, 25, line, "Fnt1a", 12, 0, 0, false);
    pdf.EndStrem();
    qint16 page = 0;
    pdf.TypePage(page);
    pdf.CreatePDFZaver(&pdf);
    ASSERT_TRUE(pdf.ClosePDFFile({0}));
    expectValid(name);
    EXPECT_TRUE(text(name).contains(QStringLiteral("čistota >=99,5 %, skladovat při <= 5 °C, A -> B, ? (?)")))
        << text(name).toStdString();
    // The letter stands twice in the line and is drawn in two passes, but is listed once.
    EXPECT_EQ(unprintable.characters(), QStringLiteral("Ж"));
}
