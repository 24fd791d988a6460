// The grants' balances (GrantyPlan.Castka3): each plan (Castka1) less the
// drawn amounts (Castka_import) of its grant's level-1 rows of the tree
// (GrantTabl_Main), grant numbers compared trimmed. One road for the tree
// build, the one-grant update and the recalculation of all grants. The
// lock order these jobs keep: core/PlanLocks.h.
#pragma once

#include "core/Castka.h"
#include "core/PlanLocks.h"
#include "platform/db/Connection.h"

#include <QList>
#include <QString>

#include <optional>

namespace tv::core {

struct PlanBalance {
    qint64 id = 0;
    QString grant; // `_grant` as stored
    QString balance;
};

struct BalancesStored {
    QList<PlanBalance> plans; // every selected plan with a grant number, by `_grant`
    int written = 0;          // of them, those whose Castka3 changed
};

// The balances of the selected plans with a grant number (a blank one is
// passed over) written where Castka3 changes. Inside the caller's
// transaction at READ COMMITTED (db::ReadCommitted; a stricter level is
// refused with db::DbError(Usage), as its plain reads may see an older
// state): the plans are locked first (lockPlans), then the level-1
// rows are read as the latest committed ones, whatever the transaction read
// before. Another PC's import writes a tree together with its balances and
// holds the plans locked until it commits, so the rows read are its whole
// tree or none of it. A retried transaction runs it again and reads again.
BalancesStored storeGrantBalances(db::Connection &conn,
                                  const PlanSelection &which = PlanSelection::all());

// The same for plans the caller has locked in its transaction
// (lockPlans); `grant` when they are that one grant's: only its
// level-1 rows are read.
BalancesStored storeLockedBalances(db::Connection &conn, const QList<LockedPlan> &plans,
                                   const std::optional<QString> &grant);

// The balance of a grant: its plan less the drawn amounts (Castka_import) of
// its level-1 accounts; with no such account the plan itself.
QString grantBalance(const std::optional<QString> &plan,
                     const QList<std::optional<QString>> &castkaImport);
// The same with the drawn amounts summed (none: zero).
QString planLessDrawn(const std::optional<QString> &plan, Castka drawn);

} // namespace tv::core
