// Internal to platform/db: proof that a transaction on a Galera cluster
// commits whole.
//
// A transaction that a commit of another node aborts while its client waits
// between two statements is not always reported to the client: the next
// statements then run in a new transaction, and COMMIT stores only them.
// A row of the connection's own temporary table, written with the
// transaction's first write or lock and checked just before and just after
// COMMIT, shows whether the transaction that commits is the one begun and
// whether its commit stored it. On a single server the mark does nothing.
#pragma once

#include "platform/db/DbError.h"
#include "platform/db/OwnStatement.h"

#include <sql.h>

#include <optional>

namespace tv::db::odbc {

struct Diagnostic;

class CommitMark
{
public:
    // On a cluster node (ClusterNode.h) makes the temporary table (in the
    // connection's database; without one there is no mark). An account that
    // may not make it has its write transactions refused by begin() until
    // it may.
    CommitMark(SQLHDBC dbc, bool clusterNode);

    // Throws DbError with `context` where making the table lost the
    // connection.
    void requireConnection(const QString &context) const;

    // With the transaction's first write or locking read. Throws DbError
    // (with `context`, the statement's) when the server refuses the mark
    // (the transaction was aborted, or the server ended the mark's write),
    // or the account may not make the mark's table: the right is looked at
    // again each time, so that a GRANT of the administrator holds at once.
    void begin(const QString &context);
    // Just before COMMIT: false when the transaction is not the one begun
    // (it must be rolled back and run again), or when the look failed, its
    // failure in `refusal` (the server ended it: rolled back, the commit
    // ends as ended by the server). Forgets the mark when false.
    bool beforeCommit(Diagnostic &refusal);
    // Just after COMMIT: false only when the row shows that the commit
    // stored nothing of the transaction.
    bool afterCommit();
    // The transaction ended without a commit.
    void forget() { m_marked = false; }

    // The conflict thrown for a transaction that was not committed whole.
    static DbError lostTransaction();

private:
    qint64 run(OwnStatement which, const char *sql, Diagnostic *refusal = nullptr);
    // Makes the mark's table; notes the refusal when the right is missing.
    void makeTable();

    SQLHDBC m_dbc;
    bool m_active = false;
    bool m_marked = false;
    qint64 m_number = 0;
    std::optional<DbError> m_refusal;
};

} // namespace tv::db::odbc
