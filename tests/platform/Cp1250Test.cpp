#include "platform/Cp1250.h"

#include <gtest/gtest.h>

using namespace tv;

TEST(Cp1250, CzechLettersRoundTrip)
{
    const QString czech = QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy ÚŮŘŠČŽÝÁÍÉĚŤĎŇ");
    const QByteArray bytes = cp1250::encode(czech);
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

TEST(Cp1250, CharactersOutsideTheCodePage)
{
    const QString text = QStringLiteral("a\u4E2Db");
    EXPECT_EQ(cp1250::encode(text), QByteArray("a?b"));
    EXPECT_EQ(cp1250::encodeHtml(text), QByteArray("a&#20013;b"));
    EXPECT_FALSE(cp1250::canEncode(text));
    EXPECT_EQ(cp1250::fromByte(0x81), char32_t(0xFFFD));
}
