// A setting of a connection's session changed for a scope and put back when
// the scope ends. A session whose setting cannot be put back (the
// connection broke meanwhile) is marked broken, so that it never goes back
// to the pool with the scope's setting: the next user of a pooled
// connection always meets the session's own settings.
#pragma once

#include <QString>

#include <optional>

namespace tv::db {

class Connection;

class SessionSetting
{
public:
    // Runs `set` now (throws DbError as Connection::execute does; nothing is
    // changed then) and `restore` when the scope ends.
    SessionSetting(Connection &connection, const QString &set, QString restore);
    ~SessionSetting();
    SessionSetting(const SessionSetting &) = delete;
    SessionSetting &operator=(const SessionSetting &) = delete;

private:
    Connection &m_connection;
    QString m_restore;
};

// The isolation level READ COMMITTED for the transactions begun in its
// scope, for the jobs that write figures: each plain read sees what is
// committed plus the transaction's own writes (what the job reads after its
// first lock is what other PCs have committed, never an older state of the
// transaction), and locking reads take no gap locks, so that two PCs that
// add the same missing row wait for each other on the unique key instead
// of deadlocking. The level the session had is put back afterwards. Declare
// it before the Transaction (made in an open one, it throws DbError(Usage)).
class ReadCommitted
{
public:
    explicit ReadCommitted(Connection &connection);

private:
    std::optional<SessionSetting> m_setting;
};

// True when the open transaction, else the session, reads at READ COMMITTED.
bool readsCommitted(Connection &connection);
// Throws DbError(Usage) unless it does: for the jobs that compute figures
// from what they read, which an older state of a stricter level would spoil.
void requireReadsCommitted(Connection &connection);

} // namespace tv::db
