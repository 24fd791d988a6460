// The issue report's text: a golden file of two items (windows-1250, CR LF),
// grouping by name and catalogue number, decimal sums, escaping, file names.
#include "store/IssueReport.h"

#include "platform/Cp1250.h"
#include "tests/support/Windows1250Text.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace tv::store;

namespace {

// Checks the report text that issueReportHtml builds from rows held in memory, with no database
// involved. One test compares the encoded bytes with a golden file, the others pick the sums out
// with totals() or look for single cells. golden() gives empty bytes when its file cannot be
// opened, so a missing golden file shows up as a failed comparison.
QByteArray golden(const QString &name)
{
    QFile f(QStringLiteral(STORE_GOLDEN_DIR "/") + name);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// The totals cells of a report: "<b>" sums "</b> " unit.
QStringList totals(const QString &html)
{
    QStringList out;
    // Only a line with both "<b>" and " X " is a totals cell. What follows the first "<b>" is
    // kept, so "<b> 4 X 1</b> l</td>" gives " 4 X 1</b> l".
    for (const QString &line : html.split(QStringLiteral("\r\n")))
        if (line.contains(QStringLiteral("<b>")) && line.contains(QStringLiteral(" X ")))
            out << line.section(QStringLiteral("<b>"), 1).remove(QStringLiteral("</td>"));
    return out;
}

} // namespace

TEST(IssueReport, TwoItemsAsTheGoldenFile)
{
    const QList<IssueRow> rows = {
        {"Aceton", "1", "2 x 10", "ks", "01.12.2026", "Novák"},
        {"Aceton", "1", "1 x 5", "bal", "02.12.2026", "Dvořák"},
        {"Ethanol", "E-96", "4 x 1", "l", "03.12.2026", "Laboratoř <2> & \"B\""},
    };
    const QByteArray bytes = tv::cp1250::encodeHtml(issueReportHtml("Chemikálie & spol.", rows));
    // Compared as bytes, so the encoding and the line ends count as well as the words.
    EXPECT_EQ(bytes, golden("issue_report.html"));
    const QString html = tv::test::fromWindows1250(bytes);
    // Aceton sums to 2 + 1 = 3 packages and 10 + 5 = 15 pieces. Its issues have different units,
    // and the cell shows that of the last one, "bal".
    EXPECT_EQ(totals(html), QStringList({" 3 X 15</b> bal", " 4 X 1</b> l"}));
    EXPECT_TRUE(html.contains("<td colspan=1  valign='top' class=cellb><font size=1><b> 4 X 1</b> l</td>\r\n"));
    EXPECT_TRUE(html.contains("<font size=1>Laboratoř &lt;2&gt; &amp; &quot;B&quot;</td>"));
    EXPECT_TRUE(html.contains("<em>Chemikálie &amp; spol.</em></title>"));
    // Equal counts mean that no LF stands without its CR.
    EXPECT_EQ(html.count('\n'), html.count(QStringLiteral("\r\n")));
}

TEST(IssueReport, ItemsSplitWhereTheTextChanges)
{
    // Interleaved catalogue numbers of one name form a new item each time.
    const QList<IssueRow> rows = {
        {"Aceton", "1", "1 x 1", "ks", "", ""},
        {"Aceton", "2", "1 x 1", "ks", "", ""},
        {"Aceton", "1", "1 x 1", "ks", "", ""},
    };
    const QString html = issueReportHtml("S", rows);
    // The third row equals the first but is not merged with it, since only neighbouring rows form
    // an item. Rows must therefore come sorted if each item is to appear once.
    EXPECT_EQ(totals(html).size(), 3);
    EXPECT_TRUE(html.contains("<font size=1>3.</td>"));
}

TEST(IssueReport, SumsReadTheDecimalComma)
{
    // Each text in kusVy becomes one issue of the same item. Packages and pieces are summed
    // separately, not multiplied: "2 box x 5 ks" and "1.000.000 x 1" give 2 + 1000000 and 5 + 1. A
    // sum that is not negative has a blank in the place of the sign.
    struct Row {
        QStringList kusVy;
        const char *sums;
    } rows[] = {
        {{"2,5 x 4"}, " 2,5 X 4"},
        {{"2 x 10", "1 x 5"}, " 3 X 15"},
        {{"3"}, " 3 X 0"},          // no "X": packages only
        {{""}, " 0 X 0"},
        {{"-2 x 1"}, "-2 X 1"},      // no sign position when negative
        {{"0,5 x 1", "0,5 x 1"}, " 1 X 2"},
        {{"2a x 5"}, " 2 X 5"},
        {{"2x10"}, " 2 X 10"},
        // Quantities as the issue records them, typed: units, thousands, ",-".
        {{"1\u00a0000 x 2 box"}, " 1000 X 2"},
        {{"2 box x 5 ks", "1.000.000 x 1"}, " 1000002 X 6"},
        {{"12,- x 1 000"}, " 12 X 1000"},
        {{" x 5"}, " 0 X 5"},
    };
    for (const Row &r : rows) {
        QList<IssueRow> issues;
        for (const QString &k : r.kusVy)
            issues.append({"A", "1", k, "ks", "", ""});
        const QStringList t = totals(issueReportHtml("S", issues));
        // Stops here when no totals line was found, because first() must not be called on an empty
        // list.
        ASSERT_EQ(t.size(), 1);
        EXPECT_EQ(t.first(), QString::fromUtf8(r.sums) + "</b> ks") << r.kusVy.join('|').toStdString();
    }
}

TEST(IssueReport, FileNameStaysInTheFolder)
{
    EXPECT_EQ(issueReportPath("/tmp/o", "Acids"), "/tmp/o/Souhrn výdaného zboži - Acids.html");
    EXPECT_EQ(issueReportPath("/tmp/o/", ""), "/tmp/o/Souhrn výdaného zboži - .html");
    // Each slash becomes a dash while the dots stay, so the whole text is a single file name
    // inside the folder.
    EXPECT_EQ(issueReportPath("/tmp/o", "../../etc/passwd"), "/tmp/o/Souhrn výdaného zboži - ..-..-etc-passwd.html");
    EXPECT_EQ(issueReportPath("/tmp/o", "x..y"), "/tmp/o/Souhrn výdaného zboži - x..y.html");
    EXPECT_EQ(issueReportPath("/tmp/o", "Kyseliny/zásady"), "/tmp/o/Souhrn výdaného zboži - Kyseliny-zásady.html");
}
