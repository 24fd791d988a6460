#include "grants/drawing/GrantBalances.h"

#include "grants/drawing/GroupRecalc.h"
#include "platform/db/RowStream.h"
#include "platform/db/SessionSetting.h"
#include "platform/db/WritesByKey.h"

#include <QHash>

namespace tv::grants {

BalancesStored storeGrantBalances(db::Connection &conn, const core::PlanSelection &which)
{
    return storeLockedBalances(conn, core::lockPlans(conn, which), which.grant);
}

BalancesStored storeLockedBalances(db::Connection &conn, const QList<core::LockedPlan> &plans,
                                   const std::optional<QString> &grant)
{
    db::requireReadsCommitted(conn);

    // The level-1 drawn amounts by the trimmed grant, read after the locks:
    // the latest committed rows by a plain read at READ COMMITTED.
    QHash<QString, QList<std::optional<QString>>> drawn;
    {
        QString sql = QStringLiteral("SELECT `Grant`, `Castka_import` FROM `GrantTabl_Main`");
        db::Params params;
        if (grant) {
            // Others that hold the text come along; the trimmed compare decides.
            sql += QStringLiteral(" WHERE `Grant` LIKE ? ESCAPE '!'");
            params << QStringLiteral("%") + db::escapeLike(grant->trimmed()) + QStringLiteral("%");
        }
        db::RowStream rs(conn, sql, params);
        while (rs.next())
            drawn[rs.text(0).trimmed()].append(rs.optionalText(1));
    }

    BalancesStored out;
    QList<QPair<qint64, QString>> changed;
    for (const core::LockedPlan &p : plans) {
        const QString number = p.grant.trimmed();
        if (number.isEmpty())
            continue;
        QString balance = grantBalance(p.plan, drawn.value(number));
        if (p.balance != balance)
            changed.append({p.id, balance});
        out.plans.append({p.id, p.grant, std::move(balance)});
    }
    db::updateByKey(conn, QStringLiteral("GrantyPlan"), QStringLiteral("id"), QStringLiteral("Castka3"), changed);
    out.written = int(changed.size());
    return out;
}

} // namespace tv::grants
