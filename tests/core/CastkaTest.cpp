// Amount reading, rounding and formatting.
#include "core/Castka.h"
#include "core/TypedNumber.h"
#include "core/VbNumber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

using namespace tv::core;

namespace {

struct FormatRow {
    // Printed when a row fails, since several amounts look alike in a failure message.
    const char *what;
    const char *amount;
    const char *expected;
};

// The rows fix which mark is the decimal one. With a comma in the number, the points before it
// group thousands, so "1.234,56" is 1234.56. A point without such a comma is decimal, so "1.234"
// is 1.234 and rounds to 1,23. Halves are judged on the decimal digits and go to the even
// neighbour: 0,125 gives 0,12 and 0,375 gives 0,38. The row 2,675 guards against going through a
// double, where the value lies just below the half and would round to 2,67.
const FormatRow kFormatRows[] = {
    {"empty text", "", "0,00"},
    {"no number", "abc", "0,00"},
    {"zero", "0", "0,00"},
    {"point decimal", "1234.5", "1 234,50"},
    {"comma decimal", "1234,5", "1 234,50"},
    {"already formatted", "1 234,56", "1 234,56"},
    {"negative half", "-0,5", "-0,50"},
    {"sign follows the amount read", "-0,004", "-0,00"},
    {"rounds up into the integer", "0,999", "1,00"},
    {"carry across the groups", "1234,999", "1 235,00"},
    {"half to even, down", "0,125", "0,12"},
    {"half to even, up", "0,375", "0,38"},
    {"exact decimal half, not binary", "2,675", "2,68"},
    {"points before the comma group thousands", "1.234,56", "1 234,56"},
    {"several grouping points", "1.234.567,8", "1 234 567,80"},
    {"grouping point with a sign and blanks", "- 1.234,5", "-1 234,50"},
    {"a point alone is the decimal point", "1.234", "1,23"},
    {"a comma after the text of the number leaves its point decimal", "1.5 Kč, sleva", "1,50"},
    {"trailing text", "12 Kč", "12,00"},
    {"millions", "1234567.891", "1 234 567,89"},
    {"half below one", "0.5", "0,50"},
    {"thirteen digits grouped by three", "1234567890123", "1 234 567 890 123,00"},
    {"fourteen digits grouped by three", "99999999999999", "99 999 999 999 999,00"},
    {"exponent", "1.5E3", "1 500,00"},
    {"D exponent, negative", "25D-1", "2,50"},
    {"blanks and line feeds inside the number", " 1\n2\t3 ,4", "123,40"},
    {"plus sign", "+7", "7,00"},
};

} // namespace

TEST(FormatCastka, Table)
{
    for (const auto &r : kFormatRows)
        EXPECT_EQ(FormatCastka(QString::fromUtf8(r.amount)), QString::fromUtf8(r.expected)) << r.what;
}

// The width is not the length of the result: 12 gives 15 characters for "5" but 12 for "1234.5".
// The blanks stand between the sign and the digits, so a negative amount gets as many blanks as
// its positive twin and comes out one character longer.
TEST(FormatCastka, WidthPadsAfterTheSign)
{
    EXPECT_EQ(FormatCastka(QStringLiteral("5"), 12), QString(11, u' ') + "5,00");
    EXPECT_EQ(FormatCastka(QStringLiteral("1234.5"), 12), QString(4, u' ') + "1 234,50");
    EXPECT_EQ(FormatCastka(QStringLiteral("-1234.5"), 12), "-" + QString(4, u' ') + "1 234,50");
    EXPECT_EQ(FormatCastka(QStringLiteral("-1234.5"), 0), "-1 234,50");
}

// The call changes both arguments, so a caller that passes variables must not use them afterwards
// as the original amount. The sign is gone ("-0.05" comes back as "0,05"), the point has become a
// comma, and a whole number keeps a bare comma at its end. The width comes back as the blanks plus
// the ungrouped integer digits: 11 + 1 = 12 for "5", and 4 + 4 = 8 for "1234.5".
TEST(FormatCastka, WritesBackAmountAndWidth)
{
    struct Row {
        const char *amount;
        short width;
        const char *amountAfter;
        short widthAfter;
    } rows[] = {
        {"1234.5", 0, "1234,50", 4},
        {"1234", 0, "1234,", 4},
        {"-0.05", 0, "0,05", 1},
        {"1234.5", 3, "1234,50", 4},
        {"1234.5", 12, "1234,50", 8},
        {"5", 12, "5,", 12},
    };
    for (const auto &r : rows) {
        // Fresh variables for each row, because the values written back would otherwise become the
        // input of the next one.
        QString a = QString::fromUtf8(r.amount);
        short w = r.width;
        FormatCastka(a, w);
        EXPECT_EQ(a, QString::fromUtf8(r.amountAfter)) << r.amount;
        EXPECT_EQ(w, r.widthAfter) << r.amount;
    }
}

// Ten additions of 0.1 in a double end just below 1, so this test fails if the sum is ever kept in
// floating point.
TEST(Castka, SumsExactlyInHundredths)
{
    Castka sum;
    for (int i = 0; i < 10; ++i)
        sum += Castka::parse(QStringLiteral("0,10"));
    EXPECT_EQ(sum.hundredths(), 100);
    EXPECT_EQ(sum.text(), "1,00");

    // In hundredths this is 100000001 - 99999902 = 99, a borrow through every digit of the integer
    // part.
    const Castka plan = Castka::parse(QStringLiteral("1 000 000,01"));
    const Castka drawn = Castka::parse(QStringLiteral("999 999,02"));
    EXPECT_EQ((plan - drawn).text(), "0,99");
    EXPECT_EQ((drawn - plan).text(), "-0,99");
    // The plain form has a point, no grouping and two decimals even for a whole or one-decimal
    // amount; the next test feeds it back to FormatCastka.
    EXPECT_EQ((drawn - plan).plainText(), "-0.99");
    EXPECT_EQ(Castka::parse(QStringLiteral("-1 234,5")).plainText(), "-1234.50");
    // A null string reads as zero and does not throw.
    EXPECT_EQ(Castka::parse(QString()).text(), "0,00");
    EXPECT_LT(drawn, plan);
}

// Two separate routes to the same text are compared: text() straight from the hundredths, and
// FormatCastka reading plainText(). A change to grouping, sign or decimals in one of them alone
// fails here.
TEST(Castka, TextIsTheGeneralFormatOfItsHundredths)
{
    const qint64 max = std::numeric_limits<qint64>::max();
    const qint64 min = std::numeric_limits<qint64>::min();
    // Hand-picked values around zero, the two decimals, the first digits of a new thousands group
    // and both ends of the 64-bit range.
    std::vector<qint64> values{0, 1, -1, 9, 10, 99, 100, -100, 101, 99999, 100000, -123456, 100000000,
                               999999999, 1000000000, max, min, max - 99, min + 1, min + 100};
    for (qint64 h = 1, i = 0; i < 19; ++i, h *= 10)
        values.insert(values.end(), {h - 1, h, h + 1, -h + 1, -h, -h - 1});
    // The seed is fixed, so each run tests the same values and a failure can be repeated.
    for (quint64 x = 88172645463325252ull, i = 0; i < 20000; ++i) { // xorshift: every length, both signs
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        // The shift is 0 to 62 bits, always less than the width of the type. It shortens the
        // number by a varying amount and keeps its sign.
        values.push_back(qint64(x) >> (x % 63));
    }
    for (const qint64 h : values) {
        const Castka c = Castka::fromHundredths(h);
        // ASSERT ends the test at the first mismatch, as one wrong rule could otherwise report
        // thousands of values.
        ASSERT_EQ(c.text(), FormatCastka(c.plainText())) << h;
    }
    EXPECT_EQ(Castka::fromHundredths(-123456789).text(), QStringLiteral("-1 234 567,89"));
    // The lowest value has no positive counterpart in 64 bits, so a text() that negated first and
    // then wrote digits would overflow here.
    EXPECT_EQ(Castka::fromHundredths(min).text(), QStringLiteral("-92 233 720 368 547 758,08"));
}

// Reading is lenient: it takes the leading number and drops the rest, so "1,2,3" is 1,20 and "5-"
// is 5,00, while a text with no number, such as "--5", is zero. typedAmount refuses such texts, so
// the two must not be swapped. Halves go to even here too: 0,005 gives 0 hundredths and 0,015
// gives 2.
TEST(Castka, ParseReadsEveryFormAlike)
{
    struct Row {
        const char *text;
        qint64 hundredths;
    } rows[] = {
        {"1 234,50", 123450}, {"-1 234,5", -123450}, {"1000", 100000}, {",5", 50}, {"0,005", 0},
        {"0,015", 2}, {"  -  3", -300}, {"+7.25", 725}, {"12 Kč", 1200}, {"1,2,3", 120}, {"-", 0},
        {"--5", 0}, {"5-", 500}, {"1\t000,00", 100000}, {"2E+2", 20000}, {"1234567890123456", 123456789012345600},
        {"1.234,56", 123456}, {"1.234.567,8", 123456780}, {"12.5", 1250},
    };
    for (const auto &r : rows)
        EXPECT_EQ(Castka::parse(QString::fromUtf8(r.text)).hundredths(), r.hundredths) << r.text;
}

TEST(Castka, AmountsBeyondTheRangeAreReportedNeverWrapped)
{
    const Castka max = Castka::fromHundredths(std::numeric_limits<qint64>::max());
    Castka sum = max;
    try {
        // One hundredth above the maximum. The addition has to find the overflow before it stores
        // anything, because the check after the catch expects the old sum.
        sum += Castka::parse("0,01");
        ADD_FAILURE() << "the sum wrapped to " << sum.plainText().toStdString();
    } catch (const AmountError &e) {
        EXPECT_TRUE(e.text().contains("92233720368547758.07")) << e.what();
    }
    EXPECT_EQ(sum, max); // left as it was
    // Negation can overflow as well: the range reaches one hundredth further below zero than above
    // it.
    EXPECT_THROW(-Castka::fromHundredths(std::numeric_limits<qint64>::min()), AmountError);
    EXPECT_THROW(Castka::fromHundredths(std::numeric_limits<qint64>::min()) - Castka::parse("1"), AmountError);
    try {
        Castka::parse("99 999 999 999 999 999 999,00");
        ADD_FAILURE() << "a too large text was read";
    } catch (const AmountError &e) {
        // The message quotes the text as it was given, so the user can find the amount that was
        // refused.
        EXPECT_TRUE(e.text().contains("99 999 999 999 999 999 999,00")) << e.what();
    }
    EXPECT_EQ((max - max).hundredths(), 0);
}

TEST(VbNumber, WholeNumbersOnlyWithinTheirRange)
{
    // The fraction is cut towards zero, not rounded: 12.9 gives 12 and -12.9 gives -12.
    EXPECT_EQ(wholeNumberIn(12.9, 0, 100), 12);
    EXPECT_EQ(wholeNumberIn(-12.9, -100, 100), -12);
    EXPECT_EQ(wholeNumberIn(1e30, 0, 100), std::nullopt);
    // Converting a double outside the target range to an integer is undefined in C++, so the range
    // has to be tested on the double, before the cast. 9.3e18 is just above the 64-bit maximum of
    // about 9.22e18.
    EXPECT_EQ(wholeNumberIn(9.3e18, INT64_MIN, INT64_MAX), std::nullopt);
    // NaN compares false with both bounds, so a check that merely asks "below the minimum or above
    // the maximum" would let it through.
    EXPECT_EQ(wholeNumberIn(std::nan(""), 0, 100), std::nullopt);
    EXPECT_EQ(wholeNumberIn(-INFINITY, INT64_MIN, INT64_MAX), std::nullopt);
}

// Blanks inside the number are skipped and reading stops at the first character that cannot
// continue it. The second point ends "1.234.56" at 1.234, unlike the grouping points of
// Castka::parse, and an exponent without digits, as in "1e", is ignored.
TEST(VbNumber, ValReadsTheLeadingNumber)
{
    struct Row {
        const char *text;
        double value;
    } rows[] = {
        {"1 234.56", 1234.56}, {"12 Kč", 12}, {"abc", 0}, {"", 0}, {"1.234.56", 1.234},
        {"-12", -12}, {"  -  3", -3}, {"1e", 1}, {"2E+2x", 200}, {".5", 0.5}, {"1250", 1250},
    };
    for (const auto &r : rows)
        EXPECT_DOUBLE_EQ(Val(QString::fromUtf8(r.text)), r.value) << r.text;
}

TEST(VbNumber, RoundHalfEven)
{
    // 0.125 and 0.375 are exact in binary, so these are true halves and test the rule, not the
    // representation error.
    EXPECT_DOUBLE_EQ(RoundHalfEven(0.125, 2), 0.12);
    EXPECT_DOUBLE_EQ(RoundHalfEven(0.375, 2), 0.38);
    EXPECT_DOUBLE_EQ(RoundHalfEven(2.5), 2.0);
    EXPECT_DOUBLE_EQ(RoundHalfEven(3.5), 4.0);
    EXPECT_DOUBLE_EQ(RoundHalfEven(-2.5), -2.0);
    // Not a half: 15360 / 31 - 130 is about 365.48 and rounds down.
    EXPECT_DOUBLE_EQ(RoundHalfEven(1024.0 * 1440 / 96 / 31 - 130), 365.0);
}

namespace {

// What an amount box makes of a typed text: the stored CastkaText, or
// nullptr when refused (the message then holds `refusalHas`).
struct TypedRow {
    const char16_t *typed;
    // Either this or refusalHas is set, never both; the test chooses its branch by this one.
    const char *stored;
    const char *refusalHas;
};

// A lone point before exactly three digits is refused when it could also group thousands, and the
// message offers both readings, without the sign. "1234.567" and "0.125" pass, since neither
// "1234" nor "0" can start a grouped number. Grouping must be regular, so "1 2345" and a double
// blank are refused. The range applies after rounding: 999 999 999 999,99 is taken, while ,995
// would round up to a thousand milliards and is out.
const TypedRow kTypedRows[] = {
    {u"", "0,00", nullptr},
    {u"1234,5", "1 234,50", nullptr},
    {u"1 234,56", "1 234,56", nullptr},
    {u"1\u00a0234,56", "1 234,56", nullptr},
    {u"1\u2009234\u202f567,8", "1 234 567,80", nullptr},
    {u"1.000.000", "1 000 000,00", nullptr},
    {u"1.234,56", "1 234,56", nullptr},
    {u"12.5", "12,50", nullptr},
    {u"0.125", "0,12", nullptr},
    {u"1234.567", "1 234,57", nullptr},
    {u"1 234.5", "1 234,50", nullptr},
    {u" 12 Kč ", "12,00", nullptr},
    {u"1\u00a0234,50\u00a0Kč", "1 234,50", nullptr},
    {u"-1 234,5", "-1 234,50", nullptr},
    {u"-0,00", "0,00", nullptr},
    {u",5", "0,50", nullptr},
    {u"12,", "12,00", nullptr},
    {u"12,-", "12,00", nullptr},
    {u"120,- Kč", "120,00", nullptr},
    {u"120,-Kč", "120,00", nullptr},
    {u"1.234,-", "1 234,00", nullptr},
    {u"12,–", "12,00", nullptr},
    {u"+5", "5,00", nullptr},
    {u"−12", "-12,00", nullptr},
    {u"– 12,50 Kč", "-12,50", nullptr},
    {u"- 1 234,5", "-1 234,50", nullptr},
    {u"999 999 999 999,99", "999 999 999 999,99", nullptr},
    {u"1.234", nullptr, "1 234 nebo 1,234"},
    {u"1.234 Kč", nullptr, "1 234 nebo 1,234"},
    {u"-999.999", nullptr, "999 999 nebo 999,999"},
    {u"1,234.56", nullptr, "nelze přečíst"},
    {u"1.2.3", nullptr, "nelze přečíst"},
    {u"abc", nullptr, "nelze přečíst"},
    {u"12 ks", nullptr, "nelze přečíst"},
    {u"Kč", nullptr, "nelze přečíst"},
    {u"1 2345", nullptr, "nelze přečíst"},
    {u"1  234", nullptr, "nelze přečíst"},
    {u"1.234 567", nullptr, "nelze přečíst"},
    {u"1,2,3", nullptr, "nelze přečíst"},
    {u"1e5", nullptr, "nelze přečíst"},
    {u",-", nullptr, "nelze přečíst"},
    {u"1,5,-", nullptr, "nelze přečíst"},
    {u"12,-5", nullptr, "nelze přečíst"},
    {u"12-", nullptr, "nelze přečíst"},
    {u"+-5", nullptr, "nelze přečíst"},
    {u"−−12", nullptr, "nelze přečíst"},
    {u"99999999999999999", nullptr, "mimo rozsah"},
    {u"999 999 999 999,995", nullptr, "mimo rozsah"},
    {u"99999999999999999999999999999999999999", nullptr, "mimo rozsah"},
};

TEST(TypedAmount, OneRuleForEveryBox)
{
    for (const TypedRow &row : kTypedRows) {
        const QString typed = QString::fromUtf16(row.typed);
        // Declared inside the loop so that the message of an earlier row cannot satisfy this one.
        QString refusal;
        const std::optional<Castka> c = typedAmount(typed, refusal);
        if (row.stored) {
            // ASSERT, because the next line dereferences the optional.
            ASSERT_TRUE(c.has_value()) << typed.toStdString() << ": " << refusal.toStdString();
            EXPECT_EQ(c->text(), QString::fromUtf8(row.stored)) << typed.toStdString();
        } else {
            EXPECT_FALSE(c.has_value()) << typed.toStdString();
            EXPECT_TRUE(refusal.contains(QString::fromUtf8(row.refusalHas))) << typed.toStdString() << ": "
                                                                             << refusal.toStdString();
        }
    }
}

// A quantity is not rounded to hundredths: 0,125 stays 0,125 where typedAmount stores 0,12. Its
// text has a decimal comma, no grouping and no leading zeros. A null text marks a typed value that
// must be refused.
TEST(TypedAmount, QuantitiesKeepTheirDecimalsWithinTheRange)
{
    const struct {
        const char16_t *typed;
        const char *text;
    } rows[] = {
        {u"1.000", nullptr},          // reads both ways
        {u"1 000", "1000"},
        {u"0,125", "0,125"},
        {u"0.125", "0,125"},
        {u"-2,5", "-2,5"},
        {u"007", "7"},
        {u"12 Kč", nullptr},          // a quantity is no amount
        {u"1,1234567", nullptr},      // seven decimals
        {u"99999999999999999999", nullptr},
        {u"999 999 999 999,5", "999999999999,5"},
    };
    for (const auto &row : rows) {
        QString refusal;
        const auto q = typedQuantity(QString::fromUtf16(row.typed), refusal);
        if (row.text) {
            ASSERT_TRUE(q.has_value()) << refusal.toStdString();
            EXPECT_EQ(q->text(), QString::fromUtf8(row.text));
        } else {
            EXPECT_FALSE(q.has_value()) << QString::fromUtf16(row.typed).toStdString();
            // Some reason must be given; its wording is not fixed here.
            EXPECT_FALSE(refusal.isEmpty());
        }
    }
}

// The second text is too large to be read at all. The fourth reads well but would carry the sum
// past the maximum, near 92 233 720 368 547 758. Both are skipped without an exception and adding
// goes on, so the final -0,50 still turns 1 000,50 into 1 000,00 at the end of the sum.
TEST(CastkaTotal, LeavesOutWhatItCannotAddAndSaysSo)
{
    CastkaTotal t;
    t.add(QStringLiteral("1 000,50"));
    t.add(QStringLiteral("99 999 999 999 999 999,00"));
    t.add(QStringLiteral("90 000 000 000 000 000,00"));
    t.add(QStringLiteral("90 000 000 000 000 000,00")); // fits alone, not in the total
    t.add(QStringLiteral("-0,50"));
    EXPECT_EQ(t.leftOut(), 2);
    EXPECT_EQ(t.sum(), Castka::parse(QStringLiteral("90 000 000 000 001 000,00")));
    EXPECT_EQ(t.text(), QStringLiteral("90 000 000 000 001 000,00 (nesečteno: 2)"));
    // Without anything left out the text is the bare amount, with no note after it.
    EXPECT_EQ(CastkaTotal().text(), QStringLiteral("0,00"));
}

// Castka::parse would turn "abc" or "-" into a silent zero; the total counts them as left out
// instead. An empty or blank text is a plain zero and is not counted, and trailing text after a
// number, as in "12 Kč", does no harm.
TEST(CastkaTotal, ATextWithoutAnAmountIsLeftOutAndCounted)
{
    // stored text, counted as left out
    const struct {
        const char *stored;
        bool leftOut;
    } rows[] = {
        {"abc", true},       {"   Find error !   ", true}, {"-", true},        {",", true},
        {"Kč", true},        {"", false},                  {"   ", false},     {"12 Kč", false},
        {"0,00", false},     {"-0,50", false},             {",5", false},     {" - 1 234,50", false},
        {"1.234,56", false}, {"\t7", false},              {"1 000,00  ", false},
    };
    for (const auto &r : rows) {
        CastkaTotal t;
        t.add(QStringLiteral("10,00"));
        t.add(QString::fromUtf8(r.stored));
        EXPECT_EQ(t.leftOut(), r.leftOut ? 1 : 0) << r.stored;
    }
    CastkaTotal t;
    for (const char *stored : {"1 000,50", "abc", "", "2,50"})
        t.add(QString::fromUtf8(stored));
    // 1 000,50 + 2,50 = 1 003,00; "abc" is the one counted and the empty text is not.
    EXPECT_EQ(t.text(), QStringLiteral("1 003,00 (nesečteno: 1)"));
}

} // namespace
