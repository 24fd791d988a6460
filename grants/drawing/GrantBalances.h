// The grants' balances (GrantyPlan.Castka3): each plan (Castka1) less the
// drawn amounts (Castka_import) of its grant's level-1 rows of the tree
// (GrantTabl_Main), grant numbers compared trimmed. One road for the tree
// build, the one-grant update and the recalculation of all grants.
//
// Lock order of the grants database, kept by every job that writes these
// tables: memImport, then GrantyPlan (by `_grant`, lockPlans), then the
// tree tables, then SkupUctuGrant.
#pragma once

#include "core/GrantFilter.h"
#include "platform/db/Connection.h"

#include <QList>
#include <QString>

#include <optional>

namespace tv::grants {

// The plans whose balance is set.
struct PlanSelection {
    core::SqlCondition where;     // on GrantyPlan; empty: every plan
    std::optional<QString> grant; // one grant (`_grant` = it): only its level-1 rows are read

    static PlanSelection all() { return {}; }
    // The plans a user's grant filter admits (GrantEqCondition; "0": every plan).
    static PlanSelection filtered(const QString &filtrGrant);
    static PlanSelection one(const QString &grant);
};

struct PlanBalance {
    qint64 id = 0;
    QString grant; // `_grant` as stored
    QString balance;
};

struct BalancesStored {
    QList<PlanBalance> plans; // every selected plan with a grant number, by `_grant`
    int written = 0;          // of them, those whose Castka3 changed
};

// Locks the selected plans (SELECT ... FOR UPDATE through the unique key on
// `_grant`, in its order: the one order in which GrantyPlan rows are locked)
// and returns them in that order (NULL amounts as nullopt). Call it inside
// the caller's transaction.
struct LockedPlan {
    qint64 id = 0;
    QString grant;
    std::optional<QString> plan;    // Castka1
    std::optional<QString> balance; // Castka3
};
QList<LockedPlan> lockPlans(db::Connection &conn, const PlanSelection &which = PlanSelection::all());

// The balances of the selected plans with a grant number (a blank one is
// passed over) written where Castka3 changes. Inside the caller's
// transaction: the plans are locked first, then the level-1 rows are read as
// the latest committed ones (a plain read at READ COMMITTED, see
// ReadCommitted.h; a shared-locking read at a stricter level), whatever the
// transaction read before. Another PC's import writes a tree together with
// its balances and holds the plans locked until it commits, so the rows read
// are its whole tree or none of it. A retried transaction runs it again and
// reads again.
BalancesStored storeGrantBalances(db::Connection &conn, const PlanSelection &which = PlanSelection::all());

} // namespace tv::grants
