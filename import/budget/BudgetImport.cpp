/*
 * Loads the budget export and turns its lines into the granted amounts of the plans. The account
 * filter and the set of visible grants are parsed beforehand and passed in; importBudget empties
 * the table, runs the import engine and then calls SumBudgetToPlan, which can also run alone on
 * the lines already stored. Both enter the same import guard, so the inner call joins the outer
 * job. Grants are compared in lower case throughout.
 */
#include "import/budget/BudgetImport.h"

#include "core/Castka.h"
#include "core/PlanLocks.h"
#include "core/TextHelpers.h"
#include "import/ChunkFiles.h"
#include "import/ImportGuard.h"
#include "platform/db/WritesByKey.h"

#include <QHash>

namespace tv::import {

BudgetAccountFilter BudgetAccountFilter::parse(const QString &text)
{
    BudgetAccountFilter f;
    if (text.isEmpty())
        return f;
    // From here only listed prefixes admit: "6*,801*" gives 6 and 801, while " " gives no prefix
    // and admits nothing.
    f.all = false;
    for (QString item : text.split(u',')) {
        item.remove(u'*');
        // A lone "*" also ends up here, since the star is removed first.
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
    // A filter such as "," yields an empty set, which admits no grant, unlike nullopt, which
    // admits all of them.
    QSet<QString> out;
    for (const QString &item : grantFilter.split(u','))
        if (!item.trimmed().isEmpty())
            out.insert(item.trimmed().toLower());
    return out;
}

bool SumBudgetToPlan(db::Connection &conn, const BudgetAccountFilter &filter,
                     const std::optional<QSet<QString>> &grants)
{
    return joinOrRunImportJob(conn, ImportGuard::Budget, [&] {
        // The plans locked in the one order every job locks them in.
        QList<core::LockedPlan> plans;
        for (core::LockedPlan &p : core::lockPlans(conn)) {
            // Lowered here because the sums below are keyed by the lowered grant of the lines.
            p.grant = p.grant.toLower();
            if (!grants || grants->contains(p.grant.trimmed()))
                plans.append(std::move(p));
        }
        // One pass over the lines, summed by grant.
        QHash<QString, core::Castka> sums;
        qint64 lines = 0;
        db::Recordset l =
            conn.openRecordset(QStringLiteral("SELECT `Grant`, `Ucet`, `Text`, `Castka` FROM `RozpocetFakt`"));
        for (; !l.eof(); l.moveNext()) {
            // Counted before the filters: a table holding only lines in other currencies still
            // sets the plans to zero, and only an empty one returns false.
            ++lines;
            if (l.value(2).toString().trimmed().toUpper() != QLatin1String("CZK"))
                continue;
            if (!filter.admits(l.value(1).toString()))
                continue;
            const QString amount = l.value(3).toString();
            // IsNumberText gets a copy, so the amount parsed below is the text as read.
            QString test = amount;
            if (!core::IsNumberText(test))
                continue;
            sums[l.value(0).toString().toLower()] += core::Castka::parse(amount.trimmed());
        }
        if (plans.isEmpty() || lines == 0)
            return false;
        // Only the amounts that change are written.
        QList<QPair<qint64, QString>> granted;
        for (const core::LockedPlan &p : std::as_const(plans)) {
            // A grant without a sum yields a default Castka, so an earlier amount is reset to
            // "0,00" instead of staying.
            QString amount = sums.value(p.grant).text();
            if (p.granted != amount)
                granted.append({p.id, std::move(amount)});
        }
        db::updateByKey(conn, QStringLiteral("GrantyPlan"), QStringLiteral("id"), QStringLiteral("Poskytnute"), granted, 500);
        return true;
    });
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
    return joinOrRunImportJob(conn, ImportGuard::Budget, [&] {
        // Must come before the import, or lines of the previous export would be added into the
        // sums.
        ClearBudgetTable(conn);
        ImportRequest budget = request;
        budget.type = ImportType::Budget;
        const ImportResult result = ImportTextFile(conn, budget, progress);
        if (importResult)
            *importResult = result;
        // The result tells whether amounts were computed, not whether lines were imported;
        // importResult is already filled by then.
        return SumBudgetToPlan(conn, filter, grants);
    });
}

} // namespace tv::import
