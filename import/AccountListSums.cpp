#include "import/AccountListSums.h"

#include "import/PostingsDrawing.h"
#include "platform/db/RowStream.h"
#include "platform/db/Snapshot.h"

#include <QStringList>

#include <algorithm>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tv::import {

namespace {

std::string_view view(QByteArrayView b)
{
    return {b.data(), size_t(b.size())};
}

bool asciiSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

struct ViewHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>()(s); }
};

template <class V> using ByBytes = std::unordered_map<std::string, V, ViewHash, std::equal_to<>>;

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
    std::vector<qsizetype> all;  // rows with an empty item
    ByBytes<std::vector<qsizetype>> byItem;
    size_t longestItem = 0;
    std::vector<ClassFirst> classes;
    ByBytes<core::Castka> byFirstCharacter; // of the accounts, when it takes classes
};

class Summer {
public:
    explicit Summer(const QList<AccountListKey> &rows, AccountListSums &out) : out_(out)
    {
        out_.sums.assign(size_t(rows.size()), core::Castka());
        out_.met.assign(size_t(rows.size()), false);
        stamps_.assign(size_t(rows.size()), 0);
        for (qsizetype i = 0; i < rows.size(); ++i) {
            Grant &g = grants_[grantNamed(rows[i].grant.trimmed())];
            for (const QString &item : rows[i].ucet.split(u',')) {
                if (item.isEmpty()) {
                    g.all.push_back(i);
                    continue;
                }
                const QByteArray bytes = item.trimmed().toUtf8();
                if (bytes.isEmpty())
                    continue; // an item of blanks takes none
                g.byItem[bytes.toStdString()].push_back(i);
                g.longestItem = std::max(g.longestItem, size_t(bytes.size()));
            }
        }
    }

    void add(QByteArrayView grant, QByteArrayView ucet, QByteArrayView castka, QByteArrayView side, qint64 id)
    {
        Grant &g = grantSent(grant);
        // A posting whose amount is not a number counts nothing, though its
        // account is met.
        const std::optional<core::Castka> amount = postingAmountFromBytes(castka);
        const core::Castka net = !amount ? core::Castka() : side == QByteArrayView("DAL") ? -*amount : *amount;
        ++posting_;
        for (qsizetype row : g.all)
            addTo(row, net);
        const std::string_view account = view(ucet);
        for (size_t n = 1; n <= std::min(g.longestItem, account.size()); ++n) {
            const auto it = g.byItem.find(account.substr(0, n));
            if (it != g.byItem.end())
                for (qsizetype row : it->second)
                    addTo(row, net);
        }
        if (!g.takesClasses)
            return;
        const std::string_view first = view(firstCharacter(ucet));
        auto sum = g.byFirstCharacter.find(first);
        if (sum == g.byFirstCharacter.end())
            sum = g.byFirstCharacter.emplace(std::string(first), core::Castka()).first;
        sum->second += net;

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

    void finish()
    {
        for (const Grant &g : grants_) {
            for (const ClassFirst &c : g.classes)
                out_.classFirsts.append({g.name, QString(c.cls), QString(), c.id});
            for (const auto &[first, sum] : g.byFirstCharacter)
                out_.firstCharacterSums[g.name].insert(QByteArray::fromStdString(first), sum);
        }
    }

private:
    // Each row once per posting, however many of its items the account begins with.
    void addTo(qsizetype row, core::Castka net)
    {
        if (stamps_[size_t(row)] == posting_)
            return;
        stamps_[size_t(row)] = posting_;
        out_.sums[size_t(row)] += net;
        out_.met[size_t(row)] = true;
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
        return grants_.size() - 1;
    }

    // The grant as the database sent it: trimmed once per text met.
    Grant &grantSent(QByteArrayView grant)
    {
        auto known = bySent_.find(view(grant));
        if (known == bySent_.end())
            known = bySent_.emplace(std::string(view(grant)), grantNamed(QString::fromUtf8(grant).trimmed())).first;
        return grants_[known->second];
    }

    AccountListSums &out_;
    std::deque<Grant> grants_; // stays in place as it grows
    QHash<QString, size_t> byName_;
    ByBytes<size_t> bySent_;
    std::vector<qint64> stamps_; // the last posting added to each row
    qint64 posting_ = 0;
};

} // namespace

std::optional<core::Castka> AccountListSums::classSum(const QString &grant, const QString &cls) const
{
    const auto g = firstCharacterSums.constFind(grant.trimmed());
    if (g == firstCharacterSums.cend())
        return std::nullopt;
    const auto sum = g->constFind(cls.trimmed().toUtf8());
    if (sum == g->cend())
        return std::nullopt;
    return *sum;
}

AccountListSums sumPostingsByList(db::Connection &conn, const QList<AccountListKey> &rows, ImportProgress &progress)
{
    AccountListSums out;
    db::Snapshot snapshot(conn);
    Summer summer(rows, out);
    out.count = walkPostings(snapshot, progress, [&](const db::RowStream &rs, qint64 id) {
        summer.add(rs.bytes(1), rs.bytes(2), rs.bytes(3), rs.bytes(4), id);
    });
    if (out.count == 0)
        return out;
    summer.finish();
    nameClasses(snapshot, out.classFirsts);
    return out;
}

} // namespace tv::import
