// The isolation level READ COMMITTED for the transactions of a scope, for
// the jobs that write the grants' figures: each plain read sees the latest
// committed rows (what the job reads after its locks is what other PCs have
// committed, not an older snapshot of the transaction), and locking reads
// take no gap locks, so two PCs that both add missing rows wait for each
// other on the unique key instead of deadlocking. The session's level is
// restored afterwards (the connection goes back to the pool). Declare it
// before the Transaction so that it ends after it.
#pragma once

#include "platform/db/Connection.h"

#include <QString>

namespace tv::grants {

class ReadCommitted {
public:
    explicit ReadCommitted(db::Connection &conn);
    ~ReadCommitted();
    ReadCommitted(const ReadCommitted &) = delete;
    ReadCommitted &operator=(const ReadCommitted &) = delete;

private:
    db::Connection &conn_;
    QString previous_;
};

// True when the connection's session reads at READ COMMITTED.
bool readsCommitted(db::Connection &conn);

} // namespace tv::grants
