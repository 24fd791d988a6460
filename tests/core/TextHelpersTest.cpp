// Fields, control-character cuts, number tests, dates, token ranges, sorting
// and the text scrambler.
#include "core/TextHelpers.h"

#include <gtest/gtest.h>

using namespace tv::core;

// Checks the text helpers, largely through tables of inputs and expected results, with no files or
// globals involved. Some helpers return a new text, while others change what they are given:
// IsNumberText rewrites its text, GetTokenRange may set its last argument, and SortVarArray and
// replaceAll work in place. Those tests therefore look at the argument after the call as well as
// at any result. Two cases use millions of characters, so that a helper whose time grows with the
// square of the length would stand out.
TEST(GetField, Table)
{
    // A separator code of 0 means the hash sign, the same as 35. Indexes start at 0, and an index
    // that is negative or past the last field gives an empty text.
    struct Row {
        const char *what;
        const char *text;
        int index;
        int sep;
        const char *expected;
    } rows[] = {
        {"first of three", "a#b#c", 0, 0, "a"},
        {"middle", "a#b#c", 1, 0, "b"},
        {"last", "a#b#c", 2, 0, "c"},
        {"beyond the end", "a#b#c", 3, 0, ""},
        {"empty between separators", "a##c", 1, 0, ""},
        {"separator at the end opens an empty field", "a#", 1, 0, ""},
        {"leading separator", "#a", 0, 0, ""},
        {"after a leading separator", "#a", 1, 0, "a"},
        {"tilde", "x~y", 1, 126, "y"},
        {"field 0 of an empty text", "", 0, 0, ""},
        {"field 0 without separator", "abc", 0, 0, "abc"},
        {"hash by explicit code", "a#b", 1, 35, "b"},
        {"negative index", "a#b", -1, 0, ""},
        {"no-break blank by its cp1250 code", "a\u00A0b", 1, 160, "b"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(GetField(QString::fromUtf8(r.text), r.index, r.sep), QString::fromUtf8(r.expected)) << r.what;
}

TEST(CutAtCtrlChar, Table)
{
    EXPECT_EQ(CutAtCtrlChar(QString("abc") + QChar(0) + "    "), "abc");
    EXPECT_EQ(CutAtCtrlChar(QString("abc") + QChar(0) + QString(10, QChar(0))), "abc");
    EXPECT_EQ(CutAtCtrlChar(QString()), QString());
    EXPECT_EQ(CutAtCtrlChar(QStringLiteral("a\tb")), "a");
    // Code 31 stays in the text although 0 and the tab cut it, so not every code below 32 ends a
    // value.
    EXPECT_EQ(CutAtCtrlChar(QString("a") + QChar(31) + "b"), QString("a") + QChar(31) + "b");
    EXPECT_EQ(CutAtNull(QString("x") + QChar(0) + "y"), "x");
}

TEST(CountChar, Counts)
{
    EXPECT_EQ(CountChar(QStringLiteral("a~b~c"), QStringLiteral("~")), 2);
    EXPECT_EQ(CountChar(QString(), QStringLiteral("~")), 0);
    // Matches do not overlap: "aaaa" holds "aa" twice, not three times.
    EXPECT_EQ(CountChar(QStringLiteral("aaaa"), QStringLiteral("aa")), 2);
}

TEST(IsNumberText, ResultAndRewrite)
{
    // An accepted text is rewritten: the comma becomes a point, the blank between thousands a
    // no-break blank, and the minus is dropped, so "-12" comes back as "12". A refused text must
    // stay exactly as it was, which is why each row also lists the text after the call.
    struct Row {
        const char *in;
        bool result;
        const char *after;
    } rows[] = {
        {"   ", false, "   "},
        {"", false, ""},
        {"12,5", true, "12.5"},
        {"1 234,50", true, "1\u00A0234.50"},
        {"-12", true, "12"},
        {"1.2.3", false, "1.2.3"},
        {"12a", false, "12a"},
    };
    for (const auto &r : rows) {
        QString s = QString::fromUtf8(r.in);
        EXPECT_EQ(IsNumberText(s), r.result) << r.in;
        EXPECT_EQ(s, QString::fromUtf8(r.after)) << r.in;
    }
}

TEST(NormalizeDate, Table)
{
    EXPECT_EQ(NormalizeDate(QString()), QString());
    EXPECT_EQ(NormalizeDate(QStringLiteral("   ")), QString());
    EXPECT_EQ(NormalizeDate(QStringLiteral("5.3.2024")), "05.03.2024");
    EXPECT_EQ(NormalizeDate(QStringLiteral("1.2.2024")), "01.02.2024");
    EXPECT_EQ(NormalizeDate(QStringLiteral("15.10.2024")), "15.10.2024");
    // Only the first three parts count; what follows the third point is dropped.
    EXPECT_EQ(NormalizeDate(QStringLiteral("1.2.2024.x")), "01.02.2024");
}

TEST(GetTokenRange, Table)
{
    const QString t = QStringLiteral("a~b~c~d");
    // The range runs from the start index up to, but not including, last, both counted from 0:
    // start 1 and last 3 take fields 1 and 2, "b~c".
    qint32 last = 3;
    EXPECT_EQ(GetTokenRange(t, 1, 126, last), "b~c");
    // An end past the last field takes what there is, and last keeps its 9.
    last = 9;
    EXPECT_EQ(GetTokenRange(t, 1, 126, last), "b~c~d");
    EXPECT_EQ(last, 9);
    // With last at 0 a single field is read and last is set to the index after it: start 2 gives
    // "c" and 3.
    last = 0;
    EXPECT_EQ(GetTokenRange(t, 2, 126, last), "c");
    EXPECT_EQ(last, 3);
    // A start below 0 or past the last field gives an empty text, whatever last holds.
    last = 5;
    EXPECT_EQ(GetTokenRange(t, -1, 126, last), QString());
    last = 7;
    EXPECT_EQ(GetTokenRange(t, 5, 126, last), QString());
    last = 4;
    EXPECT_EQ(GetTokenRange(t, 3, 126, last), "d");
}

TEST(SortVarArray, SortsStablyAndByKind)
{
    QList<int> n{3, 1, 2};
    SortVarArray(n);
    EXPECT_EQ(n, (QList<int>{1, 2, 3}));

    // Numbers sort before texts and compare by value, so 9.5 comes before 10; compared as texts,
    // "10" would come first.
    QList<QVariant> v{QVariant(QStringLiteral("b")), QVariant(10), QVariant(QStringLiteral("a")), QVariant(9.5)};
    SortVarArray(v);
    EXPECT_EQ(v, (QList<QVariant>{QVariant(9.5), QVariant(10), QVariant(QStringLiteral("a")),
                                  QVariant(QStringLiteral("b"))}));
}

TEST(EncodeText, RoundTripLosesOnlyBlanks)
{
    const QString text = QStringLiteral("Heslo čř 1");
    // Ten characters give nine separators, so the two blanks still take a place in the code. They
    // are missing only after decoding, which means a text with blanks cannot be recovered in full.
    const QString code = EncodeText(text);
    EXPECT_FALSE(code.contains(u' '));
    EXPECT_EQ(code.count(u'~'), text.size() - 1);
    EXPECT_EQ(DecodeText(code), QStringLiteral("Hesločř1"));
    EXPECT_EQ(DecodeText(code + "~~99"), QStringLiteral("Hesločř1"));
    EXPECT_EQ(DecodeText(QString()), QString());
}

TEST(ReplaceAll, LikeQtReplaceInOnePass)
{
    // Text just put in is not searched again, or "</td>" replaced by "#</td>" would never end.
    // Matches are taken from the left, so "aaa" becomes "ba", and an empty search text changes
    // nothing.
    const struct {
        const char *text, *before, *after, *out;
    } cases[] = {
        {"a<BR>b<BR>", "<BR>", "~", "a~b~"},          {"</td></td>", "</td>", "#</td>", "#</td>#</td>"},
        {"aaa", "aa", "b", "ba"},                     {"x y  z", " ", "&nbsp;", "x&nbsp;y&nbsp;&nbsp;z"},
        {"none", "<BR>", "~", "none"},                {"abc", "", "x", "abc"},
        {"", "a", "b", ""},                           {"a\r\nb\rc", "\r\n", "<br>", "a<br>b\rc"},
    };
    for (const auto &c : cases) {
        QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(tv::core::replaceAll(text, QString::fromUtf8(c.before), QString::fromUtf8(c.after)),
                  QString::fromUtf8(c.out))
            << c.text;
    }
    // Made inside the text: a copy that shares it keeps what it had.
    const QString kept = QStringLiteral("a  b  ");
    QString changed = kept;
    tv::core::replaceAll(changed, u"  ", u" ");
    EXPECT_EQ(changed, QStringLiteral("a b "));
    EXPECT_EQ(kept, QStringLiteral("a  b  "));
    // Four million matches: Qt's replace moves the rest of the text once per
    // 1,024 of them.
    QString many = QStringLiteral("ab<BR>").repeated(4000000);
    tv::core::replaceAll(many, u"<BR>", u"~");
    EXPECT_EQ(many, QStringLiteral("ab~").repeated(4000000));
}

TEST(TrimLeading, OnlyAtTheStart)
{
    EXPECT_EQ(tv::core::trimLeading(QStringLiteral("  a b "), u' '), QStringLiteral("a b "));
    EXPECT_EQ(tv::core::trimLeading(QStringLiteral("000"), u'0'), QString());
    // Taking three million blanks off one by one, moving the rest each time, would be far too
    // slow; they have to go in one step.
    EXPECT_EQ(tv::core::trimLeading(QString(' ').repeated(3000000) + 'x', u' '), QStringLiteral("x"));
}
