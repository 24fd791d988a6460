// Reading the postings for the drawing: rows of ImportUctyCastky summed per
// grant and account straight from the streamed bytes. A large read is split
// by key into thirds over three connections that read and sum at once.
#include "grants/drawing/DrawingStore.h"

#include "import/PostingTotals.h"
#include "import/PostingsDrawing.h"
#include "platform/db/DbError.h"
#include "platform/db/RowStream.h"

#include <exception>
#include <thread>
#include <vector>

namespace tv::grants {

using db::Connection;
using db::Params;

namespace {

using AccountTotals = import::PostingTotalsTable;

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
            last = import::keyFromDigits(rs.bytes(0));
            // A posting whose amount is not a number leaves no key.
            const auto amount = import::postingAmountFromBytes(rs.bytes(3));
            if (!amount)
                continue;
            import::PostingTotals &t = totals.at(rs.bytes(1), rs.bytes(2));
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
    constexpr qint64 SplitFrom = 200000; // rows worth more connections
    const qint64 maxId =
        grant ? 0 : conn.scalar(QStringLiteral("SELECT COALESCE(MAX(`id`), 0) FROM `ImportUctyCastky`")).toLongLong();
    if (maxId < SplitFrom) {
        sumRange(conn, grant, 0, 0, totals);
    } else {
        // The upper parts each on a connection of its own, at the same time.
        constexpr int parts = 3;
        std::vector<AccountTotals> upper(size_t(parts - 1));
        std::vector<std::exception_ptr> failed(size_t(parts - 1));
        std::vector<std::thread> workers;
        const auto bound = [&](int part) { return part == parts ? 0 : maxId / parts * part; };
        for (int part = 1; part < parts; ++part)
            workers.emplace_back([&, part, cs = conn.connectionString()] {
                try {
                    Connection other(cs);
                    sumRange(other, grant, bound(part), bound(part + 1), upper[size_t(part - 1)]);
                } catch (...) {
                    failed[size_t(part - 1)] = std::current_exception();
                }
            });
        try {
            sumRange(conn, grant, 0, bound(1), totals);
        } catch (...) {
            for (std::thread &w : workers)
                w.join();
            throw;
        }
        for (std::thread &w : workers)
            w.join();
        for (const std::exception_ptr &f : failed)
            if (f)
                std::rethrow_exception(f);
        for (const AccountTotals &u : upper)
            u.addTo(totals);
    }
    import::PostingsIndex index;
    totals.forEach([&](QByteArrayView g, QByteArrayView u, const import::PostingTotals &t) {
        index.addSums(QString::fromUtf8(g), QString::fromUtf8(u), t.debit, t.credit);
    });
    return index;
}

} // namespace tv::grants
