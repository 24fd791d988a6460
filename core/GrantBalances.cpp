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
    // Summed as read: a grant's rows mostly come one after another, and its
    // sum is looked up once for them.
    QHash<QString, Castka> drawn;
    {
        QString sql = QStringLiteral("SELECT `Grant`, `Castka_import` FROM `GrantTabl_Main`");
        db::Params params;
        if (grant) {
            // Others that hold the text come along; the trimmed compare decides.
            sql += QStringLiteral(" WHERE `Grant` LIKE ? ESCAPE '!'");
            params << QStringLiteral("%") + db::escapeLike(grant->trimmed()) + QStringLiteral("%");
        }
        db::RowStream rs(conn, sql, params);
        QByteArray lastGrant;
        Castka *sum = nullptr; // the last grant's; stays valid until the next grant is looked up
        while (rs.next()) {
            const QByteArrayView grant = rs.bytes(0);
            if (!sum || grant != lastGrant) {
                sum = &drawn[rs.text(0).trimmed()];
                lastGrant = grant.toByteArray();
            }
            if (!rs.isNull(1))
                *sum += Castka::parse(rs.text(1));
        }
    }

    BalancesStored out;
    QList<QPair<qint64, QString>> changed;
    for (const LockedPlan &p : plans) {
        const QString number = p.grant.trimmed();
        if (number.isEmpty())
            continue;
        QString balance = planLessDrawn(p.plan, drawn.value(number));
        if (p.balance != balance)
            changed.append({p.id, balance});
        out.plans.append({p.id, p.grant, std::move(balance)});
    }
    db::updateByKey(conn, QStringLiteral("GrantyPlan"), QStringLiteral("id"), QStringLiteral("Castka3"), changed);
    out.written = int(changed.size());
    return out;
}

QString planLessDrawn(const std::optional<QString> &plan, Castka drawn)
{
    return ((plan ? Castka::parse(*plan) : Castka()) - drawn).text();
}

QString grantBalance(const std::optional<QString> &plan,
                     const QList<std::optional<QString>> &castkaImport)
{
    Castka drawn;
    for (const auto &c : castkaImport)
        if (c)
            drawn += Castka::parse(*c);
    return planLessDrawn(plan, drawn);
}

} // namespace tv::core
