// What another PC on the same server does to this one's connections in the
// tests of the database layer: ends a connection, finds the server thread of
// a running query, ends the layer's own statements held in the server, and
// closes a real deadlock; and connections marked as on a cluster node, and
// whether the server is one.
#pragma once

#include "platform/db/ClusterNode.h"
#include "platform/db/Connection.h"
#include "platform/db/OwnStatement.h"
#include "platform/db/RowStream.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <thread>

namespace tv::test {

// While it lives, connections act as on a cluster node, whatever the
// server: they wait for the cluster where they read causally and count the
// conflicts of a deadlock, and those opened meanwhile mark their
// transactions.
struct MarkedAsOnACluster
{
    MarkedAsOnACluster() { db::odbc::takeEveryServerForClusterNode(true); }
    ~MarkedAsOnACluster() { db::odbc::takeEveryServerForClusterNode(false); }
};

// Whether the connection's server is a node of a cluster (wsrep on).
inline bool onClusterNode(db::Connection &c)
{
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.SESSION_VARIABLES "
                                   "WHERE VARIABLE_NAME = 'WSREP_ON' AND VARIABLE_VALUE = 'ON'"))
               .toInt()
        == 1;
}

inline qint64 connectionId(db::Connection &c)
{
    return c.scalar(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong();
}

// Ends connection `id` from a connection of a pool of its own (no database).
inline void killConnection(qint64 id)
{
    db::Connection killer(testConnectionString(QString()));
    killer.execute(QStringLiteral("KILL CONNECTION %1").arg(id));
}

// The id of the server thread running a query that holds `marker`, other
// than the asking connection's own.
inline qint64 threadRunning(db::Connection &asking, const QString &marker)
{
    return asking
        .scalar(QStringLiteral("SELECT ID FROM information_schema.PROCESSLIST WHERE INFO LIKE ? "
                               "AND ID <> CONNECTION_ID()"),
                {QStringLiteral("%") + marker + QStringLiteral("%")})
        .toLongLong();
}

// How another PC ends a statement it finds running: KILL QUERY, which ends
// the statement alone, or KILL CONNECTION.
enum class EndBy { Query, Connection };

// While it lives, the layer's next `runs` runs of one of its own statements
// on `database` are held in the server (db::holdOwnStatement), and another
// PC ends each with `end` once it sees it running.
class HeldAndEnded
{
public:
    HeldAndEnded(const QString &database, db::OwnStatement which, int runs = 1, EndBy end = EndBy::Query)
    {
        // Opened before the hold: never the one held.
        db::Connection opened(testConnectionString(QString()));
        db::holdOwnStatement(which, runs);
        m_killing = std::async(std::launch::async, [this, database, runs, end, killer = std::move(opened)]() mutable {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            const QString kill = end == EndBy::Query ? QStringLiteral("KILL QUERY %1") : QStringLiteral("KILL CONNECTION %1");
            qint64 lastRun = 0; // the query ended last, which may still show
            int ended = 0;
            while (!m_stop && std::chrono::steady_clock::now() < deadline) {
                db::Recordset running = killer.openRecordset(
                    QStringLiteral("SELECT ID, QUERY_ID FROM information_schema.PROCESSLIST WHERE DB = ? "
                                   "AND INFO LIKE ? AND ID <> CONNECTION_ID() AND QUERY_ID <> ?"),
                    {database, QStringLiteral("%%1%").arg(QLatin1String(db::kHeldMarker)), lastRun});
                if (!running.eof()) {
                    lastRun = running.value(1).toLongLong();
                    killer.execute(kill.arg(running.value(0).toLongLong()));
                    if (++ended == runs)
                        return true;
                }
                std::this_thread::yield();
            }
            return false;
        });
    }
    ~HeldAndEnded()
    {
        m_stop = true;
        if (m_killing.valid())
            m_killing.wait();
        db::holdOwnStatement(std::nullopt);
    }
    HeldAndEnded(const HeldAndEnded &) = delete;
    HeldAndEnded &operator=(const HeldAndEnded &) = delete;

    // Whether each run held was seen running and ended (once the caller's job is over).
    bool ended()
    {
        m_stop = true;
        return m_killing.get();
    }

private:
    std::atomic<bool> m_stop{false};
    std::future<bool> m_killing;
};

// A server at 127.0.0.1 that takes each connection and closes it before
// its greeting, as one shutting down or a proxy without its server does.
class ClosingServer
{
public:
    ClosingServer()
    {
        m_socket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_socket < 0 || bind(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
            || listen(m_socket, 8) != 0 || getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            ADD_FAILURE() << "no listening socket";
        m_port = ntohs(address.sin_port);
        m_taking = std::thread([this] {
            for (;;) {
                const int taken = accept(m_socket, nullptr, nullptr);
                if (taken < 0)
                    return; // the socket was shut
                ::close(taken);
            }
        });
    }
    ~ClosingServer()
    {
        shutdown(m_socket, SHUT_RDWR);
        m_taking.join();
        ::close(m_socket);
    }
    ClosingServer(const ClosingServer &) = delete;
    ClosingServer &operator=(const ClosingServer &) = delete;

    // A connection string for it.
    QString connectionString() const
    {
        return QStringLiteral("ODBC;DATABASE=x;DSN=127.0.0.1;PORT=%1;SERVER=127.0.0.1;UID=;PWD=;OPTION=0").arg(m_port);
    }

private:
    int m_socket = -1;
    int m_port = 0;
    std::thread m_taking;
};

// A stream of far more rows than the sockets hold, on its first row: the
// server is still sending. Its query holds `marker`. `from`: a connection,
// or a snapshot (its reads run on a connection of their own).
template <class Source>
db::RowStream largeStream(Source &from, const QString &marker)
{
    db::RowStream s(from, QStringLiteral("SELECT '%1', seq, REPEAT('ú', 100) FROM seq_1_to_2000000").arg(marker));
    EXPECT_TRUE(s.next());
    return s;
}

// A real deadlock between two PCs on the rows 1 and 2 of table `rows` (id,
// s; `t` unless named) beside a table `heavy` (id AUTO_INCREMENT, s; `w`)
// of the database `cs`: `c`, in a transaction, writes row 2 ("v2"); the
// other PC, which has written more, holds row 1 and waits for row 2;
// `lastStep` then asks on `c` for row 1, and the server rolls `c` back. The
// other PC commits ("o1", "o2").
inline void inDeadlock(const QString &cs, db::Connection &c, const std::function<void()> &lastStep,
                       const QString &rows = QStringLiteral("t"), const QString &heavy = QStringLiteral("w"))
{
    db::Connection other(cs);
    db::Connection watch(cs);
    const qint64 otherId = connectionId(other);
    other.execute(QStringLiteral("BEGIN"));
    for (int i = 0; i < 20; ++i)
        other.execute(QStringLiteral("INSERT INTO %1 (s) VALUES ('heavy')").arg(heavy));
    other.execute(QStringLiteral("UPDATE %1 SET s = 'o1' WHERE id = 1").arg(rows));
    c.execute(QStringLiteral("UPDATE %1 SET s = 'v2' WHERE id = 2").arg(rows));
    // The other PC's side waits on its own thread.
    auto waiting = std::async(std::launch::async, [&] {
        other.execute(QStringLiteral("UPDATE %1 SET s = 'o2' WHERE id = 2").arg(rows));
        other.execute(QStringLiteral("COMMIT"));
    });
    // Until its statement runs and the server counts a row lock waited for
    // (a live count; information_schema.INNODB_TRX is a copy refreshed only
    // after 0.1 s without a read, which a poll never leaves), at most 30 s.
    // A wait of another test counted meanwhile changes nothing: `c`, which
    // has written less, is the one rolled back whichever asks first.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (watch.scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = ? "
                                       "AND INFO LIKE ? AND (SELECT VARIABLE_VALUE "
                                       "FROM information_schema.GLOBAL_STATUS "
                                       "WHERE VARIABLE_NAME = 'INNODB_ROW_LOCK_CURRENT_WAITS') > 0"),
                        {otherId, QStringLiteral("UPDATE %1 SET s = 'o2'%").arg(rows)})
               .toInt()
           == 0) {
        if (std::chrono::steady_clock::now() >= deadline
            || waiting.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
            ADD_FAILURE() << "the other PC was not seen waiting for row 2";
            break;
        }
        std::this_thread::yield();
    }
    try {
        lastStep();
    } catch (...) {
        waiting.get();
        throw;
    }
    waiting.get();
}

// The tables of refuseByADeadlock in the database of `c`: `dl`, rows 1 and 2,
// and `dw`.
inline void makeDeadlockTables(db::Connection &c)
{
    c.execute(QStringLiteral("CREATE TABLE dl (id INT PRIMARY KEY, s VARCHAR(10))"));
    c.execute(QStringLiteral("INSERT INTO dl VALUES (1, 'a'), (2, 'b')"));
    c.execute(QStringLiteral("CREATE TABLE dw (id INT AUTO_INCREMENT PRIMARY KEY, s VARCHAR(10))"));
}

// Ends `c`'s open transaction with a real deadlock (inDeadlock) on the
// tables of makeDeadlockTables in the database `cs`: the server's 1213 after
// a conflict it counts, on a single server and on a cluster node alike
// (where a 1213 it counted no conflict for is a statement it ended).
inline void refuseByADeadlock(const QString &cs, db::Connection &c)
{
    inDeadlock(
        cs, c, [&] { c.execute(QStringLiteral("UPDATE dl SET s = 'v1' WHERE id = 1")); }, QStringLiteral("dl"),
        QStringLiteral("dw"));
}

} // namespace tv::test
