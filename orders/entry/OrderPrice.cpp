#include "orders/entry/OrderPrice.h"

#include "core/TypedNumber.h"

namespace tv::orders {
namespace {

using Int = __int128;

// Decimal places kept of each factor; more are cut (a quantity or price
// never has that many).
constexpr int kMaxDecimals = 9;

Int pow10(int n)
{
    Int p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// The leading number of a price (decimal comma read as a point).
tv::core::ValNumber priceValue(const QString &text)
{
    QString s = text;
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    return tv::core::readVal(s);
}

// `v`, read from `text`, as an integer of 10^-kMaxDecimals units.
Int fixedValue(const tv::core::ValNumber &v, const QString &text)
{
    if (v.isZero())
        return 0;
    const int shift = v.exponent + kMaxDecimals;
    if (v.digits.size() + shift > 30)
        throw tv::core::AmountError(QStringLiteral("Částka %1 je příliš velká.").arg(text));
    Int digits = 0;
    for (char ch : v.digits)
        digits = digits * 10 + (ch - '0');
    const Int value = shift >= 0 ? digits * pow10(shift) : digits / pow10(-shift);
    return v.negative ? -value : value;
}

} // namespace

tv::core::Castka RecalcOrderPrice(const QList<OrderItem> &lines)
{
    // Products are in 10^-(2 * kMaxDecimals) units; the sum is rounded once.
    Int sum = 0;
    const Int limit = pow10(36);
    for (const OrderItem &line : lines) {
        const Int q = fixedValue(tv::core::quantityValue(line.quantity), line.quantity);
        const Int p = fixedValue(priceValue(line.price), line.price);
        if (q == 0 || p == 0)
            continue;
        const Int qa = q < 0 ? -q : q;
        const Int pa = p < 0 ? -p : p;
        if (qa > limit / pa)
            throw tv::core::AmountError(QStringLiteral("Cena objednávky je příliš velká."));
        sum += q * p;
        if (sum > limit || sum < -limit)
            throw tv::core::AmountError(QStringLiteral("Cena objednávky je příliš velká."));
    }
    const Int unit = pow10(2 * kMaxDecimals - 2);
    const bool negative = sum < 0;
    const Int a = negative ? -sum : sum;
    Int h = a / unit;
    const Int rest = a % unit;
    if (rest * 2 > unit || (rest * 2 == unit && (h % 2) == 1))
        ++h;
    // The price box holds what the sums hold.
    if (h > Int(tv::core::kMaxTypedHundredths))
        throw tv::core::AmountError(QStringLiteral("Cena objednávky je příliš velká."));
    return tv::core::Castka::fromHundredths(negative ? -qint64(h) : qint64(h));
}

QString orderPriceText(const tv::core::Castka &total)
{
    return tv::core::FormatCastka(total.plainText(), 10);
}

bool quantityAccepted(const QString &text)
{
    if (text.isEmpty())
        return false;
    const auto whole = tv::core::wholeNumberIn(tv::core::quantityValue(text).toDouble(), -1'000'000'000'000LL,
                                               1'000'000'000'000LL);
    return whole && *whole != 0;
}

} // namespace tv::orders
