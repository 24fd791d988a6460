// Stored HTML made ready for a printed page: ordinary words of a table or a
// paragraph as written (figures and short dashed words kept on one line),
// long words marked to break, whether in one text or cut by inline tags;
// tags, comments and raw text untouched; the same result whatever pieces the
// HTML comes in, and long texts in one pass.
#include "documents/HtmlDocument.h"
#include "documents/PrintedStoredHtml.h"
#include "tests/documents/GeneratedTexts.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

using tv::documents::printedLongWord;
using tv::documents::printedStoredHtml;
using tv::documents::StoredHtmlPrinter;

namespace {

// The limit these tests turn on is 40 characters: a word of 40 stays as written, one of 41 is
// marked. Thirty x's and twenty y's are each short enough alone, so a mark on them shows that they
// were counted together as one word of 50 across a tag or comment. Where a cell, paragraph or line
// break lies between them, the count starts again and both stay bare.
const QString x30 = QString(30, QLatin1Char('x'));
const QString y20 = QString(20, QLatin1Char('y'));
// One character over the limit, so the shortest word that must be marked even when no tag cuts it.
// Inside attributes, comments and raw text the same word must come out bare.
const QString x41 = QString(41, QLatin1Char('x'));
// The mark expected round a long word that stands in one text. Its spelling, with no quotes round
// the class, has to match the printer's output exactly, and also the string stripped in
// OnlyMarksAreAdded.
QString w(const QString &word) { return "<span class=w>" + word + "</span>"; }

// `html` handed to a printer in pieces of `size` characters.
QString inPieces(const QString &html, qsizetype size)
{
    // Declared before the printer because the lambda writes into it by reference. Appending copies
    // the characters, so no view has to outlive its call.
    QString out;
    StoredHtmlPrinter printer([&](QStringView piece) { out += piece; });
    // `size` must be above zero, or a non-empty text would never come to its end. mid() cuts the
    // last piece short: 10 characters in sevens go in as 7 and 3. Empty HTML skips the loop and
    // reaches only finish().
    for (qsizetype i = 0; i < html.size(); i += size)
        printer.put(QStringView(html).mid(i, size));
    // Needed before `out` is read: a long word that runs to the end of the HTML can't get its
    // closing mark while more characters might still join it.
    printer.finish();
    return out;
}

} // namespace

TEST(PrintedStoredHtml, OrdinaryWordsAsWrittenLongWordsMarked)
{
    // Three marks occur in the expected texts. A span of class n keeps a figure or a dashed word
    // together, as with 1 100,00, whose currency stays outside. A span of class w encloses a piece
    // of more than 40 characters. A wbr lets a long word part before each later piece that tags or
    // comments cut off, and after a no-break blank. In the case of 30 x's, 41 x's, a and b, the
    // word counts 73, so the last three pieces get a wbr and the 41 x's get the span as well.
    const struct {
        const char *what;
        // Length is counted in characters as read, not as stored. An a with an ampersand entity,
        // repeated twenty times, takes 120 characters in storage but counts 40 and stays. Thirty
        // x's, then a, a no-break blank and b, then seven letters are also exactly 40. The four
        // Czech words have 38 letters and 3 no-break blanks, which makes 41, so they part. A "<"
        // before a digit or a blank opens no tag, so 30 x's, "<5" and 30 x's are one word of 62.
        QString stored, printed;
    } cases[] = {
        {"a price list's table: figures and catalogue numbers kept on one line",
         "<table border=1><tr><td>Poz.</td><td>Množství</td><td>Kat. číslo</td><td>Cena</td></tr>\r\n"
         "<tr><td>1.</td><td>2 ks</td><td>HPLC-34850-25L</td><td>1 100,00 Kč</td></tr></table>",
         "<table border=1><tr><td>Poz.</td><td>Množství</td><td>Kat. číslo</td><td>Cena</td></tr>\r\n"
         "<tr><td>1.</td><td>2 ks</td><td><span class=n>HPLC-34850-25L</span></td><td><span class=n>1 100,00</span> Kč</td></tr></table>"},
        {"Word's paragraphs as stored", "<p class=MsoNormal>Objednáváme u Vás<o:p></o:p></p>\r\n<p class=MsoNormal><o:p>&nbsp;</o:p></p>",
         "<p class=MsoNormal>Objednáváme u Vás<o:p></o:p></p>\r\n<p class=MsoNormal><o:p>&nbsp;</o:p></p>"},
        {"a short word cut by inline tags", "<p><b>Kat.</b>č. <i>179</i>124</p>", "<p><b>Kat.</b>č. <i>179</i>124</p>"},
        {"a long word in one text", "<td>" + x41 + "</td>", "<td>" + w(x41) + "</td>"},
        {"a long word cut by inline tags breaks where they cut it", "<p>" + x30 + "<b>" + y20 + "</b></p>",
         "<p>" + x30 + "<b><wbr>" + y20 + "</b></p>"},
        {"the text before and after such a word kept", "<p>Adresa: " + x30 + "<span>" + y20 + "</span> konec</p>",
         "<p>Adresa: " + x30 + "<span><wbr>" + y20 + "</span> konec</p>"},
        {"a word through a comment and an unknown tag", x30 + "<!-- c -->" + y20 + "<o:p>" + "z" + "</o:p>",
         x30 + "<!-- c --><wbr>" + y20 + "<o:p><wbr>z</o:p>"},
        {"a long piece of such a word breaks inside", "<p>" + x30 + "<b>" + x41 + "</b>a<i>b</i></p>",
         "<p>" + x30 + "<b><wbr>" + w(x41) + "</b><wbr>a<i><wbr>b</i></p>"},
        {"a piece of such a word with no-break blanks parts at them", "<p>" + x30 + "<b>aaaaaa&nbsp;bbbbbb</b></p>",
         "<p>" + x30 + "<b><wbr>aaaaaa&nbsp;<wbr>bbbbbb</b></p>"},
        {"a word of 40 characters through tags stays", "<p>" + x30 + "<b>a&nbsp;b</b>cdefghi</p>",
         "<p>" + x30 + "<b>a&nbsp;b</b>cdefghi</p>"},
        {"cells, paragraphs and line breaks end a word", "<td>" + x30 + "</td><td>" + y20 + "</td>" + x30 + "<br>" + y20 + "<P>" + x30,
         "<td>" + x30 + "</td><td>" + y20 + "</td>" + x30 + "<br>" + y20 + "<P>" + x30},
        {"in capitals too", x30 + "<BR>" + y20 + "<B>" + x30, x30 + "<BR>" + y20 + "<B><wbr>" + x30},
        {"words joined by no-break blanks part at them",
         "<p>Oddělení&nbsp;prodeje&nbsp;laboratorních&nbsp;chemikálií</p>",
         "<p>Oddělení&nbsp;<wbr>prodeje&nbsp;<wbr>laboratorních&nbsp;<wbr>chemikálií</p>"},
        {"a short line of no-break blanks kept", "<td>Na&nbsp;Hřebenech&nbsp;II&nbsp;1718/10</td>",
         "<td>Na&nbsp;Hřebenech&nbsp;II&nbsp;1718/10</td>"},
        {"a long word's attributes, style and title untouched",
         "<td title=\"" + x41 + " > " + x41 + "\" style='a:\"b>'>ok</td><style>td { font-family: " + x41 + " }</STYLE >"
             "<title>" + x41 + "</title>" + x41,
         "<td title=\"" + x41 + " > " + x41 + "\" style='a:\"b>'>ok</td><style>td { font-family: " + x41 + " }</STYLE >"
             "<title>" + x41 + "</title>" + w(x41)},
        {"a comment untouched", "<!-- " + x41 + " -->a<!---->b<!-->c", "<!-- " + x41 + " -->a<!---->b<!-->c"},
        {"raw text ends only at its own end tag", "<textarea></b></textareax>" + x41 + "</textarea>" + x41,
         "<textarea></b></textareax>" + x41 + "</textarea>" + w(x41)},
        {"\"<\" as text", "a < b <3 " + x30 + "<5" + x30, "a < b <3 " + w(x30 + "<5" + x30)},
        {"an entity counts as one character", "<td>" + QString("a&amp;").repeated(20) + "</td>",
         "<td>" + QString("a&amp;").repeated(20) + "</td>"},
        {"an unfinished tag at the end", "konec " + x30 + "<b class='", "konec " + x30 + "<b class='"},
        {"empty", "", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(printedStoredHtml(c.stored), c.printed) << c.what;
        // Pieces of one character put a cut inside each tag, entity, comment end and CRLF pair; 2
        // and 7 move the cuts to other places. The expected text is the same as for the whole, so
        // the printer has to carry its state from one put() to the next.
        for (qsizetype size : {1, 2, 7})
            EXPECT_EQ(inPieces(c.stored, size), c.printed) << c.what << ", in pieces of " << size;
    }
}

TEST(PrintedStoredHtml, LongWordsPartAtNoBreakBlanks)
{
    const struct {
        const char *what;
        // printedLongWord gets a single word without tags and parts it at its no-break blanks
        // whatever the total: the institute's name counts just 40 characters (34 letters and 6
        // blanks) and still parts after each blank. The limit applies to the pieces between
        // blanks, so 41 x's before a blank get the span, with the blank and the wbr after it left
        // outside.
        QString word, printed;
    } cases[] = {
        {"no blank", x41, w(x41)},
        {"a short word stays", x30, x30},
        {"entities and the character", "Ústav&#160;organické" + QString(QChar(0xA0)) + "chemie&#xA0;a&nbsp;biochemie&nbsp;AV&nbsp;ČR",
         "Ústav&#160;<wbr>organické" + QString(QChar(0xA0)) + "<wbr>chemie&#xA0;<wbr>a&nbsp;<wbr>biochemie&nbsp;<wbr>AV&nbsp;<wbr>ČR"},
        {"a piece longer than the limit still breaks", x41 + "&nbsp;ok", w(x41) + "&nbsp;<wbr>ok"},
        {"other entities are no blanks", x30 + "&amp;" + x30 + "&#161;", w(x30 + "&amp;" + x30 + "&#161;")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(printedLongWord(c.word), c.printed) << c.what;
}

// Over generated HTML: the printer only adds its marks (the input holds
// none of them), and gives the same in pieces as whole.
TEST(PrintedStoredHtml, OnlyMarksAreAdded)
{
    // No run of these pieces can spell one of the four marks, nor a style or face attribute. A new
    // piece has to keep to that: a mark in the input would be stripped from the printed text but
    // not from `html`, and an added print face would not be stripped at all. There is no end tag
    // for title here, so a title once opened runs to the end of the input, which tries raw text
    // that is never closed.
    const QStringList pieces = {"<b>", "</b>", "<td>", "</td>", "<br>", " ", "\r\n", x30, "ab", "1 030,00", "A-1000-500G",
                                "&nbsp;", "&amp;", "<!--", "-->", "<style>", "</style>", "<title>", "\"", "'", ">", "<",
                                "<p class='x>y'>", "<o:p>", "=", "/", "<!", "</", "<?"};
    // The fixed seed gives the same inputs on each run, so a failure can be repeated. Changing the
    // order or number of the pieces changes the inputs.
    QRandomGenerator random(20270113);
    for (int n = 0; n < 20000; ++n) {
        const QString html = tv::documents::test::generated(random, pieces, 30);
        const QString printed = printedStoredHtml(html);
        // Taking the marks out again must give back the input character for character, which shows
        // that nothing was lost, altered or moved. It doesn't show that the marks stand in the
        // right places; the tables above check that. One closing span serves both the w and the n
        // mark.
        QString bare = printed;
        for (const char *mark : {"<span class=w>", "<span class=n>", "</span>", "<wbr>"})
            bare.remove(QString::fromLatin1(mark));
        // ASSERT leaves the test at the first difference, so one fault doesn't fill the log with
        // thousands of inputs.
        ASSERT_EQ(bare, html) << html.toStdString();
        ASSERT_EQ(inPieces(html, 3), printed) << html.toStdString();
    }
}

// The font lists of a style and of a font tag's face gain the print face
// before their first generic family, read by the CSS grammar; everything
// else of the tag stays as written.
TEST(PrintedStoredHtml, GenericFamiliesGetThePrintFaceBeforeThem)
{
    // An attribute that gains a face is written anew in double quotes, with inner double quotes as
    // entities, even if it was stored in single quotes or bare. An ampersand then becomes an
    // entity, and a no-break space entity becomes the character itself. An attribute that gains
    // nothing keeps its quotes and entities as stored. The first generic picks the face and only
    // one is added to a list: "serif, sans-serif" gets Print Serif alone, while monospace gets
    // none.
    const struct {
        const char *what, *html, *printed;
    } cases[] = {
        {"a web face, then sans-serif", R"(<span style='font-family:"Open Sans",sans-serif'>a</span>)",
         R"(<span style="font-family:&quot;Open Sans&quot;,'Print Sans', sans-serif">a</span>)"},
        {"unquoted", R"(<p style="font-family: Roboto, sans-serif">a</p>)",
         R"(<p style="font-family: Roboto, 'Print Sans', sans-serif">a</p>)"},
        {"utility faces", R"(<div style="font-family: ui-sans-serif, system-ui, sans-serif, &quot;Apple Color Emoji&quot;">a</div>)",
         R"(<div style="font-family: 'Print Sans', ui-sans-serif, system-ui, sans-serif, &quot;Apple Color Emoji&quot;">a</div>)"},
        {"serif", R"(<p style="font-size:11pt;font-family:Georgia,serif;color:red">a</p>)",
         R"(<p style="font-size:11pt;font-family:Georgia,'Print Serif', serif;color:red">a</p>)"},
        {"serif first of two generics", R"(<p style="font-family: serif, sans-serif">a</p>)",
         R"(<p style="font-family: 'Print Serif', serif, sans-serif">a</p>)"},
        {"a generic alone", R"(<p style="font-family:sans-serif">a</p>)", R"(<p style="font-family:'Print Sans', sans-serif">a</p>)"},
        {"!important", R"(<p style="font-family: Roboto, sans-serif !important; font-size: 11pt">a</p>)",
         R"(<p style="font-family: Roboto, 'Print Sans', sans-serif !important; font-size: 11pt">a</p>)"},
        {"! important", R"(<p style="font-family: Roboto, serif ! IMPORTANT">a</p>)",
         R"(<p style="font-family: Roboto, 'Print Serif', serif ! IMPORTANT">a</p>)"},
        {"uppercase", R"(<SPAN STYLE="FONT-FAMILY: Roboto, SANS-SERIF">a</SPAN>)",
         R"(<SPAN STYLE="FONT-FAMILY: Roboto, 'Print Sans', SANS-SERIF">a</SPAN>)"},
        {"a comment before the generic", R"(<p style="font-family: Roboto, /* x, y */ sans-serif">a</p>)",
         R"(<p style="font-family: Roboto, /* x, y */ 'Print Sans', sans-serif">a</p>)"},
        {"several declarations", R"(<p style="font-family: A, serif; font-family: B, sans-serif">a</p>)",
         R"(<p style="font-family: A, 'Print Serif', serif; font-family: B, 'Print Sans', sans-serif">a</p>)"},
        {"the font shorthand", R"(<p style="font: italic 11pt/1.2 &quot;Open Sans&quot;, sans-serif">a</p>)",
         R"(<p style="font: italic 11pt/1.2 &quot;Open Sans&quot;, 'Print Sans', sans-serif">a</p>)"},
        {"the font shorthand, a generic first", R"(<p style="font: bold 12px serif">a</p>)",
         R"(<p style="font: bold 12px 'Print Serif', serif">a</p>)"},
        {"the font shorthand, a size keyword", R"(<p style="font: small serif">a</p>)",
         R"(<p style="font: small 'Print Serif', serif">a</p>)"},
        {"the font shorthand, a line's height", R"(<p style="font: 11pt/normal sans-serif">a</p>)",
         R"(<p style="font: 11pt/normal 'Print Sans', sans-serif">a</p>)"},
        {"the font shorthand, a family of two words", R"(<p style="font: 11pt Liberation Serif">a</p>)",
         R"(<p style="font: 11pt Liberation Serif">a</p>)"},
        {"the font shorthand, a family of two words, then serif", R"(<p style="font: bold 11pt DejaVu Serif, serif">a</p>)",
         R"(<p style="font: bold 11pt DejaVu Serif, 'Print Serif', serif">a</p>)"},
        {"an old name before \"=\" is text", R"(<p style="background: url(a?x=1&copy=2); font-family: serif">a</p>)",
         R"(<p style="background: url(a?x=1&amp;copy=2); font-family: 'Print Serif', serif">a</p>)"},
        {"a no-break space is part of a name", R"(<p style="font-family:&nbsp;serif">a</p>)",
         R"(<p style="font-family:&nbsp;serif">a</p>)"},
        {"a no-break space kept", "<p style=\"content: 'a&nbsp;b'; font-family: serif\">a</p>",
         "<p style=\"content: 'a\u00a0b'; font-family: 'Print Serif', serif\">a</p>"},
        {"a font tag's face", R"(<font face="Open Sans, sans-serif">a</font>)",
         R"(<font face="Open Sans, 'Print Sans', sans-serif">a</font>)"},
        {"a font tag's face, bare", R"(<FONT FACE=serif size=2>a</FONT>)", R"(<FONT FACE="'Print Serif', serif" size=2>a</FONT>)"},
        {"a font tag's style and face", R"(<font style='font-family: A, serif' face='B,sans-serif'>a</font>)",
         R"(<font style="font-family: A, 'Print Serif', serif" face="B,'Print Sans', sans-serif">a</font>)"},
        {"an ampersand kept", R"(<p title="a&amp;b" style="font-family: 'A&amp;B', serif">a</p>)",
         R"(<p title="a&amp;b" style="font-family: 'A&amp;B', 'Print Serif', serif">a</p>)"},
        {"the first style counts", R"(<p style="color:red" style="font-family:serif">a</p>)",
         R"(<p style="color:red" style="font-family:serif">a</p>)"},
        {"a quoted generic is a family's name", R"(<p style="font-family: &quot;serif&quot;, 'sans-serif'">a</p>)",
         R"(<p style="font-family: &quot;serif&quot;, 'sans-serif'">a</p>)"},
        {"an escaped generic is a family's name", R"(<p style="font-family: sans\-serif">a</p>)",
         R"(<p style="font-family: sans\-serif">a</p>)"},
        {"two words are a family's name", R"(<p style="font-family: Open serif">a</p>)", R"(<p style="font-family: Open serif">a</p>)"},
        {"no generic", R"(<p style="font-family: Arial, monospace">a</p>)", R"(<p style="font-family: Arial, monospace">a</p>)"},
        {"another property", R"(<p style="--font-family: serif; font-size: 11pt">a</p>)",
         R"(<p style="--font-family: serif; font-size: 11pt">a</p>)"},
        {"a semicolon in a string", R"(<p style="content: 'x; font-family: serif'">a</p>)",
         R"(<p style="content: 'x; font-family: serif'">a</p>)"},
        {"another attribute", R"(<p title="font-family: serif" data-style="font-family: serif">a</p>)",
         R"(<p title="font-family: serif" data-style="font-family: serif">a</p>)"},
        {"a face of another tag", R"(<span face="serif">a</span>)", R"(<span face="serif">a</span>)"},
        {"text and comments", R"(<p>family: serif<!-- <p style="font-family:serif"> --></p>)",
         R"(<p>family: serif<!-- <p style="font-family:serif"> --></p>)"},
        {"a style element's text", "<style>p { font-family: serif }</style>", "<style>p { font-family: serif }</style>"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(printedStoredHtml(QString::fromUtf8(c.html)), QString::fromUtf8(c.printed)) << c.what;
        // Two characters at a time split attribute names, quotes and entities, so the printer
        // can't decide on a face until it has gathered the whole attribute.
        EXPECT_EQ(inPieces(QString::fromUtf8(c.html), 2), QString::fromUtf8(c.printed)) << c.what << ", in pieces";
    }
}

// Nothing here measures time: a printer that goes over the rest again for each tag or word shows
// up as a test that hardly ends, not as a failed expectation.
TEST(PrintedStoredHtml, LongTextsInOnePass)
{
    // 4 million characters each (a pass over the rest per tag or per word
    // takes hours here): one word cut by a million inline tags, one word
    // without any, a million inline tags alone, words of 41 characters with
    // a no-break blank in each.
    const QString cut = QStringLiteral("x<b>").repeated(1'000'000);
    // The first x has no wbr since nothing of the word precedes it; the other 999,999 each get
    // one. Only the 41st x shows that the word is long, yet the second x already needs its mark,
    // so the beginning has to be held back until then.
    EXPECT_EQ(printedStoredHtml(cut), "x<b>" + QStringLiteral("<wbr>x<b>").repeated(999'999));
    const QString one(4'000'000, QLatin1Char('x'));
    // A single span round all 4 million characters, with no marks inside.
    EXPECT_EQ(printedStoredHtml(one), w(one));
    const QString tags = QStringLiteral("<b></b>").repeated(600'000);
    // With no text between the tags there is no word to mark, so the output equals the input.
    EXPECT_EQ(printedStoredHtml(tags), tags);
    // Each word counts 20 + 1 + 20 = 41, just over the limit, and the ordinary blank ends it. That
    // gives one wbr per word, 80,000 in all.
    const QString joined = (QString(20, QLatin1Char('a')) + "&nbsp;" + QString(20, QLatin1Char('b')) + " ").repeated(80'000);
    EXPECT_EQ(printedStoredHtml(joined).count(QStringLiteral("&nbsp;<wbr>")), 80'000);
}
