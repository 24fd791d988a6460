/*
 * Hands out one process-wide mutex, locked until the returned lock is released.
 */
#include "platform/db/ConnectLock.h"

namespace tv::db {

std::unique_lock<std::mutex> connectLock()
{
    static std::mutex m;
    return std::unique_lock(m);
}

} // namespace tv::db
