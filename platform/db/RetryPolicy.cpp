/*
 * Turns a retry policy into a randomised pause between runs, and words the final error once the
 * runs are used up.
 */
#include "platform/db/RetryPolicy.h"

#include <QRandomGenerator>

#include <algorithm>
#include <thread>

namespace tv::db {

std::chrono::milliseconds retryWait(const RetryPolicy &policy, int next)
{
    // The cap keeps the shift in range. With the default policy, run 4 gives 2 doublings, a
    // ceiling of 16 ms and a wait of 8 to 16 ms.
    const int doublings = std::clamp(next - 2, 0, 20);
    const qint64 ceiling = std::min<qint64>(policy.longestWait.count(), policy.firstWait.count() << doublings);
    const qint64 half = ceiling / 2;
    return std::chrono::milliseconds(half + QRandomGenerator::global()->bounded(ceiling - half + 1));
}

void waitBeforeRetry(const RetryPolicy &policy, int next)
{
    std::this_thread::sleep_for(retryWait(policy, next));
}

DbError conflictPersisted(const DbError &last, int attempts)
{
    return DbError(last.kind(), last.context(),
                   QStringLiteral("Pokusů: %1. %2").arg(attempts).arg(last.reported()), last.sqlState(),
                   last.nativeError());
}

} // namespace tv::db
