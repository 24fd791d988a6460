// The one decision on a text file's encoding, on both sides: sound files in
// every script (UTF-8 with and without a byte order mark) and sound
// windows-1250 read exactly; a byte order mark on windows-1250, UTF-16 and
// UTF-32 refused; for an import file also UTF-8 cut or pasted into
// windows-1250 and bytes windows-1250 leaves undefined. The same answer
// whatever blocks the bytes come in.
#include "platform/Cp1250.h"
#include "platform/TextFileEncoding.h"

#include <QList>
#include <gtest/gtest.h>

using namespace tv;
using text::Encoding;
using Refusal = text::TextBytes::Refusal;

namespace {

const QByteArray kBom = "\xEF\xBB\xBF";

QByteArray utf16(const QString &s, bool le, bool bom)
{
    QByteArray out = bom ? (le ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF")) : QByteArray();
    for (const QChar ch : s) {
        const char lo = char(ch.unicode() & 0xFF), hi = char(ch.unicode() >> 8);
        out.append(le ? lo : hi).append(le ? hi : lo);
    }
    return out;
}

QByteArray utf32(const QString &s, bool le, bool bom)
{
    QByteArray out = bom ? (le ? QByteArray("\xFF\xFE\0\0", 4) : QByteArray("\0\0\xFE\xFF", 4)) : QByteArray();
    for (const char32_t ch : s.toUcs4())
        for (int i = 0; i < 4; ++i)
            out.append(char((ch >> (8 * (le ? i : 3 - i))) & 0xFF));
    return out;
}

// The bytes handed whole and in blocks of 1, 2 and 7: one answer.
text::TextBytes check(const QByteArray &bytes)
{
    text::TextBytes whole;
    whole.feed(bytes);
    whole.finish();
    for (const qsizetype block : {1, 2, 7}) {
        text::TextBytes parts;
        for (qsizetype i = 0; i < bytes.size(); i += block)
            parts.feed(QByteArrayView(bytes).sliced(i, std::min(block, bytes.size() - i)));
        parts.finish();
        EXPECT_EQ(parts.firstNotUtf8(), whole.firstNotUtf8()) << block;
        EXPECT_EQ(parts.firstLetterUtf8(), whole.firstLetterUtf8()) << block;
        EXPECT_EQ(parts.firstUndefined1250(), whole.firstUndefined1250()) << block;
        EXPECT_EQ(parts.firstNul(), whole.firstNul()) << block;
        EXPECT_EQ(parts.bom(), whole.bom()) << block;
    }
    return whole;
}

const QString kCzech = QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy ÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ áčďéěíňóřšťúůýž");

} // namespace

TEST(TextFileEncoding, OneDecisionPerFileOnBothSides)
{
    const QString cp1250Signs = QStringLiteral("Cena\u00A0100 Kč – „zboží“ § ° ×");
    struct Case {
        const char *what;
        QByteArray bytes;
        Encoding encoding;   // when read
        Refusal import;      // of an import file
        Refusal settings;    // of the program's own files
        QString text;        // what a settings reader reads; null: the bytes' UTF-8 text
    };
    const auto utf8 = [](const char *what, const QString &s, bool bom) {
        return Case{what, (bom ? kBom : QByteArray()) + s.toUtf8(), Encoding::Utf8, Refusal::None, Refusal::None, s};
    };
    const auto cp = [](const char *what, const QString &s) {
        return Case{what, cp1250::encode(s), Encoding::Cp1250, Refusal::None, Refusal::None, s};
    };
    QList<Case> cases;
    // Sound UTF-8 in every script, with and without a byte order mark.
    for (const bool bom : {false, true}) {
        cases << utf8("Czech", kCzech, bom) << utf8("Slovak", QStringLiteral("Päť ľadových kociek, ôsmy, ŕ, ĺ"), bom)
              << utf8("Cyrillic", QStringLiteral("Иванов Пётр, Документы"), bom)
              << utf8("Greek", QStringLiteral("Ώρα, Αθήνα"), bom) << utf8("CJK", QStringLiteral("材料费 研究所"), bom)
              << utf8("Arabic", QStringLiteral("علي مواد"), bom) << utf8("Hebrew", QStringLiteral("חומרים"), bom)
              << utf8("an emoji", QStringLiteral("Hotovo \U0001F600"), bom)
              << utf8("French, Latvian, Romanian, Vietnamese, Spanish, Portuguese",
                      QStringLiteral("Œuvre; Rīga ļoti; București; Việt Nam; España año; São Paulo"), bom)
              << utf8("arrows and signs", QStringLiteral("→ ≤ № ×"), bom) << utf8("ASCII", QStringLiteral("Datum"), bom);
    }
    cases << cp("windows-1250 Czech, every letter", kCzech)
          << cp("windows-1250 dash, no-break blank, quotes", cp1250Signs)
          << cp("windows-1250 \"PÄŤ\" beside other letters (settings)", QStringLiteral("PÄŤ KUSOV, Dvořák"))
          << cp("windows-1250 capitals that pair as UTF-8 beside others", QStringLiteral("KŘÍŽ, ČŠ, Píšťala, řeka"))
          << cp("windows-1250 \"Ă—\" (the bytes of \"×\") beside others", QStringLiteral("Ă—ř"));
    // "PÄŤ" with other windows-1250 letters is UTF-8 of "č" beside them in
    // an import file: refused as mixed there.
    cases[cases.size() - 3].import = Refusal::Mixed;
    // The residue: windows-1250 whose bytes are all valid UTF-8 reads as UTF-8.
    cases << Case{"residue: windows-1250 \"PÄŤ\" alone", cp1250::encode(QStringLiteral("PÄŤ KUSOV")), Encoding::Utf8,
                  Refusal::None, Refusal::None, QStringLiteral("Pč KUSOV")}
          << Case{"residue: windows-1250 \"Píšťala\" alone", cp1250::encode(QStringLiteral("Píšťala")), Encoding::Utf8,
                  Refusal::None, Refusal::None, QStringLiteral("P\uD69Dala")};
    // Refused.
    cases << Case{"a byte order mark on windows-1250", kBom + cp1250::encode(QStringLiteral("Ucet\nSpotřeba")),
                  Encoding::Utf8, Refusal::BomNotUtf8, Refusal::BomNotUtf8, {}}
          << Case{"UTF-8 cut inside a character", "Spot\xC5" "eba\nVy\xC3\xBA\xC4\x8Dtov\xC3\xA1n\xC3\xAD",
                  Encoding::Cp1250, Refusal::Mixed, Refusal::None, QStringLiteral("SpotĹeba\nVyĂşÄŤtovĂˇnĂ\u00AD")}
          << Case{"UTF-8 cut at the end of the file", "Spot\xC5\x99" "eba \xC5", Encoding::Cp1250, Refusal::Mixed,
                  Refusal::None, QStringLiteral("SpotĹ™eba Ĺ")}
          << Case{"UTF-8 pasted into windows-1250", cp1250::encode(QStringLiteral("Spotřeba\n")) + "Spot\xC5\x99" "eba",
                  Encoding::Cp1250, Refusal::Mixed, Refusal::None, QStringLiteral("Spotřeba\nSpotĹ™eba")}
          << Case{"a byte windows-1250 leaves undefined", "K\x81n \xE8", Encoding::Cp1250, Refusal::Undefined,
                  Refusal::None, QStringLiteral("K\u0081n č")};
    // NUL characters in windows-1250 text, written back as UTF-8: the mark
    // decides, whatever the NUL bytes' pattern.
    const QByteArray nuls("\xFF\x02\xA9\0F\0O\0R\0M\0U\0\xED\0" "1\r\0\n\0", 21);
    cases << Case{"NUL characters between letters", nuls, Encoding::Cp1250, Refusal::None, Refusal::None,
                  text::decode(nuls, Encoding::Cp1250)};
    for (const Case &c : cases) {
        const text::TextBytes b = check(c.bytes);
        EXPECT_EQ(text::wideEncoding(c.bytes), text::WideEncoding::None) << c.what;
        EXPECT_EQ(b.encoding(), c.encoding) << c.what;
        EXPECT_EQ(b.refusal(true), c.import) << c.what;
        EXPECT_EQ(b.refusal(false), c.settings) << c.what;
        const text::TextFile file = text::decodeTextFile(c.bytes);
        EXPECT_EQ(file.problem.isEmpty(), c.settings == Refusal::None) << c.what;
        EXPECT_EQ(text::decodeTextFile(c.bytes, true).problem.isEmpty(), c.import == Refusal::None) << c.what;
        if (c.settings == Refusal::None) {
            EXPECT_EQ(file.text, c.text) << c.what;
        }
        // What the program writes reads back exactly.
        const text::TextFile back = text::decodeTextFile(text::encodeTextFile(file.text));
        EXPECT_TRUE(back.problem.isEmpty()) << c.what;
        EXPECT_EQ(back.text, file.text) << c.what;
    }

    const QString sample = QStringLiteral("[FORMULAR]\r\nVYRIZUJE=Jiří Řehoř\r\n");
    const struct {
        const char *what;
        QByteArray bytes;
        text::WideEncoding wide;
    } wide[] = {
        {"UTF-16 LE with its mark", utf16(sample, true, true), text::WideEncoding::Utf16},
        {"UTF-16 BE with its mark", utf16(sample, false, true), text::WideEncoding::Utf16},
        {"UTF-16 LE without a mark", utf16(sample, true, false), text::WideEncoding::Utf16},
        {"UTF-16 BE without a mark", utf16(sample, false, false), text::WideEncoding::Utf16},
        {"UTF-32 LE with its mark", utf32(sample, true, true), text::WideEncoding::Utf32},
        {"UTF-32 BE with its mark", utf32(sample, false, true), text::WideEncoding::Utf32},
        {"UTF-32 LE without a mark", utf32(sample, true, false), text::WideEncoding::Utf32},
        {"UTF-32 BE without a mark", utf32(sample, false, false), text::WideEncoding::Utf32},
    };
    for (const auto &w : wide) {
        EXPECT_EQ(text::wideEncoding(w.bytes), w.wide) << w.what;
        EXPECT_EQ(text::decodeTextFile(w.bytes).problem,
                  "soubor je v kódování " + text::wideEncodingName(w.wide)
                      + "; program čte soubory v kódování UTF-8 nebo windows-1250")
            << w.what;
    }
}

TEST(TextFileEncoding, TheRefusalNamesTheLineAndTheOffsetsPointAtTheBytes)
{
    const QByteArray bytes = kBom + "[A]\nk=v\r\nx=\xE8" "ervena\n";
    EXPECT_EQ(text::decodeTextFile(bytes).problem,
              "soubor začíná značkou kódování UTF-8, ale řádek 3 není platný text v tomto kódování (soubor je "
              "poškozený)");
    const text::TextBytes b = check("ab\xC5\x99" "c\xE8" "d\x90" "e" + QByteArray(1, '\0') + "\xC3\x97");
    EXPECT_EQ(b.firstLetterUtf8(), 2);
    EXPECT_EQ(b.firstNotUtf8(), 5);
    EXPECT_EQ(b.firstUndefined1250(), 7);
    EXPECT_EQ(b.firstNul(), 9);
    // "×" is no letter; a cut sequence is placed at its lead.
    EXPECT_EQ(check("a\xC3\x97 b\xC3\x97").firstLetterUtf8(), -1);
    EXPECT_EQ(check("ab\xE2\x82").firstNotUtf8(), 2);
    EXPECT_EQ(check(QByteArray(20, 'x') + '\0').firstNul(), 20);
    // A second mark is text of the file.
    EXPECT_EQ(text::decodeTextFile(text::encodeTextFile(QStringLiteral("\uFEFFx"))).text, QStringLiteral("\uFEFFx"));
}
