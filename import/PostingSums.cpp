#include "import/PostingSums.h"

#include "import/BatchQueue.h"
#include "import/PostingsDrawing.h"

#include <QHash>

#include <algorithm>
#include <atomic>
#include <bit>
#include <deque>
#include <exception>
#include <numeric>
#include <string>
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

// One grant's accounts with their nets, sorted and summed into running
// totals (equal accounts met once). The accounts are views of text that
// outlives the call.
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
        out.accounts.push_back(account);
        out.running.push_back(out.running.back() + net);
    }
    return out;
}

// Nets of one grant's accounts by the account's number: open addressing
// over a power of two of slots, keys spread by a multiplicative hash. The
// keys and the nets lie in two arrays: a slot takes 12 bytes, not the 16 of
// a padded pair (every grant's table is held until the read ends).
class NetTable {
public:
    core::Castka &at(quint32 account)
    {
        if (4 * (count_ + 1) > 3 * keys_.size())
            grow();
        const quint32 key = account + 1;
        for (size_t i = slotOf(key);; i = (i + 1) & (keys_.size() - 1)) {
            if (keys_[i] == key)
                return nets_[i];
            if (keys_[i] == 0) {
                keys_[i] = key;
                ++count_;
                return nets_[i];
            }
        }
    }

    template <class F> void forEach(F &&f) const
    {
        for (size_t i = 0; i < keys_.size(); ++i)
            if (keys_[i] != 0)
                f(keys_[i] - 1, nets_[i]);
    }
    size_t size() const { return count_; }

private:
    size_t slotOf(quint32 key) const { return size_t((quint64(key) * 0x9E3779B97F4A7C15ull) >> shift_); }

    void grow()
    {
        std::vector<quint32> oldKeys(keys_.empty() ? 8 : keys_.size() * 2); // 0 marks a free slot
        std::vector<core::Castka> oldNets(oldKeys.size());
        oldKeys.swap(keys_);
        oldNets.swap(nets_);
        shift_ = 64 - std::countr_zero(keys_.size());
        for (size_t o = 0; o < oldKeys.size(); ++o) {
            if (oldKeys[o] == 0)
                continue;
            size_t i = slotOf(oldKeys[o]);
            while (keys_[i] != 0)
                i = (i + 1) & (keys_.size() - 1);
            keys_[i] = oldKeys[o];
            nets_[i] = oldNets[o];
        }
    }

    std::vector<quint32> keys_; // the account's number + 1
    std::vector<core::Castka> nets_;
    size_t count_ = 0;
    int shift_ = 64;
};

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
    std::string bytes;
    std::vector<Row> rows;
};

struct PostingSums::Shard {
    explicit Shard(bool withClasses) : classes(withClasses) {}

    const bool classes;
    // An empty batch ends the input.
    BatchQueue<Batch> queue{QueueBatches};
    // Batches done with, emptied, for the producer to fill again: fresh
    // memory for each batch costs the producer more than the copying.
    BatchQueue<Batch> spare{2};
    std::atomic<bool> cancelled = false;
    std::exception_ptr failure; // set by the worker before it stops the queue
    std::thread thread;

    // Each account's text once, with its class (first character of the
    // trimmed account; none for an account of blanks).
    struct Account {
        std::string_view text;
        char16_t folded = 0;
        QChar cls;
        bool hasClass = false;
    };
    std::shared_ptr<std::deque<std::string>> texts = std::make_shared<std::deque<std::string>>();
    std::unordered_map<std::string_view, quint32, ViewHash, std::equal_to<>> accountIds;
    std::vector<Account> accounts;

    // By the grant as sent.
    struct GrantSums {
        bool takesClasses = false; // not for the grant "0" or none
        NetTable nets;
        std::vector<ClassFirst> classes;
    };
    std::unordered_map<std::string, GrantSums, ViewHash, std::equal_to<>> sums;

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
        if (!spare.tryNext(filling))
            filling.rows.reserve(BatchRows);
    }

    // Sends the end of the input (false when the worker has failed).
    bool end()
    {
        Batch none;
        return queue.push(none);
    }

    quint32 accountOf(std::string_view ucet)
    {
        const auto known = accountIds.find(ucet);
        if (known != accountIds.end())
            return known->second;
        const std::string_view text = texts->emplace_back(ucet);
        Account a;
        a.text = text;
        QByteArray store;
        const QByteArrayView trimmed = trimmedBytes(QByteArrayView(text.data(), qsizetype(text.size())), store);
        if (!trimmed.isEmpty()) {
            a.cls = quint8(trimmed[0]) < 0x80 ? QChar(char16_t(trimmed[0])) : QString::fromUtf8(trimmed)[0];
            a.folded = a.cls.toCaseFolded().unicode();
            a.hasClass = true;
        }
        const auto id = quint32(accounts.size());
        accounts.push_back(a);
        accountIds.emplace(text, id);
        return id;
    }

    auto grantOf(std::string_view grant)
    {
        auto it = sums.find(grant);
        if (it == sums.end()) {
            const QString trimmed = QString::fromUtf8(grant.data(), qsizetype(grant.size())).trimmed();
            it = sums.try_emplace(std::string(grant)).first;
            it->second.takesClasses = !trimmed.isEmpty() && trimmed != u"0";
        }
        return it;
    }

    void run()
    {
        try {
            std::string_view lastGrant;
            GrantSums *last = nullptr;
            for (;;) {
                Batch b = queue.next();
                if (b.rows.empty())
                    break;
                const char *d = b.bytes.data();
                for (const Batch::Row &r : b.rows) {
                    const std::string_view grant(d + r.at, r.grant);
                    if (!last || grant != lastGrant) {
                        const auto it = grantOf(grant);
                        lastGrant = it->first;
                        last = &it->second;
                    }
                    const quint32 account = accountOf(std::string_view(d + r.at + r.grant, r.ucet));
                    // A posting whose amount is not a number counts nothing,
                    // though its account is met.
                    core::Castka &net = last->nets.at(account);
                    if (const auto amount =
                            postingAmountFromBytes(QByteArrayView(d + r.at + r.grant + r.ucet, r.castka)))
                        net += r.credit ? -*amount : *amount;
                    if (classes && last->takesClasses && accounts[account].hasClass)
                        meetClass(last->classes, {accounts[account].folded, accounts[account].cls, r.id});
                }
                b.rows.clear();
                b.bytes.clear();
                spare.tryPush(b);
            }
            if (!cancelled)
                build();
        } catch (...) {
            failure = std::current_exception();
            queue.stop();
        }
    }

    // Each grant's accounts sorted by their bytes, by the trimmed grant;
    // a grant's table goes as soon as its accounts are sorted.
    void build()
    {
        // The accounts' places in byte order: a grant's accounts sort by number.
        std::vector<quint32> order(accounts.size());
        std::iota(order.begin(), order.end(), 0u);
        std::sort(order.begin(), order.end(),
                  [this](quint32 a, quint32 b) { return accounts[a].text < accounts[b].text; });
        std::vector<quint32> rank(accounts.size());
        for (quint32 i = 0; i < order.size(); ++i)
            rank[order[i]] = i;

        QHash<QString, size_t> byGrant;
        std::vector<std::pair<quint32, core::Castka>> nets;
        for (auto &[rawGrant, g] : sums) {
            nets.clear();
            nets.reserve(g.nets.size());
            g.nets.forEach([&](quint32 account, core::Castka net) { nets.emplace_back(rank[account], net); });
            g.nets = NetTable();
            std::sort(nets.begin(), nets.end(), [](const auto &x, const auto &y) { return x.first < y.first; });
            PostingsScan::GrantAccounts out;
            out.accounts.reserve(nets.size());
            out.running.reserve(nets.size() + 1);
            for (const auto &[r, net] : nets) {
                out.accounts.push_back(accounts[order[r]].text);
                out.running.push_back(out.running.back() + net);
            }
            const QString grant = QString::fromUtf8(rawGrant.data(), qsizetype(rawGrant.size())).trimmed();
            const auto known = byGrant.constFind(grant);
            if (known == byGrant.cend()) {
                byGrant.insert(grant, grants.size());
                grants.push_back({grant, std::move(out), std::move(g.classes)});
                continue;
            }
            // The same grant in other white space.
            Grant &same = grants[*known];
            same.accounts = merged(same.accounts, out);
            for (const ClassFirst &c : g.classes)
                meetClass(same.classes, c);
        }
        sums.clear();
        accountIds.clear();
    }

    static PostingsScan::GrantAccounts merged(const PostingsScan::GrantAccounts &a,
                                              const PostingsScan::GrantAccounts &b)
    {
        std::vector<std::pair<std::string_view, core::Castka>> nets;
        for (const PostingsScan::GrantAccounts *one : {&a, &b})
            for (size_t i = 0; i < one->accounts.size(); ++i)
                nets.emplace_back(one->accounts[i], one->running[i + 1] - one->running[i]);
        return accountsOf(nets);
    }
};

PostingSums::PostingSums(int workers, bool classes)
{
    for (int i = 0; i < std::max(1, workers); ++i) {
        auto shard = std::make_unique<Shard>(classes);
        shard->thread = std::thread([s = shard.get()] { s->run(); });
        shards_.push_back(std::move(shard));
    }
    filling_.resize(shards_.size());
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

void PostingSums::add(QByteArrayView grant, QByteArrayView ucet, QByteArrayView castka, QByteArrayView side,
                      qint64 id)
{
    // The worker by the grant without its ASCII blanks, so that a grant's
    // postings meet in one worker (other blanks meet in finish()).
    quint64 h = 14695981039346656037ull;
    for (const char c : asciiTrimmed(grant))
        h = (h ^ quint8(c)) * 1099511628211ull;
    const size_t shard = size_t((h ^ (h >> 32)) % shards_.size());
    Batch &b = filling_[shard];
    b.rows.push_back({id, quint32(b.bytes.size()), quint32(grant.size()), quint32(ucet.size()),
                      quint32(castka.size()), side == QByteArrayView("DAL")});
    b.bytes.append(grant.data(), size_t(grant.size()))
        .append(ucet.data(), size_t(ucet.size()))
        .append(castka.data(), size_t(castka.size()));
    if (b.rows.size() >= BatchRows)
        shards_[shard]->push(b);
}

void PostingSums::finish(PostingsScan &scan)
{
    for (size_t i = 0; i < filling_.size(); ++i)
        if (!filling_[i].rows.empty())
            shards_[i]->push(filling_[i]);
    for (auto &s : shards_)
        s->end();
    for (auto &s : shards_)
        s->thread.join();
    for (auto &s : shards_)
        if (s->failure)
            std::rethrow_exception(s->failure);

    QHash<QString, std::vector<ClassFirst>> classes;
    for (auto &s : shards_) {
        scan.texts.push_back(s->texts);
        for (Shard::Grant &g : s->grants) {
            auto known = scan.grants.find(g.grant);
            if (known == scan.grants.end())
                scan.grants.emplace(g.grant, std::move(g.accounts));
            else // the same grant with other white space from another worker
                *known = Shard::merged(*known, g.accounts);
            if (g.classes.empty())
                continue;
            std::vector<ClassFirst> &mine = classes[g.grant];
            for (const ClassFirst &c : g.classes)
                meetClass(mine, c);
        }
        s->grants.clear();
    }
    for (auto it = classes.cbegin(); it != classes.cend(); ++it)
        for (const ClassFirst &c : *it)
            scan.classFirsts.append({it.key(), QString(c.cls), QString(), c.id});
}

} // namespace tv::import
