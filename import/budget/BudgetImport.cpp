#include "import/budget/BudgetImport.h"

#include "core/Castka.h"
#include "core/TextHelpers.h"
#include "grants/drawing/GrantBalances.h"
#include "import/ChunkFiles.h"

#include <QHash>

namespace tv::import {

BudgetAccountFilter BudgetAccountFilter::parse(const QString &text)
{
    BudgetAccountFilter f;
    if (text.isEmpty())
        return f;
    f.all = false;
    for (QString item : text.split(u',')) {
        item.remove(u'*');
        if (item.isEmpty())
            f.all = true; // ",," or a final ","
        else if (!item.trimmed().isEmpty())
            f.prefixes << item.trimmed();
        // an item of blanks only matches nothing
    }
    return f;
}

bool BudgetAccountFilter::admits(const QString &account) const
{
    if (all)
        return true;
    for (const QString &p : prefixes)
        if (account.startsWith(p, Qt::CaseInsensitive))
            return true;
    return false;
}

std::optional<QSet<QString>> visibleGrants(const QString &grantFilter)
{
    const QString f = grantFilter.trimmed();
    if (f.isEmpty() || f == QLatin1String("0"))
        return std::nullopt;
    QSet<QString> out;
    for (const QString &item : grantFilter.split(u','))
        if (!item.trimmed().isEmpty())
            out.insert(item.trimmed().toLower());
    return out;
}

namespace {

constexpr int kUpdateBatch = 500;

void writeGranted(db::Connection &conn, const QList<QPair<qint64, QString>> &rows)
{
    for (qsizetype start = 0; start < rows.size(); start += kUpdateBatch) {
        const qsizetype end = std::min<qsizetype>(rows.size(), start + kUpdateBatch);
        QString sql = QStringLiteral("UPDATE `GrantyPlan` SET `Poskytnute` = CASE `id`");
        db::Params params;
        for (qsizetype i = start; i < end; ++i) {
            sql += QStringLiteral(" WHEN ? THEN ?");
            params << rows[i].first << rows[i].second;
        }
        sql += QStringLiteral(" END WHERE `id` IN (");
        for (qsizetype i = start; i < end; ++i) {
            sql += i == start ? QStringLiteral("?") : QStringLiteral(",?");
            params << rows[i].first;
        }
        conn.execute(sql + u')', params);
    }
}

} // namespace

bool SumBudgetToPlan(db::Connection &conn, const BudgetAccountFilter &filter,
                     const std::optional<QSet<QString>> &grants)
{
    // The plans locked in the one order every job locks them in.
    QList<QPair<qint64, QString>> plans; // id, grant (lower case)
    for (const grants::LockedPlan &p : grants::lockPlans(conn)) {
        const QString grant = p.grant.toLower();
        if (!grants || grants->contains(grant.trimmed()))
            plans.append({p.id, grant});
    }
    // One pass over the lines, summed by grant.
    QHash<QString, core::Castka> sums;
    qint64 lines = 0;
    db::Recordset l =
        conn.openRecordset(QStringLiteral("SELECT `Grant`, `Ucet`, `Text`, `Castka` FROM `RozpocetFakt`"));
    for (; !l.eof(); l.moveNext()) {
        ++lines;
        if (l.value(2).toString().trimmed().toUpper() != QLatin1String("CZK"))
            continue;
        if (!filter.admits(l.value(1).toString()))
            continue;
        const QString amount = l.value(3).toString();
        QString test = amount;
        if (!core::IsNumberText(test))
            continue;
        sums[l.value(0).toString().toLower()] += core::Castka::parse(amount.trimmed());
    }
    if (plans.isEmpty() || lines == 0)
        return false;
    QList<QPair<qint64, QString>> granted;
    granted.reserve(plans.size());
    for (const auto &[id, grant] : plans)
        granted.append({id, sums.value(grant).text()});
    writeGranted(conn, granted);
    return true;
}

namespace {

// Empties the budget lines of the previous import.
void ClearBudgetTable(db::Connection &conn)
{
    TruncateTable(conn, QStringLiteral("RozpocetFakt"));
}

} // namespace

bool importBudget(db::Connection &conn, const ImportRequest &request, const BudgetAccountFilter &filter,
                  const std::optional<QSet<QString>> &grants, ImportProgress &progress, ImportResult *importResult)
{
    ClearBudgetTable(conn);
    ImportRequest budget = request;
    budget.type = ImportType::Budget;
    const ImportResult result = ImportTextFile(conn, budget, progress);
    if (importResult)
        *importResult = result;
    return SumBudgetToPlan(conn, filter, grants);
}

} // namespace tv::import
