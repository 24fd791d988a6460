// Streaming queries over Connector/C prepared statements.
#include "platform/db/ReaderQuery.h"

#include "platform/db/DbError.h"
#include "platform/db/ParamValue.h"
#include "platform/db/ReaderConnection.h"

#include <errmsg.h>
#include <mysql.h>

#include <QRegularExpression>

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace tv::db::native {

namespace {

constexpr unsigned long MinCellBytes = 64;
constexpr unsigned long FirstLongCellBytes = 4096; // longer cells grow their buffer when they come

bool isBinary(const MYSQL_FIELD &f)
{
    return f.charsetnr == 63;
}

// The column as the ODBC driver describes it: the same kind, names, base
// table and column, nullability and auto-increment; the ODBC type and the
// size (characters of text) as near as the server's description allows.
FieldInfo describe(const MYSQL_FIELD &f)
{
    FieldInfo info;
    info.name = QString::fromUtf8(f.name, qsizetype(f.name_length));
    info.baseTable = QString::fromUtf8(f.org_table, qsizetype(f.org_table_length));
    info.baseColumn = QString::fromUtf8(f.org_name, qsizetype(f.org_name_length));
    info.autoIncrement = f.flags & AUTO_INCREMENT_FLAG;
    // As the driver has it: NULL into an auto-increment column gives the next key.
    info.nullable = !(f.flags & NOT_NULL_FLAG) || info.autoIncrement;
    info.size = qint64(f.length);
    auto as = [&info](FieldKind kind, int sqlType) {
        info.kind = kind;
        info.sqlType = sqlType;
    };
    switch (f.type) {
    case MYSQL_TYPE_TINY: as(FieldKind::Integer, SQL_TINYINT); break;
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_YEAR: as(FieldKind::Integer, SQL_SMALLINT); break;
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24: as(FieldKind::Integer, SQL_INTEGER); break;
    case MYSQL_TYPE_LONGLONG: as(FieldKind::Integer, SQL_BIGINT); break;
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL: as(FieldKind::Real, SQL_DECIMAL); break;
    case MYSQL_TYPE_FLOAT: as(FieldKind::Real, SQL_REAL); break;
    case MYSQL_TYPE_DOUBLE: as(FieldKind::Real, SQL_DOUBLE); break;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE: as(FieldKind::Date, SQL_TYPE_DATE); break;
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP: as(FieldKind::DateTime, SQL_TYPE_TIMESTAMP); break;
    case MYSQL_TYPE_TIME: as(FieldKind::Time, SQL_TYPE_TIME); break;
    case MYSQL_TYPE_BIT: // one bit is the driver's SQL_BIT
        f.length == 1 ? as(FieldKind::Integer, SQL_BIT) : as(FieldKind::Blob, SQL_BINARY);
        break;
    case MYSQL_TYPE_NULL: as(FieldKind::Text, SQL_VARCHAR); break;
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
    case MYSQL_TYPE_GEOMETRY:
        isBinary(f) || f.type == MYSQL_TYPE_GEOMETRY ? as(FieldKind::Blob, SQL_LONGVARBINARY)
                                                     : as(FieldKind::Text, SQL_LONGVARCHAR);
        break;
    case MYSQL_TYPE_STRING:
        isBinary(f) ? as(FieldKind::Blob, SQL_BINARY) : as(FieldKind::Text, SQL_CHAR);
        break;
    default: // VARCHAR, ENUM, SET, JSON
        isBinary(f) ? as(FieldKind::Blob, SQL_VARBINARY) : as(FieldKind::Text, SQL_VARCHAR);
        break;
    }
    if (info.kind == FieldKind::Text) {
        const MARIADB_CHARSET_INFO *cs = mariadb_get_charset_by_nr(f.charsetnr);
        info.size /= qMax(1u, cs ? cs->char_maxlen : 1u);
    }
    return info;
}

// Whether the result the server sent for the statement's execution has
// the columns it was prepared with, by name and table. A table changed by
// another session since (ALTER) may bring other ones: Connector/C takes
// over only their types, and refuses another number of them.
bool samePreparedColumns(MYSQL *mysql, MYSQL_STMT *stmt)
{
    MYSQL_RES *meta = mysql_stmt_result_metadata(stmt);
    if (!meta)
        return false;
    const unsigned int n = mysql_num_fields(meta);
    const MYSQL_FIELD *prepared = mysql_fetch_fields(meta);
    const auto same = [](const char *a, const char *b) { return std::strcmp(a ? a : "", b ? b : "") == 0; };
    bool alike = mysql->field_count == n;
    for (unsigned int c = 0; alike && c < n; ++c) {
        const MYSQL_FIELD &now = mysql->fields[c];
        alike = same(now.name, prepared[c].name) && same(now.org_name, prepared[c].org_name)
                && same(now.table, prepared[c].table) && same(now.org_table, prepared[c].org_table)
                && same(now.db, prepared[c].db);
    }
    mysql_free_result(meta);
    return alike;
}

} // namespace

bool locksRows(const QString &sql)
{
    static const QRegularExpression locking(
        QStringLiteral(R"(\bFOR\s+(UPDATE|SHARE)\b|\bLOCK\s+IN\s+SHARE\s+MODE\b)"),
        QRegularExpression::CaseInsensitiveOption);
    return locking.match(sql).hasMatch();
}

bool readerMayRun(const QString &sql)
{
    static const QRegularExpression select(QStringLiteral(R"(^[\s(]*SELECT\b)"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression sessionBound(
        QStringLiteral(R"([@;]|\bINTO\b|)"
                       R"(\b(LAST_INSERT_ID|CONNECTION_ID|FOUND_ROWS|ROW_COUNT|LASTVAL|NEXTVAL|SETVAL|)"
                       R"(GET_LOCK|RELEASE_LOCK|RELEASE_ALL_LOCKS|IS_FREE_LOCK|IS_USED_LOCK)\b|)"
                       R"(\b(NEXT|PREVIOUS)\s+VALUE\s+FOR\b)"),
        QRegularExpression::CaseInsensitiveOption);
    return select.match(sql).hasMatch() && !locksRows(sql) && !sessionBound.match(sql).hasMatch();
}

struct ReaderQuery::Impl
{
    struct Cell
    {
        std::vector<char> buffer;
        unsigned long length = 0;
        my_bool isNull = 0;
        my_bool error = 0;
    };

    ReaderConnection &connection;
    QString context;
    QByteArray sql;
    MYSQL_STMT *stmt = nullptr;
    MYSQL_RES *meta = nullptr;
    // A statement without values runs as plain text (its rows come as text,
    // without the binary protocol's conversion of each cell): the result
    // and the current row.
    MYSQL_RES *textResult = nullptr;
    MYSQL_ROW textRow = nullptr;
    const unsigned long *textLengths = nullptr;
    std::vector<FieldInfo> fields;
    std::vector<Cell> cells; // bound: never reallocated once bound
    std::vector<MYSQL_BIND> binds;
    std::vector<ParamValue> paramValues;
    std::vector<unsigned long> paramLengths;
    std::vector<MYSQL_BIND> paramBinds;
    bool executed = false;
    bool atEnd = false;

    Impl(ReaderConnection &c, const QString &ctx) : connection(c), context(ctx) { connection.setBusy(true); }

    ~Impl()
    {
        // Rows left unread would all be read off the server first: the
        // connection goes instead, and the server ends the query.
        if (executed && !atEnd) {
            connection.close(textResult);
            textResult = nullptr;
        }
        if (textResult)
            mysql_free_result(textResult);
        if (meta)
            mysql_free_result(meta);
        // A statement read to its end stays prepared for the next query of its text.
        if (stmt && executed && atEnd && mysql_stmt_free_result(stmt) == 0)
            connection.keepPrepared(sql, std::exchange(stmt, nullptr));
        if (stmt)
            mysql_stmt_close(stmt);
        connection.setBusy(false);
    }

    [[noreturn]] void fail()
    {
        // The statement's error, or the connection's where the statement has
        // none (a read that lost the connection).
        MYSQL *mysql = connection.handle();
        const bool own = stmt && mysql_stmt_errno(stmt) != 0;
        const unsigned int error = own ? mysql_stmt_errno(stmt) : mysql_errno(mysql);
        QString message = QString::fromUtf8(own ? mysql_stmt_error(stmt) : mysql_error(mysql));
        const QString state = QString::fromLatin1(own ? mysql_stmt_sqlstate(stmt) : mysql_sqlstate(mysql));
        if (isConnectionLostCode(int(error), state))
            connection.markLost();
        throw DbError(DbError::Kind::Driver, context, message, state, int(error)).whileReading();
    }

    void prepare(const QByteArray &text)
    {
        stmt = mysql_stmt_init(connection.handle());
        if (!stmt)
            fail();
        if (mysql_stmt_prepare(stmt, text.constData(), static_cast<unsigned long>(text.size())))
            fail();
    }

    // Binds the values to the markers (kept until the execution sends them).
    void bindParams(const Params &params)
    {
        paramValues.clear();
        if (mysql_stmt_param_count(stmt) != unsigned(params.size()))
            throw DbError(DbError::Kind::Usage, context,
                          QStringLiteral("Počet hodnot (%1) neodpovídá počtu značek „?“ v příkazu (%2).")
                              .arg(params.size())
                              .arg(mysql_stmt_param_count(stmt)));
        const size_t n = size_t(params.size());
        paramValues.reserve(n);
        paramLengths.assign(n, 0);
        paramBinds.assign(n, MYSQL_BIND{});
        for (size_t i = 0; i < n; ++i) {
            paramValues.push_back(paramValue(params.at(qsizetype(i))));
            ParamValue &v = paramValues.back();
            MYSQL_BIND &p = paramBinds[i];
            switch (v.type) {
            case ParamValue::Type::Null: p.buffer_type = MYSQL_TYPE_NULL; break;
            case ParamValue::Type::Integer:
                p.buffer_type = MYSQL_TYPE_LONGLONG;
                p.buffer = &v.integer;
                break;
            case ParamValue::Type::Real:
                p.buffer_type = MYSQL_TYPE_DOUBLE;
                p.buffer = &v.real;
                break;
            case ParamValue::Type::Bytes:
            case ParamValue::Type::Text:
                p.buffer_type = v.type == ParamValue::Type::Bytes ? MYSQL_TYPE_BLOB : MYSQL_TYPE_STRING;
                p.buffer = v.bytes.data();
                paramLengths[i] = static_cast<unsigned long>(v.bytes.size());
                p.buffer_length = paramLengths[i];
                p.length = &paramLengths[i];
                break;
            }
        }
        if (n > 0 && mysql_stmt_bind_param(stmt, paramBinds.data()))
            fail();
    }

    void describeText()
    {
        const unsigned int n = mysql_num_fields(textResult);
        const MYSQL_FIELD *described = mysql_fetch_fields(textResult);
        fields.reserve(n);
        for (unsigned int c = 0; c < n; ++c)
            fields.push_back(describe(described[c]));
    }

    void bindResult()
    {
        const unsigned int n = mysql_num_fields(meta);
        const MYSQL_FIELD *described = mysql_fetch_fields(meta);
        fields.reserve(n);
        cells.resize(n);
        binds.assign(n, MYSQL_BIND{});
        for (unsigned int c = 0; c < n; ++c) {
            fields.push_back(describe(described[c]));
            Cell &cell = cells[c];
            cell.buffer.resize(std::clamp<unsigned long>(described[c].length + 1, MinCellBytes, FirstLongCellBytes));
            MYSQL_BIND &b = binds[c];
            b.buffer_type = fields.back().kind == FieldKind::Blob ? MYSQL_TYPE_BLOB : MYSQL_TYPE_STRING;
            b.buffer = cell.buffer.data();
            b.buffer_length = static_cast<unsigned long>(cell.buffer.size());
            b.length = &cell.length;
            b.is_null = &cell.isNull;
            b.error = &cell.error;
        }
        if (mysql_stmt_bind_result(stmt, binds.data()))
            fail();
    }

    // Cells longer than their buffer: a buffer large enough, read again,
    // and kept for the rows after.
    void readTruncated()
    {
        for (size_t c = 0; c < cells.size(); ++c) {
            Cell &cell = cells[c];
            if (!cell.error)
                continue;
            cell.buffer.resize(size_t(cell.length) + 1);
            MYSQL_BIND &b = binds[c];
            b.buffer = cell.buffer.data();
            b.buffer_length = static_cast<unsigned long>(cell.buffer.size());
            if (mysql_stmt_fetch_column(stmt, &b, unsigned(c), 0))
                fail();
            cell.error = 0;
        }
        if (mysql_stmt_bind_result(stmt, binds.data()))
            fail();
    }
};

ReaderQuery::ReaderQuery(ReaderConnection &connection, const QString &sql, const Params &params,
                         const QString &context)
    : m_impl(std::make_unique<Impl>(connection, context))
{
    Impl &d = *m_impl;
    const QByteArray text = sql.toUtf8();
    // A marker without a value goes the prepared way, which says so.
    if (params.isEmpty() && !sql.contains(u'?')) {
        if (mysql_real_query(connection.handle(), text.constData(), static_cast<unsigned long>(text.size())))
            d.fail();
        d.executed = true;
        d.textResult = mysql_use_result(connection.handle());
        if (!d.textResult) {
            if (mysql_errno(connection.handle()) != 0)
                d.fail();
            d.atEnd = true; // what the server ran returned no rows
            throw DbError(DbError::Kind::Usage, context, QStringLiteral("Příkaz nevrací žádné sloupce."));
        }
        d.describeText();
        return;
    }
    d.sql = text;
    d.stmt = connection.takePrepared(text);
    const bool kept = d.stmt != nullptr;
    if (!kept)
        d.prepare(text);
    if (mysql_stmt_field_count(d.stmt) == 0)
        throw DbError(DbError::Kind::Usage, context, QStringLiteral("Příkaz nevrací žádné sloupce."));
    d.bindParams(params);
    const bool ran = mysql_stmt_execute(d.stmt) == 0;
    if (kept && (ran ? !samePreparedColumns(connection.handle(), d.stmt)
                     : mysql_stmt_errno(d.stmt) == CR_NEW_STMT_METADATA)) {
        // A table of the text changed since its statement was kept: prepared
        // anew for the columns it has now (the close reads off what came).
        mysql_stmt_close(std::exchange(d.stmt, nullptr));
        d.prepare(text);
        d.bindParams(params);
        if (mysql_stmt_execute(d.stmt))
            d.fail();
    } else if (!ran) {
        d.fail();
    }
    d.executed = true;
    d.meta = mysql_stmt_result_metadata(d.stmt);
    if (!d.meta)
        d.fail();
    d.bindResult();
}

ReaderQuery::~ReaderQuery() = default;

const std::vector<FieldInfo> &ReaderQuery::fields() const
{
    return m_impl->fields;
}

bool ReaderQuery::next()
{
    Impl &d = *m_impl;
    if (d.atEnd)
        return false;
    if (d.textResult) {
        d.textRow = mysql_fetch_row(d.textResult);
        if (!d.textRow) {
            if (mysql_errno(d.connection.handle()) != 0)
                d.fail();
            d.atEnd = true;
            return false;
        }
        d.textLengths = mysql_fetch_lengths(d.textResult);
        return true;
    }
    const int rc = mysql_stmt_fetch(d.stmt);
    if (rc == MYSQL_NO_DATA) {
        d.atEnd = true;
        return false;
    }
    if (rc == 1)
        d.fail();
    if (rc == MYSQL_DATA_TRUNCATED)
        d.readTruncated();
    return true;
}

QByteArrayView ReaderQuery::cell(int col, bool &isNull) const
{
    if (m_impl->textResult) {
        const char *value = m_impl->textRow[col];
        isNull = value == nullptr;
        return isNull ? QByteArrayView() : QByteArrayView(value, qsizetype(m_impl->textLengths[col]));
    }
    const Impl::Cell &c = m_impl->cells[size_t(col)];
    isNull = c.isNull;
    if (isNull)
        return {};
    return QByteArrayView(c.buffer.data(), qsizetype(c.length));
}

} // namespace tv::db::native
