#include "grants/drawing/GrantBalances.h"

#include "grants/drawing/GroupRecalc.h"
#include "grants/drawing/JobSteps.h"
#include "grants/drawing/ReadCommitted.h"
#include "import/RowInserter.h"
#include "platform/db/RowStream.h"

#include <QHash>

namespace tv::grants {

namespace {

std::optional<QString> optText(const db::RowStream &rs, int field)
{
    if (rs.isNull(field))
        return std::nullopt;
    return rs.text(field);
}

} // namespace

PlanSelection PlanSelection::filtered(const QString &filtrGrant)
{
    return {core::GrantEqCondition(filtrGrant), std::nullopt};
}

PlanSelection PlanSelection::one(const QString &grant)
{
    return {{QStringLiteral("`_grant` = ?"), {grant}}, grant};
}

QList<LockedPlan> lockPlans(db::Connection &conn, const PlanSelection &which)
{
    QString sql = QStringLiteral("SELECT `id`, `_grant`, `Castka1`, `Castka3` FROM `GrantyPlan` FORCE INDEX (`ux_grant`)");
    if (!which.where.sql.isEmpty())
        sql += QStringLiteral(" WHERE ") + which.where.sql;
    sql += QStringLiteral(" ORDER BY `_grant` FOR UPDATE");
    db::Params params;
    for (const QString &v : which.where.values)
        params.append(v);
    QList<LockedPlan> plans;
    db::RowStream rs(conn, sql, params);
    while (rs.next())
        plans.append({rs.value(0).toLongLong(), rs.text(1), optText(rs, 2), optText(rs, 3)});
    jobStep(JobStep::PlansLocked);
    return plans;
}

BalancesStored storeGrantBalances(db::Connection &conn, const PlanSelection &which)
{
    const QList<LockedPlan> plans = lockPlans(conn, which);

    // The level-1 drawn amounts by the trimmed grant, read after the locks:
    // the latest committed rows by a plain read at READ COMMITTED, by a
    // shared-locking read at a stricter level (whose plain reads may see an
    // older state).
    QHash<QString, QList<std::optional<QString>>> drawn;
    {
        QString sql = QStringLiteral("SELECT `Grant`, `Castka_import` FROM `GrantTabl_Main`");
        db::Params params;
        if (which.grant) {
            // Others that hold the text come along; the trimmed compare decides.
            sql += QStringLiteral(" WHERE `Grant` LIKE ? ESCAPE '!'");
            params << QStringLiteral("%") + db::escapeLike(which.grant->trimmed()) + QStringLiteral("%");
        }
        if (!readsCommitted(conn))
            sql += QStringLiteral(" LOCK IN SHARE MODE");
        db::RowStream rs(conn, sql, params);
        while (rs.next())
            drawn[rs.text(0).trimmed()].append(optText(rs, 1));
    }

    BalancesStored out;
    QList<QPair<qint64, QString>> changed;
    for (const LockedPlan &p : plans) {
        const QString grant = p.grant.trimmed();
        if (grant.isEmpty())
            continue;
        QString balance = grantBalance(p.plan, drawn.value(grant));
        if (p.balance != balance)
            changed.append({p.id, balance});
        out.plans.append({p.id, p.grant, std::move(balance)});
    }
    import::updateByKey(conn, QStringLiteral("GrantyPlan"), QStringLiteral("id"), QStringLiteral("Castka3"), changed);
    out.written = int(changed.size());
    return out;
}

} // namespace tv::grants
