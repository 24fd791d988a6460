// The database layer's one error type: what was being done, the driver's
// message and SQLSTATE. Never carries a credential.
//
// One kind of failure has one Czech wording, whatever the road it came by (a
// statement, a commit, a bulk insert, a streamed read, a write retried to
// the end): a write conflict, a lock wait that ran out, a lost connection, a
// lost connection of a read, a server that cannot be reached, a server or
// account that allows no further connection, a statement the server ended
// and a value too long for its column. For
// these, message() and text() are the wording alone; the driver's (or the
// layer's) words stay in detail(), and what was being done (with any SQL)
// in context().
#pragma once

#include <QString>
#include <stdexcept>

namespace tv::db {

// The kinds of failure with one wording each (Other: the driver's words).
enum class Failure {
    Other,
    WriteConflict,  // a deadlock, or a commit the cluster refused: rolled back
    LockWait,       // another session held the rows past the lock wait
    ConnectionLost, // the server went away or ended the connection
    Unreachable,    // no connection to the server could be made
    TooLong,        // a text longer than its column holds
    NoMoreConnections, // the server or the account allows no further connection
    Interrupted,      // the server ended the statement (KILL QUERY, its time limit)
    ReaderLost,       // the connection of a read went: the read ended, nothing was written on it
    Duplicate,        // a unique key refused the row
    Denied,           // the server refused the program's account or one of its actions
    ReadOnly,         // the server, or the transaction, takes no writes
    DiskFull,         // the server's disk or a table is full
    StoredUnread      // a row's write is stored; reading it back after the write failed
};

// The server's codes of each kind.
// A write conflict: 1213 (deadlock), SQLSTATE 40001 (also a cluster's refusal).
bool isConflictCode(int native, const QString &sqlState);
// A lock wait that ran out: 1205.
bool isLockWaitCode(int native);
// A lost connection: gone away (2006), lost (2013, 2055), killed (1927),
// server shutting down (1053), the socket's read or write failed (5013,
// 5014), or an SQLSTATE of a connection that failed while open (08S01,
// 08003, 08007).
bool isConnectionLostCode(int native, const QString &sqlState);
// No connection could be made: 2002, 2003, 2005, SQLSTATE 08001.
bool isUnreachableCode(int native, const QString &sqlState);
// A value too long for its column: 1406, SQLSTATE 22001.
bool isTooLongCode(int native, const QString &sqlState);
// No further connection allowed: too many connections (1040), the account's
// max_user_connections (1203, 1226).
bool isNoMoreConnectionsCode(int native);
// A statement the server ended while the connection stays: KILL QUERY
// (1317), the server's max_statement_time (1969).
bool isInterruptedCode(int native);
// A row a unique key refused: 1062, 1586, 1022.
bool isDuplicateCode(int native);
// The account refused: access denied (1044, 1045, 1698), a table's,
// column's or routine's right (1142, 1143, 1370), a privilege (1227).
bool isDeniedCode(int native);
// No writes taken: a read-only server (1290 with its words, 1836) or
// transaction (1792).
bool isReadOnlyCode(int native, const QString &driverText);
// No room: disk full (1021), table full (1114), a write that found no space
// (3, 1030 with "No space left on device").
bool isDiskFullCode(int native, const QString &driverText);
// The kind of a driver's error by its codes (and, where a code covers more
// than one kind, the words the server gives with it).
Failure failureOf(int native, const QString &sqlState, const QString &driverText = {});

class DbError : public std::runtime_error
{
public:
    enum class Kind {
        Driver,       // the driver or the server refused (see sqlState())
        Expression,   // a Filter, Sort or Find text that does not parse or names no field
        NoCurrentRow, // BOF/EOF or a deleted row where a current row is needed
        NoKey,        // a write-back on a recordset without a usable key column
        Value,        // a value the layer cannot convert (e.g. a text that is no date)
        Usage,        // a call that does not fit the object's state
        Changed,      // the row changed on another PC since it was read: nothing written
        Gone          // the row is no longer in its table (deleted on another PC): nothing written
    };

    // A Driver error whose codes name a Failure takes its wording, and
    // `message` becomes its detail.
    DbError(Kind kind, QString context, QString message, QString sqlState = {}, int nativeError = 0);

    Kind kind() const { return m_kind; }
    // The kind of failure (Other for every error but the Driver's of a kind).
    Failure failure() const { return m_failure; }
    // What was being done, in Czech, e.g. "Otevření tabulky GrantyPlan".
    const QString &context() const { return m_context; }
    // The driver's (or the layer's) message; for a failure of a kind its wording.
    const QString &message() const { return m_message; }
    // The driver's (or the layer's) words where message() is a wording, else "".
    const QString &detail() const { return m_detail; }
    // The words the error was raised with: detail() when message() is a
    // wording, else message(). For an error raised anew from this one.
    const QString &reported() const { return m_detail.isEmpty() ? m_message : m_detail; }
    // The column of a text too long for it ("" for every other error).
    const QString &tooLongColumn() const { return m_column; }
    // This error with the table the refused statement wrote, so that a
    // too-long message names the limit of that table's column.
    DbError inTable(const QString &table) const;
    // This error raised where `context` was being done.
    DbError inContext(const QString &context) const;
    // This error as `failure`, in its wording, where the layer knows the
    // kind from more than the codes; the codes and the driver's words stay.
    DbError as(Failure failure) const;
    // This error met by a connection that was only reading (no write of its
    // own could be lost): a lost connection becomes ReaderLost.
    DbError whileReading() const;
    // This error met while a connection opened, before anything could be
    // written on it: a lost connection becomes Unreachable, as a server
    // that could not be reached.
    DbError whileConnecting() const;
    // This error met by a read after a row's write that is stored: a
    // statement the server ended or a lost connection becomes StoredUnread.
    DbError afterStoredWrite() const;
    // Five-character SQLSTATE ("" for the layer's own errors).
    const QString &sqlState() const { return m_sqlState; }
    int nativeError() const { return m_native; }

    // What a message box shows: a failure's wording alone; for any other
    // error "context: message (SQLSTATE xxxxx)".
    QString text() const;

private:
    // What the user reads: the failure, its wording or the driver's words,
    // the words kept aside, the too-long column.
    struct Words {
        Failure failure = Failure::Other;
        QString message;
        QString detail;
        QString column;
    };
    DbError(Kind kind, const QString &context, const Words &words, const QString &sqlState, int nativeError);
    static Words wordsOf(Kind kind, const QString &message, const QString &state, int native, const QString &table);
    static Words wordsOf(Failure failure, const QString &message, const QString &table);

    Kind m_kind;
    Failure m_failure = Failure::Other;
    QString m_context;
    QString m_message;
    QString m_sqlState;
    int m_native;
    QString m_detail;
    QString m_column;
};

// The wordings.
// A write conflict: Zápis se střetl se současným zápisem z jiného počítače ...
QString writeConflictMessage();
// A lock wait that ran out: another PC holds the rows.
QString rowsInUseMessage();
// A lost connection: the last change may not have been stored.
QString connectionLostMessage();
// A lost connection of a read: the read ended unfinished, nothing was stored.
QString readerLostMessage();
// No connection to the server.
QString serverUnreachableMessage();
// The server or the account allows no further connection.
QString noMoreConnectionsMessage();
// The server ended the statement: it did nothing.
QString statementInterruptedMessage();
// A unique key refused the row: the same row is already stored.
QString duplicateMessage();
// The server refused the program's account or its action.
QString deniedMessage();
// The database takes no writes now.
QString readOnlyMessage();
// The server has no room left.
QString diskFullMessage();
// A row stored, its reading back after the write failed: Záznam byl uložen ...
QString storedUnreadMessage();
// A text too long for `column`, with the limit when it is known: Text pro
// sloupec „Nazev“ je delší, než databáze dovolí ...
QString tooLongForColumnMessage(const QString &column, const QString &table = {});

} // namespace tv::db
