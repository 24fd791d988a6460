// The browser page setup: reading, saving and the millimetre conversions.
#include "documents/PageSetup.h"
#include "platform/Registry.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace tv::documents;
using namespace tv::settings;

namespace {

// Covers the page-setup store without the dialog: loading the registry values into the shared
// table, writing the table back, and converting margins between inch texts and millimetres.
// SetPagesSetup fills the table, callers may change its entries, and SavePagesSetup writes them
// all as strings. The print margins are read by a separate route that leaves the table alone. The
// registry file and the table are reset around each fixture test, while the conversion tests need
// neither.
class PageSetupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(registryFile().path());
        PageSetupValues().clear();
    }
    void TearDown() override { SetUp(); }
    static QString key() { return QString::fromUtf8(kPageSetupKey); }
};

TEST_F(PageSetupTest, WithoutValuesMarginsAreEightMillimetresAndTextsEmpty)
{
    PageSetupObj().SetPagesSetup();
    const QList<PageSetupEntry> &v = PageSetupValues();
    ASSERT_EQ(v.size(), 6);
    const QStringList names{"footer", "header", "margin_top", "margin_bottom", "margin_left", "margin_right"};
    // The order is part of the contract: the ps constants index the table by position, so a moved
    // entry would put a value under the wrong name.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(v[i].name, names[i]);
    EXPECT_EQ(v[ps::Footer].value, "");
    EXPECT_EQ(v[ps::Header].value, "");
    for (int i : {ps::Top, ps::Bottom, ps::Left, ps::Right}) {
        EXPECT_EQ(v[i].value, "0,31596");
        EXPECT_EQ(marginTextToMm(v[i].value), 8);
    }
}

TEST_F(PageSetupTest, ValuesAreReadAsStoredAndSavedAsStrings)
{
    ASSERT_TRUE(writeRegString(reg::CurrentUser, key(), "margin_left", "0.75"));
    // A value of the wrong registry type is not an error: it loads as the default, and the later
    // save replaces the number with that default as text.
    ASSERT_TRUE(writeRegDword(reg::CurrentUser, key(), "margin_top", 3));
    ASSERT_TRUE(writeRegString(reg::CurrentUser, key(), "header", "&w&bStrana &p z &P"));
    PageSetupObj().SetPagesSetup();
    QList<PageSetupEntry> &v = PageSetupValues();
    EXPECT_EQ(v[ps::Left].value, "0.75") << "a decimal point stays as read";
    EXPECT_EQ(v[ps::Top].value, "0,31596") << "a number value reads as the default";
    EXPECT_EQ(v[ps::Header].value, "&w&bStrana &p z &P");

    v[ps::Right].value = "0.5";
    v[ps::Footer].value = "Tarvido";
    QString error;
    ASSERT_TRUE(PageSetupObj().SavePagesSetup(&error)) << error.toStdString();
    EXPECT_EQ(readRegString(reg::CurrentUser, key(), "margin_right"), "0.5");
    EXPECT_EQ(readRegString(reg::CurrentUser, key(), "margin_top"), "0,31596") << "now a string";
    EXPECT_EQ(readRegString(reg::CurrentUser, key(), "footer"), "Tarvido");
    // Emptying the table first makes sure the values checked next come from the registry and not
    // from memory.
    PageSetupValues().clear();
    PageSetupObj().SetPagesSetup();
    EXPECT_EQ(PageSetupValues()[ps::Right].value, "0.5");
    EXPECT_EQ(PageSetupValues()[ps::Footer].value, "Tarvido");
}

TEST_F(PageSetupTest, WriteRegistryTypes)
{
    EXPECT_TRUE(PageSetupObj().WriteRegistry(reg::CurrentUser, "Software\\Tarvido\\Test", "n", regtype::Dword, "42"));
    // A string read of a number yields the caller's fallback, which shows that "42" was stored as
    // a number.
    EXPECT_EQ(readRegString(reg::CurrentUser, "Software\\Tarvido\\Test", "n", "DEF"), "DEF") << "a number";
    EXPECT_TRUE(PageSetupObj().WriteRegistry(reg::CurrentUser, "Software\\Tarvido\\Test", "s", regtype::String, "x"));
    EXPECT_EQ(readRegString(reg::CurrentUser, "Software\\Tarvido\\Test", "s"), "x");
}

TEST(PageSetupConversionTest, Millimetres)
{
    struct Case {
        const char *inches;
        int mm;
    };
    // Comma and point both serve as decimal sign. The result is rounded, not cut: 0.3937 inch is
    // 9.99998 mm and gives 10. Text that is no number, or one far beyond the range of int, gives
    // 0.
    for (const Case &c : {Case{"0,31596", 8}, Case{"0.75", 19}, Case{"0", 0}, Case{"abc", 0}, Case{"0.3937", 10},
                          Case{"1e300", 0}, Case{"-1e300", 0}})
        EXPECT_EQ(marginTextToMm(c.inches), c.mm) << c.inches;
    EXPECT_EQ(marginMmToText(8), "0.31496");
    // Five decimals with trailing zeros dropped: 10 / 25.4 = 0.39370 becomes 0.3937.
    EXPECT_EQ(marginMmToText(10), "0.3937");
    EXPECT_EQ(marginMmToText(19), "0.74803");
    EXPECT_EQ(marginMmToText(0), "0");
}

TEST(PageSetupConversionTest, MarginBoxOnLeaving)
{
    struct Case {
        const char *text;
        int mm;
    };
    // A comma ends the number, so "2,5" reads 2, while "3.5" rounds to 4. The two-character limit
    // applies to the resulting number, minus sign included: 99 and -9 stay, 123 and -10 become 0.
    for (const Case &c : {Case{"", 0}, Case{"12", 12}, Case{"2,5", 2}, Case{"3.5", 4}, Case{"123", 0},
                          Case{"99", 99}, Case{"-9", -9}, Case{"-10", 0}, Case{"x", 0},
                          Case{"1e20", 0}})
        EXPECT_EQ(normaliseMarginMm(c.text), c.mm) << c.text;
}

TEST(PageSetupConversionTest, PreviewPlacesThePage)
{
    EXPECT_EQ(pagePreviewTwips(0, 5, 0, 8), QRect(0, 30, 1165, 1665 - 78)) << "48 twips above the bottom";
    // The arguments run left, top, right, bottom at 6 twips a millimetre: (10 + 5) * 6 = 90 off
    // the width and (8 + 8) * 6 = 96 off the height.
    EXPECT_EQ(pagePreviewTwips(10, 8, 5, 8), QRect(60, 48, 1165 - 90, 1665 - 96));
    // Both side margins take 198 * 6 = 1188 twips, more than the 1165 of the page, so the width
    // stops at 0 instead of -23.
    EXPECT_EQ(pagePreviewTwips(99, 0, 99, 0).width(), 0) << "no negative size";
}

TEST_F(PageSetupTest, PrintMarginsInMillimetres)
{
    ASSERT_TRUE(writeRegString(reg::CurrentUser, key(), "margin_left", "1"));
    const QMarginsF m = storedPrintMarginsMm();
    EXPECT_DOUBLE_EQ(m.left(), 25.4);
    // Printing keeps the fraction, about 8.025 mm, where the dialog would show a whole 8.
    EXPECT_NEAR(m.top(), 0.31596 * 25.4, 1e-9);
    EXPECT_TRUE(PageSetupValues().isEmpty()) << "the shared table is not touched";
}

} // namespace
