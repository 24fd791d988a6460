// The server's own sums of the postings, against which the benchmarks check
// what the jobs summed: the net amount (debit less credit) of each trimmed
// grant and account, the amount texts converted by the server and read raw
// through Connector/C; and the rules by which a job adds those nets up for
// an account list, written here from the jobs' own rules (never through the
// program's code).
#pragma once

#include "bench/ConnectorRead.h"
#include "import/PostingsRead.h"

#include <QHash>
#include <QString>
#include <QStringList>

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

inline ServerSums serverPostingSums(ConnectorClient &server)
{
    ServerSums sums;
    server.each(kPostingSumsByAccount,
                [&](const ConnectorClient::Row &r) { sums[r.text(0)].emplace_back(r.text(1), r.number(2)); });
    return sums;
}

// The amount of an imported account list's row: the nets of its grant's
// (compared trimmed) accounts that begin with one of the items of its list
// (split at ",", trimmed; an empty item takes every account of the grant,
// one of blanks none), each account once.
inline qint64 accountListSum(const ServerSums &sums, const QString &grant, const QString &ucet)
{
    const QStringList items = ucet.split(u',');
    qint64 sum = 0;
    for (const auto &[account, net] : sums.value(grant.trimmed()))
        if (std::any_of(items.cbegin(), items.cend(), [&account](const QString &i) {
                return i.isEmpty() || (!i.trimmed().isEmpty() && account.startsWith(i.trimmed()));
            }))
            sum += net;
    return sum;
}

// The drawing of an account group of plain prefixes (no "-" and no "*", as
// the benchmarks' groups are) for a grant: the nets of its accounts that
// begin with one of the items (trimmed, empty ones dropped), each account
// once; an empty list draws nothing.
inline qint64 groupDrawing(const ServerSums &sums, const QString &grant, const QString &ucet)
{
    QStringList items;
    for (const QString &i : ucet.split(u','))
        if (!i.trimmed().isEmpty())
            items << i.trimmed();
    qint64 sum = 0;
    for (const auto &[account, net] : sums.value(grant.trimmed()))
        if (std::any_of(items.cbegin(), items.cend(), [&account](const QString &i) { return account.startsWith(i); }))
            sum += net;
    return sum;
}

// The grant and account sums of a scan that differ from the server's, or
// that only one of them has.
inline int wrongScanSums(ConnectorClient &server, const import::PostingsScan &scan)
{
    const ServerSums sums = serverPostingSums(server);
    int wrong = 0;
    qsizetype accounts = 0;
    for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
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
