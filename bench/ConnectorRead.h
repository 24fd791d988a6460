// A read floor below the command-line client's: the rows of a statement
// streamed raw through MariaDB Connector/C (mysql_use_result), every
// field's length taken, nothing converted, nothing printed. It connects as
// the program's own reader does, from the test run's data source (over TCP,
// with the program's account), so a round trip costs the floor what it
// costs the job. Connected before the timed part. A text may hold several
// statements (";"-separated) and statements without rows (a floor's
// transaction and its writes, sent as they are). The checks read what a job
// stored the same way (each()), past the program's own reader.
#pragma once

#include "bench/RowDigest.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/ReaderConnection.h"
#include "tests/support/TestDb.h"

#include <QByteArray>
#include <QString>

#include <benchmark/benchmark.h>
#include <mysql.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace tv::bench {

// How the floors of a job's stages connect, for the line under its row.
inline const std::string kFloorsConnect =
    "raw_floor connects as the job's reader does (TCP, the program's account, from the data source); "
    "floor (the command-line client) by the server's socket as root";

class ConnectorClient
{
public:
    explicit ConnectorClient(const QString &database)
        : m_connection(db::native::ReaderConnection::open(
            db::driverConnectionString(test::testConnectionString(database))))
    {
        if (!m_connection)
            throw std::runtime_error("Connector/C: no connection to the data source of database "
                                     + database.toStdString());
        m_mysql = m_connection->handle();
        // A floor's text may hold several statements.
        if (mysql_set_server_option(m_mysql, MYSQL_OPTION_MULTI_STATEMENTS_ON) != 0)
            fail();
    }
    ConnectorClient(const ConnectorClient &) = delete;
    ConnectorClient &operator=(const ConnectorClient &) = delete;

    // Streams the statements' rows; returns the bytes of their fields. With
    // a digest, each row's fields go into it as well (outside a timed read).
    qint64 read(const QString &sql, RowDigest *digest = nullptr)
    {
        qint64 bytes = 0;
        stream(sql, [&](MYSQL_ROW row, const unsigned long *lengths, unsigned fields) {
            benchmark::DoNotOptimize(row);
            for (unsigned f = 0; f < fields; ++f)
                bytes += qint64(lengths[f]);
            if (digest) {
                for (unsigned f = 0; f < fields; ++f)
                    digest->field(QByteArrayView(row[f], qsizetype(lengths[f])), row[f] == nullptr);
                digest->endRow();
            }
        });
        return bytes;
    }

    // One row of each(): its fields' bytes, NULL told apart from "".
    class Row
    {
    public:
        Row(MYSQL_ROW row, const unsigned long *lengths, unsigned fields)
            : m_row(row), m_lengths(lengths), m_fields(fields)
        {
        }
        unsigned fields() const { return m_fields; }
        bool isNull(unsigned f) const { return m_row[f] == nullptr; }
        QByteArrayView bytes(unsigned f) const { return QByteArrayView(m_row[f], qsizetype(m_lengths[f])); }
        QString text(unsigned f) const { return QString::fromUtf8(bytes(f)); }
        qint64 number(unsigned f) const { return bytes(f).toLongLong(); }

    private:
        MYSQL_ROW m_row;
        const unsigned long *m_lengths;
        unsigned m_fields;
    };

    // Streams the statement's rows to `row`, each valid during its call:
    // for the checks, which read what a job stored past the program's own
    // reader.
    void each(const QString &sql, const std::function<void(const Row &)> &row)
    {
        stream(sql, [&](MYSQL_ROW r, const unsigned long *lengths, unsigned fields) { row(Row(r, lengths, fields)); });
    }

private:
    // Runs sql (one statement or several) and hands each row of each result
    // (its fields, their lengths and number) to onRow; a throw from it reads
    // the rest of the rows first.
    template <class OnRow>
    void stream(const QString &sql, OnRow &&onRow)
    {
        const QByteArray text = sql.toUtf8();
        if (mysql_real_query(m_mysql, text.constData(), static_cast<unsigned long>(text.size())) != 0)
            fail();
        for (;;) {
            streamResult(onRow);
            const int next = mysql_next_result(m_mysql);
            if (next > 0)
                fail();
            if (next < 0)
                return;
        }
    }

    // The rows of the statement that ran last, if it returns rows.
    template <class OnRow>
    void streamResult(OnRow &onRow)
    {
        MYSQL_RES *result = mysql_use_result(m_mysql);
        if (!result) {
            if (mysql_field_count(m_mysql) != 0)
                fail();
            return; // a statement without rows
        }
        const unsigned fields = mysql_num_fields(result);
        try {
            while (MYSQL_ROW row = mysql_fetch_row(result))
                onRow(row, mysql_fetch_lengths(result), fields);
        } catch (...) {
            while (mysql_fetch_row(result)) {
            }
            mysql_free_result(result);
            while (mysql_next_result(m_mysql) == 0)
                if (MYSQL_RES *rest = mysql_use_result(m_mysql))
                    mysql_free_result(rest);
            throw;
        }
        const bool failed = mysql_errno(m_mysql) != 0;
        mysql_free_result(result);
        if (failed)
            fail();
    }

    [[noreturn]] void fail() { throw std::runtime_error(std::string("Connector/C: ") + mysql_error(m_mysql)); }

    std::unique_ptr<db::native::ReaderConnection> m_connection;
    MYSQL *m_mysql = nullptr;
};

} // namespace tv::bench
