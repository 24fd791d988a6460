// A read floor below the command-line client's: the rows of a statement
// streamed raw through MariaDB Connector/C (mysql_use_result) on the
// private server's socket, every field's length taken, nothing converted,
// nothing printed. Connected before the timed part.
#pragma once

#include "bench/RowDigest.h"

#include <QByteArray>
#include <QString>

#include <benchmark/benchmark.h>
#include <mysql.h>

#include <stdexcept>
#include <string>

namespace tv::bench {

class ConnectorClient
{
public:
    explicit ConnectorClient(const QString &database) : m_mysql(mysql_init(nullptr))
    {
        mysql_optionsv(m_mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
        const QByteArray socket = qgetenv("TARVIDO_DB_SOCKET");
        const QByteArray db = database.toUtf8();
        if (!mysql_real_connect(m_mysql, nullptr, "root", nullptr, db.constData(), 0, socket.constData(), 0))
            fail();
    }
    ~ConnectorClient() { mysql_close(m_mysql); }
    ConnectorClient(const ConnectorClient &) = delete;
    ConnectorClient &operator=(const ConnectorClient &) = delete;

    // Streams the statement's rows; returns the bytes of their fields. With
    // a digest, each row's fields go into it as well (outside a timed read).
    qint64 read(const QString &sql, RowDigest *digest = nullptr)
    {
        const QByteArray text = sql.toUtf8();
        if (mysql_real_query(m_mysql, text.constData(), static_cast<unsigned long>(text.size())) != 0)
            fail();
        MYSQL_RES *result = mysql_use_result(m_mysql);
        if (!result)
            fail();
        const unsigned fields = mysql_num_fields(result);
        qint64 bytes = 0;
        while (MYSQL_ROW row = mysql_fetch_row(result)) {
            benchmark::DoNotOptimize(row);
            const unsigned long *lengths = mysql_fetch_lengths(result);
            for (unsigned f = 0; f < fields; ++f)
                bytes += qint64(lengths[f]);
            if (digest) {
                for (unsigned f = 0; f < fields; ++f)
                    digest->field(QByteArrayView(row[f], qsizetype(lengths[f])), row[f] == nullptr);
                digest->endRow();
            }
        }
        const bool failed = mysql_errno(m_mysql) != 0;
        mysql_free_result(result);
        if (failed)
            fail();
        return bytes;
    }

private:
    [[noreturn]] void fail() { throw std::runtime_error(std::string("Connector/C: ") + mysql_error(m_mysql)); }

    MYSQL *m_mysql;
};

} // namespace tv::bench
