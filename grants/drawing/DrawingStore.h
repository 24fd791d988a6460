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
// committed state.
import::PostingsScan loadPostings(db::Connection &conn, const std::optional<QString> &grant);

// Writes a grant's recalculated rows: deletes, new rows and changed rows.
void storeGroupRows(db::Connection &conn, const GroupRecalcResult &result);

// SumCastkaImport: Castka3 of the grant := its plan less the Castka_import of
// its level-1 accounts (GrantTabl_Main), the plan itself when it has none.
// Returns the balance written.
QString storeGrantBalance(db::Connection &conn, const QString &grant,
                          const std::optional<QString> &plan);

// RefreshSkupUcty for one grant: rows in step with the definitions and their
// drawing from the grant's postings, all in one transaction that reads the
// grant's rows locked. `check` runs first in it (the user's right read
// again; empty: none, a tool run without a login). Returns the rows.
GroupRecalcResult refreshGrantGroups(db::Connection &conn, const QString &grant,
                                     const core::WriteCheck &check = {});

// SyncSkupUctuGrant with adding: the grant's rows in step with the
// definitions (missing groups added, rows of removed definitions deleted),
// drawn amounts untouched; one transaction. Returns the rows.
GroupRecalcResult syncGrantGroups(db::Connection &conn, const QString &grant);

// ActualSkupUctu: every grant the user's grant filter admits (with "0" every
// grant) gets its group rows recalculated and its balance stored; the
// postings, definitions, rows and level-1 accounts are read once each. The
// grant and group rows it rewrites are read locked inside its transaction;
// it writes the computed columns only (a plan typed meanwhile on another PC
// stays), and missing rows are added as an upsert on (Grant, Ucet).
struct RecalcAllStats {
    int grants = 0;
    int rowsWritten = 0;
};
// `check` runs first in its transaction, as in refreshGrantGroups.
RecalcAllStats recalcAllGrants(db::Connection &conn, const QString &filtrGrant, const core::WriteCheck &check = {});

} // namespace tv::grants
