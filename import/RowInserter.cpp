#include "import/RowInserter.h"

namespace tv::import {

RowInserter::RowInserter(db::Connection &conn, const QString &table, const QStringList &columns,
                         int batchRows)
    : conn_(conn), columns_(int(columns.size())), batchRows_(std::max(1, batchRows))
{
    QStringList quoted;
    for (const QString &c : columns)
        quoted << db::quoteIdent(c);
    head_ = QStringLiteral("INSERT INTO ") + db::checkTableName(table) + QStringLiteral(" (")
        + quoted.join(QStringLiteral(", ")) + QStringLiteral(") VALUES ");
    rowMarks_ = u'(' + QStringList(columns.size(), QStringLiteral("?")).join(u',') + u')';
}

RowInserter::~RowInserter() = default;

QString RowInserter::insertSql(int rows) const
{
    QString sql = head_;
    sql.reserve(head_.size() + rows * (rowMarks_.size() + 1));
    for (int i = 0; i < rows; ++i) {
        if (i)
            sql += u',';
        sql += rowMarks_;
    }
    return sql;
}

void RowInserter::add(const db::Params &values, qint64 line)
{
    pending_ += values;
    lines_.append(line);
    if (lines_.size() >= batchRows_)
        send(int(lines_.size()));
}

void RowInserter::addRows(const db::Params &values, const QList<qint64> &lines)
{
    if (pending_.isEmpty())
        pending_.reserve(qsizetype(batchRows_) * columns_);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        for (int c = 0; c < columns_; ++c)
            pending_.append(values[i * columns_ + c]);
        lines_.append(lines[i]);
        if (lines_.size() >= batchRows_)
            send(int(lines_.size()));
    }
}

void RowInserter::flush()
{
    if (!lines_.isEmpty())
        send(int(lines_.size()));
}

void RowInserter::send(int rows)
{
    try {
        if (rows == batchRows_) {
            if (!full_)
                full_.emplace(conn_.prepare(insertSql(rows)));
            full_->execute(pending_);
        } else {
            conn_.execute(insertSql(rows), pending_);
        }
    } catch (const db::DbError &batchError) {
        // The server undid the statement: find the row it refuses.
        const QString one = insertSql(1);
        for (int i = 0; i < rows; ++i) {
            try {
                conn_.execute(one, pending_.mid(qsizetype(i) * columns_, columns_));
            } catch (const db::DbError &e) {
                throw RowInsertError{e, lines_[i]};
            }
        }
        throw RowInsertError{batchError, lines_.value(0)};
    }
    written_ += rows;
    pending_.clear();
    lines_.clear();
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
