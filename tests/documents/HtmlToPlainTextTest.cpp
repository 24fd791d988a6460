// The plain text of an order's HTML body: the rules by case, the same result
// as the rules read literally on many generated texts, and large bodies.
#include "documents/HtmlToPlainText.h"
#include "HtmlToPlainTextLiteral.h"
#include "tests/documents/GeneratedTexts.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QStringList>

using tv::documents::HtmlToPlainText;

using tv::documents::test::literalReading;

TEST(HtmlToPlainText, TagsGoWordParagraphsMarkLines)
{
    const struct {
        const char *what;
        const char *in;
        const char *out;
    } cases[] = {
        {"no tags: line feeds blank, CR gone", "a\r\nb\nc", "a b c"},
        {"nbsp is a blank, other entities stay", "a&nbsp;b &amp; c", "a b &amp; c"},
        {"Word paragraphs", "<p class=MsoNormal>Jedna<o:p></o:p></p><p>Dvě<o:p></o:p></p>", "Jedna~Dvě~"},
        {"table cells run together", "<table><tr><td>a#</td><td>b#</td></tr></table>", "a#b#"},
        {"head section goes", "<html><HEAD><title>Název</title></HEAD><body>Text</body>", "Text"},
        {"head with attributes: tag only", "<head lang=cs><title>Název</title></head>Text", "NázevText"},
        {"head without its end: tag only", "<HEAD>Název", "Název"},
        {"< without > stays and ends", "a<b>c < d", "ac < d"},
        {"> before the first < stays", "a > b<i>c</i>", "a > bc"},
        {"only <", "<", "<"},
        {"empty", "", ""},
        // A tag taken once is gone everywhere before the text after it is read.
        {"a taken tag inside a later one goes first", "<b>x</b> a < b <b>y</b>", "x a < b y"},
        {"an end of head taken earlier is no end any more", "</head>x<head>y</head>z", "xyz"},
        {"removing a tag joins a new one", "<b><<b>b>", ""},
        {"a tag with a < inside", "<HE<b>AD>t</HEAD>u", "AD>tu"},
        {"a line mark inside a tag", "<o:p>a<x<o:p>>b", "~ab"},
        {"the end of head is looked for in the text as it stands", "<head>a</HE<i>AD>b", "aAD>b"},
        {"the head drop takes the text before it too", "Před<b>x</b><HEAD>hlava</head>Po", "Po"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HtmlToPlainText(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.what;
}

TEST(HtmlToPlainText, SameResultAsTheLiteralReading)
{
    // Pieces that make tags meet, nest, join and repeat in every way.
    const QStringList pieces = {"<",     ">",      "b",       "<b>",     "</b>", "<o:p>", "<O:P>",  "<head>",
                                "<HEAD>", "</HEAD>", "</head>", "<HE",     "AD>",  "x",     " ",      "~",
                                "\n",    "&nbsp;", "<i>",     "i>",      "<<",   ">>",    "</",     "o:p>",
                                "aaa",   "<aaa>",  "<aa>",    "a>"};
    QRandomGenerator random(20261214);
    for (int n = 0; n < 20000; ++n) {
        const QString html = tv::documents::test::generated(random, pieces, 16);
        ASSERT_EQ(HtmlToPlainText(html), literalReading(html)) << html.toStdString();
    }
}

TEST(HtmlToPlainText, LargeBodiesInOnePass)
{
    // Sizes at which one pass per tag would take hours: 300,000 distinct
    // tags, then 300,000 repeats of a tag that joins its neighbours.
    QString html;
    QString expected;
    for (int i = 0; i < 300000; ++i) {
        html += QStringLiteral("<p class=c%1>%2<o:p></o:p></p>").arg(i).arg(i % 10);
        expected += QString::number(i % 10) + QLatin1Char('~');
    }
    html += QStringLiteral("<b>");
    for (int i = 0; i < 300000; ++i)
        html += QStringLiteral("a<b>");
    expected += QString(300000, QLatin1Char('a'));
    html += QStringLiteral(" konec");
    expected += QStringLiteral(" konec");
    EXPECT_EQ(HtmlToPlainText(html), expected);

    // Many "<" in one tag, and a long run of one tag closing nothing.
    const QString opens = QString(200000, QLatin1Char('<'));
    EXPECT_EQ(HtmlToPlainText(QStringLiteral("<b>x") + opens + QStringLiteral("<b>y>z")), QStringLiteral("xz"));
    EXPECT_EQ(HtmlToPlainText(QStringLiteral("<i>").repeated(300000) + QStringLiteral("t")), QStringLiteral("t"));

    // One tag of 4 million letters, and 4 million "<" before one ">": the
    // tag is read once, not a character at a time. The long tag then goes
    // where it stands again, and a tag that shares its end stays one of its
    // own.
    const QString letters(4'000'000, QLatin1Char('a'));
    EXPECT_EQ(HtmlToPlainText(QStringLiteral("<") + letters + QStringLiteral(">x<") + letters + QStringLiteral(">y<b")
                              + letters + QStringLiteral(">z")),
              QStringLiteral("xyz"));
    EXPECT_EQ(HtmlToPlainText(QString(4'000'000, QLatin1Char('<')) + QStringLiteral(">x")), QStringLiteral("x"));

    // 20,000 tags, then each joining the next segment in a chain 20,000
    // deep, before a tail that the end of a long tag matches almost to its
    // start: each level used to read the tail again (an hour at 16 MB).
    QString tags, chain;
    for (int i = 1; i <= 20000; ++i) {
        tags += QStringLiteral("<q%1>").arg(i);
        chain.prepend(QStringLiteral("<q%1>").arg(i));
    }
    const QString tail = QStringLiteral("b") + QString(200000, QLatin1Char('a')) + QStringLiteral(">");
    EXPECT_EQ(HtmlToPlainText(tags + QStringLiteral("<") + QString(200000, QLatin1Char('a')) + QStringLiteral(">")
                              + chain + tail),
              tail);
}
