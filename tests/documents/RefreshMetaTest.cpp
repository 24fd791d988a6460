// Refresh meta tags taken out of stored HTML: every way of writing one, the
// crafted text around a removed one, and what stays.
#include "documents/RefreshMeta.h"

#include <gtest/gtest.h>

using tv::documents::withoutRefreshMeta;

TEST(RefreshMeta, EveryWrittenFormGoes)
{
    const struct {
        const char *what;
        const char *in;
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
        {"other meta tags stay",
         "<meta charset=\"utf-8\"><meta http-equiv=\"Content-Type\" content=\"text/html\">",
         "<meta charset=\"utf-8\"><meta http-equiv=\"Content-Type\" content=\"text/html\">"},
        {"text about refresh stays", "<p>meta http-equiv=refresh</p>", "<p>meta http-equiv=refresh</p>"},
        {"a word broken by a named reference stays", "<meta content=\"re&shy;fresh\">", "<meta content=\"re&shy;fresh\">"},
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
        {"inside the value of an unfinished meta", "<meta x='<meta y='>' http-equiv=refresh>' http-equiv=refresh>z",
         "' http-equiv=refresh>z"},
        {"an earlier finished tag stays", "<p>a</p><meta http-equiv=refresh>b", "<p>a</p>b"},
        // An unfinished tag at the end would take in what a page puts after it.
        {"an unclosed refresh tag", "<meta http-equiv=refresh", ""},
        {"an unclosed meta tag", "a<meta content='0;url=//h' x=", "a"},
        {"an unclosed quote", "a<meta x=\"b>c", "a"},
        {"a tag name cut at the end", "a<me", "a"},
        {"a < at the end", "a<", "a"},
    };
    for (const auto &c : cases) {
        const QString out = withoutRefreshMeta(QString::fromUtf8(c.in));
        EXPECT_EQ(out, QString::fromUtf8(c.out)) << c.what;
        EXPECT_EQ(withoutRefreshMeta(out), out) << c.what << ": nothing left to take";
    }
}

TEST(RefreshMeta, LargeCraftedNestingIsOnePass)
{
    // Each removal used to uncover the next tag: "<me" k times, a refresh
    // meta, and the rest of each tag k times.
    const int k = 200000;
    const QString rest = QStringLiteral("ta http-equiv=refresh content=0>");
    const QString in = QStringLiteral("<me").repeated(k) + QStringLiteral("<meta http-equiv=refresh content=0>")
                       + rest.repeated(k) + QStringLiteral("<p>x</p>");
    EXPECT_EQ(withoutRefreshMeta(in), rest.repeated(k) + QStringLiteral("<p>x</p>"));
}
