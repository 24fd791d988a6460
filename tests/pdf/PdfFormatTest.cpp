// Numbers, escaped strings and ASCII85 as the writer puts them into files.
#include "PdfTestSupport.h"
#include "pdf/PdfFormat.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QTemporaryDir>

#include <charconv>
#include <clocale>
#include <cmath>

using namespace tv::pdf;
using namespace tv::pdf::test;

namespace {

// Checks the text layer of the writer: numbers, escaped strings, the conversion to code page 1250
// and ASCII85. FormatPdfNumber is tested twice, against a table of hand-picked cases and against
// sevenDigits, a slower reference that is run beside it over millions of values. A whole document
// is also written under two locales and compared byte for byte, because a decimal comma would
// break the PDF syntax. The tests of unprintable characters rely on the lifetime of a note object,
// so their scopes matter.
struct FloatCase {
    const char *what;
    float value;
    int decimals;
    const char *text;
};

// Two limits apply in turn: first rounding to the given decimals, then seven significant digits.
// 12345.678 passes the first unchanged and is cut to 12345.68 by the second. 0.125 and 2.5 are
// exact in binary and so true halves, which go to the even neighbour; 0.135f is stored slightly
// above the half and goes up.
const FloatCase kFloatCases[] = {
    {"whole number", 842.0f, 3, "842"},
    {"paper width", 595.2f, 3, "595.2"},
    {"2 cm in points to 3 places", 56.69291f, 3, "56.693"},
    {"2 cm in points, no rounding beyond 7 digits", 56.69291f, 5, "56.69291"},
    {"leading zero", 0.5f, 3, "0.5"},
    {"negative", -0.71f, 3, "-0.71"},
    {"half to even, down", 0.125f, 2, "0.12"},
    {"stored above the half", 0.135f, 2, "0.14"},
    {"half to even, no decimals", 2.5f, 0, "2"},
    {"1234.5 without decimals", 1234.5f, 0, "1234"},
    {"tiny negative becomes 0, not -0", -0.0004f, 3, "0"},
    {"seven significant digits", 12345.678f, 3, "12345.68"},
};

} // namespace

TEST(PdfNumbers, FloatTable)
{
    for (const FloatCase &c : kFloatCases)
        EXPECT_EQ(FormatPdfNumber(c.value, c.decimals), QByteArray(c.text)) << c.what;
}

// The number as seven significant digits of the rounded value (the plain
// form of C's %.7g, fixed notation with `decimals` places beyond it).
QByteArray sevenDigits(float value, int decimals)
{
    // nearbyint follows the current rounding mode, by default half to even, which std::round would
    // not do.
    const double scale = std::pow(10.0, decimals);
    const float r = float(std::nearbyint(double(value) * scale) / scale);
    // Negative zero compares equal to 0 too: -0.0004 with 3 decimals becomes -0 and would
    // otherwise be printed as "-0".
    if (r == 0.0f)
        return "0";
    char buf[64];
    // to_chars ignores the locale, so the reference keeps its decimal point everywhere.
    auto res = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::general, 7);
    QByteArray text(buf, int(res.ptr - buf));
    // The general form turns to an exponent from 1e7 upwards and below 1e-4. PDF numbers have no
    // exponent form, so those values are printed again in fixed notation.
    if (!text.contains('e'))
        return text;
    res = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed, decimals);
    text = QByteArray(buf, int(res.ptr - buf));
    // Zeros go only while a point is left: "10000000.000" loses its three zeros and the point,
    // then the loop stops and the zeros of the whole number stay.
    while (text.contains('.') && (text.endsWith('0') || text.endsWith('.')))
        text.chop(1);
    return text;
}

// Short numbers are written without the general formatter: the same text
// over whole ranges of coordinates, thousandths and arbitrary floats.
TEST(PdfNumbers, ShortFormEqualsSevenSignificantDigits)
{
    int checked = 0;
    // Returns false at the first mismatch so that the long loops can stop instead of reporting the
    // same fault thousands of times.
    const auto expectSame = [&](float v) {
        for (int d = 0; d <= 5; ++d) {
            const QByteArray got = FormatPdfNumber(v, d);
            if (got != sevenDigits(v, d)) {
                ADD_FAILURE() << "value " << v << " with " << d << " decimals: " << got.toStdString() << " vs "
                              << sevenDigits(v, d).toStdString();
                return false;
            }
            ++checked;
        }
        return true;
    };
    // Thousandths from -10100 to 10100, past the point where a fifth digit before the decimal
    // point leaves only two places after it.
    for (int k = -10'100'000; k <= 10'100'000; k += 37)
        if (!expectSame(float(k) / 1000.0f))
            return;
    for (int i = -200'000; i <= 200'000; ++i)
        if (!expectSame(float(i) * 0.0123457f))
            return;
    // Mostly edges: values about to round up to 10000, halves of a thousandth, and sizes that need
    // the exponent fallback.
    for (float v : {9999.9995f, 9999.9994f, 9999.999f, 10000.0f, -9999.9996f, 8191.9995f, 0.0005f, -0.0005f,
                    0.0015f, 1e-7f, 1e7f, 123456.7f, 595.276f, 841.89f})
        expectSame(v);
    // Guards against loops that have been narrowed until they prove little; the ranges above give
    // well over five million checks.
    EXPECT_GT(checked, 1'000'000);
}

TEST(PdfNumbers, DoubleAndInteger)
{
    EXPECT_EQ(FormatPdfNumber(128 / 255.0, 3), "0.502");
    EXPECT_EQ(FormatPdfNumber(1.0, 3), "1");
    // The double overload is not held to seven significant digits.
    EXPECT_EQ(FormatPdfNumber(0.12345678901234, 14), "0.12345678901234");
    EXPECT_EQ(FormatPdfNumber(600, 3), "600");
    EXPECT_EQ(FormatPdfNumber(-216, 3), "-216");
}

// A document written under a locale with a decimal comma (cs_CZ, which
// scripts/install-deps.sh generates, and Qt's default locale Czech) equals
// the one written under C.
TEST(PdfNumbers, SameBytesUnderCommaLocale)
{
    // Checks inside are EXPECT because ASSERT needs a function returning void, and this one
    // returns the bytes.
    const auto write = [] {
        QTemporaryDir dir;
        QString name = dir.filePath("n.pdf");
        clsPDFCreator pdf;
        pdf.Margin(1.5f);
        EXPECT_TRUE(pdf.InitPDFFile(name));
        pdf.LoadFont("Fnt1a", 8, "Arial", 0);
        pdf.StartObject("F", 0);
        pdf.EndObject();
        pdf.LoadStrem(0);
        pdf.DrawBinaryText(2.345f, 3.5f, "x", "Fnt1a", 9.5f, 2, 33.3f, false);
        pdf.DrawText(2.345f, 3.5f, "x", "Fnt1a", 9.5f, 1, 0);
        // 8421504 is 128 * 65536 + 128 * 256 + 128, so each channel is 128 / 255 = 0.502.
        pdf.SetColorFill(8421504);
        pdf.SetDash(0.1f, 0.25f);
        pdf.Rectangle(1.1f, 2.2f, 3.3f, 4.4f, 7, 0.5f, false);
        pdf.DrawImg("Img1", 2.5f, 26.2f, 17.2f, 2.7f, false);
        pdf.EndStrem();
        qint16 page = 0;
        pdf.TypePage(page);
        pdf.CreatePDFZaver(&pdf);
        EXPECT_TRUE(pdf.ClosePDFFile());
        QByteArray bytes = readFile(name);
        // The creation date may differ between the two runs, so it is cut out up to its closing
        // parenthesis.
        const qsizetype date = bytes.indexOf("/CreationDate");
        return bytes.remove(date, bytes.indexOf(')', date) - date);
    };
    const QByteArray plain = write();
    EXPECT_TRUE(plain.contains("0.502 0.502 0.502 rg"));

    const QLocale before;
    // Copied into a string, since later setlocale calls may overwrite the returned buffer.
    const std::string cLocale = std::setlocale(LC_ALL, nullptr);
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::Czechia));
    const bool czech = std::setlocale(LC_ALL, "cs_CZ.UTF-8") != nullptr;
    const QByteArray comma = write();
    const QByteArray number = FormatPdfNumber(56.69291f, 3);
    std::setlocale(LC_ALL, cLocale.c_str());
    QLocale::setDefault(before);
    // Checked only after both locales are restored: ASSERT leaves the test at once and would carry
    // the Czech settings into the tests that follow.
    ASSERT_TRUE(czech) << "the locale cs_CZ.UTF-8 is missing: run scripts/install-deps.sh as root";
    EXPECT_EQ(comma, plain);
    EXPECT_EQ(number, "56.693");
}

TEST(PdfStrings, EscapesBackslashAndParentheses)
{
    EXPECT_EQ(EscapePdfText("Ab(c)"), "Ab\\(c\\)");
    EXPECT_EQ(EscapePdfText("a\\b"), "a\\\\b");
    // Both characters are escaped in one pass; escaping the parentheses first and backslashes
    // afterwards would double the added backslash.
    EXPECT_EQ(EscapePdfText("\\("), "\\\\\\(");
    EXPECT_EQ(EscapePdfText("tab\tline\r~"), "tab\tline\r~"); // nothing else changes
}

TEST(PdfStrings, TextBecomesCp1250)
{
    EXPECT_EQ(toPdfBytes(QStringLiteral("Příliš")), QByteArray("P\xF8\xEDli\x9A"));
    // The literal is split because "b" is a hex digit and would be read as part of \x80.
    EXPECT_EQ(toPdfBytes(QStringLiteral("a€b")), QByteArray("a\x80" "b"));
    EXPECT_EQ(toPdfBytes(QStringLiteral("Ж")), QByteArray("?"));
}

// Signs the code page lacks print by their look-alikes; what has none is
// "?" and noted, once, while a note lives.
TEST(PdfStrings, LookAlikesAndUnprintableCharacters)
{
    // One sign may become two bytes, as ≥ does, so the byte count can exceed the character count.
    // The ellipsis has its own place in the code page (0x85) and is not spelled out.
    const struct {
        const char *text;
        QByteArray bytes;
    } cases[] = {
        {"≥99,5 %", ">=99,5 %"},
        {"≤ 5 °C", QByteArray("<= 5 \xB0""C")},
        {"A → B", "A -> B"},
        {"10−20 µl", QByteArray("10-20 \xB5l")},
        {"m² a m³", "m2 a m3"},
        {"Příliš…", QByteArray("P\xF8\xEDli\x9A\x85")},
        {"5\u2009000", "5 000"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(toPdfBytes(QString::fromUtf8(c.text)), c.bytes) << c.text;

    EXPECT_EQ(toPdfBytes(QStringLiteral("α")), "?") << "no note: nothing kept";
    {
        const UnprintableCharacters note;
        EXPECT_EQ(toPdfBytes(QStringLiteral("α-amyláza, β-galaktosidáza, α, ≥ 99 %")), "?-amyl\xE1za, ?-galaktosid\xE1za, ?, >= 99 %");
        toPdfBytes(QStringLiteral("Ω"));
        // Characters collect across calls in the order first met. The second α adds nothing, and ≥
        // is left out because it has a look-alike.
        EXPECT_EQ(note.characters(), QStringLiteral("αβΩ"));
    }
    const UnprintableCharacters later;
    toPdfBytes(QStringLiteral("Ω ≥"));
    EXPECT_EQ(later.characters(), QStringLiteral("Ω")) << "a new note starts empty";
}

TEST(PdfStrings, Ascii85)
{
    EXPECT_EQ(ascii85Encode({}), "~>");
    // Only a full group of four zero bytes shortens to "z". A single zero byte is a partial group
    // and gives two characters, one more than its bytes.
    EXPECT_EQ(ascii85Encode(QByteArray(4, '\0')), "z~>");
    EXPECT_EQ(ascii85Encode(QByteArray(8, '\0')), "zz~>");
    EXPECT_EQ(ascii85Encode(QByteArray(1, '\0')), "!!~>");
    EXPECT_EQ(ascii85Encode("Man "), "9jqo^~>");
    EXPECT_EQ(ascii85Encode("Ma"), "9jn~>");
}
