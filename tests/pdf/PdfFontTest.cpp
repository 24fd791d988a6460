// Built-in font metrics, font objects and text widths.
#include "PdfTestSupport.h"

#include "pdf/FontMetrics.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace tv::pdf;
using namespace tv::pdf::test;

namespace {

// Pins the built-in font metrics, the objects that fonts become in a PDF, and the text widths
// computed from them. The metrics tests compare tables straight from the factory functions;
// widthRow cuts 16 neighbouring codes out of a table for that, stopping at 255 so that a late
// start cannot read past the end. The later tests go through clsPDFCreator: InitPDFFile first,
// then the fonts, then either Length or CreatePDFZaver and ClosePDFFile before the bytes are read
// back. Expected object numbers depend on the order of the loads, so adding or moving a load
// shifts the numbers after it.
QList<int> widthRow(const FontMetrics &m, int first)
{
    QList<int> row;
    for (int c = first; c < first + 16 && c <= 255; ++c)
        row.append(m.Widths[std::size_t(c)]);
    return row;
}

} // namespace

TEST(PdfFontMetrics, FacesAndStyles)
{
    // The second factory argument is the style: 0 plain, 1 bold, 2 italic, 3 both. The flags
    // follow it by addition: Times goes from 34 to 16418 for bold (+16384) and to 16482 for bold
    // italic (+64 more). The last two rows show the lookup by face: case does not matter, and
    // "Tahoma", which has no metrics of its own here, gets Arial's.
    const struct {
        FontMetrics m;
        const char *name;
        int first, missing;
        const char *descriptorStart;
    } cases[] = {
        {CourierNewMetrics(0), "CourierNew", 32, 600,
         "/Flags 34 /FontBBox [-250 -300 720 1000] /MissingWidth 600 /StemV 109 /StemH 109 "
         "/ItalicAngle 0 /CapHeight 833 /XHeight 417 /Ascent 833 /Descent -300 /Leading 133 "
         "/MaxWidth 600 /AvgWidth 600"},
        {TimesNewRomanMetrics(1), "Times#20New#20Roman,Bold", 30, 333,
         "/Flags 16418 /FontBBox [-250 -216 1201 1000] /MissingWidth 333 /StemV 136 /StemH 136 "},
        {TimesNewRomanMetrics(3), "Times#20New#20Roman,BoldItalic", 30, 333, "/Flags 16482 "},
        {SymbolMetrics(2), "Symbol,Italic", 30, 332, "/Flags 70 "},
        {ArialMetrics(0), "Arial", 32, 272, "/Flags 32 /FontBBox [-250 -221 1190 1000] "},
        {ArialMetrics(2), "Arial,Italic", 32, 259, "/Flags 96 "},
        {ArialMetrics(3), "Arial,BoldItalic", 32, 311, "/Flags 16480 "},
        {metricsForFace("times new roman", 0), "Times#20New#20Roman", 30, 333, "/Flags 34 "},
        {metricsForFace("Tahoma", 1), "Arial,Bold", 32, 311, "/Flags 16416 "},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.m.Name, c.name);
        EXPECT_EQ(c.m.FirstChar, c.first) << c.name;
        EXPECT_EQ(c.m.LastChar, 255) << c.name;
        EXPECT_EQ(c.m.MissingWidth, c.missing) << c.name;
        // Only the start is compared, so a row may stop after the part that tells its face and
        // style apart.
        EXPECT_TRUE(c.m.Descriptor.startsWith(c.descriptorStart)) << c.m.Descriptor.toStdString();
        // The code just below FirstChar holds 0 in the table, not MissingWidth; a reader of Widths
        // has to substitute MissingWidth itself.
        EXPECT_EQ(c.m.Widths[std::size_t(c.first - 1)], 0) << c.name;
    }
    // Styles outside 0 to 3 throw rather than fall back to plain, both in a face's own function
    // and in the lookup by name.
    EXPECT_THROW(TimesNewRomanMetrics(4), std::out_of_range);
    EXPECT_THROW(metricsForFace("Arial", -1), std::out_of_range);
}

TEST(PdfFontMetrics, WidthTablesAgreeWithTheGivenRows)
{
    const FontMetrics times = TimesNewRomanMetrics(0), timesBold = TimesNewRomanMetrics(1);
    // Plain and bold Times share one width table although their descriptors differ, for example in
    // MissingWidth. ASSERT stops at the first differing code instead of reporting up to 226 of
    // them.
    for (int c = 30; c <= 255; ++c)
        ASSERT_EQ(times.Widths[std::size_t(c)], timesBold.Widths[std::size_t(c)]) << c;
    EXPECT_EQ(widthRow(times, 30), QList<int>({778, 778, 250, 333, 555, 500, 500, 1000, 832, 278,
                                               333, 333, 500, 570, 250, 333}));
    EXPECT_EQ(widthRow(times, 238), QList<int>({278, 734, 556, 556, 556, 500, 500, 500, 500, 549,
                                                444, 556, 556, 556, 556, 500}));
    EXPECT_EQ(times.Widths[87], 1000);
    EXPECT_EQ(times.Widths[140], 556);
    EXPECT_EQ(times.Widths[198], 722);
    EXPECT_EQ(times.Widths[255], 333);

    const FontMetrics symbol = SymbolMetrics(0);
    EXPECT_EQ(widthRow(symbol, 30), QList<int>({600, 600, 250, 333, 713, 500, 549, 833, 778, 439,
                                                333, 333, 500, 549, 250, 549}));
    // Codes 127 to 141 hold 600, whereas MissingWidth for Symbol in style 2 is 332: the filler in
    // this table is a value of its own.
    EXPECT_EQ(widthRow(symbol, 126), QList<int>({549, 600, 600, 600, 600, 600, 600, 600, 600, 600,
                                                 600, 600, 600, 600, 600, 600}));
    EXPECT_EQ(widthRow(symbol, 158), QList<int>({600, 600, 600, 620, 247, 549, 167, 713, 500, 753,
                                                 753, 753, 753, 1042, 987, 603}));
    EXPECT_EQ(symbol.Widths[240], 600);
    EXPECT_EQ(symbol.Widths[255], 600);

    // Italic changes no Arial width, but bold does: code 33 is 278 in plain and 333 in bold. So
    // two tables serve the four styles.
    const FontMetrics arial = ArialMetrics(0), arialItalic = ArialMetrics(2);
    const FontMetrics arialBold = ArialMetrics(1), arialBoldItalic = ArialMetrics(3);
    for (int c = 32; c <= 255; ++c) {
        ASSERT_EQ(arial.Widths[std::size_t(c)], arialItalic.Widths[std::size_t(c)]) << c;
        ASSERT_EQ(arialBold.Widths[std::size_t(c)], arialBoldItalic.Widths[std::size_t(c)]) << c;
    }
    EXPECT_EQ(widthRow(arial, 32), QList<int>({278, 278, 355, 556, 556, 889, 667, 191, 333, 333,
                                               389, 584, 278, 333, 278, 278}));
    EXPECT_EQ(widthRow(arial, 128), QList<int>({556, 750, 222, 556, 333, 1000, 556, 556, 333, 1000,
                                                667, 333, 1000, 750, 611, 750}));
    EXPECT_EQ(widthRow(arial, 192), QList<int>({667, 667, 667, 667, 667, 667, 1000, 722, 667, 667,
                                                667, 667, 278, 278, 278, 278}));
    EXPECT_EQ(widthRow(arialBold, 32), QList<int>({278, 333, 474, 556, 556, 889, 722, 238, 333,
                                                   333, 389, 584, 278, 333, 278, 278}));
    EXPECT_EQ(widthRow(arialBold, 128), QList<int>({556, 750, 278, 556, 500, 1000, 556, 556, 333,
                                                    1000, 667, 333, 1000, 750, 611, 750}));
    // Times has 556 and 722 at these two codes, so a table copied from the wrong face shows here.
    EXPECT_EQ(arial.Widths[140], 1000);
    EXPECT_EQ(arial.Widths[198], 1000);
    for (int c : {127, 129, 141, 143, 144, 157})
        EXPECT_EQ(arialBold.Widths[std::size_t(c)], 750) << c;
    for (int c = 32; c <= 255; ++c)
        ASSERT_EQ(CourierNewMetrics(3).Widths[std::size_t(c)], 600);
}

TEST(PdfFonts, TwoFontsAsTheDocumentsLoadThem)
{
    QTemporaryDir dir;
    QString name = dir.filePath("fonts.pdf");
    clsPDFCreator pdf;
    ASSERT_TRUE(pdf.InitPDFFile(name));
    pdf.LoadFont("Fnt1a", 8, "Times New Roman", 0);
    pdf.LoadFont("Fnt1b", 12, "Times New Roman", 1);
    // Every LoadFont here adds four objects in the order widths, descriptor, encoding, font.
    // InitPDFFile leaves the count at 4, so the first font takes 5 to 8 and the second 9 to 12;
    // the font object comes last and refers back to the other three.
    EXPECT_EQ(pdf.MaxObjects(), 12);
    pdf.LoadFont("C", 16, "courier new", 2);
    // The style has to be checked before the first object is written. Otherwise a half-written
    // font would use up numbers, and the standard font below would not become object 17.
    EXPECT_THROW(pdf.LoadFont("Bad", 20, "Arial", 4), std::out_of_range);
    EXPECT_EQ(pdf.MaxObjects(), 16); // nothing written for the refused style
    // A standard font takes a single object with no widths or descriptor. Its name loses the blank
    // (TimesRoman), while LoadFont writes blanks as #20.
    pdf.LoadFontStandard("S", "Times Roman", 3);
    pdf.CreatePDFZaver(&pdf);
    ASSERT_TRUE(pdf.ClosePDFFile());
    const QByteArray file = readFile(name);

    // Widths stand 16 to a line, starting at FirstChar, here code 30.
    EXPECT_TRUE(file.contains("5 0 obj\r\n[\r\n778 778 250 333 555 500 500 1000 832 278 333 333 "
                              "500 570 250 333 \r\n"));
    // Codes 30 to 255 are 226 widths, 14 full lines and 2 over, hence the short last line.
    EXPECT_TRUE(file.contains("\r\n333 333 \r\n]\r\nendobj\r\n6 0 obj\r\n<<\r/Type/FontDescriptor"
                              "\r/FontName/Times#20New#20Roman\r/Flags 34 "));
    // In a Differences array a number sets the code and the names after it take successive codes:
    // Sacute is 140 and Tcaron 141. Where codes are skipped a new number is needed, as with 224
    // after Tcedilla at 222.
    EXPECT_TRUE(file.contains("7 0 obj\r\n<<\r/Type/Encoding\r/BaseEncoding/WinAnsiEncoding\r"
                              "/Differences [\r140/Sacute/Tcaron\r"));
    EXPECT_TRUE(file.contains("222/Tcedilla\r\n224/racute\r227/abreve\r"));
    EXPECT_TRUE(file.contains("254/tcedilla/dotaccent\r]\r>>\r\nendobj\r\n8 0 obj\r\n"));
    EXPECT_TRUE(file.contains("12 0 obj\r\n<<\r/Type/Font\r/Subtype/TrueType\r/Name/Fnt1b\r"
                              "/BaseFont/Times#20New#20Roman,Bold\r/Encoding 11 0 R\r/FirstChar 30"
                              "\r/LastChar 255\r/Widths 9 0 R\r/FontDescriptor 10 0 R\r>>\r\n"));
    // Courier New: 224 widths of 600 in 14 lines, the first for code 32.
    const qsizetype c = file.indexOf("13 0 obj\r\n[\r\n");
    // The searched text is itself 13 bytes long, so the slice begins at the first width and ends
    // before the closing bracket.
    const QByteArray courier = file.mid(c + 13, file.indexOf("]", c) - c - 13);
    EXPECT_EQ(courier, QByteArray("600 ").repeated(16).append("\r\n").repeated(14));
    EXPECT_TRUE(file.contains("17 0 obj\r\n<< /Type /Font /Subtype /Type1 /Name /S /BaseFont "
                              "/TimesRoman,BoldItalic /Encoding /WinAnsiEncoding >>\r\nendobj"));
    // Fonts are listed in loading order, and the refused "Bad" must not appear.
    EXPECT_TRUE(file.contains("/Font <<\r/Fnt1a 8 0 R \r/Fnt1b 12 0 R \r/C 16 0 R \r/S 17 0 R \r>>"));
    checkedXref(file);
}

TEST(PdfFonts, LengthMeetsTheWorkedFigures)
{
    QTemporaryDir dir;
    QString name = dir.filePath("len.pdf");
    clsPDFCreator pdf;
    ASSERT_TRUE(pdf.InitPDFFile(name));
    // An unknown font name gives 0, not an exception.
    EXPECT_EQ(pdf.Length("AB", "Fnt1a", 10), 0.0f); // not loaded yet
    pdf.LoadFont("Fnt1a", 8, "Times New Roman", 0);
    pdf.LoadFontStandard("Std", "Helvetica", 0);
    pdf.LoadFont("fnt1A", 16, "Courier New", 0); // same name: the first metrics stay

    // A is 722 and B 667 thousandths of the font size: 1389 * 10 / 1000 = 13.89 points, and 13.89
    // / 72 * 2.54 = 0.49 in centimetres, the unit before any ScaleMode call.
    EXPECT_FLOAT_EQ(pdf.Length("AB", "Fnt1a", 10), 0.4900083f);
    EXPECT_EQ(pdf.Length("", "Fnt1a", 10), 0.0f);
    // Fonts from LoadFontStandard bring no metrics, so their text measures 0.
    EXPECT_EQ(pdf.Length("AB", "Std", 10), 0.0f);
    pdf.ScaleMode(0);
    // Had the second load under "fnt1A" replaced the metrics, Courier's 600 per character would
    // give 12 here.
    EXPECT_FLOAT_EQ(pdf.Length("AB", "Fnt1a", 10), 13.89f);
    EXPECT_FLOAT_EQ(pdf.Length(QStringLiteral("Šě"), "Fnt1a", 10), (556 + 444) / 100.0f);
    EXPECT_FLOAT_EQ(pdf.Length(QString(QChar(0)), "Fnt1a", 10), 3.33f);        // MissingWidth
    EXPECT_FLOAT_EQ(pdf.Length(QStringLiteral("\u00A0"), "Fnt1a", 10), 2.5f); // no blank

    pdf.LoadStrem(0);
    // Both spacings are set inside a stream, yet Length still counts them after EndStrem.
    pdf.SetWordSpacing(2);
    pdf.SetCharSpacing(1);
    pdf.EndStrem();
    // (722 + 250 + 667) * 10 / 1000 + 1 blank * 2 + 3 characters * 1
    EXPECT_FLOAT_EQ(pdf.Length("A B", "Fnt1a", 10), 21.39f);
    // Word spacing counts for the plain blank only. The no-break space has the same width of 250
    // but adds no 2 points: 16.39 + 3 * 1.
    EXPECT_FLOAT_EQ(pdf.Length(QStringLiteral("A\u00A0B"), "Fnt1a", 10), 19.39f);
    pdf.ScaleMode(2);
    // 13.89 points plus 2 characters * 1 of spacing, turned into millimetres.
    EXPECT_FLOAT_EQ(pdf.Length("AB", "Fnt1a", 10), 15.89f / 72.0f * 25.4f);
    pdf.ScaleMode(9);
    // A mode such as 9 makes the length 0 instead of raising an error.
    EXPECT_EQ(pdf.Length("AB", "Fnt1a", 10), 0.0f);
}
