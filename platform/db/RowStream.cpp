// Forward-only streaming: on the reader connection where the session allows
// it, else over block fetch on the session.
#include "platform/db/RowStream.h"

#include "platform/db/BlockCursor.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/ReaderConnection.h"
#include "platform/db/ReaderQuery.h"
#include "platform/db/ResultColumns.h"
#include "platform/db/Snapshot.h"

namespace tv::db {

// Rows come either from reader or from statement and cursor. Members are destroyed in reverse
// order, so the cursor goes before its statement and the statement before the session; keep the
// declaration order.
struct RowStream::Impl
{
    std::shared_ptr<odbc::Session> session;
    std::unique_ptr<native::ReaderQuery> reader; // or the statement and its cursor
    std::unique_ptr<odbc::Statement> statement;
    std::vector<FieldInfo> fields;
    std::unique_ptr<odbc::BlockCursor> cursor;
    QString context;
    int row = -1;        // within the block
    qint64 rowNumber = 0;
    bool atEnd = false;

    QByteArrayView cell(int col, bool &isNull)
    {
        // rowNumber is 0 until the first successful next(), so this also catches reads before it.
        if (atEnd || rowNumber == 0)
            throw DbError(DbError::Kind::NoCurrentRow, context,
                          QStringLiteral("Čtení nestojí na žádném řádku."));
        if (col < 0 || col >= int(fields.size()))
            throw DbError(DbError::Kind::Usage, context,
                          QStringLiteral("Sloupec %1 ve výsledku není.").arg(col + 1));
        return reader ? reader->cell(col, isNull) : cursor->cell(row, col, isNull);
    }

    bool fetch()
    {
        if (reader)
            return reader->next();
        // row starts at -1 and steps through the block. With 3 rows in the block, the step to 3
        // fetches the next block and row returns to 0.
        if (++row < cursor->rows())
            return true;
        row = 0;
        return cursor->fetch() > 0;
    }

    void finish()
    {
        // Released in order of dependence, users first. The fields, the context and rowNumber
        // stay, so column information and the row count can still be asked for after the end.
        reader.reset();
        cursor.reset();
        statement.reset();
        session.reset();
        atEnd = true;
    }
};

RowStream::RowStream(Connection &connection, const QString &sql, const Params &params)
    : m_impl(std::make_unique<Impl>())
{
    if (!connection.isOpen())
        throw DbError(DbError::Kind::Usage, QStringLiteral("Čtení dat"),
                      QStringLiteral("Připojení k databázi není otevřené."));
    Impl &d = *m_impl;
    d.session = connection.session();
    d.context = QStringLiteral("Čtení dat (%1)").arg(sql.simplified().left(80));
    // An empty result means the query cannot go to a reader connection, and it then runs on the
    // session.
    d.reader = d.session->readerQuery(sql, params, d.context);
    if (d.reader) {
        d.fields = d.reader->fields();
        return;
    }
    openOnSession(sql, params);
}

RowStream::RowStream(Snapshot &snapshot, const QString &sql, const Params &params)
    : m_impl(std::make_unique<Impl>())
{
    Impl &d = *m_impl;
    d.context = QStringLiteral("Čtení dat (%1)").arg(sql.simplified().left(80));
    if (native::ReaderConnection *reader = snapshot.reader()) {
        // No fallback to the session here: another connection would not show the same state of the
        // data, so the stream refuses instead.
        if (!reader->usable() || reader->busy())
            throw DbError(DbError::Kind::Usage, d.context,
                          QStringLiteral("Čtení jednoho stavu dat už nemůže pokračovat."));
        d.reader = std::make_unique<native::ReaderQuery>(*reader, sql, params, d.context);
        d.fields = d.reader->fields();
        return;
    }
    Connection &connection = snapshot.session();
    if (!connection.isOpen())
        throw DbError(DbError::Kind::Usage, QStringLiteral("Čtení dat"),
                      QStringLiteral("Připojení k databázi není otevřené."));
    // readerQuery is not tried for a snapshot held by the session, since it could move the read to
    // a different connection.
    d.session = connection.session();
    openOnSession(sql, params);
}

void RowStream::openOnSession(const QString &sql, const Params &params)
{
    Impl &d = *m_impl;
    d.statement = std::make_unique<odbc::Statement>(*d.session, odbc::Statement::Use::Read);
    d.statement->run(sql, params, d.context);
    d.fields = describeColumns(*d.statement, d.context);
    // A throw from here skips ~RowStream, but m_impl is already built and its members free the
    // statement.
    if (d.fields.empty())
        throw DbError(DbError::Kind::Usage, d.context, QStringLiteral("Příkaz nevrací žádné sloupce."));
    d.cursor = std::make_unique<odbc::BlockCursor>(*d.statement, d.fields, d.context);
}

RowStream::~RowStream()
{
    // A moved-from stream has no Impl.
    if (m_impl)
        m_impl->finish();
}

RowStream::RowStream(RowStream &&) noexcept = default;
// The target's old Impl is destroyed without finish(); the order of its members releases the
// cursor, statement and session correctly.
RowStream &RowStream::operator=(RowStream &&) noexcept = default;

int RowStream::fieldCount() const
{
    return int(m_impl->fields.size());
}

const FieldInfo &RowStream::fieldInfo(int index) const
{
    // An index out of range, negative ones included, throws std::out_of_range and not DbError.
    return m_impl->fields.at(size_t(index));
}

int RowStream::fieldIndex(const QString &name) const
{
    // When several columns share a name, the first one wins.
    for (size_t i = 0; i < m_impl->fields.size(); ++i)
        if (m_impl->fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

qint64 RowStream::rowsHeld() const
{
    const Impl &d = *m_impl;
    // finish() drops the statement, which is why the answer turns to -1 after the last row.
    return d.statement && !d.reader ? d.statement->rowCount() : -1;
}

bool RowStream::next()
{
    Impl &d = *m_impl;
    // Further calls after the end keep returning false and do not touch the released cursor.
    if (d.atEnd)
        return false;
    if (!d.fetch()) {
        d.finish();
        return false;
    }
    // Counted only after a successful fetch, so at the end it is the total number of rows read.
    ++d.rowNumber;
    return true;
}

qint64 RowStream::rowNumber() const
{
    return m_impl->rowNumber;
}

bool RowStream::isNull(int col) const
{
    bool null = false;
    m_impl->cell(col, null);
    return null;
}

QByteArrayView RowStream::bytes(int col) const
{
    bool null = false;
    return m_impl->cell(col, null);
}

QByteArrayView RowStream::bytes(int col, bool &isNull) const
{
    isNull = false;
    return m_impl->cell(col, isNull);
}

namespace {

// A cell that is not NULL as text.
QString cellText(const FieldInfo &f, QByteArrayView b)
{
    // Dates need the layer's own form, which cellValue makes. Other kinds keep the server's text,
    // so a number is not reformatted on the way.
    if (f.isDate())
        return cellValue(f, b, false).toString();
    return QString::fromUtf8(b);
}

} // namespace

QString RowStream::text(int col) const
{
    bool null = false;
    // cell() checks the row and col first and throws, so indexing fields by col afterwards stays
    // in range.
    const QByteArrayView b = m_impl->cell(col, null);
    return null ? QString() : cellText(m_impl->fields[size_t(col)], b);
}

std::optional<QString> RowStream::optionalText(int col) const
{
    bool null = false;
    const QByteArrayView b = m_impl->cell(col, null);
    if (null)
        return std::nullopt;
    return cellText(m_impl->fields[size_t(col)], b);
}

QVariant RowStream::value(int col) const
{
    bool null = false;
    const QByteArrayView b = m_impl->cell(col, null);
    return cellValue(m_impl->fields[size_t(col)], b, null);
}

} // namespace tv::db
