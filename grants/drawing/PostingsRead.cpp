// Reading the postings for the drawing: rows of ImportUctyCastky summed per
// grant and account straight from the streamed bytes. A large read is split
// by key over two connections that read and sum at once.
#include "grants/drawing/DrawingStore.h"

#include "platform/db/DbError.h"
#include "platform/db/RowStream.h"

#include <exception>
#include <string>
#include <thread>
#include <vector>

namespace tv::grants {

using db::Connection;
using db::Params;

namespace {

struct Totals {
    core::Castka debit;  // every row that is not "DAL"
    core::Castka credit; // "DAL" rows
};

// Totals per (grant, account) by their bytes: open addressing over a table
// whose size is a power of two, the keys kept in one buffer.
class AccountTotals {
public:
    AccountTotals() : slots_(1024) {}

    Totals &at(QByteArrayView grant, QByteArrayView ucet)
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
        if (grant.size() > 0xFFFF || ucet.size() > 0xFFFF || keys_.size() > 0xFFFE0000u)
            throw db::DbError(db::DbError::Kind::Value, QStringLiteral("Načtení pohybů"),
                              QStringLiteral("Čísla grantů a účtů pohybů jsou příliš dlouhá."));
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

    void addTo(AccountTotals &other) const
    {
        for (const Slot &s : slots_)
            if (s.hash != 0) {
                Totals &t = other.at(keyOf(s, 0), keyOf(s, 1));
                t.debit += s.totals.debit;
                t.credit += s.totals.credit;
            }
    }

    void addTo(import::PostingsIndex &index) const
    {
        for (const Slot &s : slots_)
            if (s.hash != 0)
                index.addSums(QString::fromUtf8(keyOf(s, 0)), QString::fromUtf8(keyOf(s, 1)),
                              s.totals.debit, s.totals.credit);
    }

private:
    struct Slot { // 32 bytes; hash 0 marks a free slot
        quint64 hash = 0;
        quint32 offset = 0;
        quint16 grantLength = 0;
        quint16 ucetLength = 0;
        Totals totals;
    };

    static quint64 hashOf(QByteArrayView grant, QByteArrayView ucet)
    {
        quint64 h = 14695981039346656037ull; // FNV-1a
        for (char c : grant)
            h = (h ^ quint8(c)) * 1099511628211ull;
        h = (h ^ 0xffu) * 1099511628211ull;
        for (char c : ucet)
            h = (h ^ quint8(c)) * 1099511628211ull;
        h ^= h >> 29;
        return h == 0 ? 1 : h;
    }

    QByteArrayView keyOf(const Slot &s, int part) const
    {
        return part == 0 ? QByteArrayView(keys_.data() + s.offset, qsizetype(s.grantLength))
                         : QByteArrayView(keys_.data() + s.offset + s.grantLength, qsizetype(s.ucetLength));
    }

    void grow()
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

    std::vector<Slot> slots_;
    std::string keys_;
    size_t count_ = 0;
};

// An AUTO_INCREMENT key's digits as a number.
qint64 keyOf(QByteArrayView digits)
{
    qint64 n = 0;
    for (char c : digits)
        n = n * 10 + (c - '0');
    return n;
}

// Sums the postings with from < id (and id <= to when to > 0), of one grant
// when given, read in pages by key: the driver keeps a statement's whole
// result in memory, so a page bounds what is held at once.
void sumRange(Connection &conn, const std::optional<QString> &grant, qint64 from, qint64 to,
              AccountTotals &totals)
{
    constexpr int Page = 200000;
    QString sql = QStringLiteral(
        "SELECT `id`, `Grant`, `Ucet`, `Castka`, `MD/DAL` FROM `ImportUctyCastky` WHERE `id` > ?");
    if (to > 0)
        sql += QStringLiteral(" AND `id` <= ?");
    if (grant)
        sql += QStringLiteral(" AND `Grant` = ?");
    sql += QStringLiteral(" ORDER BY `id` LIMIT %1").arg(Page);
    qint64 last = from;
    for (;;) {
        Params params{last};
        if (to > 0)
            params.append(to);
        if (grant)
            params.append(grant->trimmed());
        db::RowStream rs(conn, sql, params);
        while (rs.next()) {
            last = keyOf(rs.bytes(0));
            const auto amount = import::postingAmountFromBytes(rs.bytes(3));
            if (!amount)
                continue;
            Totals &t = totals.at(rs.bytes(1), rs.bytes(2));
            (rs.bytes(4) == QByteArrayView("DAL") ? t.credit : t.debit) += *amount;
        }
        if (rs.rowNumber() < Page)
            break;
    }
}

} // namespace

import::PostingsIndex loadPostings(Connection &conn, const std::optional<QString> &grant)
{
    AccountTotals totals;
    constexpr qint64 SplitFrom = 200000; // rows worth a second connection
    const qint64 maxId =
        grant ? 0 : conn.scalar(QStringLiteral("SELECT COALESCE(MAX(`id`), 0) FROM `ImportUctyCastky`")).toLongLong();
    if (maxId < SplitFrom) {
        sumRange(conn, grant, 0, 0, totals);
    } else {
        // The upper half on a connection of its own, at the same time.
        const qint64 middle = maxId / 2;
        AccountTotals upper;
        std::exception_ptr failed;
        std::thread worker([&, cs = conn.connectionString()] {
            try {
                Connection other(cs);
                sumRange(other, grant, middle, 0, upper);
            } catch (...) {
                failed = std::current_exception();
            }
        });
        try {
            sumRange(conn, grant, 0, middle, totals);
        } catch (...) {
            worker.join();
            throw;
        }
        worker.join();
        if (failed)
            std::rethrow_exception(failed);
        upper.addTo(totals);
    }
    import::PostingsIndex index;
    totals.addTo(index);
    return index;
}

} // namespace tv::grants
