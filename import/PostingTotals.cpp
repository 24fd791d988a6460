/*
 * Sums debit and credit per pair of grant and account in a hash table with linear probing. The key
 * bytes lie in one shared buffer that the slots address by offset. Single postings and whole
 * tables both enter through at(), which finds or creates the entry.
 */
#include "import/PostingTotals.h"

#include "import/PostingsDrawing.h"
#include "platform/db/DbError.h"

#include <QString>

#include <algorithm>
#include <bit>

namespace tv::import {

// The slot count must be a power of two, because size - 1 serves as the index mask; 5 gives 8.
PostingTotalsTable::PostingTotalsTable(size_t capacity) : slots_(std::max<size_t>(std::bit_ceil(capacity), 2)) {}

// The reference returned lasts until a later call adds a key, since growing replaces the slots.
PostingTotals &PostingTotalsTable::at(QByteArrayView grant, QByteArrayView ucet)
{
    const quint64 h = hashOf(grant, ucet);
    size_t i = size_t(h) & (slots_.size() - 1);
    for (;; i = (i + 1) & (slots_.size() - 1)) {
        Slot &s = slots_[i];
        if (s.hash == 0)
            break;
        if (s.hash == h && keyOf(s, 0) == grant && keyOf(s, 1) == ucet)
            return s.totals;
    }
    // Keeps the lengths within 16 bits and the offset within 32 before they are narrowed below.
    if (grant.size() > 0xFFFF || ucet.size() > 0xFFFF || keys_.size() > 0xFFFE0000u)
        throw db::DbError(db::DbError::Kind::Value, QStringLiteral("Načtení pohybů"),
                          QStringLiteral("Čísla grantů a účtů pohybů jsou příliš dlouhá."));
    // At most three quarters fill up, so probing meets a free slot: with 8 slots the seventh key
    // grows the table. Its place must then be searched anew.
    if (4 * (count_ + 1) > 3 * slots_.size()) {
        grow();
        return at(grant, ucet);
    }
    Slot &s = slots_[i];
    s.hash = h;
    s.offset = quint32(keys_.size());
    s.grantLength = quint16(grant.size());
    s.ucetLength = quint16(ucet.size());
    keys_.append(grant.data(), size_t(grant.size()));
    keys_.append(ucet.data(), size_t(ucet.size()));
    ++count_;
    return s.totals;
}

void PostingTotalsTable::add(QByteArrayView grant, QByteArrayView ucet, QByteArrayView castka, bool credit,
                             qint64 id)
{
    PostingTotals &t = at(grant, ucet);
    if (id != 0 && (t.firstId == 0 || id < t.firstId))
        t.firstId = id;
    // An unreadable amount adds nothing, but the entry and its first id remain.
    if (const auto amount = postingAmountFromBytes(castka))
        (credit ? t.credit : t.debit) += *amount;
}

// The target must be another table, as at() may grow it during the walk.
void PostingTotalsTable::addTo(PostingTotalsTable &other) const
{
    forEach([&](QByteArrayView grant, QByteArrayView ucet, const PostingTotals &mine) {
        PostingTotals &t = other.at(grant, ucet);
        t.debit += mine.debit;
        t.credit += mine.credit;
        if (mine.firstId != 0 && (t.firstId == 0 || mine.firstId < t.firstId))
            t.firstId = mine.firstId;
    });
}

quint64 PostingTotalsTable::hashOf(QByteArrayView grant, QByteArrayView ucet)
{
    quint64 h = 14695981039346656037ull; // FNV-1a
    for (char c : grant)
        h = (h ^ quint8(c)) * 1099511628211ull;
    // Separates the parts, so "1","23" and "12","3" feed different bytes.
    h = (h ^ 0xffu) * 1099511628211ull;
    for (char c : ucet)
        h = (h ^ quint8(c)) * 1099511628211ull;
    h ^= h >> 29;
    // 0 is kept for free slots.
    return h == 0 ? 1 : h;
}

QByteArrayView PostingTotalsTable::keyOf(const Slot &s, int part) const
{
    return part == 0 ? QByteArrayView(keys_.data() + s.offset, qsizetype(s.grantLength))
                     : QByteArrayView(keys_.data() + s.offset + s.grantLength, qsizetype(s.ucetLength));
}

void PostingTotalsTable::grow()
{
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    for (const Slot &s : old) {
        if (s.hash == 0)
            continue;
        size_t i = size_t(s.hash) & (slots_.size() - 1);
        while (slots_[i].hash != 0)
            i = (i + 1) & (slots_.size() - 1);
        slots_[i] = s;
    }
}

// Expects ASCII digits without a sign; up to 18 fit, and empty input gives 0.
qint64 keyFromDigits(QByteArrayView digits)
{
    qint64 n = 0;
    for (char c : digits)
        n = n * 10 + (c - '0');
    return n;
}

} // namespace tv::import
