// The "~" line wrapper and the HTML escaping: the same results as their
// first, literal readings on many generated texts, and long texts in one pass.
#include "documents/HtmlDocument.h"
#include "documents/WrapTildeText.h"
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
    QString text;
    const int count = int(random.bounded(24));
    for (int k = 0; k < count; ++k)
        text += pieces.at(qsizetype(random.bounded(int(pieces.size()))));
    return text;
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
}
