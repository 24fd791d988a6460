#include "import/PostingsDrawing.h"

#include "core/TextHelpers.h"

#include <algorithm>

namespace tv::import {

using core::Castka;

namespace {

// The common stored form ("1 234,56  ", "-12.5", "150"): blanks, an optional
// leading "-", digits, one decimal sign and at most two decimals. Gives what
// the general reading below gives, or nothing when the text has another
// form (the general reading decides then).
std::optional<Castka> plainAmount(QStringView text)
{
    qint64 value = 0;
    int digits = 0;
    int decimals = -1; // -1: no decimal sign yet
    bool negative = false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u' ')
            continue;
        if (u >= u'0' && u <= u'9') {
            if (++digits > 15 || decimals >= 2)
                return std::nullopt;
            value = value * 10 + (u - u'0');
            if (decimals >= 0)
                ++decimals;
        } else if ((u == u',' || u == u'.') && decimals < 0) {
            decimals = 0;
        } else if (u == u'-' && digits == 0 && decimals < 0 && !negative) {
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
    if (const auto plain = plainAmount(castka))
        return plain;
    QString copy = castka.toString();
    if (!core::IsNumberText(copy))
        return std::nullopt;
    return Castka::parse(castka.trimmed().toString());
}

std::optional<Castka> postingAmountFromBytes(QByteArrayView castka)
{
    // Fast path: -?digits(,d|,dd)? with at most 12 digits before the comma.
    const char *p = castka.data();
    const char *end = p + castka.size();
    const bool negative = p != end && *p == '-';
    if (negative)
        ++p;
    qint64 whole = 0;
    int digits = 0;
    while (p != end && *p >= '0' && *p <= '9' && digits <= 12) {
        whole = whole * 10 + (*p++ - '0');
        ++digits;
    }
    qint64 cents = 0;
    bool plain = digits > 0 && digits <= 12;
    if (plain && p != end) {
        plain = *p++ == ',' && end - p >= 1 && end - p <= 2;
        for (int i = 0; plain && i < 2; ++i) {
            const char c = p != end ? *p++ : '0';
            plain = c >= '0' && c <= '9';
            cents = cents * 10 + (c - '0');
        }
    }
    if (plain) {
        const qint64 h = whole * 100 + cents;
        return Castka::fromHundredths(negative ? -h : h);
    }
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

void PostingsIndex::add(const PostingRow &row)
{
    add(row.grant, row.ucet, row.castka, row.mdDal);
}

void PostingsIndex::add(const QString &grant, const QString &ucet, const QString &castka,
                        const QString &mdDal)
{
    const auto amount = postingAmount(castka);
    if (!amount)
        return;
    // Keyed by the trimmed grant, as drawing() looks it up.
    AccountSums &sums = byGrant_[grant.trimmed()][ucet];
    if (mdDal == QLatin1String("DAL"))
        sums.credit += *amount;
    else
        sums.debit += *amount;
}

void PostingsIndex::addSums(const QString &grant, const QString &ucet, Castka debit, Castka credit)
{
    // Keyed by the trimmed grant, as drawing() looks it up.
    AccountSums &sums = byGrant_[grant.trimmed()][ucet];
    sums.debit += debit;
    sums.credit += credit;
}

Castka PostingsIndex::drawing(const QString &grant, const AccountGroupFilter &filter) const
{
    const auto it = byGrant_.constFind(grant.trimmed());
    if (it == byGrant_.cend() || filter.isEmpty())
        return {};
    Castka total;
    for (auto acc = it->cbegin(); acc != it->cend(); ++acc) {
        if (!filter.matches(acc.key()))
            continue;
        const Castka net = acc->debit - acc->credit;
        total += filter.flips(acc.key()) ? -net : net;
    }
    return total;
}

} // namespace tv::import
