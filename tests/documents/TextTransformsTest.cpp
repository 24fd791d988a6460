// The "~" line wrapper and the HTML escaping: the same results as their
// first, literal readings on many generated texts, and long texts in one pass.
#include "documents/HtmlDocument.h"
#include "documents/HtmlEntities.h"
#include "documents/WrapTildeText.h"
#include "tests/documents/GeneratedTexts.h"
#include "tests/documents/TextTransformsLiteral.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <algorithm>

using tv::documents::htmlText;
using tv::documents::WrapTildeText;
using tv::documents::test::literalHtmlText;
using tv::documents::test::literalWrap;

namespace {

QString generated(QRandomGenerator &random, const QStringList &pieces)
{
    return tv::documents::test::generated(random, pieces, 24);
}

} // namespace

TEST(TextTransforms, WrapGivesTheLiteralResult)
{
    const QStringList pieces = {" ", "  ", "~", "a", "bb", "slovo ", "dlouhéslovobezmezer", "Ž", " ~ ", "\t"};
    QRandomGenerator random(20261215);
    for (int n = 0; n < 20000; ++n) {
        const QString text = generated(random, pieces);
        const int width = 1 + int(random.bounded(12));
        ASSERT_EQ(WrapTildeText(text, width), literalWrap(text, width)) << width << " " << text.toStdString();
    }
}

TEST(TextTransforms, WrappedLinesAreTheWrappedTextSplit)
{
    const QStringList pieces = {" ", "  ", "~", "a", "bb", "slovo ", "dlouhéslovobezmezer", " ~ ", "~ ~", "   "};
    QRandomGenerator random(20261217);
    for (int n = 0; n < 20000; ++n) {
        const QString text = generated(random, pieces);
        const int width = int(random.bounded(12));
        QStringList lines;
        tv::documents::forEachWrappedLine(text, width, [&](QStringView line) { lines << line.toString(); });
        ASSERT_EQ(lines, literalWrap(text, std::max(1, width)).split(u'~')) << width << " " << text.toStdString();
    }
}

TEST(TextTransforms, EscapingGivesTheLiteralResult)
{
    const QStringList pieces = {"&", "#", "x", "X", "1", "a", "Z", ";", "&amp;", "&#", "&#x", "<", ">", "\"", "'", "é", " "};
    QRandomGenerator random(20261216);
    for (int n = 0; n < 20000; ++n) {
        const QString text = generated(random, pieces);
        ASSERT_EQ(htmlText(text), literalHtmlText(text)) << text.toStdString();
    }
}

// References read as a browser reads them in the text of a page: what it
// decodes, and what it leaves as written.
TEST(TextTransforms, ReferencesDecodedAsABrowserReadsThem)
{
    using tv::documents::decodeEntities;
    const struct {
        const char *what;
        const char *in;
        const char *out;
    } cases[] = {
        {"numeric with \";\"", "O&#39;Hara &#x27;x&#X27;", "O'Hara 'x'"},
        {"numeric ended by a blank", "&#39 b", "' b"},
        {"numeric ended by a letter or a sign", "&#39x &#x41g &#65,", "'x Ag A,"},
        {"numeric at the very end", "a&#39", "a'"},
        {"leading zeros", "&#0000039;&#x0041", "'A"},
        {"windows-1252 codes", "&#150;&#128;&#x9A;&#129;", "–€š\u0081"},
        {"no code, a surrogate, beyond Unicode", "&#0;&#xD800;&#1114112;&#99999999999999999999", "\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"a character beyond the first plane", "&#x1F600;", "\U0001F600"},
        {"named with \";\"", "&amp;&lt;&gt;&quot;&apos;&scaron;&Ecaron;&hellip;&euro;", "&<>\"'šĚ…€"},
        {"every named one of HTML", "&notin;&rarr;&Aopf;", "∉→\U0001D538"},
        {"old names without \";\"", "&amp b &lt;&gtx &copy2026 &eacute,", "& b <>x ©2026 é,"},
        {"the longest name that fits", "&notit; &ampx;", "¬it; &x;"},
        {"a no-break space prints as a blank", "a&nbsp;b&nbsp c", "a b  c"},
        // What stays as written.
        {"no digits", "&#; &#x; &#xZZ; &# 5", "&#; &#x; &#xZZ; &# 5"},
        {"a new name needs its \";\"", "&scaron &hellip &euro", "&scaron &hellip &euro"},
        {"no such name", "&xyz; &Amp; &; & a &&", "&xyz; &Amp; &; & a &&"},
        {"a lone \"&\" at the end", "a&", "a&"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(decodeEntities(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.what;

    // A decoded separator is a "-"; the text's own separators stay.
    EXPECT_EQ(decodeEntities(QStringLiteral("a&#35;b&num;c&#126d~#"), u"~#"), QStringLiteral("a-b-c-d~#"));
    EXPECT_EQ(tv::documents::referenceLength(u"&#39 x"), 4);
    EXPECT_EQ(tv::documents::referenceLength(u"&#39;x"), 5);
    EXPECT_EQ(tv::documents::referenceLength(u"&#x;"), 0);
    EXPECT_EQ(tv::documents::referenceLength(u"&ampx"), 4);
}

TEST(TextTransforms, LongTextsInOnePass)
{
    // One line of 4 million characters, a line cut after every character,
    // and 2 million "&" that open no entity (a pass over the rest per cut or
    // per "&" takes hours here).
    const QString words = QStringLiteral("slovo ").repeated(700000);
    const QString wrapped = WrapTildeText(words, 95);
    EXPECT_EQ(wrapped.count(u'~'), 700000 / 16 - 1 + (700000 % 16 != 0));
    EXPECT_TRUE(wrapped.startsWith(QStringLiteral("slovo ").repeated(15) + QStringLiteral("slovo~slovo")));
    EXPECT_EQ(WrapTildeText(QStringLiteral("ab ").repeated(1000000), 1),
              QStringLiteral("a~b~").repeated(1000000).chopped(1));
    const QString amps = QStringLiteral("&a").repeated(2000000);
    EXPECT_EQ(htmlText(amps), QStringLiteral("&amp;a").repeated(2000000));
    // Names read up to their longest length after each "&", and digits
    // without end.
    const QString names = (QStringLiteral("&") + QString(40, QLatin1Char('q'))).repeated(100000);
    EXPECT_EQ(tv::documents::decodeEntities(names), names);
    EXPECT_EQ(tv::documents::decodeEntities(QStringLiteral("&#") + QString(2000000, QLatin1Char('9'))),
              QStringLiteral("\uFFFD"));
}
