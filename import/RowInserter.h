// Rows added to a table in batches of bound values (the database layer's
// bulk inserter), inside the caller's transaction. A refused row is named
// with its source line.
#pragma once

#include "platform/db/BulkInserter.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/RowStream.h"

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
    // Adds encoded rows, one source line per row.
    void addRows(const db::EncodedRows &rows, const QList<qint64> &lines);
    // Writes what is pending. Throws RowInsertError.
    void flush();

    qint64 rowsWritten() const { return bulk_.rowsWritten(); }

private:
    // Runs a call of the bulk inserter; a refused row becomes RowInsertError.
    template <class Call> void run(Call &&call);

    db::BulkInserter bulk_;
    int columns_;
    QList<qint64> lines_;  // source lines of the rows not written yet
    qint64 linesFrom_ = 0; // rows written before lines_.first()
};

// Reads the rows of a table in pages by its integer key `id`, in key order:
// `columns` (the key first, e.g. "`id`, `Grant`") of every row are handed
// to `row` with the stream on that row.
void readByKey(db::Connection &conn, const QString &table, const QString &columns,
               const std::function<void(const db::RowStream &)> &row, int pageRows = 200000);

} // namespace tv::import
