// Internal to platform/db: what a connection does on a node of a Galera
// cluster, and nothing on a single server.
//
// A node applies what the other nodes commit some time after their commit:
// a read there may not yet see a commit another PC has already been told
// of. A causal wait (one statement with `wsrep_sync_wait`) holds the
// connection until its node has applied everything the cluster had
// committed when the wait began; reads after it see those commits.
//
// A node also answers a KILL QUERY of a statement waiting for a row lock
// with a deadlock (1213), as it does a real conflict. The node counts each
// conflict it resolves by ending a transaction: InnoDB's deadlocks, the
// transactions it aborted for another node's write, the commits refused in
// certification. A 1213 with none of them counted since the transaction's
// first lock (or since a write that commits on its own began) was no
// conflict.
#pragma once

#include <sql.h>

#include <QString>

#include <optional>

namespace tv::db::native {
class ReaderConnection;
}

namespace tv::db::odbc {

// Whether the connection's server is a cluster node (wsrep on; false on a
// server that has no such setting). Throws DbError with `context` where
// the server ended the question or the connection went.
bool isClusterNode(SQLHDBC dbc, const QString &context);

// For tests: while on, every connection takes its server for a cluster node
// in what it reads and counts (the waits then run on a single server, where
// they wait for nothing), and those opened meanwhile mark their transactions.
void takeEveryServerForClusterNode(bool on);
bool everyServerTakenForClusterNode();

class Session;
struct Diagnostic;

// The causal wait on an ODBC session outside a transaction; throws DbError
// (a wait the node gave up: 1205; one the server ended, as the caller's
// statement would) with `context`. A session whose setting of the wait
// cannot be put back is marked broken.
void waitForCluster(Session &session, const QString &context);
// The same on a streaming reader's connection; a failure other than the
// server's end of the wait leaves it lost.
void waitForCluster(native::ReaderConnection &reader, const QString &context);

// Notes on the session the conflicts the node has resolved so far by ending
// a transaction (a statement without rows); false when it cannot, its
// refusal in `refusal`.
bool noteConflictsResolved(SQLHDBC dbc, Diagnostic &refusal);
// Whether the node has resolved one since they were noted; nullopt when
// that cannot be read, its refusal in `refusal`.
std::optional<bool> conflictResolvedSinceNoted(SQLHDBC dbc, Diagnostic &refusal);

} // namespace tv::db::odbc
