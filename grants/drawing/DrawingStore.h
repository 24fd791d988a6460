// The grants database side of the drawing window's calculations: reading
// group definitions, group rows, level-1 accounts and postings, and writing
// recalculated group rows and grant balances. Every value is a bound
// parameter; several writes go in one transaction.
#pragma once

#include "core/commands/UserRights.h"
#include "grants/drawing/GroupRecalc.h"
#include "import/PostingsRead.h"
#include "platform/db/Connection.h"

#include <QString>

namespace tv::grants {

// What the drawing window's load reads after its repair.
struct GrantSources {
    qint64 grants = 0; // rows of GrantyPlan
    QString from, to;  // the first and last posting date ("" without postings)
};

// The load of the drawing window, for whoever opens it: GrantyPlan rows
// with a NULL Poskytnute get "0,00", those with a NULL or empty archiv "0".
// Only rows that still need it are written, in a transaction run again on a
// conflict, so that two PCs opening the window at once both go on; with
// nothing to repair nothing is written.
GrantSources OpenGrantSources(db::Connection &conn);

// The grant list of the window: GrantyPlan rows the user's grant filter
// admits ("0": every grant not archived; a list: the listed grants not
// archived; "": every grant, archived ones too), sorted by cost centre and
// grant number.
// orderBy: an ORDER BY text of the program's own (never user text).
db::Recordset openGrantList(db::Connection &conn, const QString &filtrGrant,
                            const QString &orderBy = QStringLiteral("`stredisko`, `_grant`"));

// Definitions of SkupUctu sorted by Ucet (NULL read as "").
QList<GroupDefinition> loadDefinitions(db::Connection &conn);

// The SkupUctuGrant rows of one grant (every grant for an empty optional).
// ForUpdate locks them until the caller's transaction ends (use it inside one).
enum class RowLock { None, ForUpdate };
QList<GroupRow> loadGroupRows(db::Connection &conn, const std::optional<QString> &grant,
                              RowLock lock = RowLock::None);

// Postings of one grant, compared trimmed (every grant for nullopt), as one
// committed state (see import::PostingsHeld).
import::PostingsScan loadPostings(db::Connection &conn, const std::optional<QString> &grant,
                                  import::PostingsHeld held);

// Writes a grant's recalculated rows: deletes, new rows and changed rows.
void storeGroupRows(db::Connection &conn, const GroupRecalcResult &result);

// Castka3 of the grant := its plan Castka1 (NULL: "0,00") less the
// Castka_import of its level-1 accounts (GrantTabl_Main, grants compared
// trimmed), the plan itself when it has none (storeGrantBalances). Call it
// inside the caller's transaction: the plan is locked, then the level-1 rows
// read, so that a plan or a tree saved meanwhile on another PC is the one
// the balance comes from. Returns the balance (nullopt: no such grant).
std::optional<QString> storeGrantBalance(db::Connection &conn, const QString &grant);

// RefreshSkupUcty for one grant: rows in step with the definitions and their
// drawing from the grant's postings, in one transaction at READ COMMITTED
// whose first lock is the grant's rows; the postings (one committed state
// begun after that lock) and the definitions are read after it, and read
// again when it runs again. `check` runs first in it (the user's right read
// again; empty: none, a tool run without a login). Returns the rows.
GroupRecalcResult refreshGrantGroups(db::Connection &conn, const QString &grant,
                                     const core::WriteCheck &check = {});

// ActualSkupUctu: every grant the user's grant filter admits (with "0" every
// grant) gets its balance stored (storeLockedBalances) and its group rows
// recalculated, in one transaction at READ COMMITTED. Its first lock is the
// plans (core::lockPlans), then the grants' group rows (the lock order of
// core/PlanLocks.h); the level-1 rows, the definitions and the postings (one
// committed state begun after the locks, on a connection of its own while
// the balances are written) are read after them, and read again when it
// runs again. It writes only the computed columns that change (a plan typed
// meanwhile on another PC stays), and missing rows are added as an upsert on
// (Grant, Ucet).
struct RecalcAllStats {
    int grants = 0;
    int rowsWritten = 0;
};
// `check` runs first in its transaction, as in refreshGrantGroups.
RecalcAllStats recalcAllGrants(db::Connection &conn, const QString &filtrGrant, const core::WriteCheck &check = {});

} // namespace tv::grants
