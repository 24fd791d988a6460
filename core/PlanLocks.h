// The one lock of the grant plans (GrantyPlan), taken by every job that
// writes them, and the lock order of the grants database that the jobs
// keep, written down once here.
//
// Lock order of the grants database (a job takes what it needs in this order):
//   1. the import jobs' guard row (import/ImportGuard.h): their first lock;
//   2. memImport, by `id`;
//   3. GrantyPlan, by `_grant` (lockPlans below);
//   4. the tree, table by table: GrantTabl_Main, Grant_devize_1,
//      Grant_devize_2, Grant_devize_3 (each by `id`), then GrantySeznam. The
//      account-list import empties them in this order (accountListTables())
//      and the tree build writes them in it;
//   5. SkupUctuGrant, by (`Grant`, `Ucet`) through its unique key.
// A lock takes only the key range the job needs, never a function over a key.
// A job that changes the postings (ImportUctyCastky) holds the plans before
// it commits: a job that holds them reads the postings as they stay.
#pragma once

#include "core/GrantFilter.h"
#include "platform/db/Connection.h"

#include <QList>
#include <QString>

#include <optional>

namespace tv::core {

// The plans a job locks.
struct PlanSelection {
    SqlCondition where;           // on GrantyPlan; empty: every plan
    std::optional<QString> grant; // one grant (`_grant` = it)

    static PlanSelection all() { return {}; }
    // The plans a user's grant filter admits (GrantEqCondition; "0": every plan).
    static PlanSelection filtered(const QString &filtrGrant);
    static PlanSelection one(const QString &grant);
    // The plans that meet `sql` (the program's own condition, no values).
    static PlanSelection meeting(const QString &sql);
};

struct LockedPlan {
    qint64 id = 0;
    QString grant;                  // `_grant` as stored
    std::optional<QString> plan;    // Castka1 (NULL as nullopt)
    std::optional<QString> granted; // Poskytnute
    std::optional<QString> balance; // Castka3
};

// Locks the selected plans with SELECT ... FOR UPDATE through the unique key
// on `_grant`, in its order (the one order in which GrantyPlan rows are
// locked), and returns them in that order as the locks found them: the
// latest committed rows, whatever the transaction read before. Call it
// inside the caller's transaction.
QList<LockedPlan> lockPlans(db::Connection &conn, const PlanSelection &which = PlanSelection::all());

} // namespace tv::core
