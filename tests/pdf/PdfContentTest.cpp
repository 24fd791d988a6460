// Operators of the content streams: text, graphics and form objects.
#include "PdfTestSupport.h"
#include "pdf/PdfFormat.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace tv::pdf;
using namespace tv::pdf::test;

namespace {

using Draw = std::function<void(clsPDFCreator &)>;

// One row of a table: draw is run through drawnStream and written is the exact stream it must
// leave, CRLF line ends included. what labels the row in a failure message.
struct StreamCase {
    const char *what;
    Draw draw;
    QByteArray written;
};

void expectStreams(const std::vector<StreamCase> &cases)
{
    // EXPECT_EQ rather than ASSERT_EQ lets the remaining rows run after one fails, so a single run
    // shows each broken operator.
    for (const StreamCase &c : cases)
        EXPECT_EQ(drawnStream(c.draw), c.written) << c.what;
}

} // namespace

TEST(PdfText, DrawBinaryTextLinesAndMeasure)
{
    // 2 and 3 are centimetres: 2 / 2.54 * 72 = 56.69 points and 3 / 2.54 * 72 = 85.04. The lines
    // take 4 + 13 + 16 + 14 + 4 = 51 bytes, counting each CRLF and the two backslashes that escape
    // the parentheses.
    const QByteArray expected = "BT\r\n/Fnt1a 8 Tf\r\n56.69 85.04 Td\r\n(Ab\\(c\\)) Tj\r\nET\r\n";
    EXPECT_EQ(expected.size(), 51);
    EXPECT_EQ(drawnStream([](clsPDFCreator &p) {
                  // With the last argument true the call returns the byte count and writes
                  // nothing; with false it writes and returns 0. The stream therefore holds the
                  // block once, although there are two calls.
                  EXPECT_EQ(p.DrawBinaryText(2, 3, "Ab(c)", "Fnt1a", 8, 0, 0, true), 51);
                  EXPECT_EQ(p.DrawBinaryText(2, 3, "Ab(c)", "Fnt1a", 8, 0, 0, false), 0);
              }),
              expected);
}

// Measuring and writing agree byte for byte, escapes and cp1250 included.
TEST(PdfText, MeasureEqualsWrittenBytes)
{
    const QString texts[] = {QStringLiteral("a\\b"), QStringLiteral("Žluťoučký kůň (1)"),
                             QStringLiteral("~"), QString(),
                             QStringLiteral("\U0001F600 Ω €"), // outside the code page: "?"
                             QString(QChar(0xD800)) + "x" + QChar(0xDC00), // lone surrogates
                             QString(700, '('),                            // escapes beyond one gathering
                             QStringLiteral("Příliš žluťoučký kůň ").repeated(40)};
    for (const QString &t : texts) {
        for (qint32 alignment : {0, 1, 2}) {
            qint32 measured = 0;
            // Both calls must take the same arguments. The measuring one adds nothing to the
            // stream, so s.size() is the length of the written block alone.
            const QByteArray s = drawnStream([&](clsPDFCreator &p) {
                measured = p.DrawBinaryText(1.5f, 2.25f, t, "Fnt1a", 9.5f, alignment, 30, true);
                p.DrawBinaryText(1.5f, 2.25f, t, "Fnt1a", 9.5f, alignment, 30, false);
            });
            EXPECT_EQ(measured, s.size()) << t.left(20).toStdString() << " " << alignment;
            // The text goes through the code page first and is escaped afterwards, so 700 opening
            // parentheses become 1400 bytes between the delimiters.
            const QByteArray literal = "(" + escapePdfText(toPdfBytes(t)) + ") Tj";
            EXPECT_TRUE(s.contains(literal)) << t.left(20).toStdString();
        }
    }
}

TEST(PdfText, SizesMatricesAndStateOperators)
{
    // The matrix holds cosine, sine, minus sine, cosine. DrawBinaryText writes the first two with
    // two decimals and the last two with three, so 30 degrees gives 0.87 0.5 -0.5 0.866, while
    // DrawText gives 0.866 in both places.
    expectStreams({
        {"45 degrees", [](clsPDFCreator &p) { p.DrawBinaryText(0, 0, "x", "F", 12, 0, 45, false); },
         "BT\r\n/F 12 Tf\r\n0.71 0.71 -0.707 0.707 0 0 Tm\r\n(x) Tj\r\nET\r\n"},
        {"90 degrees", [](clsPDFCreator &p) { p.DrawBinaryText(0, 0, "x", "F", 12, 0, 90, false); },
         "BT\r\n/F 12 Tf\r\n0 1 -1 0 0 0 Tm\r\n(x) Tj\r\nET\r\n"},
        {"30 degrees", [](clsPDFCreator &p) { p.DrawBinaryText(0, 0, "x", "F", 12, 0, 30, false); },
         "BT\r\n/F 12 Tf\r\n0.87 0.5 -0.5 0.866 0 0 Tm\r\n(x) Tj\r\nET\r\n"},
        {"size 8.5 is written 8, 9.5 as 10",
         [](clsPDFCreator &p) {
             // Halves go to the even neighbour: 8.5 becomes 8 and 9.5 becomes 10. Empty text still
             // produces a complete BT to ET block with an empty literal.
             p.DrawBinaryText(0, 0, "", "F", 8.5f, 0, 0, false);
             p.DrawBinaryText(0, 0, "", "F", 9.5f, 0, 0, false);
         },
         "BT\r\n/F 8 Tf\r\n0 0 Td\r\n() Tj\r\nET\r\nBT\r\n/F 10 Tf\r\n0 0 Td\r\n() Tj\r\nET\r\n"},
        {"DrawText keeps the fine values",
         [](clsPDFCreator &p) { p.DrawText(2, 3, "x", "F", 8.5f, 0, 0); },
         "BT\r\n/F 8.5 Tf\r\n56.693 85.039 Td\r\n(x) Tj\r\nET\r\n"},
        {"DrawText rotated", [](clsPDFCreator &p) { p.DrawText(0, 0, "x", "F", 8, 0, 30); },
         "BT\r\n/F 8 Tf\r\n0.866 0.5 -0.5 0.866 0 0 Tm\r\n(x) Tj\r\nET\r\n"},
        {"state operators",
         [](clsPDFCreator &p) {
             // Modes 3 and -1 are dropped without output or an exception, so the expected stream
             // starts with "1 Tr" from the third call.
             p.SetTextRenderingMode(3);
             p.SetTextRenderingMode(-1);
             p.SetTextRenderingMode(1);
             p.SetWordSpacing(2);
             p.SetCharSpacing(0.5f);
             p.SetTextHorizontalScaling(90);
         },
         "1 Tr\r\n2 Tw\r\n0.5 Tc\r\n90 Tz\r\n"},
    });
}

TEST(PdfText, AlignmentUsesTheTextWidth)
{
    // "AB" in Times New Roman at 10 points is 13.89 points wide.
    const QByteArray s = drawnStream([](clsPDFCreator &p) {
        // Scale mode 0 takes coordinates as points, so 100 and 50 reach the stream unconverted and
        // the shifts below can be read off directly.
        p.ScaleMode(0);
        p.DrawBinaryText(100, 50, "AB", "T", 10, 1, 0, false); // before loading: no shift
    });
    EXPECT_TRUE(s.contains("100 50 Td"));

    QTemporaryDir dir;
    QString name = dir.filePath("align.pdf");
    clsPDFCreator pdf;
    pdf.ScaleMode(0);
    ASSERT_TRUE(pdf.InitPDFFile(name));
    // The font has to be loaded before the text is drawn, since alignment needs its widths. It is
    // loaded at size 8 but measured at the size given to DrawBinaryText, here 10.
    pdf.LoadFont("T", 8, "Times New Roman", 0);
    pdf.LoadStrem(0);
    pdf.DrawBinaryText(100, 50, "AB", "t", 10, 1, 0, false); // name without regard to case
    pdf.DrawBinaryText(100, 50, "AB", "T", 10, 2, 0, false);
    pdf.EndStrem();
    pdf.CreatePDFZaver(&pdf);
    ASSERT_TRUE(pdf.ClosePDFFile());
    const QByteArray file = readFile(name);
    // Opening reserves objects 1 to 4 and LoadFont takes 5 to 8, so the page's content stream is
    // object 9. Cutting the file there keeps firstStreamData from picking up a stream that comes
    // earlier.
    const QByteArray data = firstStreamData(file.mid(file.indexOf("9 0 obj")));
    // Alignment 1 ends the text at x: 100 - 13.89 = 86.11. Alignment 2 centres it on x: 100 -
    // 13.89 / 2 = 93.06 after rounding.
    EXPECT_TRUE(data.contains("86.11 50 Td")) << data.toStdString();
    EXPECT_TRUE(data.contains("93.06 50 Td")) << data.toStdString();
}

TEST(PdfGraphics, OperatorLines)
{
    expectStreams({
        {"stroke colours",
         [](clsPDFCreator &p) {
             // Zero and negative values are grey levels written with G or g: -128 gives 128 / 255
             // = 0.502. Positive values hold red in the low byte, so 255 is pure red and 16711680
             // (0xFF0000) pure blue, written with RG or rg.
             p.SetColorStroke(0);
             p.SetColorStroke(-255);
             p.SetColorStroke(-128);
             p.SetColorStroke(255);
             p.SetColorStroke(16711680);
             p.SetColorFill(8421504);
             p.SetColorFill(-255);
         },
         "0 G\r\n1 G\r\n0.502 G\r\n1 0 0 RG\r\n0 0 1 RG\r\n0.502 0.502 0.502 rg\r\n1 g\r\n"},
        {"dash, width, cap, join, miter",
         [](clsPDFCreator &p) {
             // Two zeros restore the solid line as an empty array. Caps 3 and -1 and the miter
             // limit 0.5 leave no trace in the expected stream: values out of range are skipped,
             // not clamped. Lengths are converted from centimetres, so 0.05 becomes 1.417 points.
             p.SetDash(0, 0);
             p.SetDash(0.1f, 0.2f);
             p.SetLineWidth(0.05f);
             p.SetLineCap(1);
             p.SetLineCap(3);
             p.SetLineCap(-1);
             p.SetLineJoin(2);
             p.SetMiterLimit(0.5f);
             p.SetMiterLimit(10);
         },
         "[ ] 0 d\r\n[2.835 5.669] 0 d\r\n1.417 w\r\n1 J\r\n2 j\r\n10 M\r\n"},
        {"path painting modes",
         [](clsPDFCreator &p) {
             // Nine modes yield eight operator lines in total, so a mode does not always stand for
             // exactly one line. The rows are compared as one stream, which makes the order of the
             // modes part of the check.
             for (int mode : {0, 1, 2, 3, 4, 5, 6, 7, 8})
                 p.Path(mode);
         },
         "S\r\nh\r\nh\r\nS\r\nf\r\nB\r\nf\r\nb\r\n"},
        {"move, line and rectangle",
         [](clsPDFCreator &p) {
             EXPECT_EQ(p.MoveTo(2, 25.5f, true), 15);
             EXPECT_EQ(p.MoveTo(2, 25.5f, false), 0);
             EXPECT_EQ(p.LineTo(19.2f, 25.5f, 1, false), 0);
             // The n in the expected stream ends the pending path of the line without painting it,
             // so the S at the end strokes just the rectangle.
             EXPECT_EQ(p.Rectangle(2, 2, 17.2f, 24, 1, 0, true), 33);
             EXPECT_EQ(p.Rectangle(2, 2, 17.2f, 24, 1, 0, false), 0);
         },
         "56.69 722.83 m\r\n544.25 722.83 l\r\nn\r\n56.69 56.69 515.91 680.31 re\r\nS\r\n"},
        {"curve", [](clsPDFCreator &p) { p.Curve(1, 2, 3, 4, 5, 6, 1); },
         "28.346 56.693 85.039 113.386 141.732 170.079 c\r\nS\r\n"},
    });
}

TEST(PdfGraphics, RoundedRectangleCircleAndArc)
{
    // A square with a radius beyond half its side is a circle: four quarters
    // joined by zero-length lines, unpainted, nothing written when measured.
    const QByteArray rounded = drawnStream([](clsPDFCreator &p) {
        p.ScaleMode(0);
        EXPECT_EQ(p.Rectangle(0, 0, 20, 20, 1, 50, true), 0);
        p.Rectangle(0, 0, 20, 20, 1, 50, false);
    });
    // The radius 50 is cut to half the side, 10. Each quarter is a Bezier curve whose control
    // points lie 0.55 of the radius from its ends: 10 + 5.5 = 15.5 on one side and 10 - 5.5 = 4.5
    // on the other.
    EXPECT_EQ(rounded, "n\r\n10 0 m\r\n10 0 l\r\n15.5 0 20 4.5 20 10 c\r\n20 10 l\r\n"
                       "20 15.5 15.5 20 10 20 c\r\n10 20 l\r\n4.5 20 0 15.5 0 10 c\r\n0 10 l\r\n"
                       "0 4.5 4.5 0 10 0 c\r\n");

    EXPECT_EQ(drawnStream([](clsPDFCreator &p) {
                  p.ScaleMode(0);
                  // The circle starts at its lowest point, 100 90, and runs anticlockwise through
                  // four curves. Mode 5 ends it with B, which fills and strokes.
                  p.DrawCircle(100, 100, 10, 5);
              }),
              "100 90 m\r\n105.5 90 110 94.5 110 100 c\r\n110 105.5 105.5 110 100 110 c\r\n"
              "94.5 110 90 105.5 90 100 c\r\n90 94.5 94.5 90 100 90 c\r\nB\r\n");

    bool pie = false;
    const QByteArray arc = drawnStream([&](clsPDFCreator &p) {
        p.ScaleMode(0);
        // Points are set from 0 in steps of 30 degrees while the angle stays within 100: 0, 30, 60
        // and 90. The next would be 120, so the line ends at 0 100 and the end angle gets no point
        // of its own.
        p.Arc(0, 0, 100, 0, 100, 1, pie, 0, 30, 1);
    });
    EXPECT_EQ(arc, "n\r\n0 0 m\r\n100 0 m\r\n100 0 l\r\n86.6 50 l\r\n50 86.6 l\r\n0 100 l\r\nS\r\n");
    EXPECT_FALSE(pie);

    const QByteArray slice = drawnStream([&](clsPDFCreator &p) {
        p.ScaleMode(0);
        // The ratio 0.5 halves the second radius and the whole figure is turned by 90 degrees: 100
        // 0 becomes 0 100, and 0 50 becomes -50 0. The line back to 0 0 closes the slice at the
        // centre.
        p.Arc(0, 0, 100, 0, 90, 0.5f, pie, 90, 90, 5);
    });
    EXPECT_TRUE(pie); // the fill bit makes it a pie slice
    EXPECT_EQ(slice, "n\r\n0 0 m\r\n0 100 l\r\n-50 0 l\r\n0 0 l\r\nB\r\n");

    // A step of zero would never reach the end angle, so Arc throws instead of looping.
    EXPECT_THROW(drawnStream([&](clsPDFCreator &p) { p.Arc(0, 0, 1, 0, 90, 1, pie, 0, 0, 1); }),
                 std::invalid_argument);
    // Grey levels end at -255, which is white; -256 is the first value beyond them.
    EXPECT_THROW(drawnStream([](clsPDFCreator &p) { p.SetColorFill(-256); }), std::out_of_range);
}

TEST(PdfForms, RepeatedOnThePagesTheirFlagsName)
{
    // Bit 4 draws the form on odd pages and bit 2 on even ones. Bit 8 leaves out page 1 unless bit
    // 1 is also set: 14 = 8 + 4 + 2 gives pages 2 to 4, and 15 brings page 1 back. Bits 1 and 8
    // draw nothing by themselves.
    const struct {
        int flags;
        const char *pages; // pages 1..4 that draw it
    } cases[] = {{6, "1234"}, {14, "234"}, {15, "1234"}, {4, "13"}, {2, "24"},
                 {0, ""},     {1, ""},     {8, ""}};
    QTemporaryDir dir;
    for (const auto &c : cases) {
        QString name = dir.filePath("form.pdf");
        clsPDFCreator pdf;
        ASSERT_TRUE(pdf.InitPDFFile(name));
        pdf.StartObject("Hlava", c.flags);
        pdf.MoveTo(0, 0, false);
        pdf.EndObject();
        std::string drawn;
        for (int page = 1; page <= 4; ++page) {
            pdf.BeginPage();
            pdf.EndPage();
        }
        pdf.CreatePDFZaver(&pdf);
        ASSERT_TRUE(pdf.ClosePDFFile());
        const QByteArray file = readFile(name);
        for (int page = 1; page <= 4; ++page) {
            // The form takes object 5 and its length object 6. Each page then takes three: page,
            // content stream, length. The streams are therefore objects 8, 11, 14 and 17.
            const int stream = 7 + 3 * (page - 1) + 1;
            const qsizetype at = file.indexOf(QByteArray::number(stream) + " 0 obj\r\n");
            // The 80-byte window is long enough for an object header and this short stream, but
            // ends before the next page's stream, which would otherwise count for the wrong page.
            if (file.mid(at, 80).contains("stream\r\n/Hlava Do\r\nendstream"))
                drawn += char('0' + page);
        }
        EXPECT_EQ(drawn, c.pages) << "flags " << c.flags;
    }
}

TEST(PdfForms, ObjectsOrderAndResources)
{
    QTemporaryDir dir;
    QString name = dir.filePath("forms.pdf");
    clsPDFCreator pdf;
    ASSERT_TRUE(pdf.InitPDFFile(name));
    pdf.StartObject("A", 6);
    pdf.MoveTo(0, 0, false);
    pdf.EndObject();
    pdf.StartObject("B", 4);
    pdf.EndObject();
    pdf.StartObject("Unused", 0);
    pdf.EndObject();
    pdf.BeginPage();
    // Page 1 is odd, so A and B are already drawn by their flags when the page begins. This call
    // adds a second "/B Do" after them.
    pdf.DrawObject("B");
    pdf.EndPage();
    pdf.CreatePDFZaver(&pdf);
    ASSERT_TRUE(pdf.ClosePDFFile());
    const QByteArray file = readFile(name);
    // The form's /Length refers to the object right after it, which holds 7, the size of "0 0
    // m\r\n". Each form thus uses two numbers, hence 5, 7 and 9 in the resources, where the
    // undrawn form is listed too.
    EXPECT_TRUE(file.contains(
        "5 0 obj\r\n<<\r/Type /XObject\r/Subtype /Form\r/FormType 1\r/Name /A\r"
        "/BBox [0 0 595.2 842]\r/Matrix [1 0 0 1 0 0]\r/Length 6 0 R >>\rstream\r\n0 0 m\r\n"
        "endstream\r\nendobj\r\n6 0 obj\r\n7\r\nendobj\r\n"));
    EXPECT_TRUE(file.contains("stream\r\n/A Do\r\n/B Do\r\n/B Do\r\nendstream"));
    EXPECT_TRUE(file.contains("/XObject <<\r\r/A 5 0 R \r/B 7 0 R \r/Unused 9 0 R \r>>\r"));
    checkedXref(file);
}
