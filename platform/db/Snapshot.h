// One committed state of the database for a read of several statements: a
// read-only transaction WITH CONSISTENT SNAPSHOT on a connection of its own,
// so that every statement sees the tables as they were committed when the
// snapshot began, whatever other connections commit meanwhile.
//   Snapshot s(conn);
//   const qint64 n = s.scalar("SELECT COUNT(*) FROM t").toLongLong();
//   RowStream rows(s, "SELECT a, b FROM t");
// Where the connection's transaction has written, the reads run in that
// transaction instead (only it sees its rows). They see one state only at
// REPEATABLE READ: at READ COMMITTED each statement (each page) sees what is
// committed when it runs, one state only while the caller's locks or guard
// keep other writers out of what it reads.
// In a transaction that has not written, the snapshot is a state of its
// own, begun now: fit for inputs the transaction neither locks nor writes
// (the postings of a recalculation); what it locks it reads itself.
// On a node of a cluster a snapshot (and each part or aside read of it)
// begins once its node has applied what the cluster had committed before:
// it holds every commit another PC was told of before it began.
// Where the server or the account allows no further connection, the
// snapshot takes the session's streaming reader while it is idle (and gives
// it back), else a connection outside a transaction holds the snapshot
// itself until it ends (write nothing on it meanwhile).
#pragma once

#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"

#include <QString>
#include <QVariant>
#include <future>
#include <memory>
#include <optional>

namespace tv::db {

namespace native {
class ReaderConnection;
}

// A scalar read on a connection and thread of its own (Snapshot::scalarAside).
// Dropped before its value came, its read is cut off rather than waited for
// (it may wait behind what waits for the caller's snapshot).
class AsideScalar
{
public:
    struct Reading;
    AsideScalar(std::future<std::optional<QVariant>> value, std::shared_ptr<Reading> reading);
    AsideScalar(AsideScalar &&) = default;
    AsideScalar &operator=(AsideScalar &&) = delete;
    ~AsideScalar();

    bool ready() const;
    // Waits for it: the value, nullopt where no connection of its own could
    // be opened, or throws the DbError.
    std::optional<QVariant> get();

private:
    std::future<std::optional<QVariant>> m_value;
    std::shared_ptr<Reading> m_reading; // none when read before it was made
};

class Snapshot
{
public:
    // Begins the snapshot. Throws DbError when the server refuses it.
    explicit Snapshot(Connection &connection);
    // Another snapshot for a part of a read split with this one's, on a
    // streaming connection of its own to the same data source. It reads
    // nothing of the caller's connection, which another thread may use
    // meanwhile. Null where this one does not stream or no further
    // connection is to be had; throws DbError when the server refuses it.
    std::unique_ptr<Snapshot> splitPart();

    // Ends the read-only transaction.
    ~Snapshot();
    Snapshot(const Snapshot &) = delete;
    Snapshot &operator=(const Snapshot &) = delete;

    // True when a statement's rows stream from the server (only the current
    // row held); otherwise the driver holds a whole result, and a large read
    // is best split by key.
    bool streams() const { return bool(m_reader); }

    // True when the reads run on the caller's own connection (its
    // transaction has written, or no other connection was to be had): the
    // caller must not use it meanwhile.
    bool readsOnCaller() const { return !m_reader && !m_own.isOpen(); }

    // The first column of the first row (a null QVariant when there is none).
    QVariant scalar(const QString &sql, const Params &params = {});

    // The same, read while this snapshot's rows are read: where they stream,
    // on a connection and thread of its own, in a snapshot begun now (the
    // same rows where the caller holds what keeps them from changing); else
    // here, before it returns. get() gives the value or throws the DbError;
    // where the server or the account allows no more connections, it gives
    // nullopt (the caller's own reads, opened first, go on without it).
    AsideScalar scalarAside(const QString &sql);

    // Internal (RowStream): the streaming connection, or the connection whose
    // session runs the reads.
    native::ReaderConnection *reader() const { return m_reader.get(); }
    Connection &session() { return m_own.isOpen() ? m_own : m_borrowed; }

private:
    struct Part {
        explicit Part() = default;
    };

public:
    // Internal (splitPart).
    Snapshot(Part, Connection &borrowed, QString source, bool clusterNode,
             std::unique_ptr<native::ReaderConnection> reader);

private:
    Connection &m_borrowed;
    QString m_source; // the data source of the caller's session
    bool m_clusterNode = false; // its server is a node of a cluster
    Connection m_own;                                 // when the driver's path reads
    std::unique_ptr<native::ReaderConnection> m_reader; // when the rows stream
    bool m_taken = false; // m_reader is the session's (of m_source), given back at the end
    bool m_began = false; // the read-only transaction begun on session()
};

} // namespace tv::db
