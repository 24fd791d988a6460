// Internal: one query on the reader connection (see ReaderConnection.h),
// its rows streamed from the server as they are read: a prepared statement
// with bound parameters (one without values runs as plain text, whose rows
// need no conversion) whose result is not stored, so only the current row
// is held. A statement read to its end stays prepared on the connection
// for the next query of the same text, which then only sends its values
// (prepared anew where a table it reads has other columns since). Columns
// are described and cells read as the ODBC path gives
// them (UTF-8 text, "YYYY-MM-DD[ HH:MM:SS]" dates, numbers as text, BLOB
// bytes), so that a caller cannot tell the two apart.
#pragma once

#include "platform/db/Field.h"
#include "platform/db/SqlText.h"

#include <QByteArrayView>
#include <QString>
#include <memory>
#include <vector>

namespace tv::db::native {

class ReaderConnection;

// True when sql may run on the reader connection instead of the session:
// one SELECT that locks nothing, writes nothing and reads nothing of the
// session's own state (variables, LAST_INSERT_ID() and the like; the
// layer's callers keep no TEMPORARY tables). It errs towards the session:
// such a word inside a quoted text keeps the query there too.
bool readerMayRun(const QString &sql);

// True when sql holds a locking read (FOR UPDATE, FOR SHARE, LOCK IN SHARE
// MODE); like readerMayRun, a word inside a quoted text counts too.
bool locksRows(const QString &sql);

class ReaderQuery
{
public:
    // Prepares, binds and runs sql on the connection, which stays busy until
    // the query goes. Throws DbError when the server refuses it or the
    // connection is lost (the connection is then marked broken).
    ReaderQuery(ReaderConnection &connection, const QString &sql, const Params &params,
                const QString &context);
    ~ReaderQuery();
    ReaderQuery(const ReaderQuery &) = delete;
    ReaderQuery &operator=(const ReaderQuery &) = delete;

    const std::vector<FieldInfo> &fields() const;

    // Moves to the next row; false after the last. A lost connection throws
    // DbError with a Czech message.
    bool next();
    // A cell of the current row (col 0-based); valid until next().
    QByteArrayView cell(int col, bool &isNull) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace tv::db::native
