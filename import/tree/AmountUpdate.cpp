#include "import/tree/AmountUpdate.h"

#include "core/Castka.h"
#include "core/GrantBalances.h"
#include "core/JobSteps.h"
#include "import/AccountListSums.h"
#include "import/ImportGuard.h"
#include "import/RowInserter.h"
#include "import/AccountListRows.h"
#include "import/tree/TreeBuild.h"
#include "platform/db/WritesByKey.h"

#include <QHash>

#include <algorithm>
#include <functional>
#include <optional>
#include <unordered_map>

namespace tv::import {

namespace {

// The class rows that the postings call for and the list lacks (the class
// firsts of its sums), in the order of the walk (postings by grant, each
// grant's in table order).
QList<AccountListRow> missingClassRows(const QList<PostingsScan::ClassFirst> &classFirsts)
{
    QList<AccountListRow> missing;
    missing.reserve(classFirsts.size());
    for (const PostingsScan::ClassFirst &f : classFirsts)
        missing.append({0, f.grant, f.cls, QStringLiteral("* ") + f.name, QStringLiteral("0,00")});
    return missing;
}

void insertRows(db::Connection &conn, const QList<AccountListRow> &rows)
{
    if (rows.isEmpty())
        return;
    RowInserter inserter(conn, QStringLiteral("memImport"),
                         {QStringLiteral("Ucet"), QStringLiteral("Nazev"), QStringLiteral("Grant"),
                          QStringLiteral("Castka")});
    for (const AccountListRow &r : rows)
        inserter.add({r.ucet, r.nazev, r.grant, r.castka ? QVariant(*r.castka) : QVariant()});
    inserter.flush();
}

// The indices of `rows` by grant (as texts compare), each grant's in their
// order: the rows grouped by grant, then the groups sorted.
std::vector<qsizetype> byGrant(const QList<AccountListRow> &rows)
{
    QHash<QString, size_t> groupOf;
    // Rows read share their grant's text (SharedTexts): a text met before
    // is found by where its characters are, without hashing them.
    constexpr size_t MaxData = 4096;
    std::unordered_map<const QChar *, std::pair<qsizetype, size_t>> groupOfData; // its size and group
    groupOfData.reserve(MaxData);
    std::vector<std::pair<QString, std::vector<qsizetype>>> groups;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QString &grant = rows[i].grant;
        const auto seen = groupOfData.find(grant.constData());
        size_t g = 0;
        if (seen != groupOfData.end() && seen->second.first == grant.size()) {
            g = seen->second.second;
        } else {
            const auto known = groupOf.constFind(grant);
            g = known != groupOf.cend() ? *known : groupOf.insert(grant, groups.size()).value();
            if (seen == groupOfData.end() && groupOfData.size() < MaxData)
                groupOfData.emplace(grant.constData(), std::pair{grant.size(), g});
        }
        if (g == groups.size())
            groups.push_back({grant, {}});
        groups[g].second.push_back(i);
    }
    std::sort(groups.begin(), groups.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<qsizetype> order;
    order.reserve(size_t(rows.size()));
    for (const auto &[grant, indices] : groups)
        order.insert(order.end(), indices.cbegin(), indices.cend());
    return order;
}

// A row's sum, and whether any posting was on its accounts.
struct RowSum {
    core::Castka sum;
    bool met = false;
};

// Sets the amount of every row to sumOf(its index) (the stored ones by key
// where it changes; the new ones, id 0, are added with theirs). Bar 1 walks
// the rows, bar 2 is shown meanwhile, the caption names the row. Returns
// the rows set; `rows` is left as memImport now holds them in key order
// (the stored rows first, then the new ones as they were added, id 0).
qint64 setAmounts(db::Connection &conn, QList<AccountListRow> &rows, const std::function<RowSum(qsizetype)> &sumOf,
                  ImportProgress &progress)
{
    if (rows.isEmpty())
        return 0;
    const std::vector<qsizetype> order = byGrant(rows);

    progress.showBar2(true);
    ProgressWalk walk(progress, 1, rows.size(), 1);
    QList<QPair<qint64, QString>> amounts; // the stored rows whose amount changes
    QList<AccountListRow> added;
    for (const qsizetype i : order) {
        AccountListRow &r = rows[i];
        progress.setCaption(r.grant + QStringLiteral(" - ") + r.ucet);
        const RowSum s = sumOf(i);
        if (s.met) {
            progress.setBar(2, 100);
            progress.setBar(2, 0);
        }
        QString text = s.sum.text();
        if (r.id == 0) {
            r.castka = std::move(text);
            added.append(std::move(r));
        } else if (r.castka != text) {
            amounts.append({r.id, text});
            r.castka = std::move(text);
        }
        walk.step();
    }
    insertRows(conn, added);
    db::updateByKey(conn, QStringLiteral("memImport"), QStringLiteral("id"), QStringLiteral("Castka"), amounts, 1000);
    // New keys come after every stored one, in the order the rows were added.
    rows.removeIf([](const AccountListRow &r) { return r.id == 0; });
    rows += std::move(added);
    walk.finish();
    progress.showBar2(false);
    progress.setCaption({});
    return qint64(order.size());
}

QList<AccountListRow> lockedAccountList(db::Connection &conn)
{
    QList<AccountListRow> rows = lockAccountList(conn);
    core::jobStep(core::JobStep::MemImportLocked);
    return rows;
}

// The postings summed into `rows` (the list read locked, after the guard).
// `beside` as sumPostingsByList's.
AccountListSums sumsOfList(db::Connection &conn, const QList<AccountListRow> &rows, ImportProgress &progress,
                           const std::function<void()> &beside = {})
{
    QList<AccountListKey> keys;
    keys.reserve(rows.size());
    for (const AccountListRow &r : rows)
        keys.append({r.grant, r.ucet});
    return sumPostingsByList(conn, keys, progress, PostingsHeld::ByCaller, beside); // the guard holds them
}

// The amounts of `rows` (the list as read) and of `classRows` after them.
std::function<RowSum(qsizetype)> sumOfRow(const AccountListSums &sums, qsizetype listRows,
                                         const QList<AccountListRow> &classRows)
{
    return [&sums, listRows, &classRows](qsizetype i) {
        if (i < listRows)
            return RowSum{sums.sums[size_t(i)], sums.met[size_t(i)]};
        const AccountListRow &c = classRows[i - listRows];
        const std::optional<core::Castka> sum = sums.classSum(c.grant, c.ucet);
        return RowSum{sum.value_or(core::Castka()), sum.has_value()};
    };
}

} // namespace

int AddMissingClassRows(db::Connection &conn, ImportProgress &progress)
{
    return joinOrRunImportJob(conn, ImportGuard::Tree, [&] {
        const QList<AccountListRow> rows = lockedAccountList(conn);
        const QList<AccountListRow> missing = missingClassRows(sumsOfList(conn, rows, progress).classFirsts);
        insertRows(conn, missing);
        return int(missing.size());
    });
}

qint64 UpdateImportAmounts(db::Connection &conn, ImportProgress &progress)
{
    return joinOrRunImportJob(conn, ImportGuard::Tree, [&] {
        QList<AccountListRow> rows = lockedAccountList(conn);
        const AccountListSums sums = sumsOfList(conn, rows, progress);
        if (sums.count == 0)
            return qint64(0);
        const qsizetype listRows = rows.size();
        return setAmounts(conn, rows, sumOfRow(sums, listRows, {}), progress);
    });
}

void updateImportedAmounts(db::Connection &conn, ImportProgress &progress)
{
    // Only the caller's own job may build the tree after the update.
    const bool buildMayFollow = GuardHeld::holds(conn, ImportGuard::Tree);
    joinOrRunImportJob(conn, ImportGuard::Tree, [&] {
        // After the guard: one locked read of the list; the postings (what
        // the jobs before committed, and this job's own) summed straight into
        // its rows and into the class rows they call for, which are added with
        // their amounts: what is kept is the list, not the postings.
        QList<AccountListRow> rows = lockedAccountList(conn);
        // While the postings stream on other connections, this one locks
        // and reads what the tree build of the job locks next (the plans
        // and the level tables; nothing when the list is empty).
        std::shared_ptr<TreeRead> tree;
        const AccountListSums sums =
            sumsOfList(conn, rows, progress,
                       !buildMayFollow || rows.isEmpty() ? std::function<void()>() : [&] { tree = readTreeAhead(conn); });
        if (sums.count != 0) {
            const qsizetype listRows = rows.size();
            const QList<AccountListRow> classRows = missingClassRows(sums.classFirsts);
            rows += classRows;
            setAmounts(conn, rows, sumOfRow(sums, listRows, classRows), progress);
        }
        // For the tree build of the same job, which then need not read them again.
        keepAccountList(conn, std::move(rows), std::move(tree));
    });
}

int SetCastka3FromTree(db::Connection &conn)
{
    return joinOrRunImportJob(conn, ImportGuard::Tree, [&] { return core::storeGrantBalances(conn).written; });
}

} // namespace tv::import
