#include "import/PostingsRead.h"

#include "import/PostingSums.h"
#include "import/PostingTotals.h"
#include "platform/db/RowStream.h"
#include "platform/db/Snapshot.h"

#include <QStringList>

#include <algorithm>
#include <mutex>

namespace tv::import {

namespace {

std::mutex hookMutex;
std::function<void(qint64)> readHook;

// Streams the postings (of the grant compared trimmed, and others that hold
// its text) to row(stream), in one statement where the rows stream, else in
// pages by key: the driver keeps a statement's whole result in memory.
template <class Row>
void readPostings(db::Snapshot &snapshot, const std::optional<QString> &grant, Row &&row)
{
    std::function<void(qint64)> hook;
    {
        std::lock_guard lock(hookMutex);
        hook = readHook;
    }
    QString sql = QStringLiteral("SELECT `id`, `Grant`, `Ucet`, `Castka`, `MD/DAL` FROM `ImportUctyCastky` "
                                 "WHERE `id` > ?");
    db::Params filter;
    if (grant) {
        sql += QStringLiteral(" AND `Grant` LIKE ? ESCAPE '!'");
        filter << QStringLiteral("%") + db::escapeLike(grant->trimmed()) + QStringLiteral("%");
    }
    constexpr int Page = 200000;
    if (!snapshot.streams())
        sql += QStringLiteral(" ORDER BY `id` LIMIT %1").arg(Page);
    qint64 rows = 0;
    qint64 last = 0;
    if (hook)
        hook(0);
    for (;;) {
        db::Params params{last};
        params += filter;
        db::RowStream rs(snapshot, sql, params);
        while (rs.next()) {
            last = keyFromDigits(rs.bytes(0));
            row(rs, last);
            if (hook && (++rows & 1023) == 0)
                hook(rows);
        }
        if (snapshot.streams() || rs.rowNumber() < Page)
            return;
    }
}

void addRow(PostingSums &sums, const db::RowStream &rs, qint64 id)
{
    sums.add(rs.bytes(1), rs.bytes(2), rs.bytes(3), rs.bytes(4), id);
}

} // namespace

qint64 walkPostings(db::Snapshot &snapshot, ImportProgress &progress,
                    const std::function<void(const db::RowStream &rs, qint64 id)> &row)
{
    progress.setBar(1, 0);
    // One step a posting: the rows the walk will read, counted in the same
    // snapshot (the keys have gaps after a re-import).
    const qint64 expected = snapshot.scalar(QStringLiteral("SELECT COUNT(*) FROM `ImportUctyCastky`")).toLongLong();
    if (expected == 0)
        return 0;
    qint64 count = 0;
    ProgressWalk walk(progress, 1, expected, 0);
    readPostings(snapshot, std::nullopt, [&](const db::RowStream &rs, qint64 id) {
        row(rs, id);
        ++count;
        walk.step();
    });
    walk.finish();
    return count;
}

void nameClasses(db::Snapshot &snapshot, QList<PostingsScan::ClassFirst> &classFirsts)
{
    QHash<qint64, qsizetype> byId;
    for (qsizetype i = 0; i < classFirsts.size(); ++i)
        byId.insert(classFirsts[i].id, i);
    const QList<qint64> ids = byId.keys();
    for (qsizetype start = 0; start < ids.size(); start += 500) {
        const QList<qint64> part = ids.mid(start, 500);
        db::Params params;
        for (qint64 id : part)
            params << id;
        db::RowStream rs(snapshot,
                         QStringLiteral("SELECT `id`, `NazevUctu` FROM `ImportUctyCastky` WHERE `id` IN (")
                             + QStringList(part.size(), QStringLiteral("?")).join(u',') + u')',
                         params);
        while (rs.next())
            classFirsts[byId.value(keyFromDigits(rs.bytes(0)))].name = rs.text(1).trimmed();
    }
    std::sort(classFirsts.begin(), classFirsts.end(),
              [](const PostingsScan::ClassFirst &a, const PostingsScan::ClassFirst &b) {
                  return a.grant != b.grant ? a.grant < b.grant : a.id < b.id;
              });
}

PostingsScan scanPostings(db::Connection &conn, ImportProgress &progress)
{
    PostingsScan scan;
    db::Snapshot snapshot(conn);
    PostingSums sums(4, true);
    scan.count = walkPostings(snapshot, progress, [&](const db::RowStream &rs, qint64 id) { addRow(sums, rs, id); });
    if (scan.count == 0)
        return scan;
    sums.finish(scan);
    nameClasses(snapshot, scan.classFirsts);
    return scan;
}

PostingsScan sumPostings(db::Connection &conn, const std::optional<QString> &grant)
{
    PostingsScan scan;
    db::Snapshot snapshot(conn);
    PostingSums sums(4, false);
    readPostings(snapshot, grant, [&](const db::RowStream &rs, qint64 id) {
        addRow(sums, rs, id);
        ++scan.count;
    });
    sums.finish(scan);
    return scan;
}

std::pair<qsizetype, qsizetype> prefixRange(const std::vector<std::string_view> &sortedAccounts,
                                            std::string_view prefix)
{
    const auto lo = std::lower_bound(sortedAccounts.cbegin(), sortedAccounts.cend(), prefix);
    const auto hi = std::partition_point(lo, sortedAccounts.cend(),
                                         [prefix](std::string_view a) { return a.starts_with(prefix); });
    return {lo - sortedAccounts.cbegin(), hi - sortedAccounts.cbegin()};
}

core::Castka drawingOf(const PostingsScan &scan, const QString &grant, const AccountGroupFilter &filter)
{
    const auto it = scan.grants.constFind(grant.trimmed());
    if (it == scan.grants.cend() || filter.isEmpty())
        return {};
    const PostingsScan::GrantAccounts &g = *it;
    const auto net = [&g](qsizetype i) { return g.running[size_t(i + 1)] - g.running[size_t(i)]; };
    core::Castka total;
    const bool byBytes = std::all_of(filter.prefixes().cbegin(), filter.prefixes().cend(), [](const QString &p) {
        return std::none_of(p.cbegin(), p.cend(), [](QChar c) { return c.isLetter(); });
    });
    if (!byBytes) {
        // Letters compare without regard to case: account by account.
        for (qsizetype i = 0; i < qsizetype(g.accounts.size()); ++i) {
            const std::string_view bytes = g.accounts[size_t(i)];
            const QString account = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
            if (filter.matches(account))
                total += filter.flips(account) ? -net(i) : net(i);
        }
        return total;
    }
    // Without letters a prefix matches the same bytes: ranges of the sorted accounts.
    QList<std::pair<qsizetype, qsizetype>> ranges;
    for (const QString &p : filter.prefixes()) {
        const QByteArray bytes = p.toUtf8();
        const auto r = prefixRange(g.accounts, std::string_view(bytes.constData(), size_t(bytes.size())));
        if (r.first < r.second)
            ranges.append(r);
    }
    std::sort(ranges.begin(), ranges.end());
    qsizetype covered = 0; // ranges overlap when one prefix begins with another
    for (const auto &[from, to] : ranges) {
        const qsizetype start = std::max(from, covered);
        if (start < to) {
            total += g.running[size_t(to)] - g.running[size_t(start)];
            covered = to;
        }
    }
    QList<qsizetype> flipped;
    for (const QString &item : filter.flipItems()) {
        const QByteArray bytes = item.toUtf8();
        const std::string_view account(bytes.constData(), size_t(bytes.size()));
        const auto at = std::lower_bound(g.accounts.cbegin(), g.accounts.cend(), account);
        if (at == g.accounts.cend() || *at != account)
            continue;
        const qsizetype i = at - g.accounts.cbegin();
        const bool admitted = std::any_of(ranges.cbegin(), ranges.cend(),
                                          [i](const auto &r) { return r.first <= i && i < r.second; });
        if (admitted && !flipped.contains(i)) {
            flipped.append(i);
            total -= net(i) + net(i);
        }
    }
    return total;
}

void setPostingsReadHook(std::function<void(qint64)> hook)
{
    std::lock_guard lock(hookMutex);
    readHook = std::move(hook);
}

} // namespace tv::import
