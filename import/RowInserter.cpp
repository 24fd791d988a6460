#include "import/RowInserter.h"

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
    lines_.append(line);
    run([&] { bulk_.add(values); });
}

void RowInserter::addRows(const db::Params &values, const QList<qint64> &lines)
{
    for (qsizetype i = 0; i < lines.size(); ++i)
        add(values.mid(i * columns_, columns_), lines[i]);
}

void RowInserter::flush()
{
    run([&] { bulk_.flush(); });
}

void readByKey(db::Connection &conn, const QString &table, const QString &columns,
               const std::function<void(const db::Recordset &)> &row, int pageRows)
{
    const QString sql = QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + db::checkTableName(table)
        + QStringLiteral(" WHERE `id` > ? ORDER BY `id` LIMIT ") + QString::number(pageRows);
    qint64 last = 0;
    for (;;) {
        db::Recordset rs = conn.openRecordset(sql, {last});
        const int got = rs.recordCount();
        for (; !rs.eof(); rs.moveNext()) {
            last = rs.value(0).toLongLong();
            row(rs);
        }
        if (got < pageRows)
            break;
    }
}

void updateByKey(db::Connection &conn, const QString &table, const QString &keyColumn,
                 const QString &column, const QList<QPair<qint64, QString>> &values, int batchRows)
{
    const QString head = QStringLiteral("UPDATE ") + db::checkTableName(table) + QStringLiteral(" t JOIN (");
    const QString tail = QStringLiteral(") v ON t.") + db::quoteIdent(keyColumn) + QStringLiteral(" = v.k SET t.")
        + db::quoteIdent(column) + QStringLiteral(" = v.c");
    for (qsizetype start = 0; start < values.size(); start += batchRows) {
        const qsizetype n = std::min<qsizetype>(batchRows, values.size() - start);
        QString sql = head;
        db::Params params;
        for (qsizetype i = 0; i < n; ++i) {
            sql += i ? QStringLiteral(" UNION ALL SELECT ?, ?") : QStringLiteral("SELECT ? AS k, ? AS c");
            params << values[start + i].first << values[start + i].second;
        }
        conn.execute(sql + tail, params);
    }
}

} // namespace tv::import
