// The fuzz targets' own check for refresh meta tags: what it must find and
// what it must let pass, the same answer as its literal reading on many
// generated texts, and crafted texts that kept the literal reading busy
// beyond any budget found in one pass.
#include "fuzz/RefreshMetaCheck.h"
#include "tests/documents/GeneratedTexts.h"
#include "tests/documents/RefreshMetaCheckLiteral.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QStringList>

using tv::fuzz::refreshMetaIn;
using tv::fuzz::test::literalRefreshMetaIn;

// Both readers must give each row's answer, so a mistake they share shows here, where the
// comparison of generated texts would miss it. The answer is the earliest tag exactly as written,
// or the rest of the text from a "<meta" whose tag does not end.
TEST(RefreshMetaCheck, FindsEveryRefreshAndNothingElse)
{
    const struct {
        const char *what;
        const char *in;
        const char *found; // "" when the text holds none
    } cases[] = {
        {"plain", "a<meta http-equiv=refresh content=0>b", "<meta http-equiv=refresh content=0>"},
        {"quoted, capitals, blanks", "<META HTTP-EQUIV = ' Refresh ' CONTENT='0'>", "<META HTTP-EQUIV = ' Refresh ' CONTENT='0'>"},
        {"references in the name and the value", "<meta http-&#101;quiv=&#x52;efresh&Tab;>",
         "<meta http-&#101;quiv=&#x52;efresh&Tab;>"},
        {"references without \";\"", "<meta http&#45equiv=&NewLinerefresh>", "<meta http&#45equiv=&NewLinerefresh>"},
        {"a hyphen that is no \"-\"", "<meta http&hyphen;equiv=refresh>", ""},
        {"after a slash", "<meta/http-equiv=refresh>", "<meta/http-equiv=refresh>"},
        {"inside another tag's value", "<p title='<meta http-equiv=refresh>'>", "<meta http-equiv=refresh>"},
        {"an unfinished meta at the end", "x<meta content=0", "<meta content=0"},
        {"\"<meta\" at the very end", "x<meta", "<meta"},
        {"the earliest of two", "<meta http-equiv=refresh><meta http-equiv=refresh x>", "<meta http-equiv=refresh>"},
        // What it lets pass.
        {"another http-equiv", "<meta http-equiv=Content-Type content=refresh>", ""},
        {"refresh in another attribute", "<meta name=refresh content=refresh>", ""},
        {"a word around refresh", "<meta http-equiv=refreshing><meta http-equiv=xrefresh>", ""},
        {"blanks inside the word", "<meta http-equiv='re fresh'>", ""},
        {"another tag name", "<metal http-equiv=refresh><metarefresh>", ""},
        {"an end tag", "</meta http-equiv=refresh>", ""},
        {"text about it", "meta http-equiv=refresh", ""},
        {"a reference that names nothing", "<meta http-equiv=&#;refresh>", ""},
        {"\"<met\" at the end", "x<met", ""},
    };
    for (const auto &c : cases) {
        // A reader may return a null QString when it finds nothing, as the literal one does; it
        // compares equal to the empty string made from "".
        EXPECT_EQ(refreshMetaIn(QString::fromUtf8(c.in)), QString::fromUtf8(c.found)) << c.what;
        EXPECT_EQ(literalRefreshMetaIn(QString::fromUtf8(c.in)), QString::fromUtf8(c.found)) << c.what;
    }
}

TEST(RefreshMetaCheck, SameAnswerAsTheLiteralReading)
{
    // Pieces that join into tags by chance, whole or cut: "http-" and "equiv" make the name, and
    // "&#", "114", "e", "fresh" make "refresh", since 114 is "r". "&#x", "72" also gives "r", but
    // needs a ";" before "e", which would be read as one more hex digit.
    const QStringList pieces = {"<meta", "<META", "<meta ", "<", ">", "/", " ", "\t", "=", "'", "\"", "a",
                                "http-equiv", "HTTP-EQUIV", "http-", "equiv", "refresh", "Refresh", "re", "fresh",
                                "&", "&#", "&#x", "114", "72", ";", "&amp;", "&Tab;", "&nbsp", "&hyphen", "e", "x"};
    // A fixed seed gives the same texts on every run, so a failure can be repeated.
    QRandomGenerator random(20261215);
    for (int n = 0; n < 30000; ++n) {
        const QString html = tv::documents::test::generated(random, pieces, 20);
        // Stops at the first text on which the two differ and prints it, ready to become a row of
        // the table above.
        ASSERT_EQ(refreshMetaIn(html), literalRefreshMetaIn(html)) << html.toStdString();
    }
}

TEST(RefreshMetaCheck, CraftedNestingInOnePass)
{
    // Every "<meta " inside the value of the first one is a tag of its own
    // whose reading runs to the end: 2,000 of them at 12 KB, 200,000 at
    // 1.2 MB. The refresh meta after them is found either way.
    const QString refresh = QStringLiteral("<meta http-equiv=refresh content=0>");
    // The literal reading goes through about 3 * k * k characters here, as each inner tag is read
    // up to the shared "'>": 12 million for k = 2,000, but 120,000 million for 200,000.
    for (int k : {2000, 200000}) {
        const QString html = QStringLiteral("<meta a='") + QStringLiteral("<meta ").repeated(k) + QStringLiteral("'>x")
                             + refresh + QStringLiteral("y");
        EXPECT_EQ(refreshMetaIn(html), refresh) << k;
        // The same nesting with no refresh after it must give nothing. The "'>" ends every inner
        // tag, so none of them counts as unfinished.
        EXPECT_EQ(refreshMetaIn(QStringLiteral("<meta a='") + QStringLiteral("<meta ").repeated(k)
                                + QStringLiteral("'><p>clean</p>")),
                  QString())
            << k;
    }
    // The reference runs at the smaller size only, to show that the expected answer is its answer
    // too.
    EXPECT_EQ(literalRefreshMetaIn(QStringLiteral("<meta a='") + QStringLiteral("<meta ").repeated(2000)
                                   + QStringLiteral("'>x") + refresh),
              refresh);
}

// Two functions are held to one table: fetchingTagIn gives the text found, mayHoldFetchingTag only
// a yes or no. The second may say yes where the first finds nothing, as for "<metal><links>", but
// in every row with a find it must say yes.
TEST(RefreshMetaCheck, FindsEveryFetchingTagAndNothingElse)
{
    const struct {
        const char *what;
        const char *in;
        // In each row with a find this runs from the "<" to the end of the input, so "<script>'>"
        // keeps the quote and ">" of the tag around it. A lone "<" or a cut name such as "<ifr" at
        // the end counts as found.
        const char *found; // "" when the text holds none
        bool may;          // mayHoldFetchingTag
    } cases[] = {
        {"a preconnection", "a<link rel=preconnect href=//h>", "<link rel=preconnect href=//h>", true},
        {"capitals, a slash", "<BASE/href=//h>", "<BASE/href=//h>", true},
        {"a name alone", "<Frameset>", "<Frameset>", true},
        {"inside another tag's value", "<p title='<script>'>", "<script>'>", true},
        {"a name begun at the end", "x<ifr", "<ifr", true},
        {"a < at the end", "x<", "<", true},
        {"an unfinished tag", "x<embed src=", "<embed src=", true},
        // What it lets pass.
        {"other names", "<metal><links><li><label><p><b><span><i><o:p><frames>", "", true},
        {"end tags", "</link></script>", "", false},
        {"no tag", "a < b", "", false},
        {"text", "link meta script", "", false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(tv::fuzz::fetchingTagIn(QString::fromUtf8(c.in)), QString::fromUtf8(c.found)) << c.what;
        EXPECT_EQ(tv::fuzz::mayHoldFetchingTag(QString::fromUtf8(c.in)), c.may) << c.what;
    }
    // The second argument takes names out of the search: the meta is passed over here, while the
    // link in the next check is still found.
    EXPECT_EQ(tv::fuzz::fetchingTagIn("<meta charset=utf-8><p>", {"meta"}), "") << "names left out";
    EXPECT_EQ(tv::fuzz::fetchingTagIn("<meta charset=utf-8><link>", {"meta"}), "<link>");
}
