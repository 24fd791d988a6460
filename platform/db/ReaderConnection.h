// Internal: the streaming reader's own connection to the server, made with
// MariaDB Connector/C from the same data source as the ODBC session: the
// settings of the data source (DSN) the connection string names, read from
// odbc.ini through unixODBC, with the connection string's own keywords over
// them as the driver takes them. The password goes from the data source
// straight into the connect call and is wiped; it never enters a string
// that is logged or shown.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <memory>
#include <mutex>

struct st_mysql;
struct st_mysql_res;
struct st_mysql_stmt;

namespace tv::db::native {

class ReaderConnection
{
public:
    // Connects for the driver's connection string (see
    // driverConnectionString). nullptr when the data source holds a setting
    // this connection does not reproduce (TLS, an initial statement, option
    // bits that change what a read returns or how the client connects), or
    // when the connect fails: the reads then stay on the ODBC session.
    static std::unique_ptr<ReaderConnection> open(const QString &driverString);
    // Takes over a connected handle.
    explicit ReaderConnection(st_mysql *mysql) : m_mysql(mysql) {}
    ~ReaderConnection();
    ReaderConnection(const ReaderConnection &) = delete;
    ReaderConnection &operator=(const ReaderConnection &) = delete;

    // nullptr once closed.
    st_mysql *handle() const { return m_mysql; }

    // A query holds the connection while its rows stream.
    bool busy() const { return m_busy; }
    void setBusy(bool busy) { m_busy = busy; }
    // A query lost the connection (the server went, or ended it).
    bool lost() const { return m_lost; }
    void markLost() { m_lost = true; }
    // Closes the connection at once (a query left before its last row),
    // first freeing `unread`, a text result still streaming, without reading
    // it to its end. The socket is reset, so that the server's next write
    // fails and it ends the query: closed in order, a socket whose window
    // the unread rows have shut leaves the server writing until
    // net_write_timeout (60 s), holding the query's snapshot. A closed
    // connection is not used again.
    void close(st_mysql_res *unread = nullptr);
    bool usable() const { return m_mysql && !m_lost; }
    // The session's causal point this connection last waited for the
    // cluster at (OdbcSession.h; 0: never).
    quint64 causalPoint() const { return m_causalPoint; }
    void setCausalPoint(quint64 point) { m_causalPoint = point; }
    // From another thread: cuts the connection's socket, so that its reads
    // fail at once; nothing once it is closed.
    void cut();

    // The statement prepared for `sql` by the last query that ran it to its
    // end, taken out for the next query of the same text (a job's reads of
    // one shape, prepared once and run many times); nullptr when no such
    // statement is kept.
    st_mysql_stmt *takePrepared(const QByteArray &sql);
    // Keeps `stmt` (prepared for `sql`, its result freed) for the next query
    // of that text, in place of the one kept before; closes it at once when
    // the connection is closed or lost.
    void keepPrepared(const QByteArray &sql, st_mysql_stmt *stmt);

private:
    void dropPrepared();

    st_mysql *m_mysql;
    st_mysql_stmt *m_prepared = nullptr;
    QByteArray m_preparedSql;
    std::mutex m_closing; // a cut against the close that frees the handle
    bool m_busy = false;
    bool m_lost = false;
    quint64 m_causalPoint = 0;
};

} // namespace tv::db::native
