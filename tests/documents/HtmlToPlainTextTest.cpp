// The plain text of an order's HTML body: the rules by case, tables as the
// documents ask for them, the same result as the rules read literally on
// many generated texts, and large bodies.
#include "documents/HtmlToPlainText.h"
#include "HtmlToPlainTextLiteral.h"
#include "tests/documents/GeneratedTexts.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QStringList>

using tv::documents::HtmlToPlainText;
using tv::documents::PlainTextTables;

using tv::documents::test::blockReading;
using tv::documents::test::literalReading;

// A "~" in a result ends a line. The cases first show what the tags leave behind, then where
// blocks, line breaks and blanks end lines. A tag runs from its "<" to the first ">", and what is
// left is not read again: in "<b><<b>b>" the tags "<b>" and "<<b>" go and "b>" stays as text.
TEST(HtmlToPlainText, TagsGoWordParagraphsMarkLines)
{
    // No table settings are given here. The "#" in the case of table cells stands in the HTML
    // itself, so "a#b#" shows two cells joined with nothing between them.
    const struct {
        const char *what;
        const char *in;
        // A blank between two "~" differs from none: "<p>&nbsp;</p>" keeps a line that holds one
        // blank, "a~ ~b", while "<div><br></div>" gives an empty line, "a~~b".
        const char *out;
    } cases[] = {
        {"no tags: line feeds blank, CR gone", "a\r\nb\nc", "a b c"},
        {"nbsp is a blank, other entities stay", "a&nbsp;b &amp; c", "a b &amp; c"},
        {"Word paragraphs", "<p class=MsoNormal>Jedna<o:p></o:p></p>\r\n<p>Dvě<o:p></o:p></p>", "Jedna~Dvě"},
        {"Word's empty paragraph keeps its line",
         "<p>Jedna<o:p></o:p></p>\r\n<p><o:p>&nbsp;</o:p></p>\r\n<p>Dvě<o:p></o:p></p>", "Jedna~ ~Dvě"},
        {"table cells run together, rows end lines", "<table><tr><td>a#</td><td>b#</td></tr><tr><td>c</td></tr></table>",
         "a#b#~c"},
        {"head section goes", "<html><HEAD><title>Název</title></HEAD><body>Text</body>", "Text"},
        {"head with attributes: tag only", "<head lang=cs><title>Název</title></head>Text", "NázevText"},
        {"head without its end: tag only", "<HEAD>Název", "Název"},
        {"< without > stays and ends", "a<b>c < d", "ac < d"},
        {"> before the first < stays", "a > b<i>c</i>", "a > bc"},
        {"only <", "<", "<"},
        {"empty", "", ""},
        {"a tag runs from its < to the first >", "<b>x</b> a < b <b>y</b>", "x a y"},
        {"the head drop takes what stands before it", "</head>x<head>y</head>z", "z"},
        {"what tags leave is text: no new tag", "<b><<b>b>", "b>"},
        {"a tag with a < inside", "<HE<b>AD>t</HEAD>u", "AD>tu"},
        {"a tag's name follows its <", "<o:p>a<x<o:p>>b", "a>b"},
        {"no end of head further on", "<head>a</HE<i>AD>b", "aAD>b"},
        {"the head drop takes the text before it too", "Před<b>x</b><HEAD>hlava</head>Po", "Po"},
        // Lines.
        {"Enter in the order editor", "Objednavame pipety 10 ks<div>a spicky 2 bal</div>",
         "Objednavame pipety 10 ks~a spicky 2 bal"},
        {"Enter twice: an empty line", "a<div><br></div><div>b</div>", "a~~b"},
        {"a last line break of a block adds none", "<div>a<br></div><div>b</div>", "a~b"},
        {"line breaks however written", "a<br>b<BR/>c<br class=x>d</br>e", "a~b~c~d~e"},
        {"nested blocks: one line end", "<div><div><p>a</p></div></div><div><ul><li>b</li><li>c</li></ul></div>",
         "a~b~c"},
        {"headings, rules, any case", "<H1>Nadpis</H1>text<hr>konec<Div style='x'>dál</dIV>", "Nadpis~text~konec~dál"},
        {"inline tags keep the line", "a <b>tučně</b> a <i>kurzíva</i>, <span style=\"x\">c</span>",
         "a tučně a kurzíva, c"},
        {"unknown tags are inline", "<x-div>a</x-div>b<divx>c</divx><p2>d", "abcd"},
        {"blanks at line ends go", "<p>  a  </p>\r\n  <p> b </p>\n  c  <br>  d  ", "a~b~c~d"},
        {"an empty paragraph of &nbsp; keeps its line", "<p>a</p><p>&nbsp;</p><p>b</p>", "a~ ~b"},
        {"a ~ of the text ends a line", "a ~ b~~c", "a~b~~c"},
        {"blocks of blanks alone make no line", "<p>a</p> <p> </p>\n<div>\t</div><p>b</p>", "a~b"},
    };
    // Both strings are read as UTF-8, since the cases hold Czech letters. EXPECT_EQ lets the
    // remaining cases run after a failure, and the words in "what" name the one that failed.
    for (const auto &c : cases)
        EXPECT_EQ(HtmlToPlainText(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.what;
}

TEST(HtmlToPlainText, TablesAsTheDocumentsAskForThem)
{
    // Members not named keep their defaults. With cellLines left so, a break inside a cell still
    // ends a line: the last row of items, "a<br>b", gives "a~b#".
    const PlainTextTables czech{.cellMark = u'#'};
    // Here the same cell gives "a b#". Rows still end lines, since only the line ends within a
    // cell turn to blanks.
    const PlainTextTables english{.cellMark = u'#', .cellLines = false};
    // A separator stands between cells, not after each, so empty cells at either end of a row
    // write none, while an empty one between two filled cells keeps its place: an empty cell,
    // "E7023", an empty cell and "1 ks" give "E7023 | | 1 ks".
    const PlainTextTables parted{.cellSeparator = u" | "};
    // The first four cases read this one body, so their results can be set side by side. Its
    // middle row has an empty cell and a 5: with the Czech mark it gives "#5#", with the separator
    // only "5".
    const QString items = QStringLiteral("Úvod<table><tr><td><p>Acetone<o:p></o:p></p></td><td>2 l </td></tr>"
                                         "<tr><td></td><td><p>5</p></td></tr><tr><td>a<br>b</td></tr></table>Konec");
    const struct {
        const char *what;
        PlainTextTables tables;
        QString in;
        const char *out;
    } cases[] = {
        {"a cell's own paragraphs end no line; rows do", czech, items, "Úvod~Acetone#2 l #~#5#~a~b#~Konec"},
        {"an English letter's rows: a line end inside a cell is a blank", english, items,
         "Úvod~Acetone#2 l #~#5#~a b#~Konec"},
        {"no marks", {}, items, "Úvod~Acetone2 l~5~a~b~Konec"},
        {"cells parted, rows end lines", parted, items, "Úvod~Acetone | 2 l~5~a~b~Konec"},
        {"a cell's lines parted from the next cell", parted,
         QStringLiteral("<table><tr><td>Adresa</td><td><p>Tel</p><p>Fax</p></td><td>Web</td></tr></table>"),
         "Adresa | Tel~Fax | Web"},
        {"cells of blanks and &nbsp; are empty; blanks around a cell's text go", parted,
         QStringLiteral("<tr><td> 1. </td><td>&nbsp;Aceton&nbsp;p.a.&nbsp;</td><td>&nbsp;</td><td></td></tr>"
                        "<tr><td> </td><td>x</td></tr>"),
         "1. | Aceton p.a.~x"},
        {"an empty cell between two of text keeps its place", parted,
         QStringLiteral("<tr><td>P4417-100TAB</td><td></td><td>&nbsp;</td><td>100 tbl</td><td>3 120,00 Kč</td></tr>"
                        "<tr><td></td><td>E7023</td><td></td><td>1 ks</td></tr>"),
         "P4417-100TAB | | | 100 tbl | 3 120,00 Kč~E7023 | | 1 ks"},
        {"a cell left open is parted from the next", parted, QStringLiteral("<tr><td>a<td>b<th>c</th></tr>x"),
         "a | b | c~x"},
        {"a line end at a cell's end or alone in it makes no line", parted,
         QStringLiteral("<tr><td>179124-1L<br></td><td>1 ks</td><td><br></td><td><p></p>845,00 Kč<p></p></td></tr>"
                        "<tr><td><br></td><td><br></td><td>Celkem</td><td>10480</td></tr>"),
         "179124-1L | 1 ks | | 845,00 Kč~Celkem | 10480"},
        {"a line end of the text at a cell's edge likewise", parted,
         QStringLiteral("<tr><td>~Aceton~~</td><td>~</td><td>2 l~</td></tr><tr><td>a~b</td></tr>"),
         "Aceton | | 2 l~a~b"},
        {"a Czech letter's cell with a line end at its edges, and one of only a line break", czech,
         QStringLiteral("<tr><td><br>a<br></td><td><br></td><td>b</td></tr><tr><td><br></td><td>c</td></tr>"),
         "a##b#~#c#"},
        {"a table's first cells after text", parted, QStringLiteral("Ceník: <table><tr><td>A</td><td>B</td></tr></table>"),
         "Ceník:~A | B"},
        {"a cell left open ends at the next cell and at its row", czech,
         QStringLiteral("<tr><td><p>a</p><td>b<tr><td>c</table>d"), "a#b#~c#~d"},
        {"cells left open end at their row: the rows do not run together", parted,
         QStringLiteral("<table><tr><td>Aceton<td>179124-1L<td>1 ks<tr><td>Ethanol<td>2 ks</table>Konec"),
         "Aceton | 179124-1L | 1 ks~Ethanol | 2 ks~Konec"},
        {"a cell's end tag with no cell open writes no mark", czech, QStringLiteral("<tr><td>a</td></td>b</td></tr>"),
         "a#b"},
        {"a table inside a cell ends the cell: its text does not run into the inner cells", parted,
         QStringLiteral("<table><tr><td>Položka</td><td>Sada<table><tr><td>179124-1L</td><td>1 ks</td></tr></table>"
                        "</td><td>845,00 Kč</td></tr></table>"),
         "Položka | Sada~179124-1L | 1 ks~845,00 Kč"},
        {"text left in a row after a table nested in its cell is parted from the next cell", parted,
         QStringLiteral("<table><tr><td>a<table><tr><td>b</td></tr></table>c</td><td>d</td></tr></table>"), "a~b~c | d"},
        {"the same text in a letter a cell of its own", czech,
         QStringLiteral("<table><tr><td>a<table><tr><td>b</td></tr></table>c </td><td>d</td></tr></table>"), "a#~b#~c#d#"},
        {"an English letter's cell of paragraphs and line breaks", english,
         QStringLiteral("<tr><td><p>Acetone</p><p>for HPLC<br>2,5 l</p></td><td>2<br></td><td><br>34850</td></tr>"),
         "Acetone for HPLC 2,5 l#2#34850#"},
        {"header cells", english, QStringLiteral("<tr><th>M</th><TH>Q</TH></tr><tr><Td>x</tD></tr>"), "M#Q#~x#"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HtmlToPlainText(c.in, c.tables), QString::fromUtf8(c.out)) << c.what;
}

// The pieces hold no block tag, no "~" and no "&nbsp;", and cannot join into one, so each text
// comes out as a single line and only its two ends may differ from literalReading().
TEST(HtmlToPlainText, InlineBodiesReadAsBefore)
{
    // Bodies of inline markup: what the earlier reading gave, tag for tag,
    // but for the blanks at either end of the text, which end its lines.
    const QStringList pieces = {"<b>", "</b>", "<i>",   "</I>", "<span style='a'>", "<aaa>", "<aa>", "a>", ">",
                                "x",   " ",    "\n",    "\r",   "\t",               "&amp;", "aaa",  "Č", "<>"};
    // Takes blanks and tabs alone. QString::trimmed() would also take line feeds and other white
    // space, and so hide a difference that the comparison has to show.
    auto trimmed = [](QString text) {
        while (text.startsWith(u' ') || text.startsWith(u'\t'))
            text.remove(0, 1);
        while (text.endsWith(u' ') || text.endsWith(u'\t'))
            text.chop(1);
        return text;
    };
    // A fixed seed gives the same texts on each run, so a failure comes back. The draws form one
    // sequence: a piece added or a draw moved changes the texts after it.
    QRandomGenerator random(20261214);
    for (int n = 0; n < 20000; ++n) {
        QString html = tv::documents::test::generated(random, pieces, 16);
        // About one text in four ends this way. The piece is added last so that no ">" can follow
        // it, and by the rule for an open "<" it has to stay as text.
        if (random.bounded(4) == 0)
            html += QStringLiteral("<b"); // a "<" left open at the end
        ASSERT_EQ(HtmlToPlainText(html), trimmed(literalReading(html))) << html.toStdString();
    }
}

// Some pieces are halves: "&nb" with "sp;" and "<di" with "v>" make an entity or a block only when
// they happen to meet. "<x<p>" is one tag whose name follows its first "<", so it must not count
// as a paragraph.
TEST(HtmlToPlainText, SameResultAsTheBlockReading)
{
    // Pieces that make blocks nest, meet, open and close at either end, and
    // tags that hold a "<" or stay open.
    const QStringList pieces = {"<div>", "</div>", "<p>",  "</P>",   "<li>",   "<br>",   "<BR/>", "<o:p>",
                                "</o:p>", "<tr>",  "<b>",  "</b>",   "<head>", "</HEAD>", "<",    ">",
                                "x",     "yy",     " ",    "\n",     "\t",     "~",      "&nbsp;", "&nb",
                                "sp;",   "<di",    "v>",   "<x<p>"};
    QRandomGenerator random(20261215);
    for (int n = 0; n < 20000; ++n) {
        const QString html = tv::documents::test::generated(random, pieces, 16);
        // Compared without trimming, unlike the inline bodies: blockReading() is held to the same
        // line ends and the same blanks. ASSERT_EQ stops at the first text that differs and prints
        // its HTML.
        ASSERT_EQ(HtmlToPlainText(html), blockReading(html)) << html.toStdString();
    }
}

// The test sets no time limit. A reading that searched the rest of the text again for each tag
// would still give the right result here, but its work would grow with the square of the size, and
// the run would become very long.
TEST(HtmlToPlainText, LargeBodiesInOnePass)
{
    // 300,000 paragraphs each of a tag of its own, then 300,000 repeats of
    // one tag.
    QString html;
    QString expected;
    for (int i = 0; i < 300000; ++i) {
        // The classes run from c0 to c299999, so no two opening tags are alike and nothing worked
        // out for one whole tag can be used again for the next.
        html += QStringLiteral("<p class=c%1>%2<o:p></o:p></p>").arg(i).arg(i % 10);
        // The last paragraph has its "~" as well, because more text follows it. A block that ends
        // the whole text adds none, as "<p>Jedna</p><p>Dvě</p>" ends in "Dvě".
        expected += QString::number(i % 10) + QLatin1Char('~');
    }
    // With this one in front, the run reads "<b>a<b>a<b>" and so on: inline tags that are never
    // closed, which must leave the letters on one line.
    html += QStringLiteral("<b>");
    for (int i = 0; i < 300000; ++i)
        html += QStringLiteral("a<b>");
    expected += QString(300000, QLatin1Char('a'));
    html += QStringLiteral(" konec");
    expected += QStringLiteral(" konec");
    EXPECT_EQ(HtmlToPlainText(html), expected);

    // Many "<" in one tag, and a long run of one tag closing nothing.
    const QString opens = QString(200000, QLatin1Char('<'));
    // The tag begins at the first of the 200,000 "<" and ends at the ">" after "b", so the whole
    // run goes with it. The ">" after "y" closes nothing and stays.
    EXPECT_EQ(HtmlToPlainText(QStringLiteral("<b>x") + opens + QStringLiteral("<b>y>z")), QStringLiteral("xy>z"));
    EXPECT_EQ(HtmlToPlainText(QStringLiteral("<i>").repeated(300000) + QStringLiteral("t")), QStringLiteral("t"));

    // One tag of 4 million letters, 4 million "<" before one ">", a million
    // "<HEAD>" with no end, and a million blocks of blanks.
    const QString letters(4'000'000, QLatin1Char('a'));
    EXPECT_EQ(HtmlToPlainText(QStringLiteral("<") + letters + QStringLiteral(">x<") + letters + QStringLiteral(">y<b")
                              + letters + QStringLiteral(">z")),
              QStringLiteral("xyz"));
    EXPECT_EQ(HtmlToPlainText(QString(4'000'000, QLatin1Char('<')) + QStringLiteral(">x")), QStringLiteral("x"));
    // A head with no end loses only its tag, so each "x" stays. Looking for "</head>" anew from
    // each of the million tags would read the rest of the text a million times.
    EXPECT_EQ(HtmlToPlainText(QStringLiteral("<head>x").repeated(1'000'000)), QString(1'000'000, QLatin1Char('x')));
    // The blank paragraphs ask for a line end again and again but hold no text, so a single "~" is
    // written between "a" and "b".
    EXPECT_EQ(HtmlToPlainText(QStringLiteral("a") + QStringLiteral("<p>   </p>").repeated(1'000'000)
                              + QStringLiteral("b")),
              QStringLiteral("a~b"));
}
