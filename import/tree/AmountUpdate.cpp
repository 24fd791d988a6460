#include "import/tree/AmountUpdate.h"

#include "core/Castka.h"
#include "grants/drawing/GroupRecalc.h"
#include "import/RowInserter.h"

#include "import/PostingTotals.h"
#include "import/PostingsDrawing.h"
#include "import/tree/PostingSums.h"
#include "platform/db/RowStream.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

namespace tv::import {

namespace {

QString text(const db::Recordset &rs, int field)
{
    return rs.value(field).toString();
}

// Streams the postings with from < id (and id <= to when to > 0) into a feed
// of the sums, in pages by key (where the driver keeps a statement's whole
// result in memory, a page bounds it); `row` runs after each posting, and
// its false ends the read.
template <class Row>
void streamPostings(db::Connection &conn, PostingSums &sums, int feed, qint64 from, qint64 to, Row &&row)
{
    constexpr int Page = 200000;
    QString sql = QStringLiteral("SELECT `id`, `Grant`, `Ucet`, `Castka`, `MD/DAL` FROM `ImportUctyCastky` "
                                 "WHERE `id` > ?");
    if (to > 0)
        sql += QStringLiteral(" AND `id` <= ?");
    sql += QStringLiteral(" ORDER BY `id` LIMIT %1").arg(Page);
    qint64 last = from;
    for (;;) {
        db::Params params{last};
        if (to > 0)
            params.append(to);
        db::RowStream rs(conn, sql, params);
        while (rs.next()) {
            last = keyFromDigits(rs.bytes(0));
            sums.add(feed, rs.bytes(1), rs.bytes(2), rs.bytes(3), rs.bytes(4), last);
            if (!row())
                return;
        }
        if (rs.rowNumber() < Page)
            break;
    }
}

// The postings above a key streamed into feed 1 of the sums on a connection
// of its own, on a thread, while the caller reads the others. Going out of
// scope stops the read and waits for the thread.
class UpperPostings {
public:
    UpperPostings(const QString &connectionString, PostingSums &sums, qint64 from)
        : thread_([this, connectionString, &sums, from] {
              try {
                  db::Connection other(connectionString);
                  streamPostings(other, sums, 1, from, 0, [this] {
                      rows_.fetch_add(1, std::memory_order_relaxed);
                      return !stop_.load(std::memory_order_relaxed);
                  });
              } catch (...) {
                  failure_ = std::current_exception();
              }
              std::lock_guard lock(mutex_);
              done_ = true;
              ended_.notify_all();
          })
    {
    }
    ~UpperPostings()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    UpperPostings(const UpperPostings &) = delete;
    UpperPostings &operator=(const UpperPostings &) = delete;

    // Rows read so far.
    qint64 rows() const { return rows_.load(std::memory_order_relaxed); }

    // Waits at most `ms` for the read to end; true when it has. Rethrows its failure.
    bool wait(int ms)
    {
        {
            std::unique_lock lock(mutex_);
            if (!ended_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return done_; }))
                return false;
        }
        thread_.join();
        if (failure_)
            std::rethrow_exception(failure_);
        return true;
    }

private:
    std::atomic<bool> stop_ = false;
    std::atomic<qint64> rows_ = 0;
    std::exception_ptr failure_;
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    std::thread thread_; // last: it starts when the members above are ready
};

} // namespace

PostingsScan scanPostings(db::Connection &conn, ImportProgress &progress)
{
    PostingsScan scan;
    progress.setBar(1, 0);

    // Sums by grant and account, summed on worker threads. A large read is
    // split by key: the upper half streams on a connection of its own, and
    // the rows are counted on a third, while this one reads the lower half.
    // Not when this connection's transaction has written: only its own
    // reads see those rows.
    constexpr qint64 SplitFrom = 200000;
    const QString countSql = QStringLiteral("SELECT COUNT(*) FROM `ImportUctyCastky`");
    const qint64 maxId = conn.scalar(QStringLiteral("SELECT COALESCE(MAX(`id`), 0) FROM `ImportUctyCastky`"))
                             .toLongLong();
    const bool split = maxId >= SplitFrom && !conn.connectionString().isEmpty()
                       && !conn.transactionWrote();
    std::future<qint64> counted;
    if (split) {
        counted = std::async(std::launch::async, [cs = conn.connectionString(), countSql] {
            db::Connection other(cs);
            return other.scalar(countSql).toLongLong();
        });
    } else {
        scan.count = conn.scalar(countSql).toLongLong();
        if (scan.count == 0)
            return scan;
    }
    const qint64 middle = split ? maxId / 2 : 0;
    PostingSums sums(4, split ? 2 : 1);
    std::optional<UpperPostings> upper;
    if (split)
        upper.emplace(conn.connectionString(), sums, middle);

    // A step per posting, from when the count is known.
    std::optional<ProgressWalk> walk;
    qint64 own = 0;
    qint64 stepped = 0;
    const auto catchUp = [&](bool waitForCount) {
        if (!walk) {
            if (!waitForCount && counted.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
                return;
            scan.count = counted.get();
            walk.emplace(progress, 1, scan.count, 0);
        }
        for (const qint64 n = own + (upper ? upper->rows() : 0); stepped < n; ++stepped)
            walk->step();
    };
    if (!split)
        walk.emplace(progress, 1, scan.count, 0);
    streamPostings(conn, sums, 0, 0, middle, [&] {
        ++own;
        if (!split || (own & 4095) == 0)
            catchUp(false);
        return true;
    });
    if (upper)
        while (!upper->wait(50))
            catchUp(false);
    catchUp(true);
    upper.reset();
    if (scan.count == 0)
        return PostingsScan();
    sums.finish(scan);
    walk->finish();

    // The account names of the first postings.
    QHash<qint64, qsizetype> byId;
    for (qsizetype i = 0; i < scan.classFirsts.size(); ++i)
        byId.insert(scan.classFirsts[i].id, i);
    const QList<qint64> ids = byId.keys();
    for (qsizetype start = 0; start < ids.size(); start += 500) {
        const QList<qint64> part = ids.mid(start, 500);
        db::Params params;
        for (qint64 id : part)
            params << id;
        db::Recordset rs = conn.openRecordset(
            QStringLiteral("SELECT `id`, `NazevUctu` FROM `ImportUctyCastky` WHERE `id` IN (")
                + QStringList(part.size(), QStringLiteral("?")).join(u',') + u')',
            params);
        for (; !rs.eof(); rs.moveNext())
            scan.classFirsts[byId.value(rs.value(0).toLongLong())].name = text(rs, 1).trimmed();
    }
    std::sort(scan.classFirsts.begin(), scan.classFirsts.end(),
              [](const PostingsScan::ClassFirst &a, const PostingsScan::ClassFirst &b) {
                  return a.grant != b.grant ? a.grant < b.grant : a.id < b.id;
              });
    return scan;
}

int AddMissingClassRows(db::Connection &conn, const PostingsScan &postings)
{
    if (postings.classFirsts.isEmpty())
        return 0;
    // Class rows already there, by grant and class.
    QSet<QString> present;
    {
        db::Recordset rs = conn.openRecordset(
            QStringLiteral("SELECT `Grant`, `Ucet` FROM `memImport` WHERE CHAR_LENGTH(`Ucet`) = 1"));
        for (; !rs.eof(); rs.moveNext())
            present.insert(text(rs, 0).trimmed() + u'\x1f' + text(rs, 1).toUpper());
    }
    RowInserter rows(conn, QStringLiteral("memImport"),
                     {QStringLiteral("Ucet"), QStringLiteral("Nazev"), QStringLiteral("Grant"),
                      QStringLiteral("Castka")});
    int added = 0;
    for (const PostingsScan::ClassFirst &f : postings.classFirsts) {
        if (present.contains(f.grant + u'\x1f' + f.cls.toUpper()))
            continue;
        rows.add({f.cls, QStringLiteral("* ") + f.name, f.grant, QStringLiteral("0,00")});
        ++added;
    }
    rows.flush();
    return added;
}

int AddMissingClassRows(db::Connection &conn, ImportProgress &progress)
{
    return AddMissingClassRows(conn, scanPostings(conn, progress));
}

QList<QPair<qsizetype, qsizetype>> accountRanges(const std::vector<std::string> &sortedAccounts,
                                                 const QString &ucet)
{
    QList<QPair<qsizetype, qsizetype>> ranges;
    const qsizetype all = qsizetype(sortedAccounts.size());
    for (const QString &raw : ucet.split(u',')) {
        if (raw.isEmpty()) {
            ranges = {{0, all}};
            break;
        }
        const QByteArray itemBytes = raw.trimmed().toUtf8();
        if (itemBytes.isEmpty())
            continue;
        const std::string_view item(itemBytes.constData(), size_t(itemBytes.size()));
        auto lo = std::lower_bound(sortedAccounts.cbegin(), sortedAccounts.cend(), item,
                                   [](const std::string &a, std::string_view b) { return std::string_view(a) < b; });
        auto hi = lo;
        while (hi != sortedAccounts.cend() && hi->starts_with(item))
            ++hi;
        if (hi != lo)
            ranges.append({lo - sortedAccounts.cbegin(), hi - sortedAccounts.cbegin()});
    }
    std::sort(ranges.begin(), ranges.end());
    QList<QPair<qsizetype, qsizetype>> merged;
    for (const auto &r : ranges) {
        if (!merged.isEmpty() && r.first <= merged.last().second)
            merged.last().second = std::max(merged.last().second, r.second);
        else
            merged.append(r);
    }
    return merged;
}

qint64 UpdateImportAmounts(db::Connection &conn, ImportProgress &progress)
{
    return UpdateImportAmounts(conn, scanPostings(conn, progress), progress);
}

void updateImportedAmounts(db::Connection &conn, ImportProgress &progress)
{
    const PostingsScan scan = scanPostings(conn, progress);
    AddMissingClassRows(conn, scan);
    UpdateImportAmounts(conn, scan, progress);
}

namespace {

// Runs `work` inside the caller's transaction, or in one of its own: the rows
// read FOR UPDATE stay locked until the amounts written back by key commit.
template <class Work>
auto withinTransaction(db::Connection &conn, Work &&work) -> decltype(work())
{
    if (conn.inTransaction())
        return work();
    return db::inTransaction(conn, std::forward<Work>(work));
}

qint64 updateAmountsLocked(db::Connection &conn, const PostingsScan &postings, ImportProgress &progress)
{
    struct Row {
        qint64 id;
        QString grant;
        QString ucet;
        std::optional<QByteArray> castka; // as stored (UTF-8)
    };
    QList<Row> rows;
    {
        // Locked: the amounts are written back by key.
        db::RowStream rs(conn, QStringLiteral("SELECT `id`, `Grant`, `Ucet`, `Castka` FROM `memImport` "
                                              "ORDER BY `id` FOR UPDATE"));
        while (rs.next())
            rows.append({keyFromDigits(rs.bytes(0)), rs.text(1), rs.text(2),
                         rs.isNull(3) ? std::nullopt : std::optional<QByteArray>(rs.bytes(3).toByteArray())});
    }
    if (rows.isEmpty() || postings.count == 0)
        return 0;
    std::stable_sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) { return a.grant < b.grant; });

    progress.showBar2(true);
    ProgressWalk walk(progress, 1, rows.size(), 1);

    static const PostingsScan::GrantAccounts none;
    const PostingsScan::GrantAccounts *accounts = &none;
    QString grantOfCache;
    QList<QPair<qint64, QString>> amounts; // the rows whose amount changes
    qint64 done = 0;
    for (const Row &r : rows) {
        const QString grant = r.grant.trimmed();
        if (done++ == 0 || grant != grantOfCache) {
            grantOfCache = grant;
            const auto it = postings.grants.constFind(grant);
            accounts = it == postings.grants.constEnd() ? &none : &*it;
        }
        progress.setCaption(r.grant + QStringLiteral(" - ") + r.ucet);
        core::Castka sum;
        const auto ranges = accountRanges(accounts->accounts, r.ucet);
        for (const auto &[from, to] : ranges)
            sum += accounts->running[size_t(to)] - accounts->running[size_t(from)];
        if (!ranges.isEmpty()) {
            progress.setBar(2, 100);
            progress.setBar(2, 0);
        }
        QString text = sum.text();
        if (!r.castka || *r.castka != text.toUtf8())
            amounts.append({r.id, std::move(text)});
        walk.step();
    }
    updateByKey(conn, QStringLiteral("memImport"), QStringLiteral("id"), QStringLiteral("Castka"), amounts);
    walk.finish();
    progress.showBar2(false);
    progress.setCaption({});
    return done;
}

int setCastka3Locked(db::Connection &conn)
{
    QHash<QString, QList<std::optional<QString>>> drawn;
    {
        db::Recordset rs = conn.openRecordset(QStringLiteral("SELECT `Grant`, `Castka_import` FROM `GrantTabl_Main`"));
        for (; !rs.eof(); rs.moveNext())
            drawn[text(rs, 0).trimmed()].append(rs.value(1).isNull() ? std::nullopt
                                                                      : std::optional<QString>(text(rs, 1)));
    }
    QList<QPair<qint64, QString>> balances;
    db::Recordset plans = conn.openRecordset(
        QStringLiteral("SELECT `id`, `_grant`, `Castka1` FROM `GrantyPlan` ORDER BY `_grant` FOR UPDATE"));
    for (; !plans.eof(); plans.moveNext()) {
        const QString grant = text(plans, 1).trimmed();
        if (grant.isEmpty())
            continue;
        const std::optional<QString> plan =
            plans.value(2).isNull() ? std::nullopt : std::optional<QString>(text(plans, 2));
        balances.append({plans.value(0).toLongLong(), grants::grantBalance(plan, drawn.value(grant))});
    }
    updateByKey(conn, QStringLiteral("GrantyPlan"), QStringLiteral("id"), QStringLiteral("Castka3"), balances);
    return int(balances.size());
}

} // namespace

qint64 UpdateImportAmounts(db::Connection &conn, const PostingsScan &postings, ImportProgress &progress)
{
    return withinTransaction(conn, [&] { return updateAmountsLocked(conn, postings, progress); });
}

int SetCastka3FromTree(db::Connection &conn)
{
    return withinTransaction(conn, [&] { return setCastka3Locked(conn); });
}

} // namespace tv::import
