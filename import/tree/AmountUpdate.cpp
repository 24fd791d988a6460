#include "import/tree/AmountUpdate.h"

#include "core/Castka.h"
#include "grants/drawing/GroupRecalc.h"
#include "import/RowInserter.h"

#include <QHash>
#include <QSet>
#include "import/PostingsDrawing.h"

#include <unordered_map>

#include <algorithm>

namespace tv::import {

namespace {

QString text(const db::Recordset &rs, int field)
{
    return rs.value(field).toString();
}

// FNV-1a over the UTF-16 units: a cheap hash for the many account keys.
struct TextHash {
    size_t operator()(const QString &s) const noexcept
    {
        size_t h = 14695981039346656037ull;
        for (const QChar c : s) {
            h ^= c.unicode();
            h *= 1099511628211ull;
        }
        return h;
    }
};

} // namespace

PostingsScan scanPostings(db::Connection &conn, ImportProgress &progress)
{
    PostingsScan scan;
    progress.setBar(1, 0);
    scan.count = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM `ImportUctyCastky`")).toLongLong();
    if (scan.count == 0)
        return scan;
    QHash<QString, QString> classesSeen; // grant -> its classes met so far
    // Sums by grant and account in one flat table keyed "grant<31>account".
    std::unordered_map<QString, std::pair<core::Castka, core::Castka>, TextHash> sums;
    sums.reserve(size_t(std::min<qint64>(scan.count, 1 << 20)));
    ProgressWalk walk(progress, 1, scan.count, 0);
    // One text cell per posting (grant, account, amount, side), which the
    // database layer reads far faster than four.
    readByKey(conn, QStringLiteral("ImportUctyCastky"),
              QStringLiteral("`id`, CONCAT_WS(CHAR(31), IFNULL(`Grant`, ''), IFNULL(`Ucet`, ''), "
                             "IFNULL(`Castka`, ''), IFNULL(`MD/DAL`, ''))"),
              [&](const db::Recordset &rs) {
                  const QString packed = text(rs, 1);
                  const qsizetype p1 = packed.indexOf(QChar(31));
                  const qsizetype p2 = packed.indexOf(QChar(31), p1 + 1);
                  const qsizetype p3 = packed.indexOf(QChar(31), p2 + 1);
                  walk.step();
                  if (p1 < 0 || p2 < 0 || p3 < 0)
                      return;
                  const QStringView grantRaw = QStringView(packed).left(p1);
                  const QStringView grant = grantRaw.trimmed();
                  const QStringView ucet = QStringView(packed).mid(p1 + 1, p2 - p1 - 1);
                  const QString key = grant.size() == grantRaw.size()
                      ? packed.left(p2)
                      : grant.toString() + QChar(31) + ucet.toString();
                  const auto [entry, fresh] = sums.try_emplace(key);
                  if (const auto amount = postingAmount(QStringView(packed).mid(p2 + 1, p3 - p2 - 1)))
                      (QStringView(packed).mid(p3 + 1) == u"DAL" ? entry->second.second : entry->second.first) +=
                          *amount;
                  // A grant's class is met first with one of its accounts met first.
                  const QStringView account = ucet.trimmed();
                  if (fresh && !account.isEmpty() && !grant.isEmpty() && grant != u"0") {
                      QString &seen = classesSeen[grant.toString()];
                      const QChar cls = account[0];
                      if (!seen.contains(cls, Qt::CaseInsensitive)) {
                          seen.append(cls);
                          scan.classFirsts.append({grant.toString(), QString(cls), QString(), rs.value(0).toLongLong()});
                      }
                  }
              });
    for (const auto &[key, s] : sums) {
        const qsizetype sep = key.indexOf(QChar(31));
        scan.nets[key.left(sep)].append({key.mid(sep + 1), s.first - s.second});
    }
    for (auto &accounts : scan.nets)
        std::sort(accounts.begin(), accounts.end(), [](const auto &x, const auto &y) { return x.first < y.first; });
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
    walk.finish();
    std::stable_sort(scan.classFirsts.begin(), scan.classFirsts.end(),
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

QList<QPair<qsizetype, qsizetype>> accountRanges(const QStringList &sortedAccounts, const QString &ucet)
{
    QList<QPair<qsizetype, qsizetype>> ranges;
    for (const QString &raw : ucet.split(u',')) {
        const QString item = raw.trimmed();
        if (raw.isEmpty()) {
            ranges = {{0, sortedAccounts.size()}};
            break;
        }
        if (item.isEmpty())
            continue;
        auto lo = std::lower_bound(sortedAccounts.cbegin(), sortedAccounts.cend(), item);
        auto hi = lo;
        while (hi != sortedAccounts.cend() && hi->startsWith(item))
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

qint64 UpdateImportAmounts(db::Connection &conn, const PostingsScan &postings, ImportProgress &progress)
{
    struct Row {
        qint64 id;
        QString grant;
        QString ucet;
    };
    QList<Row> rows;
    {
        db::Recordset rs =
            conn.openRecordset(QStringLiteral("SELECT `id`, `Grant`, `Ucet` FROM `memImport` ORDER BY `id`"));
        for (; !rs.eof(); rs.moveNext())
            rows.append({rs.value(0).toLongLong(), text(rs, 1), text(rs, 2)});
    }
    if (rows.isEmpty() || postings.count == 0)
        return 0;
    std::stable_sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) { return a.grant < b.grant; });

    progress.showBar2(true);
    ProgressWalk walk(progress, 1, rows.size(), 1);

    // One grant's accounts, sorted, with running totals.
    QString grantOfCache;
    QStringList accounts;
    QList<core::Castka> running; // running[i] = sum of the first i nets
    QList<QPair<qint64, QString>> amounts;
    amounts.reserve(rows.size());
    for (const Row &r : rows) {
        const QString grant = r.grant.trimmed();
        if (amounts.isEmpty() || grant != grantOfCache) {
            grantOfCache = grant;
            accounts.clear();
            running = {core::Castka()};
            for (const auto &[account, net] : postings.nets.value(grant)) {
                accounts << account;
                running << running.last() + net;
            }
        }
        progress.setCaption(r.grant + QStringLiteral(" - ") + r.ucet);
        core::Castka sum;
        const auto ranges = accountRanges(accounts, r.ucet);
        for (const auto &[from, to] : ranges)
            sum += running[to] - running[from];
        if (!ranges.isEmpty()) {
            progress.setBar(2, 100);
            progress.setBar(2, 0);
        }
        amounts.append({r.id, sum.text()});
        walk.step();
    }
    updateByKey(conn, QStringLiteral("memImport"), QStringLiteral("id"), QStringLiteral("Castka"), amounts);
    walk.finish();
    progress.showBar2(false);
    progress.setCaption({});
    return amounts.size();
}

int SetCastka3FromTree(db::Connection &conn)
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
        QStringLiteral("SELECT `id`, `_grant`, `Castka1` FROM `GrantyPlan` ORDER BY `_grant`"));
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

} // namespace tv::import
