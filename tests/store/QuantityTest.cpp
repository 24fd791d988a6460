// Exact store quantities: balance texts read and written, typed receipt and
// issue quantities checked and read exactly, and the zero rule.
#include "store/Bookings.h"
#include "store/Quantity.h"

#include "core/Castka.h"

#include <gtest/gtest.h>

using namespace tv::store;

namespace {

// The exact number of a text, decimal comma read, beyond what a box takes too.
Quantity q(const char *text)
{
    return Quantity::fromVal(tv::core::readVal(QString::fromUtf8(text).replace(QLatin1Char(','), QLatin1Char('.'))));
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
}

TEST(Quantity, TypedQuantitiesChecked)
{
    // typed, the quantity read ("" when refused), a part of the refusal
    const struct {
        const char16_t *typed;
        const char *read;
        const char *refusalHas;
    } rows[] = {
        {u"", "0", nullptr},          {u"  ", "0", nullptr},        {u"2", "2", nullptr},
        {u"2,5", "2.5", nullptr},     {u"2.5", "2.5", nullptr},     {u",5", "0.5", nullptr},
        {u"0,00", "0", nullptr},      {u" 12 ", "12", nullptr},     {u"1 000", "1000", nullptr},
        {u"6 ks", "6", nullptr},      {u"12,-", "12", nullptr},     {u"+5", "5", nullptr},
        {u"1,234", "1.234", nullptr}, {u"1 234,50", "1234.5", nullptr},
        {u"2a", "", "nelze přečíst"}, {u"5b", "", "nelze přečíst"}, {u"1,2,3", "", "nelze přečíst"},
        {u"1.2,3", "", "nelze přečíst"}, {u"--1", "", "nelze přečíst"}, {u"-", "", "nelze přečíst"},
        {u",", "", "nelze přečíst"},  {u"2-", "", "nelze přečíst"}, {u"x", "", "nelze přečíst"},
        {u"1e30", "", "nelze přečíst"}, {u"1.234", "", "1 234 nebo 1,234"},
        {u"-2", "-2", nullptr},       {u"\u221212", "-12", nullptr},
        {u"99999999999999999999", "", "mimo rozsah"},
    };
    for (const auto &r : rows) {
        const QString typed = QString::fromUtf16(r.typed);
        QString refusal;
        const std::optional<Quantity> read = typedStoreQuantity(typed, refusal);
        if (*r.read) {
            ASSERT_TRUE(read.has_value()) << typed.toStdString() << ": " << refusal.toStdString();
            EXPECT_EQ(read->text(), QString::fromUtf8(r.read)) << typed.toStdString();
        } else {
            EXPECT_FALSE(read.has_value()) << typed.toStdString();
            EXPECT_TRUE(refusal.contains(QString::fromUtf8(r.refusalHas))) << refusal.toStdString();
        }
    }
    // The balance cell takes a balance below zero.
    QString refusal;
    EXPECT_EQ(typedStoreQuantity(QStringLiteral("-2,5"), refusal)->text(), "-2.5");
}

TEST(Quantity, ReceiptsAreExactWithTheZeroRule)
{
    struct Row {
        const char *packages, *pieces, *added;
    } rows[] = {
        {"3", "0,00", "3"},         {"0,00", "12", "12"}, {"0,00", "0,00", "0"}, {"2,5", "4", "10"},
        {"1 234,5", "1", "1234.5"}, {"1,005", "1", "1.005"}, {"1,234", "1 000", "1234"},
    };
    for (const Row &r : rows) {
        QString refusal;
        const auto p = typedStoreQuantity(QString::fromUtf8(r.packages), refusal);
        const auto k = typedStoreQuantity(QString::fromUtf8(r.pieces), refusal);
        ASSERT_TRUE(p && k) << refusal.toStdString();
        EXPECT_EQ(bookedAmount(*p, *k).text(), QString::fromUtf8(r.added)) << r.packages << " x " << r.pieces;
    }
}

// The receipt's packages box as it is typed: the number loses its blanks
// and a decimal point shows as the comma; a unit keeps the blank before it,
// and a blank at the end stays for the unit that may follow. The cursor
// keeps its place in what was typed.
TEST(Quantity, PackagesBoxAsTyped)
{
    const struct {
        const char *typed;
        int cursor;
        const char *shown;
        int cursorAfter;
    } rows[] = {
        {"1 000", 5, "1000", 4},
        {"1 0", 3, "10", 2}, // the blank typed after "1", then "0"
        {"1 |000", 2, "1000", 1},
        {"1.5", 3, "1,5", 3},
        {"1 000.5", 7, "1000,5", 6},
        {"6 ", 2, "6 ", 2}, // a unit may follow
        {"6 ks", 4, "6 ks", 4},
        {"6   ks", 3, "6 ks", 2},
        {"2,5 kg", 6, "2,5 kg", 6},
        {"1 000 ks", 8, "1000 ks", 7},
        {" 12", 3, "12", 2},
        {"12\u00a0345", 6, "12345", 5}, // a no-break blank too
        {"", 0, "", 0},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.typed);
        QString typed = QString::fromUtf8(r.typed);
        int cursor = r.cursor;
        if (const qsizetype bar = typed.indexOf(u'|'); bar >= 0)
            typed.remove(bar, 1);
        EXPECT_EQ(receiptPackagesTyped(typed, &cursor), QString::fromUtf8(r.shown));
        EXPECT_EQ(cursor, r.cursorAfter);
    }
}
