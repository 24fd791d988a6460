// Exact store quantities: balance texts read and written, issue quantities
// checked, the receipt's money reading and the zero rule.
#include "store/Quantity.h"

#include "core/Castka.h"

#include <gtest/gtest.h>

using namespace tv::store;

namespace {

Quantity q(const char *text)
{
    return *parseQuantity(QString::fromUtf8(text));
}

} // namespace

TEST(Quantity, BalanceTextsReadAndWritten)
{
    struct Row {
        const char *stored;
        const char *written;
    } rows[] = {
        {"12.5", "12.5"},   {"12,5", "12"},  {" 1 234.50 ", "1234.5"}, {"", "0"},   {"abc", "0"},
        {"-2", "-2"},       {"3.000", "3"},  {"0.1", "0.1"},          {"1E3", "1000"},
        {"123456789012.345678", "123456789012.346"}, // 15 significant digits
    };
    for (const Row &r : rows)
        EXPECT_EQ(readBalance(QString::fromUtf8(r.stored)).text(), QString::fromUtf8(r.written)) << r.stored;
    EXPECT_EQ(readBalance(QVariant()).text(), "0"); // NULL
}

TEST(Quantity, SumsAreExact)
{
    EXPECT_EQ((q("0.1") + q("0.2")).text(), "0.3");
    EXPECT_EQ((readBalance(QString("12.5")) + bookedAmount(q("1"), q("2"))).text(), "14.5");
    EXPECT_EQ((readBalance(QString("20")) - bookedAmount(q("3"), q("10"))).text(), "-10");
    EXPECT_EQ((q("2,5") * q("0,1")).text(QLatin1Char(',')), "0,25");
}

TEST(Quantity, BeyondTheRangeIsAnErrorNotAWrap)
{
    const Quantity big = q("99999999999999999999"); // 20 digits: the product has 40
    EXPECT_THROW(bookedAmount(big, big), tv::core::AmountError);
    const Quantity huge = readBalance(QString("1E35"));
    EXPECT_THROW(huge + q("0,000000000000000001"), tv::core::AmountError); // 1E35 at 18 decimals: 54 digits
    EXPECT_THROW(huge * readBalance(QString("10000")), tv::core::AmountError);
    EXPECT_EQ((huge + q("1")).text(), "1" + QString(34, '0') + "1");
    // A receipt beyond any amount.
    EXPECT_THROW(receiptFactor("1e30"), tv::core::AmountError);
}

TEST(Quantity, IssueQuantitiesChecked)
{
    for (const char *ok : {"", "  ", "2", "-2", "2,5", "2.5", ",5", "0,00", " 12 "})
        EXPECT_TRUE(parseQuantity(QString::fromUtf8(ok)).has_value()) << ok;
    for (const char *bad : {"2a", "5b", "1,2,3", "1.2,3", "--1", "-", ",", "1 000", "2-", "x"})
        EXPECT_FALSE(parseQuantity(QString::fromUtf8(bad)).has_value()) << bad;
    EXPECT_TRUE(parseQuantity("").value().isZero());
}

TEST(Quantity, ReceiptFactorsAndZeroRule)
{
    struct Row {
        const char *packages, *pieces, *added;
    } rows[] = {
        {"3", "0,00", "3"},     {"0,00", "12", "12"}, {"0,00", "0,00", "0"}, {"2,5", "4", "10"},
        {"1 234,5", "1", "1234.5"}, {"abc", "2", "2"}, {"1,005", "1", "1"}, // money form rounds half to even
    };
    for (const Row &r : rows)
        EXPECT_EQ(bookedAmount(receiptFactor(r.packages), receiptFactor(r.pieces)).text(), QString::fromUtf8(r.added))
            << r.packages << " x " << r.pieces;
}
