/*
 * Feeds rows to the bulk inserter while keeping their source lines, so that a refusal surfacing in
 * a later call still names the right line. Adds and flushes go through run, which translates the
 * error and drops the lines of written rows; the caller ends with flush. Separately, readByKey
 * pages through a table by key.
 */
#include "import/RowInserter.h"

#include <algorithm>

namespace tv::import {

RowInserter::RowInserter(db::Connection &conn, const QString &table, const QStringList &columns,
                         int batchRows)
    : bulk_(conn, table, columns, {.suffix = {}, .maxRows = std::max(1, batchRows)}),
      columns_(int(columns.size()))
{
}

RowInserter::~RowInserter() = default;

template <class Call> void RowInserter::run(Call &&call)
{
    try {
        call();
    } catch (const db::RowRefused &e) {
        // Refused rows are numbered from 1 over the inserter's whole life: with linesFrom_ at 500,
        // row 503 is entry 2 of lines_.
        throw RowInsertError{e.serverError(), lines_.value(qsizetype(e.row() - 1 - linesFrom_))};
    }
    // Lines of the rows written are no longer needed.
    const qint64 written = bulk_.rowsWritten();
    if (written > linesFrom_) {
        lines_.remove(0, qsizetype(written - linesFrom_));
        linesFrom_ = written;
    }
}

void RowInserter::add(const db::Params &values, qint64 line)
{
    // Noted before the call, because that call may already write and refuse this row.
    lines_.append(line);
    run([&] { bulk_.add(values); });
}

void RowInserter::addRows(const db::Params &values, const QList<qint64> &lines)
{
    for (qsizetype i = 0; i < lines.size(); ++i)
        add(values.mid(i * columns_, columns_), lines[i]);
}

void RowInserter::addRows(const db::EncodedRows &rows, const QList<qint64> &lines)
{
    lines_.append(lines);
    run([&] { bulk_.add(rows); });
}

void RowInserter::flush()
{
    run([&] { bulk_.flush(); });
}

void readByKey(db::Connection &conn, const QString &table, const QString &columns,
               const std::function<void(const db::RowStream &)> &row, int pageRows)
{
    const QString sql = QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + db::checkTableName(table)
        + QStringLiteral(" WHERE `id` > ? ORDER BY `id` LIMIT ") + QString::number(pageRows);
    qint64 last = 0;
    for (;;) {
        db::RowStream rs(conn, sql, {last});
        while (rs.next()) {
            last = rs.value(0).toLongLong();
            row(rs);
        }
        // A short page is the last; 400000 rows at 200000 a page take a third, empty read.
        if (rs.rowNumber() < pageRows)
            break;
    }
}

} // namespace tv::import
