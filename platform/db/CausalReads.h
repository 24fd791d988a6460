// Causal reads for the jobs that compute figures from rows other PCs
// write. On a node of a Galera cluster, a commit of another node is applied
// here some time after that node's PC was told it committed: a job begun
// meanwhile would compute from a state without it. While a CausalReads
// lives, what the connection reads holds everything the cluster had
// committed before the scope began, and before each transaction begun in it
// (so a transaction run again after a conflict reads the other PC's
// commit): the connection waits for its node before its first statement
// and before each transaction it begins, its streaming reader before its
// first query after either; a Snapshot waits on every cluster node anyway.
// Declare it at the job's start, before its transaction:
//   const db::CausalReads causal(conn);
//   db::inTransaction(conn, [&] { ... });
// On a single server (and on a server without wsrep at all) nothing is sent:
// whether the server is a cluster node is known from the connect.
#pragma once

#include "platform/db/Connection.h"

#include <functional>
#include <memory>

namespace tv::db {

class CausalReads
{
public:
    explicit CausalReads(Connection &connection);
    ~CausalReads();
    CausalReads(const CausalReads &) = delete;
    CausalReads &operator=(const CausalReads &) = delete;

private:
    std::shared_ptr<odbc::Session> m_session;
};

// Where a connection waited for its cluster node.
enum class CausalWait {
    Session,  // an ODBC connection: the job's own, or one a snapshot opened
    Reader    // a streaming connection: the session's reader, a snapshot's, its parts and aside reads
};

// For tests: called after each wait, on the waiting thread (nullptr: none).
void setCausalWaitHook(std::function<void(CausalWait)> hook);

// For the control of the cluster's tests: while on, no connection waits, as
// though no job read causally; its rounds must show the stale reads.
void skipCausalWaits(bool on);

} // namespace tv::db
