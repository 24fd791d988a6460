#include "import/tree/AmountUpdate.h"

#include "core/Castka.h"
#include "grants/drawing/GroupRecalc.h"
#include "import/PostingTotals.h"
#include "import/RowInserter.h"
#include "platform/db/RowStream.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <optional>

namespace tv::import {

namespace {

QString text(const db::Recordset &rs, int field)
{
    return rs.value(field).toString();
}

} // namespace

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
