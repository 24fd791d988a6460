#include "import/PostingsRead.h"

#include "import/ImportGuard.h"
#include "import/PostingSums.h"
#include "import/PostingTotals.h"
#include "platform/db/DbError.h"
#include "platform/db/ReadAhead.h"
#include "platform/db/RowStream.h"
#include "platform/db/Snapshot.h"

#include <QStringList>

#include <algorithm>
#include <optional>
#include <memory>
#include <mutex>
#include <vector>

namespace tv::import {

namespace {

std::mutex hookMutex;
std::function<void(qint64)> readHook;

// The postings' keys, first to last.
struct KeySpan {
    qint64 first = 0;
    qint64 last = 0;
};

// None when there are no postings.
std::optional<KeySpan> keySpan(db::Snapshot &snapshot)
{
    std::optional<KeySpan> span;
    db::RowStream rs(snapshot, QStringLiteral("SELECT MIN(`id`), MAX(`id`) FROM `ImportUctyCastky`"));
    while (rs.next()) // to its end: the snapshot's connection stays
        if (!rs.isNull(0))
            span = KeySpan{rs.value(0).toLongLong(), rs.value(1).toLongLong()};
    return span;
}

// Below this many keys a read is not split.
constexpr qint64 SplitFrom = 100000;

// The parts of a split read, each sent by a server thread of its own. A
// second part takes most of what a connection's pace leaves; a third cost
// more peak memory (the summing threads' heaps) than it gained.
constexpr int SplitParts = 2;

// Snapshots beside `snapshot` for the other parts of a split read (none when
// the read is not split, or a connection would not stream or could not be
// opened: where the server or the account allows no more connections, the
// read goes in one statement, which needs none of them).
std::vector<std::unique_ptr<db::Snapshot>> besideSnapshots(db::Snapshot &snapshot, const KeySpan &span)
{
    std::vector<std::unique_ptr<db::Snapshot>> beside;
    if (span.last - span.first < SplitFrom)
        return beside;
    try {
        for (int k = 1; k < SplitParts; ++k) {
            beside.push_back(snapshot.splitPart());
            if (!beside.back())
                return {};
        }
    } catch (const db::DbError &) {
        return {};
    }
    // Every job that changes the postings counts itself in the guard's row:
    // a job committed between the snapshots' begins leaves the read unsplit.
    const std::optional<qint64> count = importGuardCount(snapshot, ImportGuard::Tree);
    for (const auto &b : beside)
        if (importGuardCount(*b, ImportGuard::Tree) != count)
            return {};
    return beside;
}

// Streams the postings (of the grant compared trimmed, and others that hold
// its text) to row(stream), in one statement where the rows stream (in
// parts read at once, where `held` gives the keys of postings the caller
// holds from changing), else in pages by key: the driver keeps a
// statement's whole result in memory.
template <class Row>
void readPostings(db::Snapshot &snapshot, const std::optional<QString> &grant, const std::optional<KeySpan> &held,
                  Row &&row)
{
    std::function<void(qint64)> hook;
    {
        std::lock_guard lock(hookMutex);
        hook = readHook;
    }
    // A streamed read takes every row at once; else pages by key.
    const bool paged = !snapshot.streams();
    QString sql = QStringLiteral("SELECT `id`, `Grant`, `Ucet`, `Castka`, `MD/DAL` FROM `ImportUctyCastky`");
    QStringList where;
    if (paged)
        where << QStringLiteral("`id` > ?");
    db::Params filter;
    if (grant) {
        where << QStringLiteral("`Grant` LIKE ? ESCAPE '!'");
        filter << QStringLiteral("%") + db::escapeLike(grant->trimmed()) + QStringLiteral("%");
    }
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    constexpr int Page = 200000;
    if (paged)
        sql += QStringLiteral(" ORDER BY `id` LIMIT %1").arg(Page);
    // The other parts' snapshots begin before any row is read.
    std::vector<std::unique_ptr<db::Snapshot>> beside;
    if (!paged && !grant && held)
        beside = besideSnapshots(snapshot, *held);
    qint64 rows = 0;
    qint64 last = 0;
    if (hook)
        hook(0);
    const auto walk = [&](auto &rs) {
        qint64 read = 0;
        while (rs.next()) {
            last = keyFromDigits(rs.bytes(0));
            row(PostingCells{rs.bytes(1), rs.bytes(2), rs.bytes(3), rs.bytes(4)}, last);
            ++read;
            if (hook && (++rows & 1023) == 0)
                hook(rows);
        }
        return read;
    };
    if (!beside.empty()) {
        // Each part of the keys on a connection of its own, read at once.
        const qint64 parts = qint64(beside.size()) + 1;
        const qint64 step = (held->last - held->first) / parts + 1;
        std::vector<db::RowStream> streams;
        for (qint64 k = 0; k < parts; ++k) {
            const qint64 from = held->first + k * step;
            const QString range = k + 1 == parts
                                      ? QStringLiteral(" WHERE `id` >= %1").arg(from)
                                      : QStringLiteral(" WHERE `id` >= %1 AND `id` < %2").arg(from).arg(from + step);
            streams.emplace_back(k == 0 ? snapshot : *beside[size_t(k - 1)], sql + range);
        }
        db::ReadAhead rs(std::move(streams));
        walk(rs);
        return;
    }
    if (!paged) {
        db::ReadAhead rs(db::RowStream(snapshot, sql, filter));
        walk(rs);
        return;
    }
    for (;;) {
        db::Params params{last};
        params += filter;
        db::RowStream rs(snapshot, sql, params);
        if (walk(rs) < Page)
            return;
    }
}

void addRow(PostingSums &sums, const PostingCells &p, qint64 id)
{
    sums.add(p.grant, p.ucet, p.castka, p.side, id);
}

} // namespace

qint64 walkPostings(db::Snapshot &snapshot, ImportProgress &progress, PostingsHeld held,
                    const std::function<void(const PostingCells &posting, qint64 id)> &row)
{
    progress.setBar(1, 0);
    // One step a posting: the rows the walk will read, counted (the keys have
    // gaps after a re-import). A few are counted first; many are counted
    // beside the walk, whose bar then moves from when the count comes.
    const QString count = QStringLiteral("SELECT COUNT(*) FROM `ImportUctyCastky`");
    const std::optional<KeySpan> span = keySpan(snapshot);
    if (!span)
        return 0;
    const qint64 keys = span->last - span->first;
    std::optional<qint64> counted;
    std::optional<db::AsideScalar> aside;
    constexpr qint64 CountedFirst = 100000; // keys
    if (keys < CountedFirst || !snapshot.streams())
        counted = snapshot.scalar(count).toLongLong();
    // The count aside, once it came; where no connection was left for it,
    // the bar stays at 0.
    const auto countCame = [&] {
        if (counted || !aside || !aside->ready())
            return;
        const std::optional<QVariant> n = aside->get(); // a failed count is said
        aside.reset();
        if (n)
            counted = n->toLongLong();
    };
    qint64 walked = 0;
    std::optional<ProgressWalk> walk;
    readPostings(snapshot, std::nullopt, held == PostingsHeld::ByCaller ? span : std::nullopt,
                 [&](const PostingCells &posting, qint64 id) {
        row(posting, id);
        ++walked;
        // Begun at the first posting, when the parts of a split read hold
        // their connections: the count takes one only where one is left.
        if (walked == 1 && !counted)
            aside.emplace(snapshot.scalarAside(count));
        // Asked at the first posting and every 1024th (the question may take a call to the system).
        if (!walk && (walked == 1 || (walked & 1023) == 0)) {
            countCame();
            if (counted) {
                walk.emplace(progress, 1, *counted, 0);
                walk->skip(walked - 1); // the postings walked before the count came
            }
        }
        if (walk)
            walk->step();
        else
            checkStop(progress);
    });
    if (walked == 0)
        return 0;
    // A failed count is said; one still read is cut off (it may wait behind
    // what waits for this snapshot).
    countCame();
    progress.setBar(1, 0);
    return walked;
}

void nameClasses(db::Snapshot &snapshot, QList<PostingsScan::ClassFirst> &classFirsts)
{
    QHash<qint64, qsizetype> byId;
    for (qsizetype i = 0; i < classFirsts.size(); ++i)
        byId.insert(classFirsts[i].id, i);
    const QList<qint64> ids = byId.keys();
    // Every statement of one shape (the last part filled up with its last
    // key), which the snapshot's reader prepares once and runs for each part.
    constexpr qsizetype PartKeys = 500;
    const qsizetype markers = std::min(PartKeys, ids.size());
    const QString sql = QStringLiteral("SELECT `id`, `NazevUctu` FROM `ImportUctyCastky` WHERE `id` IN (")
                        + QStringList(markers, QStringLiteral("?")).join(u',') + u')';
    for (qsizetype start = 0; start < ids.size(); start += PartKeys) {
        const QList<qint64> part = ids.mid(start, PartKeys);
        db::Params params;
        for (qint64 id : part)
            params << id;
        while (params.size() < markers)
            params << part.last();
        db::RowStream rs(snapshot, sql, params);
        while (rs.next())
            classFirsts[byId.value(keyFromDigits(rs.bytes(0)))].name = rs.text(1).trimmed();
    }
    std::sort(classFirsts.begin(), classFirsts.end(),
              [](const PostingsScan::ClassFirst &a, const PostingsScan::ClassFirst &b) {
                  return a.grant != b.grant ? a.grant < b.grant : a.id < b.id;
              });
}

PostingsScan scanPostings(db::Connection &conn, ImportProgress &progress, PostingsHeld held)
{
    PostingsScan scan;
    db::Snapshot snapshot(conn);
    PostingSums sums(4, true);
    scan.count =
        walkPostings(snapshot, progress, held, [&](const PostingCells &p, qint64 id) { addRow(sums, p, id); });
    if (scan.count == 0)
        return scan;
    sums.finish(scan);
    nameClasses(snapshot, scan.classFirsts);
    return scan;
}

PostingsScan sumPostings(db::Connection &conn, const std::optional<QString> &grant, PostingsHeld held)
{
    PostingsScan scan;
    db::Snapshot snapshot(conn);
    PostingSums sums(4, false);
    std::optional<KeySpan> span;
    if (!grant && held == PostingsHeld::ByCaller && snapshot.streams())
        span = keySpan(snapshot);
    readPostings(snapshot, grant, span, [&](const PostingCells &p, qint64 id) {
        addRow(sums, p, id);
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
