// The first lock of the import jobs. A job that writes figures computed
// from rows other jobs write (the account list, the postings, the amount
// update, the tree build, the budget import) takes its family's guard row
// before it reads or writes anything it computes from, and reads at READ
// COMMITTED afterwards: two jobs of one family then run one after the
// other, and each reads what the jobs before it committed plus its own
// writes. The row is written last, before the commit, so that a cluster
// certifies two such jobs on two nodes against each other (one is refused
// and runs again); until then the job has written nothing of its own, and
// the tables it has not written may be read from a snapshot begun after the
// lock (db::Snapshot streams them). The lock order: core/PlanLocks.h.
#pragma once

#include "core/JobSteps.h"
#include "import/ImportProgress.h"
#include "platform/db/CausalReads.h"
#include "platform/db/Connection.h"
#include "platform/db/SessionSetting.h"
#include "platform/db/Snapshot.h"

#include <optional>
#include <type_traits>

namespace tv::import {

enum class ImportGuard {
    Tree,   // memImport, ImportUctyCastky, the tree tables and the balances
    Budget, // RozpocetFakt and the granted amounts
};

// Locks the guard's row (SELECT ... FOR UPDATE; a missing row is added).
// Call it first in the job's transaction.
void lockImportGuard(db::Connection &conn, ImportGuard guard);

// The same for a job run from a progress window: while another PC's job
// holds the row, the window says so (ImportProgress::setStatus with
// importGuardWaitText()) and the job waits for it to end, however long,
// until the user stops it (ImportCancelled, before anything is written).
void lockImportGuard(db::Connection &conn, ImportGuard guard, ImportProgress &progress);

// "Čeká se na import z jiného počítače…"
QString importGuardWaitText();

// Adds 1 to the guard's row: the job's last write before its commit.
void markImportGuard(db::Connection &conn, ImportGuard guard);

// The guard row's count of the jobs committed, as the snapshot sees it
// (none before the row's first job): two snapshots that see the same count
// see the same rows of the guard's tables, whatever commits between them.
std::optional<qint64> importGuardCount(db::Snapshot &snapshot, ImportGuard guard);

// While it lives, `conn`'s transaction (on this thread) holds the guard
// and writes it before its commit: what joins the job then takes and
// writes it no more.
class GuardHeld
{
public:
    GuardHeld(const db::Connection &conn, ImportGuard guard);
    ~GuardHeld();
    GuardHeld(const GuardHeld &) = delete;
    GuardHeld &operator=(const GuardHeld &) = delete;

    static bool holds(const db::Connection &conn, ImportGuard guard);
    // The number of the job that holds the guard on `conn` (0: none); no
    // two jobs of the process get the same.
    static quint64 job(const db::Connection &conn, ImportGuard guard);
    // Gives the job holding the guard on `conn` a new number: what a step
    // kept under the old one (AccountListRows.h) is not handed on.
    static void renew(const db::Connection &conn, ImportGuard guard);
};

// Runs `work` as an import job on `conn` (no transaction open): at READ
// COMMITTED, reading causally (db::CausalReads), in a transaction begun by
// lockImportGuard, committed after markImportGuard when `work` returns
// true, rolled back when it returns false. A deadlock or a conflicting commit runs it again from the start,
// reading everything again (db::inTransaction with `policy`, whose lockWait
// bounds the wait for another PC's job; with `waiting`, the job waits for
// the guard as the progress window's lockImportGuard does). Returns what
// `work` returned.
template <class Work>
bool runImportJob(db::Connection &conn, ImportGuard guard, Work &&work, const db::RetryPolicy &policy = db::kWriteRetry,
                  ImportProgress *waiting = nullptr)
{
    const db::ReadCommitted level(conn);
    const db::CausalReads causal(conn);
    return db::inTransaction(
        conn,
        [&] {
            core::jobStep(core::JobStep::Begun);
            if (waiting)
                lockImportGuard(conn, guard, *waiting);
            else
                lockImportGuard(conn, guard);
            bool done = false;
            {
                const GuardHeld held(conn, guard);
                done = work();
            }
            if (!done) {
                conn.rollback();
                return false;
            }
            markImportGuard(conn, guard);
            return true;
        },
        policy);
}

// Runs `work` inside the caller's open transaction: straight in the job of
// runImportJob that holds the guard; in another, which must read at READ
// COMMITTED (db::DbError(Usage) otherwise), taking the guard before it and
// writing it after it; or, with no transaction open, as an import job of
// its own (as runImportJob: at READ COMMITTED, reading causally). Returns what `work` returns.
template <class Work>
auto joinOrRunImportJob(db::Connection &conn, ImportGuard guard, Work &&work) -> decltype(work())
{
    using Result = decltype(work());
    if (conn.inTransaction() && GuardHeld::holds(conn, guard))
        return work();
    const auto guarded = [&]() -> Result {
        lockImportGuard(conn, guard);
        if constexpr (std::is_void_v<Result>) {
            work();
            markImportGuard(conn, guard);
        } else {
            Result result = work();
            markImportGuard(conn, guard);
            return result;
        }
    };
    if (conn.inTransaction()) {
        db::requireReadsCommitted(conn);
        return guarded();
    }
    const db::ReadCommitted level(conn);
    const db::CausalReads causal(conn);
    return db::inTransaction(conn, [&]() -> Result {
        core::jobStep(core::JobStep::Begun);
        return guarded();
    });
}

} // namespace tv::import
