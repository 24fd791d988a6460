// A forward-only reader of a query's rows, for callers that compute rather
// than keep (recalculations, updates of imported amounts, file checks). The
// caller reads the current row's cells, like this:
//   RowStream s(conn, "SELECT `Grant`, `Castka` FROM ... WHERE x = ?", {x});
//   while (s.next()) use(s.bytes(0), s.text(1));
// Cells read as in a Recordset (NULL kept apart from "", dates as the layer's
// date text); bytes() gives the server's text without a copy.
//
// A plain read streams from the server on a reader connection of the same
// data source (Session::readerQuery says when): only the current row is
// held, and the server holds the query's tables open until the last row is
// read or the stream goes, so run no TRUNCATE or ALTER of them meanwhile,
// and read on without waiting for the user (the server ends a query whose
// rows go unread for net_write_timeout, 60 s by default).
// Other reads (locking, inside a transaction, of session state) run on the
// connection itself, whose driver (MariaDB ODBC 3.1) takes
// the whole result into memory first: such a read is best split by key.
#pragma once

#include "platform/db/Field.h"
#include "platform/db/SqlText.h"

#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

namespace tv::db {

class Connection;
class Snapshot;

class RowStream
{
public:
    // Runs the query on the connection (which must stay open while the stream
    // is read). Throws DbError when the server refuses it.
    RowStream(Connection &connection, const QString &sql, const Params &params = {});
    // Runs the query in the snapshot (see Snapshot.h), which must outlive the stream.
    RowStream(Snapshot &snapshot, const QString &sql, const Params &params = {});
    ~RowStream();
    RowStream(RowStream &&) noexcept;
    RowStream &operator=(RowStream &&) noexcept;
    RowStream(const RowStream &) = delete;
    RowStream &operator=(const RowStream &) = delete;

    int fieldCount() const;
    const FieldInfo &fieldInfo(int index) const;
    // -1 when there is no such field (names without regard to case).
    int fieldIndex(const QString &name) const;

    // Moves to the next row; false after the last (the statement is then
    // freed). A broken connection throws DbError.
    bool next();
    // Rows moved onto so far.
    qint64 rowNumber() const;
    // The rows of the whole result where the driver holds it (a read on the
    // connection itself); -1 where it streams or does not say, and after the
    // last row.
    qint64 rowsHeld() const;

    // Cells of the current row (col 0-based); calling them before next() or
    // after the end throws DbError(NoCurrentRow).
    bool isNull(int col) const;
    // The bytes as the server sent them (UTF-8 text, "YYYY-MM-DD" dates, BLOB
    // bytes); valid until next(). Empty for NULL.
    QByteArrayView bytes(int col) const;
    // The same, and whether the cell is NULL, in one look (for reads that
    // take every cell of many rows).
    QByteArrayView bytes(int col, bool &isNull) const;
    // The cell as text: NULL gives "", dates "DD.MM.YYYY" (see DateText.h).
    QString text(int col) const;
    // The same, with NULL as nullopt.
    std::optional<QString> optionalText(int col) const;
    // The cell as a Recordset holds it (see FieldKind); NULL is a null QVariant.
    QVariant value(int col) const;

private:
    void openOnSession(const QString &sql, const Params &params);

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace tv::db
