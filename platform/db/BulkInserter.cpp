// Bound INSERT statements of many rows, sized under max_allowed_packet.
//
// Values are turned into bytes when a row is added. A batch goes as one
// INSERT of one row's markers run for all its rows at once: its values
// bound as arrays, one per column, which the driver sends in one round trip
// and the server runs as one bulk execution (cheaper for the server than a
// statement of many rows' markers, whose every marker it sets up anew). The
// arrays have slots of a fixed width per column and are bound once; each
// batch only fills them, and the binding is renewed when a column needs
// wider slots or another C type, or the batch more rows. The only batch of
// a short write (a few values), and a batch whose slots would take too much
// memory (large BLOBs), goes as one statement of its rows' markers bound
// straight to the gathered bytes instead: one round trip, no prepare. An
// only batch of more values goes the prepared way all the same: the
// server's setting up of every marker of a long statement costs more than
// the prepare's round trip (1,000 rows of two values: about 5 ms against 3).
#include "platform/db/BulkInserter.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/OdbcSession.h"
#include "platform/db/OwnStatement.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QMetaType>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace tv::db {

namespace {

// The server takes at most 65,535 markers in one statement, but the ODBC
// driver (3.1.15) already fails with "Memory allocation error" at 64,000:
// stay at half the server's limit.
constexpr qsizetype MaxMarkers = 32767;
// Bytes a bound value costs in the packet beside its data (type, length).
constexpr qsizetype ValueOverhead = 16;
// Slot buffers of one statement at most; beyond, markers bind to the bytes.
constexpr qsizetype MaxSlotBytes = 32 * 1024 * 1024;
// Values of a short write, whose only batch goes as one statement of its markers.
constexpr qsizetype ShortWriteValues = 128;

// Write conflicts and lock waits end the transaction; a statement the
// server ended (KILL QUERY, its time limit), a refused right, a server that
// takes no writes and a full disk refuse the statement, not one of its rows:
// nothing to probe.
bool refusedNoRow(const DbError &e)
{
    switch (e.failure()) {
    case Failure::WriteConflict:
    case Failure::LockWait:
    case Failure::Interrupted:
    case Failure::Denied:
    case Failure::ReadOnly:
    case Failure::DiskFull: return true;
    default: return false;
    }
}

// A value as the bytes sent for it (binds as Connection::execute's do:
// text as UTF-8, numbers as their text, dates as ISO text, bytes as they are).
void appendBytes(QByteArray &out, const QVariant &v, bool &binary)
{
    switch (v.metaType().id()) {
    case QMetaType::QString:
        out += static_cast<const QString *>(v.constData())->toUtf8();
        return;
    case QMetaType::QByteArray:
        out += *static_cast<const QByteArray *>(v.constData());
        binary = true;
        return;
    case QMetaType::Bool:
        out += v.toBool() ? '1' : '0';
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        out += QByteArray::number(v.toLongLong());
        return;
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        out += QByteArray::number(v.toULongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        out += QByteArray::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
        return;
    case QMetaType::QDate:
        out += v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
        return;
    case QMetaType::QDateTime:
        out += v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        return;
    default:
        out += v.toString().toUtf8();
    }
}

// Appends a row's values: per value its start and length (-1 for NULL) and
// whether it is bytes.
void encodeRow(const Params &row, QByteArray &bytes, std::vector<qsizetype> &starts,
               std::vector<qsizetype> &lengths, std::vector<char> &binary)
{
    for (const QVariant &v : row) {
        const qsizetype start = bytes.size();
        starts.push_back(start);
        bool bin = false;
        if (!v.isValid() || v.isNull()) {
            lengths.push_back(-1);
        } else {
            appendBytes(bytes, v, bin);
            lengths.push_back(bytes.size() - start);
        }
        binary.push_back(bin);
    }
}

QString wrongLength(qint64 row, qsizetype got, int columns)
{
    return QStringLiteral("Řádek %1 má %2 hodnot místo %3.").arg(row).arg(got).arg(columns);
}

} // namespace

EncodedRows::EncodedRows(int columns) : m_columns(columns) {}

void EncodedRows::add(const Params &row)
{
    if (row.size() != m_columns)
        throw DbError(DbError::Kind::Usage, QStringLiteral("Hromadný zápis"),
                      wrongLength(rowCount() + 1, row.size(), m_columns));
    encodeRow(row, m_bytes, m_starts, m_lengths, m_binary);
}

void EncodedRows::clear()
{
    m_bytes.clear();
    m_starts.clear();
    m_lengths.clear();
    m_binary.clear();
}

RowRefused::RowRefused(const QString &context, qint64 row, DbError serverError, bool single)
    : DbError(Kind::Driver, context,
              single ? QStringLiteral("Server odmítl %1. řádek: %2").arg(row).arg(serverError.reported())
                     : QStringLiteral("Server odmítl řádky od %1: %2").arg(row).arg(serverError.reported()),
              serverError.sqlState(), serverError.nativeError()),
      m_row(row), m_server(std::move(serverError))
{
}

struct BulkInserter::Impl
{
    Connection *connection = nullptr;
    QString table;
    QString head;       // "INSERT INTO `t` (`a`, `b`) VALUES "
    QString rowMarkers; // "(?, ?)"
    QString suffix;
    int columns = 0;
    int maxRows = 1000;
    qsizetype packetBudget = 0;

    // The gathered rows: their bytes one after another, per value its start
    // and length (-1 for NULL); per column the longest value and whether a
    // value of it is bytes.
    QByteArray bytes;
    std::vector<qsizetype> starts;
    std::vector<qsizetype> lengths;
    std::vector<qsizetype> longest;
    std::vector<char> binary;
    int rows = 0;
    qint64 rowsWritten = 0;
    qint64 rowsAdded = 0;
    EncodedRows one{0}; // the row of add(const Params &)

    // The statement of one row's markers, prepared at the first batch, and
    // its arrays: per column the slots of `slotRows` rows and their lengths
    // (or NULL); per row its status after a batch.
    std::unique_ptr<odbc::Statement> statement;
    bool slotsBound = false;
    int slotRows = 0;
    std::vector<SQLLEN> widths;      // per column
    std::vector<SQLSMALLINT> cTypes; // per column
    std::vector<std::vector<char>> slotBuffers;
    std::vector<std::vector<SQLLEN>> indicators;
    std::vector<SQLUSMALLINT> rowStatus;
    SQLULEN rowsDone = 0;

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

    void clearGathered()
    {
        bytes.clear();
        starts.clear();
        lengths.clear();
        std::fill(longest.begin(), longest.end(), 0);
        std::fill(binary.begin(), binary.end(), 0);
        rows = 0;
    }

    void bindOne(odbc::Statement &st, int marker, SQLSMALLINT cType, SQLLEN width, char *data,
                 SQLLEN *indicator, const QString &ctx)
    {
        const bool bin = cType == SQL_C_BINARY;
        const SQLSMALLINT sqlType = bin ? SQL_LONGVARBINARY : (width > 65535 ? SQL_LONGVARCHAR : SQL_VARCHAR);
        if (!SQL_SUCCEEDED(SQLBindParameter(st.handle(), SQLUSMALLINT(marker), SQL_PARAM_INPUT, cType,
                                            sqlType, SQLULEN(qMax<SQLLEN>(1, width)), 0, data, width,
                                            indicator)))
            st.fail(ctx);
    }

    // Binds rows first..first+n-1 of the gathered rows straight to their bytes.
    void bindDirect(odbc::Statement &st, int first, int n, std::vector<SQLLEN> &ind, const QString &ctx)
    {
        SQLFreeStmt(st.handle(), SQL_RESET_PARAMS);
        ind.assign(size_t(n) * size_t(columns), 0);
        static char empty = 0;
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < columns; ++c) {
                const size_t v = size_t(first + r) * size_t(columns) + size_t(c);
                SQLLEN &i = ind[size_t(r) * size_t(columns) + size_t(c)];
                i = lengths[v] < 0 ? SQL_NULL_DATA : SQLLEN(lengths[v]);
                char *data = lengths[v] > 0 ? bytes.data() + starts[v] : &empty;
                bindOne(st, r * columns + c + 1, binary[size_t(c)] ? SQL_C_BINARY : SQL_C_CHAR,
                        qMax<SQLLEN>(0, i), data, &i, ctx);
            }
    }

    // Binds the statement's markers to arrays of slots wide enough for the
    // gathered rows, unless the present binding already fits; then fills the
    // slots and sets the batch's size.
    void bindSlots(int n, const QString &ctx)
    {
        SQLHSTMT h = statement->handle();
        bool fits = slotsBound && slotRows >= n;
        for (int c = 0; fits && c < columns; ++c)
            fits = widths[size_t(c)] >= longest[size_t(c)]
                   && cTypes[size_t(c)] == (binary[size_t(c)] ? SQL_C_BINARY : SQL_C_CHAR);
        if (!fits) {
            SQLFreeStmt(h, SQL_RESET_PARAMS);
            slotRows = std::max(n, slotsBound ? slotRows : 0);
            widths.resize(size_t(columns));
            cTypes.resize(size_t(columns));
            slotBuffers.resize(size_t(columns));
            indicators.resize(size_t(columns));
            rowStatus.assign(size_t(slotRows), 0);
            if (!SQL_SUCCEEDED(SQLSetStmtAttr(h, SQL_ATTR_PARAM_BIND_TYPE,
                                              reinterpret_cast<SQLPOINTER>(SQL_PARAM_BIND_BY_COLUMN), 0))
                || !SQL_SUCCEEDED(SQLSetStmtAttr(h, SQL_ATTR_PARAM_STATUS_PTR, rowStatus.data(), 0))
                || !SQL_SUCCEEDED(SQLSetStmtAttr(h, SQL_ATTR_PARAMS_PROCESSED_PTR, &rowsDone, 0)))
                statement->fail(ctx);
            for (int c = 0; c < columns; ++c) {
                SQLLEN w = 16;
                while (w < longest[size_t(c)])
                    w *= 2;
                widths[size_t(c)] = qMax(w, slotsBound ? widths[size_t(c)] : 0);
                cTypes[size_t(c)] = binary[size_t(c)] ? SQL_C_BINARY : SQL_C_CHAR;
                slotBuffers[size_t(c)].assign(size_t(widths[size_t(c)]) * size_t(slotRows), 0);
                indicators[size_t(c)].assign(size_t(slotRows), 0);
                bindOne(*statement, c + 1, cTypes[size_t(c)], widths[size_t(c)], slotBuffers[size_t(c)].data(),
                        indicators[size_t(c)].data(), ctx);
            }
            slotsBound = true;
        }
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < columns; ++c) {
                const size_t v = size_t(r) * size_t(columns) + size_t(c);
                indicators[size_t(c)][size_t(r)] = lengths[v] < 0 ? SQL_NULL_DATA : SQLLEN(lengths[v]);
                if (lengths[v] > 0)
                    std::memcpy(slotBuffers[size_t(c)].data() + size_t(r) * size_t(widths[size_t(c)]),
                                bytes.constData() + starts[v], size_t(lengths[v]));
            }
        if (!SQL_SUCCEEDED(SQLSetStmtAttr(h, SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(SQLULEN(n)), 0)))
            statement->fail(ctx);
        // Each row's status and the rows done as the driver reports them for this batch.
        std::fill(rowStatus.begin(), rowStatus.end(), SQLUSMALLINT(SQL_PARAM_UNUSED));
        rowsDone = 0;
    }

    // Throws unless every row of the batch of n rows was stored (a driver
    // that runs the rows one by one goes on past a refused one).
    void requireEveryRow(int n, const QString &ctx) const
    {
        bool every = rowsDone == SQLULEN(n);
        for (int r = 0; every && r < n; ++r)
            every = rowStatus[size_t(r)] == SQL_PARAM_SUCCESS || rowStatus[size_t(r)] == SQL_PARAM_SUCCESS_WITH_INFO;
        if (!every)
            throw DbError(DbError::Kind::Driver, ctx, QStringLiteral("Databáze nepřijala všechny řádky dávky."));
    }

    // Adds one encoded row: its values' bytes, starts (in bytes), lengths
    // and bytes flags.
    void addRow(const char *data, const qsizetype *rowStarts, const qsizetype *rowLengths, const char *rowBinary);
    // Sends the gathered rows; `last` when no batch follows (flush()).
    void send(bool last = false);
    [[noreturn]] void refused(const DbError &error, qint64 firstRow, int n);
    // Undoes the rows of refused()'s search (a statement the server ended
    // once more); throws DbError where it cannot, or false with `quietly`.
    bool undoProbe(bool quietly = false);
    void rollBackQuietly();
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
    d.longest.assign(size_t(d.columns), 0);
    d.binary.assign(size_t(d.columns), 0);
    d.one = EncodedRows(d.columns);
    // Half the server's packet limit leaves room for the statement's own text.
    // Asked once a session: a statement of its own each time.
    const std::shared_ptr<odbc::Session> &session = connection.session();
    if (session && session->maxPacket() <= 0)
        session->setMaxPacket(connection.scalar(QStringLiteral("SELECT @@max_allowed_packet")).toLongLong());
    const qint64 packet = session ? session->maxPacket()
                                  : connection.scalar(QStringLiteral("SELECT @@max_allowed_packet")).toLongLong();
    d.packetBudget = qsizetype(std::clamp<qint64>(packet / 2, 64 * 1024, 64 * 1024 * 1024));
}

BulkInserter::~BulkInserter() = default;

void BulkInserter::add(const Params &row)
{
    Impl &d = *m_impl;
    if (row.size() != d.columns)
        throw DbError(DbError::Kind::Usage, d.context(), wrongLength(d.rowsAdded + 1, row.size(), d.columns));
    EncodedRows &one = d.one;
    one.clear();
    encodeRow(row, one.m_bytes, one.m_starts, one.m_lengths, one.m_binary);
    add(one);
}

void BulkInserter::add(const EncodedRows &rows)
{
    Impl &d = *m_impl;
    if (rows.columns() != d.columns)
        throw DbError(DbError::Kind::Usage, d.context(),
                      wrongLength(d.rowsAdded + 1, rows.columns(), d.columns));
    for (qsizetype r = 0, n = rows.rowCount(); r < n; ++r) {
        const size_t v = size_t(r) * size_t(d.columns);
        d.addRow(rows.m_bytes.constData(), rows.m_starts.data() + v, rows.m_lengths.data() + v,
                 rows.m_binary.data() + v);
    }
}

void BulkInserter::Impl::addRow(const char *data, const qsizetype *rowStarts, const qsizetype *rowLengths,
                                const char *rowBinary)
{
    qsizetype rowBytes = columns * ValueOverhead;
    for (int c = 0; c < columns; ++c)
        rowBytes += std::max<qsizetype>(0, rowLengths[c]);
    // A row that would take the statement over the packet budget starts the next one.
    if (rows > 0 && bytes.size() + rows * columns * ValueOverhead + rowBytes > packetBudget)
        send();
    for (int c = 0; c < columns; ++c) {
        const qsizetype length = rowLengths[c];
        starts.push_back(bytes.size());
        lengths.push_back(length);
        if (length > 0)
            bytes.append(data + rowStarts[c], length);
        longest[size_t(c)] = std::max(longest[size_t(c)], length);
        binary[size_t(c)] = binary[size_t(c)] || rowBinary[c];
    }
    ++rows;
    ++rowsAdded;
    if (rows >= maxRows)
        send();
}

void BulkInserter::flush()
{
    if (m_impl->rows > 0)
        m_impl->send(true);
}

qint64 BulkInserter::rowsWritten() const
{
    return m_impl->rowsWritten;
}

void BulkInserter::Impl::send(bool last)
{
    const int n = rows;
    const qint64 firstRow = rowsWritten + 1;
    const QString ctx = context();
    try {
        qsizetype slotBytes = 0;
        for (int c = 0; c < columns; ++c)
            slotBytes += qMax<qsizetype>(16, longest[size_t(c)]) * n;
        if (slotBytes > MaxSlotBytes || (last && !statement && qsizetype(n) * columns <= ShortWriteValues)) {
            // One statement of the rows' markers, bound to their bytes: the
            // batch's one round trip where it is the only one of a short write.
            odbc::Statement direct(*connection->session());
            std::vector<SQLLEN> ind;
            bindDirect(direct, 0, n, ind, ctx);
            direct.executeDirect(sqlFor(n), ctx);
        } else {
            if (!statement) {
                statement = std::make_unique<odbc::Statement>(*connection->session());
                slotsBound = false;
                statement->prepare(sqlFor(1), ctx);
            }
            bindSlots(n, ctx);
            statement->execute(ctx);
            requireEveryRow(n, ctx);
        }
    } catch (const DbError &e) {
        statement.reset();
        slotsBound = false;
        refused(e, firstRow, n);
    }
    rowsWritten += n;
    clearGathered();
}

void BulkInserter::Impl::refused(const DbError &error, qint64 firstRow, int n)
{
    const QString ctx = context();
    if (refusedNoRow(error) || !connection->session()->healthy())
        throw error.inContext(ctx);
    // Find the row: each one alone behind a savepoint (in a transaction of
    // its own outside the caller's), which is then undone. A failure no row
    // is to blame for (the server ended a statement of the search, the
    // connection went) ends the search as the caller's statement's.
    const bool own = !connection->inTransaction();
    if (own)
        connection->beginTransaction();
    std::optional<DbError> found;
    qint64 foundRow = 0;
    bool saved = false;
    try {
        connection->execute(ownStatementText(OwnStatement::ProbeSavepoint, QStringLiteral("SAVEPOINT `tv_bulk_probe`")));
        saved = true;
        odbc::Statement single(*connection->session());
        single.prepare(ownStatementText(OwnStatement::ProbeRow, sqlFor(1)), ctx);
        std::vector<SQLLEN> ind;
        for (int i = 0; i < n && !found; ++i) {
            try {
                single.closeCursor();
                bindDirect(single, i, 1, ind, ctx);
                single.execute(ctx);
            } catch (const DbError &e) {
                if (refusedNoRow(e) || !connection->session()->healthy())
                    throw;
                found = e;
                foundRow = firstRow + i;
            }
        }
        undoProbe();
        saved = false;
    } catch (const DbError &e) {
        // Nothing of the search stays: where its rows cannot be undone
        // alone, the transaction goes with them.
        if (own || (saved && !undoProbe(true)))
            rollBackQuietly();
        throw e.inContext(ctx);
    }
    if (own)
        connection->rollback();
    if (found)
        throw RowRefused(ctx, foundRow, found->inTable(table), true);
    throw RowRefused(ctx, firstRow, error, false);
}

bool BulkInserter::Impl::undoProbe(bool quietly)
{
    const QString undo = QStringLiteral("ROLLBACK TO SAVEPOINT `tv_bulk_probe`");
    try {
        try {
            connection->execute(ownStatementText(OwnStatement::ProbeUndo, undo));
        } catch (const DbError &e) {
            if (e.failure() != Failure::Interrupted)
                throw;
            connection->execute(undo);
        }
    } catch (const DbError &) {
        if (!quietly)
            throw;
        return false;
    }
    return true;
}

void BulkInserter::Impl::rollBackQuietly()
{
    try {
        connection->rollback();
    } catch (const DbError &) {
        // The session is marked broken and will not return to the pool.
    }
}

} // namespace tv::db
