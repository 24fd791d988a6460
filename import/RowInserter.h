// Rows added to a table in batches of multi-row INSERTs with bound values,
// inside the caller's transaction. A refused batch is tried again row by row
// so that the error names the row (and its source line) the server refused.
#pragma once

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tv::import {

// A row the server refused: the server's error and the row's source line.
struct RowInsertError {
    db::DbError error;
    qint64 line = 0;
};

class RowInserter {
public:
    RowInserter(db::Connection &conn, const QString &table, const QStringList &columns,
                int batchRows = 500);
    ~RowInserter();

    // Adds a row (values in column order) from source line `line` (0 when
    // there is none). Throws RowInsertError.
    void add(const db::Params &values, qint64 line = 0);
    // Adds rows whose values stand one after another in `values`, one
    // source line per row.
    void addRows(const db::Params &values, const QList<qint64> &lines);
    // Writes what is pending. Throws RowInsertError.
    void flush();

    qint64 rowsWritten() const { return written_; }

private:
    QString insertSql(int rows) const;
    void send(int rows);

    db::Connection &conn_;
    QString head_;
    QString rowMarks_;
    int columns_;
    int batchRows_;
    std::optional<db::PreparedStatement> full_;
    db::Params pending_;
    QList<qint64> lines_;
    qint64 written_ = 0;
};

// Reads the rows of a table in pages by its integer key `id`, in key order:
// `columns` (the key first, e.g. "`id`, `Grant`") of every row are handed
// to `row` with the recordset on that row.
void readByKey(db::Connection &conn, const QString &table, const QString &columns,
               const std::function<void(const db::Recordset &)> &row, int pageRows = 100000);

// Sets one text column of rows given by their integer key, in batches of
// `batchRows` statements (a join with the bound key-value pairs).
void updateByKey(db::Connection &conn, const QString &table, const QString &keyColumn,
                 const QString &column, const QList<QPair<qint64, QString>> &values,
                 int batchRows = 500);

} // namespace tv::import
