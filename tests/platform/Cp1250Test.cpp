/*
 * Checks the windows-1250 conversion in both directions: whole texts, single known bytes, and the
 * upper half of the code page against an independent converter. Characters the code page lacks are
 * followed through each way of encoding them.
 */
#include "platform/Cp1250.h"
#include "tests/support/Windows1250Text.h"

#include <gtest/gtest.h>

using namespace tv;

TEST(Cp1250, CzechLettersRoundTrip)
{
    const QString czech = QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy ÚŮŘŠČŽÝÁÍÉĚŤĎŇ");
    const QByteArray bytes = cp1250::encode(czech);
    // Equal sizes show that every letter became exactly one byte.
    EXPECT_EQ(bytes.size(), czech.size());
    EXPECT_EQ(cp1250::decode(bytes), czech);
    EXPECT_TRUE(cp1250::canEncode(czech));
}

TEST(Cp1250, KnownBytes)
{
    struct Row { char32_t ch; unsigned char byte; };
    for (Row r : {Row{U'Š', 0x8A}, Row{U'š', 0x9A}, Row{U'Ž', 0x8E}, Row{U'ř', 0xF8},
                  Row{U'Ú', 0xDA}, Row{U'ů', 0xF9}, Row{U'€', 0x80}, Row{U'A', 0x41}}) {
        ASSERT_TRUE(cp1250::toByte(r.ch).has_value());
        EXPECT_EQ(*cp1250::toByte(r.ch), r.byte);
        EXPECT_EQ(cp1250::fromByte(r.byte), r.ch);
    }
}

// Every byte of the upper half as the C library's iconv reads it: the
// letter it stands for both ways, or, where the code page leaves it
// undefined, the replacement character.
TEST(Cp1250, EveryByteAsTheCLibraryReadsIt)
{
    for (int b = 0x80; b <= 0xFF; ++b) {
        SCOPED_TRACE(b);
        QString expected;
        try {
            expected = tv::test::fromWindows1250(QByteArray(1, char(b)));
        } catch (const std::runtime_error &) {
            // The converter throws for a byte the code page leaves undefined; there is then no
            // character to test the way back with.
            EXPECT_EQ(cp1250::fromByte(uchar(b)), char32_t(0xFFFD));
            continue;
        }
        // Counted in code points, and checked first because first() needs a non-empty list.
        ASSERT_EQ(expected.toUcs4().size(), 1);
        const char32_t ch = expected.toUcs4().first();
        EXPECT_EQ(cp1250::fromByte(uchar(b)), ch);
        EXPECT_EQ(cp1250::toByte(ch), std::optional<unsigned char>(uchar(b)));
    }
}

TEST(Cp1250, CharactersOutsideTheCodePage)
{
    const QString text = QStringLiteral("a\u4E2Db");
    EXPECT_EQ(cp1250::encode(text), QByteArray("a?b"));
    // The reference is decimal: hex 4E2D is 20013. Plain encoding puts "?" there instead, which
    // can't be turned back.
    EXPECT_EQ(cp1250::encodeHtml(text), QByteArray("a&#20013;b"));
    EXPECT_FALSE(cp1250::canEncode(text));
    EXPECT_EQ(cp1250::fromByte(0x81), char32_t(0xFFFD));
}
