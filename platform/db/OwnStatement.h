// Internal to platform/db: the statements the layer runs of its own around
// a caller's statement. Where the server ends one (KILL QUERY, its time
// limit) or its connection goes, the caller's statement ends as though it
// had met that itself: the layer never goes on past a user's end.
#pragma once

#include <QString>

#include <optional>
#include <string>

namespace tv::db {

enum class OwnStatement {
    NodeCheck,       // whether the server is a cluster node, asked as a connection opens
    MarkTable,       // the commit mark's table made as a connection to a node opens
    ConflictsNote,   // the node's conflict counts noted before a write or a first lock
    ConflictsCheck,  // those counts looked at again after a deadlock's code
    WaitSet,         // the session's causal wait: its setting,
    Wait,            // the read that waits,
    WaitReset,       // and the setting put back
    ReaderWait,      // a streaming connection's causal wait
    ReaderLevel,     // a streaming snapshot's isolation level
    ReaderStart,     // and its begin
    Level,           // the level of a transaction begun at READ COMMITTED
    Start,           // and its begin on the server
    MarkBegin,       // the commit mark written with a transaction's first write or lock
    MarkCheck,       // the mark looked at just before COMMIT
    SettingRestore,  // a scope's session setting put back
    ProbeSavepoint,  // the savepoint before a refused bulk insert's rows are tried one by one,
    ProbeRow,        // the statement that tries each,
    ProbeUndo,       // and the undo of those tried
    InsertedKey,     // the key a grid's insert was given, read after it
    RowReread        // a grid's row read again after its write
};

// For tests: the layer's next `runs` runs of `which` are held in the
// server, each up to a minute before it runs, its text ending in
// kHeldMarker, so that a test finds it running and ends it (nullopt: none
// held).
void holdOwnStatement(std::optional<OwnStatement> which, int runs = 1);
inline constexpr char kHeldMarker[] = "tv-held-own-statement";

// The text to send for `which`: `text`, or its held form.
std::string ownStatementText(OwnStatement which, const std::string &text);
inline std::string ownStatementText(OwnStatement which, const char *text)
{
    return ownStatementText(which, std::string(text));
}
QString ownStatementText(OwnStatement which, const QString &text);

// Whether a failure of an own statement (its server code and SQLSTATE)
// ends the caller's statement: the server ended it, or the connection went.
bool endsTheCaller(int native, const QString &sqlState);

} // namespace tv::db
