#include "import/AccountListSums.h"

#include "import/BatchQueue.h"
#include "import/ByBytes.h"

#include "import/PostingsDrawing.h"
#include "platform/db/RowStream.h"
#include "platform/db/Snapshot.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <atomic>
#include <bitset>
#include <deque>
#include <exception>
#include <future>
#include <memory>
#include <thread>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tv::import {

namespace {

bool asciiSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}


// The class of an account: the first character of the account trimmed as
// QString::trimmed trims; none for an account of blanks.
std::optional<QChar> classOf(QByteArrayView account)
{
    qsizetype from = 0;
    while (from < account.size() && asciiSpace(account[from]))
        ++from;
    if (from == account.size())
        return std::nullopt;
    if (quint8(account[from]) < 0x80)
        return QChar(char16_t(account[from]));
    const QString trimmed = QString::fromUtf8(account).trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed[0];
}

// The UTF-8 bytes of the first character of `account` (one byte for a
// byte that begins no character).
QByteArrayView firstCharacter(QByteArrayView account)
{
    if (account.isEmpty())
        return account;
    const quint8 lead = quint8(account[0]);
    const qsizetype n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return account.first(std::min(n, account.size()));
}

// The items of a grant's rows by their bytes, one node per prefix: an
// account walks down it byte by byte and meets every item it begins with.
// Built with add(), then laid out flat by freeze(): each node's children
// side by side, all in one block, so a walk touches few cache lines.
class ItemTree {
public:
    void add(std::string_view item, quint32 slot)
    {
        size_t n = 0;
        for (const char c : item) {
            const auto &children = building_[n].children;
            const auto known = std::find_if(children.cbegin(), children.cend(),
                                            [c](const auto &child) { return child.first == c; });
            if (known != children.cend()) {
                n = known->second;
                continue;
            }
            const size_t next = building_.size();
            building_[n].children.push_back({c, next});
            building_.emplace_back();
            n = next;
        }
        building_[n].taken.push_back(slot);
    }

    void freeze()
    {
        std::vector<size_t> order{0}; // the nodes as built, in the flat order (by level)
        nodes_.assign(1, Node{});
        for (size_t i = 0; i < order.size(); ++i) {
            const Building &b = building_[order[i]];
            nodes_[i].firstChild = quint32(nodes_.size());
            nodes_[i].childCount = quint32(b.children.size());
            nodes_[i].firstSlot = quint32(slots_.size());
            nodes_[i].slotCount = quint32(b.taken.size());
            slots_.insert(slots_.end(), b.taken.cbegin(), b.taken.cend());
            for (const auto &[c, next] : b.children) {
                order.push_back(next);
                nodes_.push_back(Node{0, 0, 0, 0, c});
            }
        }
        building_.clear();
        building_.shrink_to_fit();
    }

    // Calls f(slot) for the slots of every item that `account` begins with.
    template <class F> void forEachSlot(std::string_view account, F &&f) const
    {
        const Node *n = nodes_.data();
        for (const char c : account) {
            const Node *child = nodes_.data() + n->firstChild;
            const Node *const end = child + n->childCount;
            while (child != end && child->byte != c)
                ++child;
            if (child == end)
                return;
            n = child;
            for (quint32 i = 0; i < n->slotCount; ++i)
                f(slots_[n->firstSlot + i]);
        }
    }

private:
    struct Building {
        std::vector<std::pair<char, size_t>> children;
        std::vector<quint32> taken;
    };
    struct Node {
        quint32 firstChild = 0, childCount = 0, firstSlot = 0, slotCount = 0;
        char byte = 0;
    };
    std::vector<Building> building_{1};
    std::vector<Node> nodes_{1}; // the root alone until frozen
    std::vector<quint32> slots_;
};

struct ClassFirst {
    char16_t folded;
    QChar cls;
    qint64 id;
};

// One grant (trimmed): the rows of the list that take its postings, and
// its classes.
struct Grant {
    QString name;
    bool takesClasses = false;   // not the grant "0" or none
    std::vector<quint32> all;    // the slots of the rows with an empty item
    ItemTree items;
    std::vector<ClassFirst> classes;
    // The sums by the first character of the accounts, when it takes
    // classes: of an ASCII one by its byte, of others by their bytes.
    std::array<core::Castka, 128> byAscii{};
    std::bitset<128> asciiMet;
    ByBytes<core::Castka> byFirstCharacter;
    std::vector<QString> classRows; // the classes of its rows of one character, upper-cased
    size_t worker = 0; // the worker that sums its postings (modulo their number)
    std::vector<std::pair<quint32, const QString *>> rows; // slot and account list, until laid out

    // The sum of its postings whose account begins with the character
    // `first`; nullopt when none does.
    std::optional<core::Castka> firstCharacterSum(const QString &first) const
    {
        const QByteArray bytes = first.toUtf8();
        if (bytes.size() == 1 && quint8(bytes[0]) < 0x80) {
            const size_t byte = quint8(bytes[0]);
            return asciiMet[byte] ? std::optional(byAscii[byte]) : std::nullopt;
        }
        const auto sum = byFirstCharacter.find(bytesView(bytes));
        return sum == byFirstCharacter.end() ? std::nullopt : std::optional(sum->second);
    }
};

// The postings summed into the rows on worker threads while the caller
// streams them: each grant's postings go to one worker (its rows' slots and
// its sums are that worker's alone), which sums them into its rows, its
// first-character sums and its classes.
class Summer {
public:
    explicit Summer(const QList<AccountListKey> &rows, AccountListSums &out, int workers = 4) : out_(out)
    {
        out_.sums.assign(size_t(rows.size()), core::Castka());
        out_.met.assign(size_t(rows.size()), false);
        // Each row's sum in a slot; a grant's slots side by side.
        std::vector<size_t> grantOf(size_t(rows.size()));
        for (qsizetype i = 0; i < rows.size(); ++i) {
            grantOf[size_t(i)] = grantNamed(rows[i].grant.trimmed());
            if (rows[i].ucet.size() == 1)
                grants_[grantOf[size_t(i)]].classRows.push_back(rows[i].ucet.toUpper());
        }
        std::vector<quint32> firstSlot(grants_.size() + 1, 0);
        for (const size_t g : grantOf)
            ++firstSlot[g + 1];
        std::partial_sum(firstSlot.begin(), firstSlot.end(), firstSlot.begin());
        slots_.resize(size_t(rows.size()));
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const quint32 slot = firstSlot[grantOf[size_t(i)]]++;
            slots_[slot].row = size_t(i);
            grants_[grantOf[size_t(i)]].rows.push_back({slot, &rows[i].ucet});
        }
        // Each worker lays out the items of its grants' rows before it sums.
        for (int i = 0; i < std::max(1, workers); ++i)
            workers_.push_back(std::make_unique<Worker>(slots_));
        for (Grant &g : grants_)
            workers_[g.worker % workers_.size()]->grants.push_back(&g);
        for (auto &w : workers_)
            w->thread = std::thread([w = w.get()] { w->run(); });
        filling_.resize(workers_.size());
    }

    // Stops the workers; what they summed is dropped.
    ~Summer()
    {
        for (auto &w : workers_) {
            if (!w->thread.joinable())
                continue;
            w->cancelled = true;
            Batch none;
            w->queue.push(none); // an empty batch ends the input
            w->thread.join();
        }
    }

    Summer(const Summer &) = delete;
    Summer &operator=(const Summer &) = delete;

    void add(QByteArrayView grant, QByteArrayView ucet, QByteArrayView castka, QByteArrayView side, qint64 id)
    {
        Grant &g = grantSent(grant);
        const size_t w = g.worker % workers_.size();
        Batch &b = filling_[w];
        b.rows.push_back({&g, id, quint32(b.bytes.size()), quint32(ucet.size()), quint32(castka.size()),
                          side == QByteArrayView("DAL")});
        b.bytes.append(ucet.data(), size_t(ucet.size())).append(castka.data(), size_t(castka.size()));
        if (b.rows.size() >= BatchRows)
            push(w);
    }

    void finish()
    {
        for (size_t w = 0; w < workers_.size(); ++w) {
            if (!filling_[w].rows.empty())
                push(w);
            Batch none;
            workers_[w]->queue.push(none); // an empty batch ends the input
        }
        for (auto &w : workers_)
            w->thread.join();
        for (auto &w : workers_)
            if (w->failure)
                std::rethrow_exception(w->failure);
        for (const Slot &slot : slots_) {
            out_.sums[slot.row] = slot.sum;
            out_.met[slot.row] = slot.met;
        }
        for (const Grant &g : grants_)
            for (const ClassFirst &c : g.classes) {
                const QString cls(c.cls);
                if (std::find(g.classRows.cbegin(), g.classRows.cend(), cls.toUpper()) != g.classRows.cend())
                    continue; // the list has its row
                out_.classFirsts.append({g.name, cls, QString(), c.id});
                out_.classSums.insert(g.name + u'\x1f' + cls, g.firstCharacterSum(cls));
            }
    }

private:
    static constexpr size_t BatchRows = 2048;

    struct Slot {
        qint64 stamp = 0; // the last posting added (the worker's count)
        core::Castka sum;
        bool met = false;
        size_t row = 0;
    };

    // Postings handed to a worker: their accounts and amounts one after another.
    struct Batch {
        struct Row {
            Grant *grant;
            qint64 id;
            quint32 at, ucet, castka;
            bool credit;
        };
        std::string bytes;
        std::vector<Row> rows;
    };

    struct Worker {
        explicit Worker(std::vector<Slot> &s) : rowSlots(s) {}

        std::vector<Slot> &rowSlots;
        std::vector<Grant *> grants; // laid out by this worker first
        BatchQueue<Batch> queue{3};
        std::atomic<bool> cancelled = false; // the batches left are dropped
        std::exception_ptr failure;          // set before the worker ends
        std::thread thread;
        qint64 posting = 0;

        void run()
        {
            try {
                for (Grant *g : grants)
                    layOut(*g);
                for (;;) {
                    Batch b = queue.next();
                    if (b.rows.empty())
                        return;
                    if (cancelled)
                        continue;
                    for (const Batch::Row &r : b.rows)
                        add(*r.grant, QByteArrayView(b.bytes.data() + r.at, r.ucet),
                            QByteArrayView(b.bytes.data() + r.at + r.ucet, r.castka), r.credit, r.id);
                }
            } catch (...) {
                failure = std::current_exception();
                queue.stop();
            }
        }

        // The items of the grant's rows (split at ",", trimmed): an empty one
        // takes every account, one of blanks none.
        static void layOut(Grant &g)
        {
            for (const auto &[slot, ucet] : g.rows)
                for (const QString &item : ucet->split(u',')) {
                    if (item.isEmpty()) {
                        g.all.push_back(slot);
                        continue;
                    }
                    const QByteArray bytes = item.trimmed().toUtf8();
                    if (!bytes.isEmpty())
                        g.items.add(bytesView(bytes), slot);
                }
            g.rows = {};
            g.items.freeze();
        }

        void add(Grant &g, QByteArrayView ucet, QByteArrayView castka, bool credit, qint64 id)
        {
            // A posting whose amount is not a number counts nothing, though its
            // account is met.
            const std::optional<core::Castka> amount = postingAmountFromBytes(castka);
            const core::Castka net = !amount ? core::Castka() : credit ? -*amount : *amount;
            ++posting;
            for (const quint32 slot : g.all)
                addTo(slot, net);
            g.items.forEachSlot(bytesView(ucet), [&](quint32 slot) { addTo(slot, net); });
            if (!g.takesClasses)
                return;
            if (!ucet.isEmpty() && quint8(ucet[0]) < 0x80) {
                const size_t byte = quint8(ucet[0]);
                g.byAscii[byte] += net;
                g.asciiMet.set(byte);
            } else {
                const std::string_view first = bytesView(firstCharacter(ucet));
                auto sum = g.byFirstCharacter.find(first);
                if (sum == g.byFirstCharacter.end())
                    sum = g.byFirstCharacter.emplace(std::string(first), core::Castka()).first;
                sum->second += net;
            }

            const std::optional<QChar> cls = classOf(ucet);
            if (!cls)
                return;
            const ClassFirst c{cls->toCaseFolded().unicode(), *cls, id};
            for (ClassFirst &known : g.classes)
                if (known.folded == c.folded) {
                    if (c.id < known.id)
                        known = c; // the earlier posting stays
                    return;
                }
            g.classes.push_back(c);
        }

        // Each row once per posting, however many of its items the account begins with.
        void addTo(quint32 slot, core::Castka net)
        {
            Slot &s = rowSlots[slot];
            if (s.stamp == posting)
                return;
            s.stamp = posting;
            s.sum += net;
            s.met = true;
        }
    };

    void push(size_t w)
    {
        Worker &worker = *workers_[w];
        if (!worker.queue.push(filling_[w]))
            std::rethrow_exception(worker.failure);
        filling_[w].rows.reserve(BatchRows);
    }

    // The index of the grant, made when it is new.
    size_t grantNamed(const QString &trimmed)
    {
        const auto known = byName_.constFind(trimmed);
        if (known != byName_.cend())
            return *known;
        byName_.insert(trimmed, grants_.size());
        Grant &g = grants_.emplace_back();
        g.name = trimmed;
        g.takesClasses = !trimmed.isEmpty() && trimmed != u"0";
        g.worker = grants_.size() - 1;
        return grants_.size() - 1;
    }

    // The grant as the database sent it: trimmed once per text met.
    Grant &grantSent(QByteArrayView grant)
    {
        if (last_ && bytesView(grant) == last_->first) // postings of one grant often come together
            return grants_[last_->second];
        auto known = bySent_.find(bytesView(grant));
        if (known == bySent_.end())
            known = bySent_.emplace(std::string(bytesView(grant)), grantNamed(QString::fromUtf8(grant).trimmed())).first;
        last_ = &*known;
        return grants_[known->second];
    }

    AccountListSums &out_;
    std::deque<Grant> grants_; // stays in place as it grows: workers hold its grants
    QHash<QString, size_t> byName_;
    ByBytes<size_t> bySent_;
    const std::pair<const std::string, size_t> *last_ = nullptr; // the grant of the posting before
    std::vector<Slot> slots_;
    std::vector<std::unique_ptr<Worker>> workers_;
    std::vector<Batch> filling_; // per worker
};

} // namespace

std::optional<core::Castka> AccountListSums::classSum(const QString &grant, const QString &cls) const
{
    return classSums.value(grant.trimmed() + u'\x1f' + cls.trimmed());
}

AccountListSums sumPostingsByList(db::Connection &conn, const QList<AccountListKey> &rows, ImportProgress &progress,
                                  PostingsHeld held, const std::function<void()> &beside)
{
    AccountListSums out;
    db::Snapshot snapshot(conn);
    // Ended before the snapshot gives back what it took of conn's session.
    std::future<void> besideRun;
    if (beside && !snapshot.readsOnCaller())
        besideRun = std::async(std::launch::async, beside);
    Summer summer(rows, out);
    out.count = walkPostings(snapshot, progress, held, [&](const PostingCells &p, qint64 id) {
        summer.add(p.grant, p.ucet, p.castka, p.side, id);
    });
    if (out.count != 0) {
        summer.finish();
        nameClasses(snapshot, out.classFirsts);
    }
    if (besideRun.valid())
        besideRun.get();
    return out;
}

} // namespace tv::import
