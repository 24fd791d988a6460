// How a write that met another PC's write is run again: a few attempts, with
// a random wait that grows from one to the next, so that writers that met
// once (two PCs, or two nodes of a cluster certifying against each other)
// spread out instead of meeting again at the same moment.
#pragma once

#include "platform/db/DbError.h"

#include <QString>

#include <chrono>

namespace tv::db {

struct RetryPolicy {
    int attempts = 5;                       // runs in all
    std::chrono::milliseconds firstWait{4}; // the longest wait before the second run
    std::chrono::milliseconds longestWait{400};
    // Also runs again after a lock wait timeout (1205): for writes that queue
    // on one hot row, where the wait ran out behind the others.
    bool lockWaitTimeouts = false;
    // How long a statement of the transaction waits for a row that another
    // session holds locked, before the lock wait timeout (1205); zero for
    // the server's own wait (innodb_lock_wait_timeout, 50 s by default).
    std::chrono::seconds lockWait{0};
};

// How long a window's write waits for a row that another session holds
// locked. The windows' own transactions hold their rows for milliseconds; a
// row held longer belongs to another PC's long job (an import, a tree
// build, a recalculation of all grants), and the write is refused with a
// Czech message after this wait instead of freezing the window for the
// server's 50 s.
inline constexpr std::chrono::seconds kShortLockWait{3};

// The policy of the transactions of every window (inTransaction).
inline constexpr RetryPolicy kWriteRetry{.lockWait = kShortLockWait};

// The wait before run `next` (2 for the first retry): half of
// min(longestWait, firstWait * 2^(next - 2)) plus a random part of the
// other half.
std::chrono::milliseconds retryWait(const RetryPolicy &policy, int next);
// Sleeps retryWait(policy, next).
void waitBeforeRetry(const RetryPolicy &policy, int next);

// The error reported when every run of a write met another PC's write: a
// Czech message for the user with the driver's text as its detail; kind,
// SQLSTATE and native code stay those of `last`.
DbError conflictPersisted(const DbError &last, int attempts);

} // namespace tv::db
