// Multi-row bound INSERT statements, sized under max_allowed_packet.
#include "platform/db/BulkInserter.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/OdbcSession.h"

#include <QMetaType>

#include <algorithm>
#include <optional>

namespace tv::db {

namespace {

// The server takes at most 65,535 markers in one statement.
constexpr qsizetype MaxMarkers = 65535;
// Bytes a bound value costs in the packet beside its data (type, length).
constexpr qsizetype ValueOverhead = 16;

qsizetype valueBytes(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return 0;
    switch (v.metaType().id()) {
    case QMetaType::QString:
        return v.toString().size() * 3; // UTF-8 at most 3 bytes a UTF-16 unit
    case QMetaType::QByteArray:
        return v.toByteArray().size();
    default:
        return 8 + v.toString().size();
    }
}

// Deadlocks and lock wait timeouts end the transaction: nothing to probe.
bool endsTransaction(const DbError &e)
{
    return e.nativeError() == 1213 || e.nativeError() == 1205;
}

} // namespace

struct BulkInserter::Impl
{
    Connection *connection = nullptr;
    QString table;
    QString head; // "INSERT INTO `t` (`a`, `b`) VALUES "
    QString rowMarkers; // "(?, ?)"
    QString suffix;
    int columns = 0;
    int maxRows = 1000;
    qsizetype packetBudget = 0;

    Params values;
    int rows = 0;
    qsizetype bytes = 0;
    qint64 rowsAdded = 0;
    qint64 rowsWritten = 0;

    std::unique_ptr<odbc::Statement> statement;
    int preparedRows = 0;

    QString context() const { return QStringLiteral("Hromadný zápis do tabulky %1").arg(table); }

    QString sqlFor(int n) const
    {
        QString sql = head;
        sql.reserve(head.size() + n * (rowMarkers.size() + 2) + suffix.size() + 1);
        for (int i = 0; i < n; ++i) {
            if (i)
                sql += QLatin1String(", ");
            sql += rowMarkers;
        }
        if (!suffix.isEmpty())
            sql += QLatin1Char(' ') + suffix;
        return sql;
    }

    void send();
    [[noreturn]] void refused(const DbError &error, qint64 firstRow, int n);
};

BulkInserter::BulkInserter(Connection &connection, const QString &table, const QStringList &columns)
    : BulkInserter(connection, table, columns, Options())
{
}

BulkInserter::BulkInserter(Connection &connection, const QString &table, const QStringList &columns,
                           const Options &options)
    : m_impl(std::make_unique<Impl>())
{
    Impl &d = *m_impl;
    d.table = table;
    const QString quotedTable = checkTableName(table);
    if (!connection.inTransaction())
        throw DbError(DbError::Kind::Usage, d.context(),
                      QStringLiteral("Hromadný zápis běží jen uvnitř transakce."));
    if (columns.isEmpty())
        throw DbError(DbError::Kind::Usage, d.context(), QStringLiteral("Chybí seznam sloupců."));
    d.connection = &connection;
    d.columns = int(columns.size());
    QStringList quoted;
    for (const QString &c : columns)
        quoted << quoteIdent(c);
    d.head = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(quotedTable, quoted.join(QLatin1String(", ")));
    d.rowMarkers = QLatin1Char('(') + QStringLiteral("?, ").repeated(d.columns - 1) + QStringLiteral("?)");
    d.suffix = options.suffix;
    d.maxRows = int(std::clamp<qsizetype>(options.maxRows, 1, MaxMarkers / d.columns));
    // Half the server's packet limit leaves room for the statement's own text.
    const qint64 packet = connection.scalar(QStringLiteral("SELECT @@max_allowed_packet")).toLongLong();
    d.packetBudget = qsizetype(std::clamp<qint64>(packet / 2, 64 * 1024, 64 * 1024 * 1024));
}

BulkInserter::~BulkInserter() = default;

void BulkInserter::add(const Params &row)
{
    Impl &d = *m_impl;
    if (row.size() != d.columns)
        throw DbError(DbError::Kind::Usage, d.context(),
                      QStringLiteral("Řádek %1 má %2 hodnot místo %3.")
                          .arg(d.rowsAdded + 1).arg(row.size()).arg(d.columns));
    qsizetype rowBytes = 0;
    for (const QVariant &v : row)
        rowBytes += valueBytes(v) + ValueOverhead;
    if (d.rows > 0 && d.bytes + rowBytes > d.packetBudget)
        d.send();
    d.values.append(row);
    d.bytes += rowBytes;
    ++d.rows;
    ++d.rowsAdded;
    if (d.rows >= d.maxRows)
        d.send();
}

void BulkInserter::flush()
{
    if (m_impl->rows > 0)
        m_impl->send();
}

qint64 BulkInserter::rowsWritten() const
{
    return m_impl->rowsWritten;
}

void BulkInserter::Impl::send()
{
    const int n = rows;
    const qint64 firstRow = rowsWritten + 1;
    const QString ctx = context();
    try {
        if (!statement || preparedRows != n) {
            statement.reset();
            statement = std::make_unique<odbc::Statement>(*connection->session());
            statement->prepare(sqlFor(n), ctx);
            preparedRows = n;
        }
        statement->bind(values, ctx);
        statement->execute(ctx);
    } catch (const DbError &e) {
        statement.reset();
        refused(e, firstRow, n);
    }
    rowsWritten += n;
    values.clear();
    rows = 0;
    bytes = 0;
}

void BulkInserter::Impl::refused(const DbError &error, qint64 firstRow, int n)
{
    const QString ctx = context();
    if (endsTransaction(error) || !connection->session()->healthy())
        throw DbError(error.kind(), ctx, error.message(), error.sqlState(), error.nativeError());
    // Find the row: each one alone behind a savepoint, which is then undone.
    connection->execute(QStringLiteral("SAVEPOINT `tv_bulk_probe`"));
    std::optional<DbError> found;
    qint64 foundRow = 0;
    {
        odbc::Statement single(*connection->session());
        single.prepare(sqlFor(1), ctx);
        for (int i = 0; i < n && !found; ++i) {
            try {
                single.closeCursor();
                single.bind(values.mid(qsizetype(i) * columns, columns), ctx);
                single.execute(ctx);
            } catch (const DbError &e) {
                found = e;
                foundRow = firstRow + i;
            }
        }
    }
    connection->execute(QStringLiteral("ROLLBACK TO SAVEPOINT `tv_bulk_probe`"));
    if (found)
        throw DbError(DbError::Kind::Driver, ctx,
                      QStringLiteral("Server odmítl %1. řádek: %2").arg(foundRow).arg(found->message()),
                      found->sqlState(), found->nativeError());
    throw DbError(DbError::Kind::Driver, ctx,
                  QStringLiteral("Server odmítl řádky %1 až %2: %3")
                      .arg(firstRow).arg(firstRow + n - 1).arg(error.message()),
                  error.sqlState(), error.nativeError());
}

} // namespace tv::db
