#include "import/PostingsDrawing.h"

#include "core/TextHelpers.h"

#include <algorithm>
#include <type_traits>

namespace tv::import {

using core::Castka;

namespace {

// The common stored form ("1 234,56  ", "-12.5", "150"): blanks, an optional
// leading "-", digits, one decimal sign and at most two decimals. Gives what
// the general reading below gives, or nothing when the text has another
// form (the general reading decides then).
// Works on UTF-16 units or UTF-8 bytes alike: only ASCII is accepted.
template <class Unit>
std::optional<Castka> plainAmount(const Unit *p, const Unit *end)
{
    qint64 value = 0;
    int digits = 0;
    int decimals = -1; // -1: no decimal sign yet
    bool negative = false;
    for (; p != end; ++p) {
        const auto u = static_cast<std::make_unsigned_t<Unit>>(*p);
        if (u == ' ')
            continue;
        if (u >= '0' && u <= '9') {
            if (++digits > 15 || decimals >= 2)
                return std::nullopt;
            value = value * 10 + (u - '0');
            if (decimals >= 0)
                ++decimals;
        } else if ((u == ',' || u == '.') && decimals < 0) {
            decimals = 0;
        } else if (u == '-' && digits == 0 && decimals < 0 && !negative) {
            negative = true;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0)
        return std::nullopt;
    for (int d = std::max(decimals, 0); d < 2; ++d)
        value *= 10;
    return Castka::fromHundredths(negative ? -value : value);
}

} // namespace

std::optional<Castka> postingAmount(QStringView castka)
{
    if (const auto plain = plainAmount(castka.utf16(), castka.utf16() + castka.size()))
        return plain;
    QString copy = castka.toString();
    if (!core::IsNumberText(copy))
        return std::nullopt;
    return Castka::parse(castka.trimmed().toString());
}

std::optional<Castka> postingAmountFromBytes(QByteArrayView castka)
{
    if (const auto plain = plainAmount(castka.data(), castka.data() + castka.size()))
        return plain;
    return postingAmount(QString::fromUtf8(castka));
}

bool postingSelected(const PostingRow &row, const AccountGroupFilter &filter,
                     const QString &grant)
{
    return row.grant.trimmed() == grant.trimmed() && filter.matches(row.ucet);
}

Castka drawingOf(const QList<PostingRow> &rows, const AccountGroupFilter &filter,
                 const QString &grant)
{
    Castka total;
    for (const PostingRow &row : rows) {
        if (!postingSelected(row, filter, grant))
            continue;
        const auto amount = postingAmount(row.castka);
        if (!amount)
            continue;
        total += filter.sign(row.ucet, row.mdDal) < 0 ? -*amount : *amount;
    }
    return total;
}

} // namespace tv::import
