// Quantities as users type them: the number the rule reads, the unit kept,
// and the refusals; stored quantity texts read back as the box read them.
#include "core/TypedNumber.h"

#include <gtest/gtest.h>

using namespace tv::core;

namespace {

// typed, then either the number (TypedNumber::text) and unit it reads, or
// nullptr and a part of the refusal.
struct QuantityRow {
    const char16_t *typed;
    const char *number;
    const char *unit;
    const char *refusalHas;
};

const QuantityRow kQuantityRows[] = {
    // A number, optionally a blank and the unit.
    {u"6 ks", "6", "ks", nullptr},
    {u"12 ks", "12", "ks", nullptr},
    {u"2,5 kg", "2,5", "kg", nullptr},
    {u"0,125 l", "0,125", "l", nullptr},
    {u"1.5 kg", "1,5", "kg", nullptr},
    {u"3 m\u00b2", "3", "m\u00b2", nullptr},
    {u"50 %", "50", "%", nullptr},
    {u"10 bal. po deseti", "10", "bal. po deseti", nullptr},
    {u" 4  ks ", "4", "ks", nullptr},
    // Thousands by blanks, no-break blanks or points; stored as typed.
    {u"1 000", "1000", "", nullptr},
    {u"1 000 ks", "1000", "ks", nullptr},
    {u"1\u00a0000\u00a0ks", "1000", "ks", nullptr},
    {u"1.000.000 ks", "1000000", "ks", nullptr},
    {u"1 234,5", "1234,5", "", nullptr},
    // Whole numbers written as money, and signs as they are pasted.
    {u"12,-", "12", "", nullptr},
    {u"12,- ks", "12", "ks", nullptr},
    {u"+5", "5", "", nullptr},
    {u"\u221212", "-12", "", nullptr},
    {u"\u2013 12 ks", "-12", "ks", nullptr},
    {u"-2,5", "-2,5", "", nullptr},
    {u"\u221212,5 kg", "-12,5", "kg", nullptr},
    {u"-12 ks", "-12", "ks", nullptr},
    {u"-0", "0", "", nullptr},
    {u"", "0", "", nullptr},
    {u",5", "0,5", "", nullptr},
    // Refused: what reads two ways, what is no number.
    {u"1.234", nullptr, nullptr, "1 234 nebo 1,234"},
    {u"1.234 kg", nullptr, nullptr, "1 234 nebo 1,234"},
    {u"2 x 10", nullptr, nullptr, "Množství nelze přečíst"},
    {u"2 x", nullptr, nullptr, "Množství nelze přečíst"},
    {u"2 bal. po 10 ks", nullptr, nullptr, "Množství nelze přečíst"},
    {u"6ks", nullptr, nullptr, "12 ks"},
    {u"2a", nullptr, nullptr, "Množství nelze přečíst"},
    {u"ks", nullptr, nullptr, "Množství nelze přečíst"},
    {u"12 Kč", nullptr, nullptr, "Množství nelze přečíst"},
    {u"1e5", nullptr, nullptr, "Množství nelze přečíst"},
    {u"--5", nullptr, nullptr, "Množství nelze přečíst"},
    {u",-", nullptr, nullptr, "Množství nelze přečíst"},
    {u"1 2345 ks", nullptr, nullptr, "Množství nelze přečíst"},
    {u"1,1234567", nullptr, nullptr, "mimo rozsah"},
    {u"1 000 000 000 000 ks", nullptr, nullptr, "mimo rozsah"},
};

TEST(TypedQuantity, ANumberWithItsUnitOrAClearRefusal)
{
    for (const QuantityRow &row : kQuantityRows) {
        const QString typed = QString::fromUtf16(row.typed);
        SCOPED_TRACE(typed.toStdString());
        QString refusal;
        const std::optional<TypedNumber> q = typedQuantity(typed, refusal);
        if (row.number) {
            ASSERT_TRUE(q.has_value()) << refusal.toStdString();
            EXPECT_EQ(q->text(), QString::fromUtf8(row.number));
            EXPECT_EQ(q->unit, QString::fromUtf8(row.unit));
        } else {
            EXPECT_FALSE(q.has_value()) << q->text().toStdString();
            EXPECT_TRUE(refusal.contains(QString::fromUtf8(row.refusalHas))) << refusal.toStdString();
        }
    }
}

TEST(TypedQuantity, TheReceiptShowsEveryDecimalTyped)
{
    const struct {
        const char16_t *typed;
        const char *shown;
    } rows[] = {
        {u"2", "2,00"},           {u"1,5", "1,50"},      {u"1,234", "1,234"}, {u"1 234,5", "1 234,50"},
        {u"6 ks", "6,00"},        {u"12,-", "12,00"},    {u"", "0,00"},       {u"0,125", "0,125"},
        {u"1.000.000", "1 000 000,00"}, {u"\u22122", "-2,00"},
    };
    for (const auto &r : rows) {
        QString refusal;
        const auto q = typedQuantity(QString::fromUtf16(r.typed), refusal);
        ASSERT_TRUE(q.has_value()) << refusal.toStdString();
        EXPECT_EQ(q->grouped(), QString::fromUtf8(r.shown));
    }
}

TEST(TypedQuantity, AStoredQuantityReadsAsItsBoxReadIt)
{
    // stored text, its value
    const struct {
        const char16_t *stored;
        double value;
    } rows[] = {
        // as the rule reads it
        {u"1 000 ks", 1000},     {u"1\u00a0000", 1000}, {u"1.000.000 ks", 1e6}, {u"12,-", 12},
        {u"2,5 kg", 2.5},        {u"+5", 5},            {u"\u221212", -12},     {u"1 234,5", 1234.5},
        // older texts: the leading number, decimal comma read
        {u"1.234", 1.234},       {u"3x", 3},            {u"1 5", 15},           {u"abc", 0},
        {u"", 0},                {u"2 x 10", 2},        {u"12 Kč", 12},
    };
    for (const auto &r : rows)
        EXPECT_DOUBLE_EQ(quantityValue(QString::fromUtf16(r.stored)).toDouble(), r.value)
            << QString::fromUtf16(r.stored).toStdString();
}

} // namespace
