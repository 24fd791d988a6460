#include "documents/Quantity.h"

namespace tv::documents {

qint64 quantityMillionths(const QString &text)
{
    bool negative = false;
    bool sign = false;
    bool point = false;
    bool digits = false;
    int decimals = 0;
    qint64 units = 0;
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == u' ')
            continue;
        if (!digits && !point && !sign && (c == u'-' || c == u'+')) {
            sign = true;
            negative = c == u'-';
        } else if ((c == u'.' || c == u',') && !point) {
            point = true;
        } else if (c >= u'0' && c <= u'9') {
            digits = true;
            if (point) {
                if (decimals == 6)
                    continue;
                ++decimals;
            }
            units = units * 10 + (c - u'0');
            // Whole units beyond the bound would overflow once made millionths.
            if (!point && units > 9'000'000'000'000LL)
                throw core::AmountError(QStringLiteral("Množství %1 je příliš velké.").arg(text));
        } else {
            break;
        }
    }
    for (; decimals < 6; ++decimals)
        units *= 10;
    return negative ? -units : units;
}

core::Castka lineAmount(core::Castka price, qint64 quantityMillionths)
{
    const __int128 product = __int128(price.hundredths()) * quantityMillionths;
    const __int128 million = 1'000'000;
    __int128 q = product / million;
    const __int128 r = product % million;
    const __int128 twice = (r < 0 ? -r : r) * 2;
    if (twice > million || (twice == million && (q % 2 != 0)))
        q += product < 0 ? -1 : 1;
    if (q > std::numeric_limits<qint64>::max() || q < -std::numeric_limits<qint64>::max())
        throw core::AmountError(QStringLiteral("Částka řádku je příliš velká."));
    return core::Castka::fromHundredths(qint64(q));
}

} // namespace tv::documents
