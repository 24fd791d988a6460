#include "core/GrantBalances.h"

#include "core/Castka.h"
#include "platform/db/RowStream.h"
#include "platform/db/SessionSetting.h"
#include "platform/db/WritesByKey.h"

#include <QHash>

namespace tv::core {

BalancesStored storeGrantBalances(db::Connection &conn, const PlanSelection &which)
{
    return storeLockedBalances(conn, lockPlans(conn, which), which.grant);
}

BalancesStored storeLockedBalances(db::Connection &conn, const QList<LockedPlan> &plans,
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
    for (const LockedPlan &p : plans) {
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

QString grantBalance(const std::optional<QString> &plan,
                     const QList<std::optional<QString>> &castkaImport)
{
    const auto amountOf = [](const std::optional<QString> &text) { return text ? Castka::parse(*text) : Castka(); };
    Castka drawn;
    for (const auto &c : castkaImport)
        drawn += amountOf(c);
    return (amountOf(plan) - drawn).text();
}

} // namespace tv::core
