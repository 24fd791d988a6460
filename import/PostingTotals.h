// Sums of postings per (grant, account), keyed by the bytes the database
// sends: open addressing over a table whose size is a power of two, the keys
// kept in one buffer. Built while streaming ImportUctyCastky.
#pragma once

#include "core/Castka.h"

#include <QByteArrayView>

#include <string>
#include <vector>

namespace tv::import {

struct PostingTotals {
    core::Castka debit;  // every row that is not "DAL"
    core::Castka credit; // "DAL" rows
    qint64 firstId = 0;  // the lowest posting id added under the key (0: none given)
};

class PostingTotalsTable {
public:
    // `capacity`: the first number of slots, rounded up to a power of two
    // (the table doubles as it fills).
    explicit PostingTotalsTable(size_t capacity = 1024);

    // The totals of a key, added (zero) when new. Throws DbError for keys
    // too long for the table.
    PostingTotals &at(QByteArrayView grant, QByteArrayView ucet);
    // Adds one posting: its amount (nothing for a text that is not a number,
    // though the key is added) on the credit side or not, and `id` as the
    // key's first posting when it is lower than the one known (rows from
    // several feeds need not come in key order).
    void add(QByteArrayView grant, QByteArrayView ucet, QByteArrayView castka, bool credit, qint64 id = 0);

    // Adds every key's totals to `other` (the lower first id kept).
    void addTo(PostingTotalsTable &other) const;

    // Calls f(grant, ucet, totals) for every key, in no set order.
    template <class F> void forEach(F &&f) const
    {
        for (const Slot &s : slots_)
            if (s.hash != 0)
                f(keyOf(s, 0), keyOf(s, 1), s.totals);
    }

    size_t size() const { return count_; }

private:
    struct Slot { // hash 0 marks a free slot
        quint64 hash = 0;
        quint32 offset = 0;
        quint16 grantLength = 0;
        quint16 ucetLength = 0;
        PostingTotals totals;
    };

    static quint64 hashOf(QByteArrayView grant, QByteArrayView ucet);
    QByteArrayView keyOf(const Slot &s, int part) const;
    void grow();

    std::vector<Slot> slots_;
    std::string keys_;
    size_t count_ = 0;
};

// An AUTO_INCREMENT key's digits as a number.
qint64 keyFromDigits(QByteArrayView digits);

} // namespace tv::import
