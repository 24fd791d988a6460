// The drawing window's writes under the right read again.
#include "grants/drawing/DrawingWrites.h"

#include "core/commands/CommandTable.h"
#include "grants/drawing/DrawingStore.h"
#include "platform/db/CausalReads.h"
#include "platform/db/SessionSetting.h"

namespace tv::grants {

bool userTypeRecalculates(int type)
{
    return core::commands::actionAllowed(core::commands::Action::GroupUpdate, type);
}

core::WriteCheck drawingWriteCheck(const core::Actor &actor)
{
    return core::rightsWriteCheck(actor, userTypeRecalculates);
}

db::RowSave saveGrantAmount(db::Connection &conn, const core::WriteCheck &check, const QString &grant,
                            const QString &column, const QVariant &shown, const QString &value)
{
    db::RowChanges change;
    change.columns.push_back({column, shown, value});
    return db::saveRowChanges(conn, {QStringLiteral("GrantyPlan"), QStringLiteral("_grant"), grant}, change, check);
}

std::optional<QString> saveGrantBalance(db::Connection &conn, const core::WriteCheck &check, const QString &grant)
{
    // Set up before the transaction starts, because storeGrantBalance ends in storeLockedBalances,
    // which requires READ COMMITTED so that its plain read of the level-1 rows sees what was
    // committed before the plan locks were granted.
    db::ReadCommitted level(conn);
    const db::CausalReads causal(conn);
    return db::inTransaction(conn, [&] {
        // Being inside the lambda, the check is repeated with every rerun after a conflict; an
        // empty one is skipped.
        if (check)
            check(conn);
        return storeGrantBalance(conn, grant);
    });
}

std::optional<QString> refreshGrant(db::Connection &conn, const core::WriteCheck &check, const QString &grant)
{
    // The group rows commit in their own transaction before the balance starts its own, so a
    // refusal or failure in the second step leaves the recalculated rows stored.
    refreshGrantGroups(conn, grant, check);
    return saveGrantBalance(conn, check, grant);
}

} // namespace tv::grants
