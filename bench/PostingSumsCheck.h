// The server's own sums of the postings, against which the benchmarks check
// what the jobs summed: the net amount (debit less credit) of each trimmed
// grant and account, the amount texts converted by the server.
#pragma once

#include "import/PostingsRead.h"
#include "platform/db/Connection.h"
#include "platform/db/RowStream.h"

#include <QHash>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

namespace tv::bench {

// The GROUP BY of exactly what the jobs sum (hundredths).
inline const QString kPostingSumsByAccount = QStringLiteral(
    "SELECT TRIM(`Grant`), `Ucet`, CAST(SUM(IF(`MD/DAL` = 'DAL', -1, 1) * "
    "CAST(REPLACE(REPLACE(`Castka`, ' ', ''), ',', '.') AS DECIMAL(18,2))) * 100 AS SIGNED) "
    "FROM `ImportUctyCastky` GROUP BY TRIM(`Grant`), `Ucet`");

// By trimmed grant: its accounts and their net sums.
using ServerSums = QHash<QString, std::vector<std::pair<QString, qint64>>>;

inline ServerSums serverPostingSums(db::Connection &c)
{
    ServerSums sums;
    db::RowStream rs(c, kPostingSumsByAccount);
    while (rs.next())
        sums[rs.text(0)].emplace_back(rs.text(1), rs.value(2).toLongLong());
    return sums;
}

// The grant and account sums of a scan that differ from the server's, or
// that only one of them has.
inline int wrongScanSums(db::Connection &c, const import::PostingsScan &scan)
{
    const ServerSums server = serverPostingSums(c);
    int wrong = 0;
    qsizetype accounts = 0;
    for (auto it = server.cbegin(); it != server.cend(); ++it) {
        const auto grant = scan.grants.constFind(it.key());
        for (const auto &[account, sum] : it.value()) {
            ++accounts;
            if (grant == scan.grants.cend()) {
                ++wrong;
                continue;
            }
            const QByteArray text = account.toUtf8();
            const auto &list = grant->accounts;
            const std::string_view key(text.constData(), std::size_t(text.size()));
            const auto at = std::lower_bound(list.cbegin(), list.cend(), key); // sorted by their bytes
            const auto i = std::size_t(at - list.cbegin());
            if (at == list.cend() || *at != key
                || grant->running[i + 1].hundredths() - grant->running[i].hundredths() != sum)
                ++wrong;
        }
    }
    qsizetype scanned = 0;
    for (const auto &g : scan.grants)
        scanned += qsizetype(g.accounts.size());
    return wrong + int(std::abs(scanned - accounts)); // accounts the server does not have
}

} // namespace tv::bench
