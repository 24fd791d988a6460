// The choice between UTF-8 and windows-1250 by what each reading of a text's
// lines gives: sound files of both kinds (every Czech letter, capitals that
// pair up as UTF-8, three-byte look-alikes) keep their encoding; damaged and
// mixed files, and files neither reading gives as Czech text, are named by a
// line of each kind.
#include "platform/Cp1250.h"
#include "platform/EncodingEvidence.h"

#include <QList>
#include <QString>
#include <gtest/gtest.h>

using namespace tv;
using Kind = EncodingEvidence::Verdict::Kind;

namespace {

const QString kCzech = QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy: áčďéěíňóřšťúůýž ÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ");

QByteArray utf8(const QString &s)
{
    return s.toUtf8();
}

QByteArray cp(const QString &s)
{
    return cp1250::encode(s);
}

EncodingEvidence::Verdict verdictOf(const QList<QByteArray> &lines)
{
    EncodingEvidence e;
    for (qsizetype i = 0; i < lines.size(); ++i)
        e.add(encodingSigns(lines[i]), i + 1);
    return e.verdict();
}

} // namespace

TEST(EncodingEvidence, EachReadingOnlyWhenItIsSoundAndCzech)
{
    // Two characters of a UTF-8 text cut in half, one "ů" left whole.
    QByteArray cut = utf8(QStringLiteral("Kůň\tČíslo"));
    cut.remove(cut.indexOf("\xC5\x88"), 1);         // "ň" loses its lead
    cut.remove(cut.indexOf("\xC4\x8C") + 1, 1);     // "Č" loses its last byte
    struct Case {
        const char *what;
        QList<QByteArray> lines;
        Kind kind;
        qint64 utf8Line = 0, otherLine = 0;
        bool cp1250Text = false; // Mixed: the other line is windows-1250 text that UTF-8 reads as other characters
    };
    const QList<Case> cases{
        {"ASCII", {"Ucet\tNazev", "501\tMaterial"}, Kind::Ascii},
        {"every Czech letter in UTF-8", {"Ucet\tNazev", utf8(kCzech)}, Kind::Utf8},
        {"every Czech letter in windows-1250", {"Ucet\tNazev", cp(kCzech)}, Kind::Cp1250},
        {"windows-1250 capitals of which one pair is valid UTF-8", {cp(QStringLiteral("KŘÍŽ čí"))}, Kind::Cp1250},
        {"windows-1250 capitals that all pair up as UTF-8", {cp(QStringLiteral("KÍŽ\tVÝŠE"))}, Kind::Cp1250},
        {"windows-1250 \"Píšťala\" (a three-byte look-alike)", {cp(QStringLiteral("Píšťala"))}, Kind::Cp1250},
        {"windows-1250 \"Kč\", no-break blank, \"–\"", {cp(QStringLiteral("Kč\u00A0–"))}, Kind::Cp1250},
        {"windows-1250 capitals with a ring look-alike", {cp(QStringLiteral("VĚŠTEC SMĚS"))}, Kind::Cp1250},
        {"UTF-8 punctuation only", {utf8(QStringLiteral("„Cena“ – 5 €"))}, Kind::Utf8},
        {"UTF-8 decomposed letters", {utf8(QStringLiteral("Pr\u030Ci\u0301lis\u030C ku\u030An\u030C"))}, Kind::Utf8},
        {"UTF-8 Czech beside Cyrillic", {utf8(QStringLiteral("Dodavatel")), utf8(QStringLiteral("Иванов – Příliš"))},
         Kind::Utf8},
        {"a UTF-8 file with two cut characters and one whole", {"Ucet\tNazev", cut}, Kind::Mixed, 2, 2},
        {"two windows-1250 rows and one UTF-8 row",
         {cp(QStringLiteral("501\tSpotřeba")), cp(QStringLiteral("502\tSlužby")), utf8(QStringLiteral("503\tPříliš"))},
         Kind::Mixed, 3, 1},
        {"a UTF-8 row after a windows-1250 one", {"h", cp(QStringLiteral("Kůň")), "x", utf8(QStringLiteral("Kůň"))},
         Kind::Mixed, 4, 2},
        // windows-1250 lines that are valid UTF-8 of other characters,
        // beside a UTF-8 row: mixed, never read as Hangul or CJK.
        {"windows-1250 \"Píšťala\" beside a UTF-8 row",
         {utf8(QStringLiteral("501\tPříliš")), cp(QStringLiteral("502\tPíšťala"))}, Kind::Mixed, 1, 2, true},
        {"windows-1250 \"Kč\", no-break blank, \"–\" beside a UTF-8 row",
         {"h", cp(QStringLiteral("5\t10 Kč\u00A0–")), utf8(QStringLiteral("6\tŽluťoučký"))}, Kind::Mixed, 3, 2, true},
        {"windows-1250 capitals that pair up beside a UTF-8 row",
         {utf8(QStringLiteral("Účet\tNázev")), cp(QStringLiteral("501\tKÍŽ VÝŠE"))}, Kind::Mixed, 1, 2, true},
        // ... while UTF-8 of other scripts beside Czech stays UTF-8.
        {"UTF-8 Czech beside Greek, Arabic, Chinese and Korean names",
         {utf8(QStringLiteral("501\tPříliš")), utf8(QStringLiteral("502\tΣωκράτης ώρα")),
          utf8(QStringLiteral("503\tمحمد علي")), utf8(QStringLiteral("504\t王小明 김민준")),
          utf8(QStringLiteral("505\tҚазақ Ivanov–Şahin"))},
         Kind::Utf8},
        {"byte 0x81", {"h", cp(QStringLiteral("Kůň")), "a\x81z"}, Kind::Neither, 2, 3},
        {"byte 0x83", {"a\x83z"}, Kind::Neither, 1, 1},
        {"byte 0x88", {"h", "a\x88z"}, Kind::Neither, 2, 2},
        {"byte 0x90", {"a\x90z", cp(QStringLiteral("č"))}, Kind::Neither, 1, 1},
        {"byte 0x98", {"a\x98z"}, Kind::Neither, 1, 1},
        {"UTF-8 Cyrillic only", {"h", utf8(QStringLiteral("Дом да"))}, Kind::Neither, 2, 2},
        {"UTF-8 Hangul only", {utf8(QStringLiteral("\uD55C\uAD6D"))}, Kind::Neither, 1, 1},
    };
    for (const Case &c : cases) {
        const EncodingEvidence::Verdict v = verdictOf(c.lines);
        EXPECT_EQ(v.kind, c.kind) << c.what;
        EXPECT_EQ(v.utf8Line, c.utf8Line) << c.what;
        EXPECT_EQ(v.otherLine, c.otherLine) << c.what;
        EXPECT_EQ(v.cp1250Text, c.cp1250Text) << c.what;
    }
}

TEST(EncodingEvidence, ALineReadInItsFilesEncoding)
{
    struct Case {
        const char *what;
        QByteArray line;
        bool utf8;
        bool cp1250;
    };
    const QList<Case> cases{
        {"ASCII", "501\tMaterial", true, true},
        {"UTF-8 Czech", utf8(kCzech), true, false},
        {"windows-1250 Czech", cp(kCzech), false, true},
        {"windows-1250 capitals that pair up", cp(QStringLiteral("ÍŽ")), true, true},
        {"an undefined byte", "a\x98", false, false},
        {"a UTF-8 sequence cut short", "a\xC5", false, true},
        {"a UTF-8 sequence at the end", "a\xC5\x99", true, false},
        {"an overlong form", "a\xC0\xAF", false, true},
        {"a surrogate", "a\xED\xA0\x80", false, true},
        {"past U+10FFFF", "a\xF4\x90\x80\x80", false, false},
    };
    for (const Case &c : cases) {
        const EncodingSigns s = encodingSigns(c.line);
        EXPECT_EQ(readsSoundlyAsUtf8(s), c.utf8) << c.what;
        EXPECT_EQ(readsSoundlyAsCp1250(s), c.cp1250) << c.what;
    }
}
