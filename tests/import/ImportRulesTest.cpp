// Text rules of the import: group filter, amounts, grants and accounts,
// positions, the rows and error entries of a postings line, progress walks.
#include "import/ImportProgress.h"
#include "import/ImportRules.h"

#include "core/commands/ImportLineSplitter.h"
#include "import/PostingLines.h"

#include <gtest/gtest.h>

using namespace tv::import;

// Feeds short strings to the import's text rules and compares the results, with no database or
// file involved. The first tests take the rules one at a time: the account filter, amounts,
// grants, accounts and column positions. The PostingLines tests then run them together through
// postingLineRows, which turns one tabbed line into debit and credit rows, given a layout, a
// period, a side and a filter. The last test records the values a ProgressWalk sends to its
// progress object.
TEST(ImportGroupFilter, Matches)
{
    struct Case { QStringList groups; const char *account; bool match; };
    const Case cases[] = {
        {{"501", "52"}, "5011", true},           // entry is a prefix of the account
        {{"501", "52"}, "5", true},              // the account is a prefix of the entry
        {{"501", "52"}, "520", true},
        {{"501", "52"}, "502", false},
        {{"501, 502"}, "502", true},             // items are trimmed
        {{"501,"}, "999", true},                 // an empty item matches all
        {{"501, ,"}, "999", true},
        {{"501, "}, "999", false},               // blanks only match nothing
        {{"5*"}, "51", true},
        {{"50-1"}, "5012", true},
        {{"50-1"}, "502", false},
        {{"  ", ""}, "5", false},
    };
    // Each string in `groups` is one entry that may hold several items between commas. "501, ,"
    // ends in an empty item and matches all, whereas "501, " ends in a blank one and adds nothing.
    // "50-1" behaves like 501: 5012 passes and 502 does not.
    for (const Case &c : cases)
        EXPECT_EQ(ImportGroupFilter::fromGroupTexts(c.groups).IsAccountInGroups(c.account), c.match)
            << c.groups.join('|').toStdString() << " / " << c.account;
    EXPECT_TRUE(ImportGroupFilter::fromGroupTexts({"", "  "}).isEmpty());
    EXPECT_TRUE(ImportGroupFilter::fromGroupTexts({}).isEmpty());
    // An empty string is a prefix of every entry, so the prefix rule alone would accept it; the
    // empty account is refused all the same.
    EXPECT_FALSE(ImportGroupFilter::fromGroupTexts({"501"}).IsAccountInGroups(""));
}

TEST(ImportRules, FormatImportAmount)
{
    // A good amount gets a decimal comma, two decimals, blanks between thousands and two blanks at
    // the end. Nothing at all counts as zero, but blanks alone are an error. A trailing minus
    // moves to the front, and a number too large is refused, not cut.
    const QPair<QString, QString> cases[] = {
        {"", "0,00  "},
        {"1234.5", "1 234,50  "},
        {"-12", "-12,00  "},
        {"12x", "   Find error !   "},
        {"12 345.50", "12 345,50  "},
        {QString("12") + QChar(0xA0) + "345.50", "12 345,50  "},
        {"1 250.00-", "-1 250,00  "},
        {"1.234.56", "   Find error !   "},
        {"150,00", "150,00  "},
        {"   ", "   Find error !   "},
        {"99999999999999999999.00", "   Find error !   "},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(FormatImportAmount(in), out) << in.toStdString();
}

TEST(ImportRules, GrantsAccountsAndPositions)
{
    // Leading zeros go, but "000" keeps one and does not become empty. The flag makes no
    // difference to 00042.
    EXPECT_EQ(importGrantText("00042", false), "42");
    EXPECT_EQ(importGrantText("00042", true), "42");
    EXPECT_EQ(importGrantText("000", false), "0");
    EXPECT_EQ(importGrantText("12A", false), "  Error !");
    EXPECT_EQ(importGrantText(" 0123 ", false), "123");
    EXPECT_EQ(importGrantText("1 234", true), "1234");
    // Unlike a grant, an account keeps its leading zero, which the group filter depends on.
    EXPECT_EQ(importAccountText(" 05011 "), "05011");
    EXPECT_EQ(importAccountText("50A"), "  Error !");
    EXPECT_EQ(numberAsText("12.50"), "12.5");
    EXPECT_EQ(numberAsText("0.05"), "0.05");
    // Settings count columns from 1 and the code from 0, so "4" gives 3. Digits at the start are
    // enough (" 10x" gives 9), and -1 stands for no usable column.
    for (const auto &[value, index] : {QPair<QString, int>{"4", 3}, {" 10x", 9}, {"0", -1}, {"x", -1},
                                       {"", -1}, {"-2", -1}})
        EXPECT_EQ(positionIndex(value), index) << value.toStdString();
    // Data lines: a tab, and column 1 ends in a digit (quotes and 0xFF not
    // counted); a line without a tab is a title or a footer.
    using tv::core::isImportDataLine;
    EXPECT_TRUE(isImportDataLine("15.03.2023\tx"));
    EXPECT_TRUE(isImportDataLine("\"5011\"\xFF\tx"));
    EXPECT_FALSE(isImportDataLine("Datum\tDoklad"));
    EXPECT_FALSE(isImportDataLine("\t1"));
    EXPECT_FALSE(isImportDataLine("Strana 1"));
    // Column 1 ends in a digit and tabs follow, yet this is a title: only blanks stand after it.
    // The literal is split because a hex escape runs on over the next hex digit, and the "e" would
    // become part of \xE8.
    EXPECT_FALSE(isImportDataLine("\xDA\xE8" "etn\xED den\xEDk 2023\t\t \t"));
    EXPECT_FALSE(isImportDataLine("Vytištěno: 15.03.2023 10:15"));
    EXPECT_EQ(lineField("a\tb\tc", 2), "c");
    // A column past the end of the line reads as empty, so short lines need no check of their own.
    EXPECT_EQ(lineField("a\tb", 5), "");
}

namespace {

// Columns: 1 date, 2 document, 3 text, 4 amount, 5 debit account, 6 credit
// account, 7 debit grant, 8 credit grant, 9 debit name, 10 credit name.
PostingsLayout layout()
{
    // Indexes count from 0, one less than in the list above, and must match the order of the
    // fields that `line` joins.
    PostingsLayout l;
    l.datum = 0; l.doklad = 1; l.text = 2; l.castka = 3; l.ucetMd = 4; l.ucetDal = 5;
    l.grantMd = 6; l.grantDal = 7; l.nazevMd = 8; l.nazevDal = 9;
    return l;
}

QString line(const QString &date, const QString &amount, const QString &md, const QString &dal,
             const QString &grantMd = "12", const QString &grantDal = "12")
{
    return QStringList{date, "FP1", "Text", amount, md, dal, grantMd, grantDal, "Name MD", "Name DAL"}.join('\t');
}

const PostingPeriod Q1{QDate(2023, 1, 1), QDate(2023, 3, 31)};

} // namespace

TEST(PostingLines, SidesAndAmounts)
{
    const auto groups = ImportGroupFilter::fromGroupTexts({"5", "3"});
    const QString l = line("15.03.2023", "150.00", "5011", "3210");
    auto md = postingLineRows(l, layout(), Q1, "MD", groups);
    ASSERT_EQ(md.rows.size(), 2);
    // The amount goes to the row of the chosen side. The other row gets a plain "0,00" without the
    // two blanks that a formatted amount ends in.
    EXPECT_EQ(md.rows[0].castka, "150,00  ");
    EXPECT_EQ(md.rows[0].mdDal, "MD");
    EXPECT_EQ(md.rows[0].doklad, "  FP1");
    EXPECT_EQ(md.rows[0].nazevUctu, "Name MD");
    EXPECT_EQ(md.rows[1].castka, "0,00");
    EXPECT_EQ(md.rows[1].mdDal, "DAL");
    // The side is accepted as "Dal", while the row's own mark is "DAL". An empty side, below,
    // gives the amount to both rows.
    auto dal = postingLineRows(l, layout(), Q1, "Dal", groups);
    EXPECT_EQ(dal.rows[0].castka, "0,00");
    EXPECT_EQ(dal.rows[1].castka, "150,00  ");
    auto both = postingLineRows(l, layout(), Q1, "", groups);
    EXPECT_EQ(both.rows[1].castka, "150,00  ");
    // Only the side in the groups gives a row.
    EXPECT_EQ(postingLineRows(line("15.03.2023", "1", "5011", "6000"), layout(), Q1, "MD", groups).rows.size(), 1);
    EXPECT_EQ(postingLineRows(line("15.03.2023", "1", "7", "6"), layout(), Q1, "MD", groups).rows.size(), 0);
}

TEST(PostingLines, DatesAndPeriod)
{
    const auto groups = ImportGroupFilter::fromGroupTexts({"5"});
    // The credit account is empty, so a line gives at most one row. With no row, `noDate` tells an
    // unreadable date from one outside the period; both bounds belong to the period.
    auto date = [&](const QString &d) {
        const auto r = postingLineRows(line(d, "1", "501", ""), layout(), Q1, "MD", groups);
        return r.rows.isEmpty() ? QString(r.noDate ? "no date" : "out") : r.rows[0].DatumText();
    };
    EXPECT_EQ(date("15.03.2023 00:00:00"), "15.03.2023");
    EXPECT_EQ(date("1.3.2023"), "01.03.2023");
    EXPECT_EQ(date("1.3.2023 10:00"), "01.03.2023");
    EXPECT_EQ(date("01.01.2023"), "01.01.2023");
    EXPECT_EQ(date("31.03.2023"), "31.03.2023");
    EXPECT_EQ(date("01.04.2023"), "out");
    EXPECT_EQ(date("31.12.2022"), "out");
    EXPECT_EQ(date("32.01.2023"), "no date");
    EXPECT_EQ(date("15x03"), "no date");
    // The empty credit account is counted, not imported.
    EXPECT_EQ(postingLineRows(line("15.03.2023", "1", "501", ""), layout(), Q1, "MD", groups).emptyAccounts, 1);
}

TEST(PostingLines, AccountsGrantsAndErrorEntries)
{
    // Group "0" is needed because 05011 is compared with its leading zero.
    const auto groups = ImportGroupFilter::fromGroupTexts({"0", "5"});
    auto r = postingLineRows(line("15.03.2023", "12x", "05011", "05011", "00042", "00042"), layout(), Q1, "MD",
                             groups);
    ASSERT_EQ(r.rows.size(), 2);
    EXPECT_EQ(r.rows[0].ucet, "05011");
    EXPECT_EQ(r.rows[1].ucet, "05011");
    EXPECT_EQ(r.rows[0].grant, "42");
    EXPECT_EQ(r.rows[1].grant, "42");
    EXPECT_EQ(r.rows[0].castka, "   Find error !   ");
    EXPECT_TRUE(r.rows[0].hasError());
    // The bad amount marks only the debit row. The credit row holds 0,00 and has no error.
    EXPECT_FALSE(r.rows[1].hasError());
    // Document and name are padded to fixed widths. The blanks around the document and after the
    // amount are cut, while those before "Find error !" stay.
    EXPECT_EQ(postingErrorEntry(1, r.rows[0]),
              "   1.\t Účet : 05011\tdokl.: FP1                 \t dne : 15.03.2023\t"
              "Name MD                                 \tČástka :    Find error !\tMD");

    r = postingLineRows(line("15.03.2023", "1", "5A1", "501", "1B", "000"), layout(), Q1, "Dal", groups);
    EXPECT_EQ(r.rows[0].ucet, "  Error !");
    EXPECT_EQ(r.rows[0].grant, "  Error !");
    EXPECT_EQ(r.rows[1].grant, "0");
    // The number is padded on the left to four places, and a longer one is printed whole.
    EXPECT_TRUE(postingErrorEntry(123456, r.rows[0]).startsWith("123456.\t Účet :   Error !\t"));
    // Too few columns: the missing credit side is empty.
    const QString shortLine = QStringList{"15.03.2023", "D", "T", "5", "501"}.join('\t');
    // The line ends after the debit account. Its missing grant becomes an error mark, while the
    // missing credit account is only counted as empty.
    r = postingLineRows(shortLine, layout(), Q1, "MD", groups);
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(r.rows[0].grant, "  Error !");
    EXPECT_EQ(r.emptyAccounts, 1);
}

namespace {
struct RecordingProgress : ImportProgress {
    QList<float> bar1;
    // Values for any other bar are dropped.
    void setBar(int bar, float v) override
    {
        if (bar == 1)
            bar1.append(v);
    }
};
} // namespace

TEST(ProgressWalk, TheProgressRule)
{
    auto walk = [](qint64 n, double start) {
        RecordingProgress p;
        ProgressWalk w(p, 1, n, start);
        for (qint64 i = 0; i < n; ++i)
            w.step();
        w.finish();
        return p.bar1;
    };
    auto near = [](const QList<float> &got, const QList<float> &want) {
        // The length is compared first, so one report too many or too few fails even if the values
        // agree. The tolerance is there for float rounding.
        if (got.size() != want.size())
            return false;
        for (qsizetype i = 0; i < got.size(); ++i)
            if (std::abs(got[i] - want[i]) > 0.01f)
                return false;
        return true;
    };
    // Each step adds 100/n to the start, a value above 100 is not sent, and finish sends 0. For n
    // = 3 from 1 that is 34.33 and 67.67, then 101 left out, then 0. From 0 the third step lands
    // on 100 and is sent.
    EXPECT_TRUE(near(walk(3, 1), {34.33f, 67.67f, 0}));
    EXPECT_TRUE(near(walk(3, 0), {33.33f, 66.67f, 100, 0}));
    EXPECT_TRUE(near(walk(4, 1), {26, 51, 76, 0}));
    EXPECT_TRUE(near(walk(1, 1), {0}));
}
