#include "import/tree/AmountUpdate.h"

#include "core/Castka.h"
#include "core/JobSteps.h"
#include "grants/drawing/GrantBalances.h"
#include "import/ImportGuard.h"
#include "import/RowInserter.h"
#include "import/tree/AccountListRows.h"
#include "platform/db/WritesByKey.h"

#include <QSet>

#include <algorithm>
#include <optional>

namespace tv::import {

namespace {

// The class rows that the postings call for and `rows` lack, in the order
// of the walk (postings by grant, each grant's in table order).
QList<AccountListRow> missingClassRows(const PostingsScan &postings, const QList<AccountListRow> &rows)
{
    QList<AccountListRow> missing;
    if (postings.classFirsts.isEmpty())
        return missing;
    QSet<QString> present; // by grant and class
    for (const AccountListRow &r : rows)
        if (r.ucet.size() == 1)
            present.insert(r.grant.trimmed() + u'\x1f' + r.ucet.toUpper());
    for (const PostingsScan::ClassFirst &f : postings.classFirsts)
        if (!present.contains(f.grant + u'\x1f' + f.cls.toUpper()))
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

// Sets the amount of every row (the stored ones by key where it changes; the
// new ones, id 0, are added with theirs). Bar 1 walks the rows, bar 2 is
// shown meanwhile, the caption names the row. Returns the rows set.
qint64 setAmounts(db::Connection &conn, const PostingsScan &postings, QList<AccountListRow> rows,
                  ImportProgress &progress)
{
    if (rows.isEmpty() || postings.count == 0)
        return 0;
    std::stable_sort(rows.begin(), rows.end(),
                     [](const AccountListRow &a, const AccountListRow &b) { return a.grant < b.grant; });

    progress.showBar2(true);
    ProgressWalk walk(progress, 1, rows.size(), 1);

    static const PostingsScan::GrantAccounts none;
    const PostingsScan::GrantAccounts *accounts = &none;
    QString grantOfCache;
    QList<QPair<qint64, QString>> amounts; // the stored rows whose amount changes
    QList<AccountListRow> added;
    qint64 done = 0;
    for (AccountListRow &r : rows) {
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
        if (r.id == 0) {
            r.castka = std::move(text);
            added.append(std::move(r));
        } else if (r.castka != text) {
            amounts.append({r.id, std::move(text)});
        }
        walk.step();
    }
    insertRows(conn, added);
    db::updateByKey(conn, QStringLiteral("memImport"), QStringLiteral("id"), QStringLiteral("Castka"), amounts, 500);
    walk.finish();
    progress.showBar2(false);
    progress.setCaption({});
    return done;
}

QList<AccountListRow> lockedAccountList(db::Connection &conn)
{
    QList<AccountListRow> rows = lockAccountList(conn);
    core::jobStep(core::JobStep::MemImportLocked);
    return rows;
}

} // namespace

int AddMissingClassRows(db::Connection &conn, ImportProgress &progress)
{
    return joinOrRunImportJob(conn, ImportGuard::Tree, [&] {
        const PostingsScan postings = scanPostings(conn, progress);
        if (postings.classFirsts.isEmpty())
            return 0;
        const QList<AccountListRow> missing = missingClassRows(postings, lockedAccountList(conn));
        insertRows(conn, missing);
        return int(missing.size());
    });
}

QList<QPair<qsizetype, qsizetype>> accountRanges(const std::vector<std::string_view> &sortedAccounts,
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
        const auto [lo, hi] =
            prefixRange(sortedAccounts, std::string_view(itemBytes.constData(), size_t(itemBytes.size())));
        if (hi != lo)
            ranges.append({lo, hi});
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

qint64 UpdateImportAmounts(db::Connection &conn, const PostingsScan &postings, ImportProgress &progress)
{
    return joinOrRunImportJob(conn, ImportGuard::Tree,
                              [&] { return setAmounts(conn, postings, lockedAccountList(conn), progress); });
}

qint64 UpdateImportAmounts(db::Connection &conn, ImportProgress &progress)
{
    return joinOrRunImportJob(conn, ImportGuard::Tree, [&] {
        return setAmounts(conn, scanPostings(conn, progress), lockedAccountList(conn), progress);
    });
}

void updateImportedAmounts(db::Connection &conn, ImportProgress &progress)
{
    joinOrRunImportJob(conn, ImportGuard::Tree, [&] {
        // The postings after the guard: what the jobs before committed, and
        // this job's own. Then one locked read of the list for the class rows
        // and the amounts; the class rows are added with their amounts.
        const PostingsScan scan = scanPostings(conn, progress);
        if (scan.count == 0)
            return;
        QList<AccountListRow> rows = lockedAccountList(conn);
        rows += missingClassRows(scan, rows);
        setAmounts(conn, scan, std::move(rows), progress);
    });
}

int SetCastka3FromTree(db::Connection &conn)
{
    return joinOrRunImportJob(conn, ImportGuard::Tree, [&] { return grants::storeGrantBalances(conn).written; });
}

} // namespace tv::import
