// Reading and writing the protocol forms' parameter strings, the panel's
// checks, the four-digit numbers, the PDF file names and page positions.
#include "documents/ProtocolPdf.h"
#include "documents/ProtocolServices.h"
#include "documents/WrapTildeText.h"
#include "protocols/FormPreviewPdf.h"
#include "protocols/ParamStrings.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace tv::protocols;

namespace {

// One row holds a raw parameter string and what the field must contain after reading. The numbers
// stand in item order: height, width, top, left, font. The seventh item, the order, has no member
// here, so the "5" in the first row is not compared.
struct FieldCase {
    const char *what;
    const char *param;
    double height, width, top, left, font;
    bool bold;
    int list;
    const char *caption;
    bool access;
};

} // namespace

TEST(ParamStrings, FieldParameterStringsReadWithoutFailing)
{
    // An item that cannot be read becomes 0, false or empty and does not disturb its neighbours:
    // in "abc~~x1~-~y~ano~~seznam~Popis~ano" only the caption "Popis" survives. The word "ano"
    // does not count as a set flag, and the blank inside "2 000" is dropped, giving 2000.
    const FieldCase cases[] = {
        {"ten items, lab flag set", "195~2000~10~20~10~1~5~2~Jméno~1", 195, 2000, 10, 20, 10, true, 2, "Jméno", true},
        {"nine items: no lab flag", "195~2000~10~20~10~1~~2~Jméno", 195, 2000, 10, 20, 10, true, 2, "Jméno", false},
        {"bold 0 and access 0", "195~2000~10~20~8~0~~0~L~0", 195, 2000, 10, 20, 8, false, 0, "L", false},
        {"decimal comma and point", "195,5~2000.25~1,5~2~8,25~0~~0~x~1", 195.5, 2000.25, 1.5, 2, 8.25, false, 0, "x",
         true},
        {"empty string", "", 0, 0, 0, 0, 0, false, 0, "", false},
        {"too few items", "300~400", 300, 400, 0, 0, 0, false, 0, "", false},
        {"non-numbers", "abc~~x1~-~y~ano~~seznam~Popis~ano", 0, 0, 0, 0, 0, false, 0, "Popis", false},
        {"blanks around numbers", " 195 ~ 2 000 ~10~10~10~ 1 ~~ 3 ~c~1", 195, 2000, 10, 10, 10, true, 3, "c", true},
    };
    for (const FieldCase &c : cases) {
        // A new field for each row, so a value left from the previous row cannot pass for one that
        // was read.
        clsField f;
        readFieldParam(QString::fromUtf8(c.param), f);
        EXPECT_DOUBLE_EQ(f.Height, c.height) << c.what;
        EXPECT_DOUBLE_EQ(f.Width, c.width) << c.what;
        EXPECT_DOUBLE_EQ(f.Top, c.top) << c.what;
        EXPECT_DOUBLE_EQ(f.Left, c.left) << c.what;
        EXPECT_DOUBLE_EQ(f.Font, c.font) << c.what;
        EXPECT_EQ(f.Bold, c.bold) << c.what;
        EXPECT_EQ(f.EditList, c.list) << c.what;
        EXPECT_EQ(f.Caption, QString::fromUtf8(c.caption)) << c.what;
        EXPECT_EQ(f.Access, c.access) << c.what;
    }
}

TEST(ParamStrings, FormGeometryAndItsText)
{
    // The items are top, left, width and height. Blanks before a number are ignored and a negative
    // top becomes 0.
    const FormGeometry g = readFormGeometry(QStringLiteral("-15~ 300~ 10935~ 6000~0~0~0~0~0~0").split('~'));
    EXPECT_EQ(g.top, 0);
    EXPECT_EQ(g.left, 300);
    EXPECT_EQ(g.width, 10935);
    EXPECT_EQ(g.height, 6000);
    // An empty list must give zeros, not an access past its end.
    const FormGeometry empty = readFormGeometry({});
    EXPECT_EQ(empty.width, 0);
    // A leading blank before numbers that are not negative.
    EXPECT_EQ(formParamText({10, -15, 10935, 7.5}), QStringLiteral(" 10~-15~ 10935~ 7.5"));
    // The form string has ten items, and checkFormParam below refuses nine.
    EXPECT_EQ(formParamText(QList<double>(10, 0)).split('~').size(), 10);
    // Never an exponent, which the checks would refuse as no number.
    const QString tiny = formParamText({5e-18, -1e20, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(tiny, QStringLiteral(" 0.000000000000000005~-100000000000000000000~ 0~ 0~ 0~ 0~ 0~ 0~ 0~ 0"));
    // What the writer makes of a tiny number must pass the check on reading. -1e20 above tests the
    // writing alone.
    EXPECT_EQ(checkFormParam(formParamText({5e-18, 0, 10935, 0, 0, 0, 0, 0, 0, 0})), QString());
    EXPECT_EQ(numberText(1.25e-7), QStringLiteral("0.000000125"));
    // As many digits as the number needs to read back the same (a width of a
    // hand-made form file once came back from its export as another number).
    const struct {
        double value;
        const char *text;
    } digits[] = {
        {2500.4444444444443, "2500.4444444444443"}, {0.1, "0.1"},  {10.5, "10.5"},   {-0.25, "-0.25"},
        {10935, "10935"},                           {0, "0"},      {1e15, "1000000000000000"},
    };
    // The shortest text that still reads back exactly is wanted: 2500.4444444444443 needs all 17
    // digits, while 0.1 must not grow into 0.10000000000000001. The second comparison is therefore
    // exact, with no tolerance.
    for (const auto &d : digits) {
        EXPECT_EQ(numberText(d.value), QString::fromLatin1(d.text)) << d.text;
        EXPECT_EQ(itemNumber(numberText(d.value)), d.value) << d.text;
    }
}

TEST(ParamStrings, PanelValuesAndTheirChecks)
{
    // Only the caption is set, so the expected string also fixes the defaults of the other boxes.
    // The empty order stays an empty item between two separators.
    PanelValues v;
    v.caption = QStringLiteral("0012 LABEL");
    EXPECT_EQ(fieldParamText(v), QStringLiteral("195~2000~10~10~10~0~~0~0012 LABEL~0"));
    // An empty order counts as 999, and blanks around a number do not matter.
    EXPECT_EQ(razeniOf(QString()), 999);
    EXPECT_EQ(razeniOf(QStringLiteral(" 7 ")), 7);
    EXPECT_TRUE(checkPanelValues(v).isEmpty());

    struct Bad {
        const char *what;
        // Each function spoils one box of otherwise valid values, so the message can only come
        // from that box. Lambdas without captures convert to this plain pointer.
        void (*set)(PanelValues &);
        const char *names;
    };
    // A number followed by other text, such as "1x" or "10pt", is refused as a whole and not read
    // up to its last digit. The order must be a whole number. A "~" in the caption would split it
    // into two items of the stored string.
    const Bad bad[] = {
        {"width", [](PanelValues &p) { p.width = QStringLiteral("široká"); }, "Šířka (W)"},
        {"height empty", [](PanelValues &p) { p.height.clear(); }, "Výška (H)"},
        {"top", [](PanelValues &p) { p.top = QStringLiteral("1x"); }, "Pozice TOP"},
        {"font", [](PanelValues &p) { p.font = QStringLiteral("10pt"); }, "Font písma"},
        {"order", [](PanelValues &p) { p.order = QStringLiteral("2,5"); }, "Pořadí"},
        {"caption with ~", [](PanelValues &p) { p.caption = QStringLiteral("a~b"); }, "~"},
    };
    for (const Bad &b : bad) {
        PanelValues p;
        b.set(p);
        const QString message = checkPanelValues(p);
        EXPECT_TRUE(message.contains(QString::fromUtf8(b.names))) << b.what << ": " << message.toStdString();
    }
    PanelValues comma;
    // A decimal comma is accepted in the font, and the order may be negative.
    comma.font = QStringLiteral("8,25");
    comma.order = QStringLiteral("-3");
    EXPECT_TRUE(checkPanelValues(comma).isEmpty());
}

TEST(ParamStrings, FieldParameterStringsCheckedWithThePanelRules)
{
    // Nine or ten items are accepted; the caption "a~b~c" makes eleven and is refused by the
    // count. Offsets may be negative (top -10 passes) but sizes may not (height -5 fails). The
    // limits are tested just beyond the edge, 100001 for the left position and 401 for the font,
    // and the list number must fit 16 bits, which 40000 does not.
    const struct {
        const char *what;
        const char *param;
        const char *reason; // part of the reason; "" when sound
    } cases[] = {
        {"nine items as exported", "195~2000~10~20~10,5~1~~2~Jméno  ", ""},
        {"ten items as stored", "195~2000~-10~20~8.25~0~3~0~Jméno~1", ""},
        {"empty marks", "195~2000~10~20~10~~~0~x~", ""},
        {"cut short", "195~2000~10~20", "devět položek"},
        {"empty", "", "devět položek"},
        {"semicolons", "195;2000;10;20;10;0;;0;Jméno", "devět položek"},
        {"a caption with ~", "195~2000~10~20~10~0~~0~a~b~c", "devět položek"},
        {"huge height", "99999999999999999999~2000~10~20~10~0~~0~x", "Výška (H)"},
        {"exponent", "195~1e300~10~20~10~0~~0~x", "Šířka (W)"},
        {"left beyond", "195~2000~10~100001~10~0~~0~x", "Pozice LEFT"},
        {"negative size", "-5~2000~10~20~10~0~~0~x", "Výška (H)"},
        {"huge font", "195~2000~10~20~401~0~~0~x", "Font písma"},
        {"bold word", "195~2000~10~20~10~ano~~0~x", "Tučný"},
        {"order fraction", "195~2000~10~20~10~0~2,5~0~x", "Pořadí"},
        {"list beyond 16 bits", "195~2000~10~20~10~0~~40000~x", "Seznam"},
        {"list text", "195~2000~10~20~10~0~~seznam~x", "Seznam"},
        {"lab flag word", "195~2000~10~20~10~0~~0~x~ano", "laboranty"},
    };
    for (const auto &c : cases) {
        const QString reason = checkFieldParam(QString::fromUtf8(c.param));
        // An empty reason in the table means the string must be accepted, so the result is
        // compared whole. Otherwise a part of the message is enough, usually the name of the
        // offending box.
        if (*c.reason == 0)
            EXPECT_EQ(reason, QString()) << c.what;
        else
            EXPECT_TRUE(reason.contains(QString::fromUtf8(c.reason))) << c.what << ": " << reason.toStdString();
    }
    // The panel refuses the same numbers, with its own ending.
    PanelValues p;
    // An exponent is refused as not being a number at all, while "123456" below is a number
    // outside the range. The two cases have different messages, and both quote the text as typed.
    p.left = QStringLiteral("1e300");
    EXPECT_EQ(checkPanelValues(p), QStringLiteral("Hodnota \"1e300\" v poli Pozice LEFT není číslo, pole nebylo uloženo."));
    p.left = QStringLiteral("123456");
    EXPECT_EQ(checkPanelValues(p),
              QStringLiteral("Hodnota \"123456\" v poli Pozice LEFT není v rozsahu -100000 až 100000, pole nebylo uloženo."));

    // Later items may be negative or have a decimal comma. The three lines after this one cover a
    // missing tenth item, an exponent, and a plain number outside the range.
    EXPECT_EQ(checkFormParam(QStringLiteral(" 0~ 0~ 10935~ 6000~0~0~-15~7,5~0~0")), QString());
    EXPECT_FALSE(checkFormParam(QStringLiteral(" 0~ 0~ 10935~ 6000~0~0~0~0~0")).isEmpty());
    EXPECT_TRUE(checkFormParam(QStringLiteral("0~0~1e308~0~0~0~0~0~0~0")).contains(QStringLiteral("1e308")));
    EXPECT_TRUE(checkFormParam(QStringLiteral("0~0~999999~0~0~0~0~0~0~0")).contains(QStringLiteral("rozsahu")));
}

TEST(ParamStrings, StoredNumbersPlaceNothingBeyondTheLimits)
{
    clsField f;
    // Reading does not refuse, unlike the checks: it accepts exponents and moves each number to
    // the nearest limit, keeping the sign, so -1e300 becomes -kMaxFormTwips.
    readFieldParam(QStringLiteral("1e308~99999999999~-1e300~123456789~1e9~0~~0~x"), f);
    EXPECT_EQ(f.Height, kMaxFormTwips);
    EXPECT_EQ(f.Width, kMaxFormTwips);
    EXPECT_EQ(f.Top, -kMaxFormTwips);
    EXPECT_EQ(f.Left, kMaxFormTwips);
    EXPECT_EQ(f.Font, kMaxFontPoints);
    // For the form itself the lower limit of the left position is 0, so -5 becomes 0.
    const FormGeometry g = readFormGeometry(QStringLiteral("1e300~-5~1e300~99999999~0~0~0~0~0~0").split('~'));
    EXPECT_EQ(g.top, kMaxFormTwips);
    EXPECT_EQ(g.left, 0);
    EXPECT_EQ(g.width, kMaxFormTwips);
    EXPECT_EQ(g.height, kMaxFormTwips);
    // A tiny or huge form width gives the default scale.
    const double fallback = 10935.0 / 21;
    // The scale is the form's width, the third item, divided by 21, so the usual 10935 gives about
    // 520.7 units per centimetre. A width near zero or far too large would make positions useless,
    // so both get the scale of 10935.
    EXPECT_EQ(tv::documents::pageScaleOf(QStringLiteral("0~0~1e-300~0").split('~')), fallback);
    EXPECT_EQ(tv::documents::pageScaleOf(QStringLiteral("0~0~1e300~0").split('~')), fallback);
}

TEST(ParamStrings, NumbersInTheLocaleForm)
{
    // The default locale belongs to the whole process. It is kept here and put back at the end, so
    // the tests that run later see it unchanged; EXPECT checks do not leave the test early, so the
    // restoring line is reached.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    EXPECT_EQ(localeNumberText(10.5), QStringLiteral("10,5"));
    EXPECT_EQ(localeNumberText(-12345.25), QStringLiteral("-12345,25")) << "no group separator";
    EXPECT_EQ(localeNumberText(195), QStringLiteral("195"));
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(localeNumberText(10.5), QStringLiteral("10.5"));
    QLocale::setDefault(before);
    // Either form reads back.
    EXPECT_EQ(itemNumber(QStringLiteral("10,5")), 10.5);
    EXPECT_EQ(itemNumber(QStringLiteral("10.5")), 10.5);
}

TEST(ParamStrings, FieldNumbersAndProtocolFileNames)
{
    using tv::documents::ZeroPaddedText;
    // Four digits are the least width, not a limit: shorter numbers get leading zeros and longer
    // ones are not cut.
    EXPECT_EQ(ZeroPaddedText(0), QStringLiteral("0000"));
    EXPECT_EQ(ZeroPaddedText(7), QStringLiteral("0007"));
    EXPECT_EQ(ZeroPaddedText(123), QStringLiteral("0123"));
    EXPECT_EQ(ZeroPaddedText(12345), QStringLiteral("12345"));
    EXPECT_EQ(ZeroPaddedText(70000), QStringLiteral("70000")); // keys beyond 16 bits stay whole

    using tv::documents::protocolFileName;
    EXPECT_EQ(protocolFileName(QStringLiteral("12/2016")), QStringLiteral("12-2016.pdf"));
    EXPECT_EQ(protocolFileName(QStringLiteral("a\\b/c")), QStringLiteral("a-b-c.pdf"));
    // A name of dots or blanks alone would be no usable file name, so the result is empty and a
    // caller has to expect that.
    EXPECT_EQ(protocolFileName(QStringLiteral("..")), QString());
    EXPECT_EQ(protocolFileName(QStringLiteral("   ")), QString());
    // The separators become "-": one name in the folder, its dots kept.
    EXPECT_EQ(protocolFileName(QStringLiteral("../../etc/x")), QStringLiteral("-..-etc-x.pdf"));
    EXPECT_EQ(protocolFileName(QStringLiteral("B..12/2026")), QStringLiteral("B..12-2026.pdf"));
}

TEST(ParamStrings, PagePositionsOfFields)
{
    const double scale = 10935.0 / 21;
    // The form's top left corner lies 0.5 cm from the left edge and 27 cm up. PDF heights grow
    // upwards, so a larger top gives a smaller y.
    EXPECT_EQ(pagePosition(0, 0, scale), std::make_pair(0.5f, 27.0f));
    // 5207 / 520.714 is 9.9997, and still exactly 10.5 is expected, because positions are rounded
    // to hundredths of a centimetre.
    const auto [x, y] = pagePosition(5207, 2603.5, scale); // 10 cm and 5 cm on the page
    EXPECT_FLOAT_EQ(x, 10.5f);
    EXPECT_FLOAT_EQ(y, 22.0f);

    // Off the sheet a field keeps the formula's place, each its own; only
    // what a PDF number cannot carry is held at the limit.
    using tv::documents::kMaxPagePositionCm;
    // For left -3000 the formula gives -3000 / 520.714 + 0.5 = -5.26, and for top 16000 it gives
    // 27 - 30.73 = -3.73. The last row uses a scale of 1/21, so the distance would be 2100000 cm
    // and both values stop at the limit.
    const struct {
        const char *what;
        double left, top, scale;
        float x, y;
    } cases[] = {
        {"left of and below the sheet", -3000, 16000, scale, -5.26f, -3.73f},
        {"right of and above the sheet", 12000, -2000, scale, 23.55f, 30.84f},
        {"the largest form values", kMaxFormTwips, -kMaxFormTwips, scale, 192.54f, 219.04f},
        {"beyond what a PDF number carries", kMaxFormTwips, kMaxFormTwips, 1.0 / 21,
         float(kMaxPagePositionCm), float(-kMaxPagePositionCm)},
    };
    for (const auto &c : cases) {
        const auto [cx, cy] = pagePosition(c.left, c.top, c.scale);
        EXPECT_FLOAT_EQ(cx, c.x) << c.what;
        EXPECT_FLOAT_EQ(cy, c.y) << c.what;
    }
}

TEST(WrapTildeText, LinesAreRewrapped)
{
    using tv::documents::WrapTildeText;
    // "~" separates lines in the input and the output. A line longer than max breaks at the last
    // blank that fits, and that blank is replaced by the mark. A word longer than max is cut: with
    // max 8 "žluťoučký kůň" becomes "žluťoučk" and "ý kůň". Length is counted in characters, not
    // in UTF-8 bytes, or the Czech row would break elsewhere.
    const struct {
        const char *what;
        const char *in;
        int max;
        const char *out;
    } cases[] = {
        {"three words", "abc def ghijk", 10, "abc def~ghijk"},
        {"long word split", "abcdefghijklmno", 10, "abcdefghij~klmno"},
        {"exactly max stays", "abcdefghij", 10, "abcdefghij"},
        {"max + 1 without blanks", "abcdefghijk", 10, "abcdefghij~k"},
        {"empty lines stay", "ab~~cd", 10, "ab~~cd"},
        {"empty text", "", 10, ""},
        {"only a mark", "~", 10, "~"},
        {"remainder of exactly max", "abcdefghij abcdefghij", 10, "abcdefghij~abcdefghij"},
        {"Czech text", "Příliš žluťoučký kůň", 8, "Příliš~žluťoučk~ý kůň"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WrapTildeText(QString::fromUtf8(c.in), c.max), QString::fromUtf8(c.out)) << c.what;
}
