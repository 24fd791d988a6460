// Bulk insert into one table: rows gathered in memory go to the server in
// batches of bound values, each batch one INSERT run for all its rows in
// one round trip and kept under the server's packet limit, inside the
// caller's transaction (outside one, each batch commits on its own).
//   Transaction tx(conn);
//   BulkInserter ins(conn, "ImportUctyCastky", {"Datum", "Castka", ...});
//   for (...) ins.add({datum, castka, ...});
//   ins.flush();
//   tx.commit();
// A row the server refuses throws RowRefused whose message names the row
// (its 1-based number in the order of add()); the caller's transaction then
// rolls back, so nothing stays half-written. A statement the server ended
// (KILL QUERY, its time limit), a refused right, a read-only server and a
// full disk throw their DbError as it is: no row is to blame.
#pragma once

#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace tv::db {

class Connection;

// A bulk insert the server refused: the row it refused (the first row of the
// statement when no single row is refused alone) and the server's own error.
class RowRefused : public DbError
{
public:
    RowRefused(const QString &context, qint64 row, DbError serverError, bool single);
    qint64 row() const { return m_row; }
    const DbError &serverError() const { return m_server; }

private:
    qint64 m_row;
    DbError m_server;
};

// Rows turned into the bytes a BulkInserter sends, so that the turning can
// run on another thread than the sending: add() converts as
// BulkInserter::add does; BulkInserter::add(const EncodedRows &) then only
// copies.
class EncodedRows
{
public:
    explicit EncodedRows(int columns = 0);
    // A row of the wrong length throws DbError(Usage).
    void add(const Params &row);
    qsizetype rowCount() const { return m_columns ? qsizetype(m_lengths.size()) / m_columns : 0; }
    int columns() const { return m_columns; }
    void clear();

private:
    friend class BulkInserter;
    int m_columns = 0;
    QByteArray m_bytes;
    std::vector<qsizetype> m_starts;
    std::vector<qsizetype> m_lengths; // -1 for NULL
    std::vector<char> m_binary;       // per value
};

class BulkInserter
{
public:
    struct Options
    {
        // The program's own text appended to every statement, e.g.
        // "ON DUPLICATE KEY UPDATE `x` = VALUES(`x`)" (never user text).
        QString suffix;
        // Rows in one statement at most (the packet limit may send fewer).
        int maxRows = 1000;
    };

    // The table is checked with checkTableName, the columns back-quoted.
    BulkInserter(Connection &connection, const QString &table, const QStringList &columns,
                 const Options &options);
    BulkInserter(Connection &connection, const QString &table, const QStringList &columns);
    // Rows not yet flushed are dropped (the caller's transaction rolls back).
    ~BulkInserter();
    BulkInserter(const BulkInserter &) = delete;
    BulkInserter &operator=(const BulkInserter &) = delete;

    // Adds a row: one value per column, bound like Connection::execute's
    // parameters. Sends a statement when the gathered rows fill one. A row of
    // the wrong length throws DbError(Usage) naming it; a refused row throws
    // RowRefused (from add() or flush()).
    void add(const Params &row);
    // Adds encoded rows in their order, as add() would add each (their
    // column count must be the inserter's).
    void add(const EncodedRows &rows);
    // Sends the rows gathered so far.
    void flush();

    // Rows the server has accepted so far.
    qint64 rowsWritten() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace tv::db
