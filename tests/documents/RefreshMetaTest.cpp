// Tags that fetch or navigate taken out of stored HTML: every way of writing
// a refresh meta and the others, the crafted text around a removed one, and
// the sound bodies that stay as they are.
#include "documents/RefreshMeta.h"

#include <gtest/gtest.h>

using tv::documents::withoutRefreshMeta;

// Goes further than refresh: the rows expect every meta start tag to go, whatever its attributes,
// and those of link, base, script, iframe, frame, frameset, object, embed and applet. Only start
// tags are taken. End tags and the text between stay, so "<SCRIPT>alert(1)</SCRIPT>" leaves
// "alert(1)</SCRIPT>" as plain text. Longer names such as "<links>" or "<meta-x>" are other tags
// and stay.
TEST(RefreshMeta, EveryWrittenFormGoesSoundBodiesStay)
{
    // Taking out a tag must not let the text on both sides join into a new one. In "<met<meta
    // http-equiv=refresh>a http-equiv=refresh>x", removing the inner tag alone would leave "<meta
    // http-equiv=refresh>x", so the "<met" goes with it. An open tag of another name stays: "<p
    // title='" keeps its place when the link inside its value goes.
    const struct {
        const char *what;
        // Where a tag ends follows its quotes. In "<meta x='<meta y='>' http-equiv=refresh>'
        // http-equiv=refresh>z" the value of x is "<meta y=", closed by the quote after "y=", so
        // the first ">" ends the outer tag. What follows that ">" has no "<" left and stays as
        // text.
        const char *in;
        // The whole expected text, not just a part of it, so a row for a sound body repeats its
        // input and fails on any change, even in case, quotes or blanks. An unfinished tag at the
        // end goes together with everything after its "<": "a<me" leaves "a". In "a < b" a blank
        // follows the "<", so no tag begins there and it stays.
        const char *out;
    } cases[] = {
        {"quoted", "<head><meta http-equiv=\"refresh\" content=\"0;url=x\"><title>t</title></head>",
         "<head><title>t</title></head>"},
        {"capitals, bare values", "<META HTTP-EQUIV=Refresh CONTENT=5>x", "x"},
        {"a \">\" inside a value before it", "<meta content=\"0;url=a>b\" http-equiv='refresh'>x", "x"},
        {"blanks around the sign", "<meta  http-equiv = ' refresh ' >y", "y"},
        {"line breaks and tabs for blanks", "<meta\r\nhttp-equiv\t=\nrefresh\fcontent=0>y", "y"},
        {"a slash after the name", "<meta/http-equiv=refresh/content=0>y", "y"},
        {"decimal reference", "<meta http-equiv=\"&#114;efresh\" content=\"0;url=//h\">y", "y"},
        {"decimal reference without its semicolon, leading zeros", "<meta http-equiv=&#00114efresh content=0>y", "y"},
        {"hex reference", "<meta http-equiv='re&#X66;resh'>y", "y"},
        {"hex reference without its semicolon", "<meta http-equiv=refres&#x68>y", "y"},
        {"every letter a reference", "<meta http-equiv=&#x52;&#69;&#x46;&#82;&#x45;&#83;&#x48;>y", "y"},
        {"a named reference beside the word", "<meta http-equiv=\"&nbsp;refresh&amp;\">y", "y"},
        {"the attribute name written with references",
         "<meta http-&#101;quiv=refresh content=0>y", "y"},
        {"a quote inside a bare value", "<meta content=0;url=//h x=a\"b http-equiv=refresh>y", "y"},
        {"a quote inside a bare value, the rest quoted", "<meta x=a' http-equiv=refresh y='>'>z", "z"},
        {"inside a comment too", "<!-- <meta http-equiv=refresh content=0> -->", "<!--  -->"},
        {"every other meta goes too",
         "<meta charset=\"utf-8\"><meta http-equiv=\"Content-Type\" content=\"text/html\">"
         "<META name=Generator content=\"Microsoft Word\"><meta content=\"re&shy;fresh\">x",
         "x"},
        {"text about refresh stays", "<p>meta http-equiv=refresh</p>", "<p>meta http-equiv=refresh</p>"},
        {"another tag name stays", "<metal http-equiv=refresh>", "<metal http-equiv=refresh>"},
        {"an end tag stays", "</meta http-equiv=refresh>", "</meta http-equiv=refresh>"},
        {"a lone < stays", "a < b <p>c</p>", "a < b <p>c</p>"},
        {"no tag at all", "refresh &#114;", "refresh &#114;"},
        // What was still part of an unfinished tag before a removed one goes
        // with it; the rest after it is plain text.
        {"a tag made of the text around a removed one", "<met<meta http-equiv=refresh>a http-equiv=refresh>x",
         "a http-equiv=refresh>x"},
        {"nested twice", "<me<me<meta http-equiv=refresh>ta http-equiv=refresh>ta http-equiv=refresh>y",
         "ta http-equiv=refresh>ta http-equiv=refresh>y"},
        {"a < before it", "<<meta http-equiv=refresh>meta http-equiv=refresh content=0>x",
         "meta http-equiv=refresh content=0>x"},
        {"inside the value of a meta", "<meta x='<meta y='>' http-equiv=refresh>' http-equiv=refresh>z",
         "' http-equiv=refresh>' http-equiv=refresh>z"},
        {"an earlier finished tag stays", "<p>a</p><meta http-equiv=refresh>b", "<p>a</p>b"},
        // An unfinished tag at the end would take in what a page puts after it.
        {"an unclosed refresh tag", "<meta http-equiv=refresh", ""},
        {"an unclosed meta tag", "a<meta content='0;url=//h' x=", "a"},
        {"an unclosed quote", "a<meta x=\"b>c", "a"},
        {"a tag name cut at the end", "a<me", "a"},
        {"a < at the end", "a<", "a"},
        // The other tags that fetch or navigate, however written.
        {"a preconnection", "<link rel=preconnect href=\"http://127.0.0.1:9/\">x", "x"},
        {"every link, capitals, bare and quoted",
         "<LINK REL=\"dns-prefetch\" HREF=//h><Link rel=prefetch href='//h/a'><link rel=stylesheet href=//h/s.css>"
         "<link rel=icon href=//h/i>x",
         "x"},
        {"references in its values", "<link rel=&#112;reconnect href=&#x2F;/h>x", "x"},
        {"a slash for blanks, a \">\" quoted", "<link/href=\"//h/a>b\"/rel=preconnect>x", "x"},
        {"line breaks and tabs for blanks", "<link\r\nrel\t=\npreconnect\fhref=//h>x", "x"},
        {"a base address", "<base href=\"http://h/\"><p>x</p>", "<p>x</p>"},
        {"scripts: the start tags go", "<script src=//h/s.js></script><SCRIPT>alert(1)</SCRIPT>",
         "</script>alert(1)</SCRIPT>"},
        {"frames", "<iframe src=//h srcdoc='&lt;link rel=preconnect href=//h&gt;'></iframe><frameset><frame src=//h>"
         "</frameset>",
         "</iframe></frameset>"},
        {"objects, embeds, applets", "<object data=//h>náhrada</object><embed src=//h><applet code=x></applet>",
         "náhrada</object></applet>"},
        {"an SVG script", "<svg><script href=//h/s.js /></svg>", "<svg></svg>"},
        {"inside a comment a browser ends early", "<!--><link rel=preconnect href=//h>-->", "<!-->-->"},
        {"inside CDATA", "<![CDATA[<link rel=preload href=//h>]]>", "<![CDATA[]]>"},
        {"a link made of the text around a removed one", "<li<link rel=preconnect href=//h>nk rel=preconnect>x",
         "nk rel=preconnect>x"},
        {"inside another tag's value", "<p title='<link rel=preconnect href=//h>'>x</p>", "<p title=''>x</p>"},
        {"an unfinished link at the end", "a<LINK rel=preconnect href=", "a"},
        {"a name cut at the end", "a<lin", "a"},
        // Sound bodies stay: ordinary tags, pictures as the program stores
        // them, links followed only on a click, Word's styles.
        {"ordinary tags",
         "<p style=\"color:red\">a</p><ol><li>b</li></ol><blockquote><big>c</big></blockquote>"
         "<font face=Arial><i>d</i></font><o:p></o:p><span lang=CS>e</span><small>f</small><strong>g</strong>"
         "<sub>1</sub><sup>2</sup><label>h</label><menu></menu><em>i</em><pre>j</pre><section></section>"
         "<select><option>k</option></select><form></form><b>l</b><br><table><tr><td>m</td></tr></table>"
         "<metal><links><based><scripts><frames><embedded><objects><applets><meta-x><link:x>",
         "<p style=\"color:red\">a</p><ol><li>b</li></ol><blockquote><big>c</big></blockquote>"
         "<font face=Arial><i>d</i></font><o:p></o:p><span lang=CS>e</span><small>f</small><strong>g</strong>"
         "<sub>1</sub><sup>2</sup><label>h</label><menu></menu><em>i</em><pre>j</pre><section></section>"
         "<select><option>k</option></select><form></form><b>l</b><br><table><tr><td>m</td></tr></table>"
         "<metal><links><based><scripts><frames><embedded><objects><applets><meta-x><link:x>"},
        {"pictures as stored", "<img src=\"data:image/png;base64,iVBORw0KGgo=\"><IMG src=\"file:///home/u/logo.png\">",
         "<img src=\"data:image/png;base64,iVBORw0KGgo=\"><IMG src=\"file:///home/u/logo.png\">"},
        {"a link to follow", "Viz <a href=\"http://example.cz/katalog\">katalog</a>.",
         "Viz <a href=\"http://example.cz/katalog\">katalog</a>."},
        {"Word's styles", "<style>p.MsoNormal {margin:0cm; font-family:\"Times New Roman\"}</style><p>x</p>",
         "<style>p.MsoNormal {margin:0cm; font-family:\"Times New Roman\"}</style><p>x</p>"},
        {"end tags of those elements", "</link></meta></script></iframe>", "</link></meta></script></iframe>"},
    };
    for (const auto &c : cases) {
        // The rows are UTF-8 and some hold Czech letters, as in "náhrada"; read as Latin-1 on one
        // side only, they would not compare equal.
        const QString out = withoutRefreshMeta(QString::fromUtf8(c.in));
        EXPECT_EQ(out, QString::fromUtf8(c.out)) << c.what;
        // A second run over the result must change nothing. This catches a removal that uncovers
        // another tag even where the expected text of a row was written wrongly: had the first "<"
        // of "<<meta http-equiv=refresh>meta http-equiv=refresh content=0>x" been left, the second
        // run would find a whole refresh meta and take it out.
        EXPECT_EQ(withoutRefreshMeta(out), out) << c.what << ": nothing left to take";
    }
}

// The input has about 7 million characters: 600,000 in the opening "<me" pieces and 6.4 million in
// the rests. Starting again after every removal would mean some 200,000 passes over millions of
// characters, so a return to that way shows as a test that hardly ends.
TEST(RefreshMeta, LargeCraftedNestingIsOnePass)
{
    // Each removal used to uncover the next tag: "<me" k times, a refresh
    // meta, and the rest of each tag k times.
    const int k = 200000;
    // Completes a "<me" before it to the full "<meta http-equiv=refresh content=0>", so every
    // level of the nesting would be a working refresh tag once the one inside it is gone.
    const QString rest = QStringLiteral("ta http-equiv=refresh content=0>");
    const QString in = QStringLiteral("<me").repeated(k) + QStringLiteral("<meta http-equiv=refresh content=0>")
                       + rest.repeated(k) + QStringLiteral("<p>x</p>");
    // All k openings go together with the one real meta, since each was still unfinished when it
    // began. The k rests stay: without a "<" they are plain text. With k = 1, "<me<meta
    // http-equiv=refresh content=0>ta http-equiv=refresh content=0>" leaves "ta http-equiv=refresh
    // content=0>".
    EXPECT_EQ(withoutRefreshMeta(in), rest.repeated(k) + QStringLiteral("<p>x</p>"));
}
