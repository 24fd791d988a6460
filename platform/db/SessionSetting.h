// A setting of a connection's session changed for a scope and put back when
// the scope ends. A session whose setting cannot be put back (the
// connection broke meanwhile) is marked broken, so that it never goes back
// to the pool with the scope's setting: the next user of a pooled
// connection always meets the session's own settings.
#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace tv::db {

class Connection;
class DbError;
namespace odbc {
class Session;
}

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
// of deadlocking. Each begin in the scope sets the level of that one
// transaction (SET TRANSACTION ISOLATION LEVEL READ COMMITTED) and begins it
// on the server at once, so that it keeps that level whatever the caller
// sets afterwards; the session's own level never changes. Declare it before the
// Transaction: made in an open one, it throws DbError(Usage), and so does a
// begin in its scope while the server has a transaction of its own open.
class ReadCommitted
{
public:
    explicit ReadCommitted(Connection &connection);
    ~ReadCommitted();
    ReadCommitted(const ReadCommitted &) = delete;
    ReadCommitted &operator=(const ReadCommitted &) = delete;

private:
    std::shared_ptr<odbc::Session> m_session;
    bool m_outer = false; // the scope's setting before this one
};

// The refusal of READ COMMITTED once a transaction is open (DbError(Usage)).
DbError readCommittedTooLate();

// True when the open transaction was begun in a ReadCommitted scope;
// outside one, when a transaction begun now would be (a ReadCommitted scope,
// and the server has no transaction of its own open). The session's level
// counts for nothing: the level a transaction begins with also follows a
// level set for the next transaction alone, which the server does not show.
bool readsCommitted(Connection &connection);
// Throws DbError(Usage) unless it does: for the jobs that compute figures
// from what they read, which an older state of a stricter level would spoil.
void requireReadsCommitted(Connection &connection);

} // namespace tv::db
