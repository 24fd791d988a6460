// Reading and writing the protocol forms' parameter strings, the panel's
// checks, the four-digit numbers, the PDF file names and page positions.
#include "documents/ProtocolPdf.h"
#include "documents/ProtocolServices.h"
#include "documents/WrapTildeText.h"
#include "protocols/FormPreviewPdf.h"
#include "protocols/ParamStrings.h"

#include <gtest/gtest.h>

using namespace tv::protocols;

namespace {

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
    const FormGeometry g = readFormGeometry(QStringLiteral("-15~ 300~ 10935~ 6000~0~0~0~0~0~0").split('~'));
    EXPECT_EQ(g.top, 0);
    EXPECT_EQ(g.left, 300);
    EXPECT_EQ(g.width, 10935);
    EXPECT_EQ(g.height, 6000);
    const FormGeometry empty = readFormGeometry({});
    EXPECT_EQ(empty.width, 0);
    // A leading blank before numbers that are not negative.
    EXPECT_EQ(formParamText({10, -15, 10935, 7.5}), QStringLiteral(" 10~-15~ 10935~ 7.5"));
    EXPECT_EQ(formParamText(QList<double>(10, 0)).split('~').size(), 10);
}

TEST(ParamStrings, PanelValuesAndTheirChecks)
{
    PanelValues v;
    v.caption = QStringLiteral("0012 LABEL");
    EXPECT_EQ(fieldParamText(v), QStringLiteral("195~2000~10~10~10~0~~0~0012 LABEL~0"));
    EXPECT_EQ(razeniOf(QString()), 999);
    EXPECT_EQ(razeniOf(QStringLiteral(" 7 ")), 7);
    EXPECT_TRUE(checkPanelValues(v).isEmpty());

    struct Bad {
        const char *what;
        void (*set)(PanelValues &);
        const char *names;
    };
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
    comma.font = QStringLiteral("8,25");
    comma.order = QStringLiteral("-3");
    EXPECT_TRUE(checkPanelValues(comma).isEmpty());
}

TEST(ParamStrings, FieldNumbersAndProtocolFileNames)
{
    using tv::documents::ZeroPaddedText;
    EXPECT_EQ(ZeroPaddedText(0), QStringLiteral("0000"));
    EXPECT_EQ(ZeroPaddedText(7), QStringLiteral("0007"));
    EXPECT_EQ(ZeroPaddedText(123), QStringLiteral("0123"));
    EXPECT_EQ(ZeroPaddedText(12345), QStringLiteral("12345"));
    EXPECT_EQ(ZeroPaddedText(70000), QStringLiteral("70000")); // keys beyond 16 bits stay whole

    using tv::documents::protocolFileName;
    EXPECT_EQ(protocolFileName(QStringLiteral("12/2016")), QStringLiteral("12-2016.pdf"));
    EXPECT_EQ(protocolFileName(QStringLiteral("a\\b/c")), QStringLiteral("a-b-c.pdf"));
    EXPECT_EQ(protocolFileName(QStringLiteral("..")), QString());
    EXPECT_EQ(protocolFileName(QStringLiteral("   ")), QString());
    EXPECT_FALSE(protocolFileName(QStringLiteral("../../etc/x")).contains(QStringLiteral("..")));
}

TEST(ParamStrings, PagePositionsOfFields)
{
    const double scale = 10935.0 / 21;
    EXPECT_EQ(pagePosition(0, 0, scale), std::make_pair(0.5f, 27.0f));
    const auto [x, y] = pagePosition(5207, 2603.5, scale); // 10 cm and 5 cm on the page
    EXPECT_FLOAT_EQ(x, 10.5f);
    EXPECT_FLOAT_EQ(y, 22.0f);
}

TEST(WrapTildeText, LinesAreRewrapped)
{
    using tv::documents::WrapTildeText;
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
