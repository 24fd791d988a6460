#include "import/PostingsDrawing.h"

#include "core/TextHelpers.h"

#include <algorithm>

namespace tv::import {

using core::Castka;

std::optional<Castka> postingAmount(const QString &castka)
{
    QString copy = castka;
    if (!core::IsNumberText(copy))
        return std::nullopt;
    return Castka::parse(castka.trimmed());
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

QList<QPair<QString, Castka>> PostingsIndex::accountNets(const QString &grant) const
{
    QList<QPair<QString, Castka>> out;
    const auto it = byGrant_.constFind(grant.trimmed());
    if (it == byGrant_.cend())
        return out;
    out.reserve(it->size());
    for (auto acc = it->cbegin(); acc != it->cend(); ++acc)
        out.append({acc.key(), acc->debit - acc->credit});
    std::sort(out.begin(), out.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    return out;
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
