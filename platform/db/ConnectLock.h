// One connect to the server at a time in this process. The ODBC driver and
// Connector/C write shared state of theirs while they connect (a race seen
// when two threads connect at once); a connect takes a few milliseconds,
// and what follows it runs in parallel again.
#pragma once

#include <mutex>

namespace tv::db {

std::unique_lock<std::mutex> connectLock();

} // namespace tv::db
