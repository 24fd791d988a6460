#include "import/tree/PostingSums.h"

#include "import/BatchQueue.h"
#include "import/PostingTotals.h"

#include <QHash>

#include <algorithm>
#include <atomic>
#include <deque>
#include <exception>
#include <string_view>
#include <thread>
#include <unordered_map>

namespace tv::import {

namespace {

bool asciiSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

QByteArrayView asciiTrimmed(QByteArrayView b)
{
    qsizetype from = 0;
    qsizetype to = b.size();
    while (from < to && asciiSpace(b[from]))
        ++from;
    while (to > from && asciiSpace(b[to - 1]))
        --to;
    return b.sliced(from, to - from);
}

// The bytes of a UTF-8 text trimmed as QString::trimmed trims it: ASCII
// blanks at once, other white space at the ends through QString (into store).
QByteArrayView trimmedBytes(QByteArrayView b, QByteArray &store)
{
    const QByteArrayView t = asciiTrimmed(b);
    if (!t.isEmpty() && (quint8(t.front()) >= 0x80 || quint8(t.back()) >= 0x80)) {
        store = QString::fromUtf8(b).trimmed().toUtf8();
        return store;
    }
    return t;
}

struct ViewHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>()(s); }
};

constexpr size_t BatchRows = 4096;
constexpr size_t QueueBatches = 8;

struct ClassFirst {
    char16_t folded;
    QChar cls;
    qint64 id;
};

// A class met again: the earlier posting stays.
void meetClass(std::vector<ClassFirst> &classes, const ClassFirst &c)
{
    for (ClassFirst &known : classes)
        if (known.folded == c.folded) {
            if (c.id < known.id)
                known = c;
            return;
        }
    classes.push_back(c);
}

// One grant's accounts with their nets, sorted and summed into
// running totals (equal accounts met once). The accounts are views of text
// that outlives the call.
PostingsScan::GrantAccounts accountsOf(std::vector<std::pair<std::string_view, core::Castka>> &nets)
{
    std::sort(nets.begin(), nets.end(), [](const auto &x, const auto &y) { return x.first < y.first; });
    PostingsScan::GrantAccounts out;
    out.accounts.reserve(nets.size());
    out.running.reserve(nets.size() + 1);
    for (const auto &[account, net] : nets) {
        if (!out.accounts.empty() && out.accounts.back() == account) {
            out.running.back() += net;
            continue;
        }
        out.accounts.emplace_back(account);
        out.running.push_back(out.running.back() + net);
    }
    return out;
}

} // namespace

// Postings handed to a worker: their bytes one after another.
struct PostingSums::Batch {
    struct Row {
        qint64 id;
        quint32 at;
        quint32 grant;
        quint32 ucet;
        quint32 castka;
        bool credit;
    };
    QByteArray bytes;
    std::vector<Row> rows;
};

struct PostingSums::Shard {
    // An empty batch ends the input.
    BatchQueue<Batch> queue{QueueBatches};
    std::atomic<bool> cancelled = false;
    std::exception_ptr failure; // set by the worker before it stops the queue
    std::thread thread;

    // Results, by the trimmed grant.
    struct Grant {
        QString grant;
        PostingsScan::GrantAccounts accounts;
        std::vector<ClassFirst> classes;
    };
    std::vector<Grant> grants;

    void push(Batch &filling)
    {
        if (!queue.push(filling))
            std::rethrow_exception(failure);
        filling.rows.reserve(BatchRows);
    }

    // Sends the end of the input (false when the worker has failed).
    bool end()
    {
        Batch none;
        return queue.push(none);
    }

    // The sums by the grant as sent, each grant's accounts in a table of its
    // own: a grant's table stays small enough for the cache.
    using GrantTotals = std::unordered_map<std::string, PostingTotalsTable, ViewHash, std::equal_to<>>;

    void run()
    {
        try {
            GrantTotals totals;
            std::string_view lastGrant;
            PostingTotalsTable *last = nullptr;
            for (;;) {
                const Batch b = queue.next();
                if (b.rows.empty())
                    break;
                const char *d = b.bytes.constData();
                for (const Batch::Row &r : b.rows) {
                    const std::string_view grant(d + r.at, r.grant);
                    if (!last || grant != lastGrant) {
                        auto it = totals.find(grant);
                        if (it == totals.end())
                            it = totals.try_emplace(std::string(grant), 16).first;
                        lastGrant = it->first;
                        last = &it->second;
                    }
                    last->add({}, QByteArrayView(d + r.at + r.grant, r.ucet),
                              QByteArrayView(d + r.at + r.grant + r.ucet, r.castka), r.credit, r.id);
                }
            }
            if (!cancelled)
                build(totals);
        } catch (...) {
            failure = std::current_exception();
            queue.stop();
        }
    }

    // The grants of the sums: accounts by the trimmed grant, and the first
    // posting of each account class (first character of the trimmed account,
    // without regard to case). Postings without an account, or with the
    // grant "0" or none, give no class.
    void build(const GrantTotals &totals)
    {
        struct Work {
            bool takesClasses = false;
            std::vector<std::pair<std::string_view, core::Castka>> nets; // views of the tables' keys
            std::vector<ClassFirst> classes;
        };
        std::vector<QString> names;
        std::deque<Work> work;
        QHash<QString, size_t> byGrant;
        QByteArray store;
        for (const auto &[rawGrant, accounts] : totals) {
            const QString grant =
                QString::fromUtf8(trimmedBytes(QByteArrayView(rawGrant.data(), qsizetype(rawGrant.size())), store));
            size_t index = byGrant.value(grant, work.size());
            if (index == work.size()) {
                work.push_back({!grant.isEmpty() && grant != u"0", {}, {}});
                names.push_back(grant);
                byGrant.insert(grant, index);
            }
            Work &g = work[index];
            g.nets.reserve(g.nets.size() + accounts.size());
            accounts.forEach([&](QByteArrayView, QByteArrayView ucet, const PostingTotals &t) {
                g.nets.emplace_back(std::string_view(ucet.data(), size_t(ucet.size())), t.debit - t.credit);
                if (!g.takesClasses)
                    return;
                const QByteArrayView account = trimmedBytes(ucet, store);
                if (account.isEmpty())
                    return;
                const QChar cls =
                    quint8(account[0]) < 0x80 ? QChar(char16_t(account[0])) : QString::fromUtf8(account)[0];
                meetClass(g.classes, {cls.toCaseFolded().unicode(), cls, t.firstId});
            });
        }
        grants.reserve(work.size());
        for (size_t i = 0; i < work.size(); ++i)
            grants.push_back({names[i], accountsOf(work[i].nets), std::move(work[i].classes)});
    }
};

PostingSums::PostingSums(int workers, int feeds)
{
    for (int i = 0; i < std::max(1, workers); ++i) {
        auto shard = std::make_unique<Shard>();
        shard->thread = std::thread([s = shard.get()] { s->run(); });
        shards_.push_back(std::move(shard));
    }
    filling_.resize(shards_.size() * size_t(std::max(1, feeds)));
    for (Batch &b : filling_)
        b.rows.reserve(BatchRows);
}

PostingSums::~PostingSums()
{
    for (auto &s : shards_) {
        if (!s->thread.joinable())
            continue;
        s->cancelled = true;
        s->end();
        s->thread.join();
    }
}

void PostingSums::add(int feed, QByteArrayView grant, QByteArrayView ucet, QByteArrayView castka,
                      QByteArrayView side, qint64 id)
{
    // The worker by the grant without its ASCII blanks, so that a grant's
    // postings meet in one worker (other blanks meet in finish()).
    quint64 h = 14695981039346656037ull;
    for (const char c : asciiTrimmed(grant))
        h = (h ^ quint8(c)) * 1099511628211ull;
    const size_t shard = size_t((h ^ (h >> 32)) % shards_.size());
    Batch &b = filling_[size_t(feed) * shards_.size() + shard];
    b.rows.push_back({id, quint32(b.bytes.size()), quint32(grant.size()), quint32(ucet.size()),
                      quint32(castka.size()), side == QByteArrayView("DAL")});
    b.bytes.append(grant).append(ucet).append(castka);
    if (b.rows.size() >= BatchRows)
        shards_[shard]->push(b);
}

void PostingSums::finish(PostingsScan &scan)
{
    for (size_t i = 0; i < filling_.size(); ++i)
        if (!filling_[i].rows.empty())
            shards_[i % shards_.size()]->push(filling_[i]);
    for (auto &s : shards_)
        s->end();
    for (auto &s : shards_)
        s->thread.join();
    for (auto &s : shards_)
        if (s->failure)
            std::rethrow_exception(s->failure);

    QHash<QString, std::vector<ClassFirst>> classes;
    for (auto &s : shards_)
        for (Shard::Grant &g : s->grants) {
            auto known = scan.grants.find(g.grant);
            if (known == scan.grants.end()) {
                scan.grants.emplace(g.grant, std::move(g.accounts));
            } else {
                // The same grant with other white space from another worker.
                std::vector<std::pair<std::string_view, core::Castka>> nets;
                for (const PostingsScan::GrantAccounts *a : {&*known, &g.accounts})
                    for (size_t i = 0; i < a->accounts.size(); ++i)
                        nets.emplace_back(a->accounts[i], a->running[i + 1] - a->running[i]);
                PostingsScan::GrantAccounts merged = accountsOf(nets);
                *known = std::move(merged);
            }
            std::vector<ClassFirst> &mine = classes[g.grant];
            for (const ClassFirst &c : g.classes)
                meetClass(mine, c);
        }
    for (auto it = classes.cbegin(); it != classes.cend(); ++it)
        for (const ClassFirst &c : *it)
            scan.classFirsts.append({it.key(), QString(c.cls), QString(), c.id});
}

} // namespace tv::import
