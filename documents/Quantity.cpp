/*
 * Converts quantities between text and whole millionths and multiplies them by prices, in integers
 * throughout so that no binary fraction distorts an amount. Results out of range throw.
 */
#include "documents/Quantity.h"

#include "core/TypedNumber.h"

#include <limits>

namespace tv::documents {

qint64 quantityMillionths(const QString &text)
{
    const core::ValNumber v = core::quantityValue(text);
    QByteArray digits = v.digits;
    // Moves the decimal point six places: digits 5 with exponent -1 get five zeros, giving 500000.
    // Chopping more digits than there are leaves none, which counts as 0.
    const int shift = v.exponent + 6;
    if (shift < 0)
        digits.chop(-shift); // below a millionth
    else
        digits.append(QByteArray(shift, '0'));
    if (digits.isEmpty())
        return 0;
    bool ok = false;
    // A longer number is not parsed, so ok stays false and it throws below.
    const qint64 units = digits.size() <= 19 ? digits.toLongLong(&ok) : 0;
    // Nine thousand billion whole units at most, so that sums stay within the range.
    if (!ok || units / 1'000'000 > 9'000'000'000'000LL)
        throw core::AmountError(QStringLiteral("Množství %1 je příliš velké.").arg(text));
    return v.negative ? -units : units;
}

QString quantityText(qint64 millionths)
{
    const bool negative = millionths < 0;
    // Through unsigned: the lowest value has no positive counterpart.
    const quint64 magnitude = negative ? 0 - quint64(millionths) : quint64(millionths);
    QString text = QString::number(magnitude / 1'000'000);
    // Padding keeps the zeros after the comma: 3050000 leaves 50000, then "050000", and gives
    // "3,05".
    QString fraction = QString::number(magnitude % 1'000'000).rightJustified(6, QLatin1Char('0'));
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (!fraction.isEmpty())
        text += QLatin1Char(',') + fraction;
    return negative ? QLatin1Char('-') + text : text;
}

core::Castka lineAmount(core::Castka price, qint64 quantityMillionths)
{
    const __int128 product = __int128(price.hundredths()) * quantityMillionths;
    const __int128 million = 1'000'000;
    __int128 q = product / million;
    const __int128 r = product % million;
    // The division cuts toward zero, so rounding steps away from it. A half goes to the even
    // neighbour: 5 hundredths x 0,5 is 2.5 and gives 2, 15 x 0,5 is 7.5 and gives 8.
    const __int128 twice = (r < 0 ? -r : r) * 2;
    if (twice > million || (twice == million && (q % 2 != 0)))
        q += product < 0 ? -1 : 1;
    if (q > std::numeric_limits<qint64>::max() || q < -std::numeric_limits<qint64>::max())
        throw core::AmountError(QStringLiteral("Částka řádku je příliš velká."));
    return core::Castka::fromHundredths(qint64(q));
}

} // namespace tv::documents
