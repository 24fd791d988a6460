// What a job wrote, as the plain statements a floor sends by the server's
// own client: the rows of the tables it writes read before and after it
// (raw, through Connector/C), and their difference as DELETEs by key,
// INSERT ... ON DUPLICATE KEY UPDATE of the columns it set and INSERTs of
// the rows it added, 1,000 rows a statement, each value sent as a literal.
#pragma once

#include "bench/BenchFloor.h"
#include "bench/ConnectorRead.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <algorithm>
#include <map>
#include <vector>

namespace tv::bench {

// A table a job writes: the columns of a row it adds, and those it sets.
struct Written {
    const char *table;
    QList<QByteArray> columns; // the set ones first
    int setColumns;
};

// The rows of the written tables: by table, by key, the values as SQL literals.
using TableRows = std::map<qint64, QList<QByteArray>>;

inline std::vector<TableRows> writtenRows(ConnectorClient &server, const std::vector<Written> &written)
{
    std::vector<TableRows> tables;
    for (const Written &w : written) {
        TableRows rows;
        server.each(QStringLiteral("SELECT id, %1 FROM %2")
                        .arg(QString::fromLatin1(w.columns.join(", ")), QString::fromLatin1(w.table)),
                    [&](const ConnectorClient::Row &r) {
                        QList<QByteArray> values;
                        for (unsigned i = 1; i < r.fields(); ++i)
                            values << sqlLiteral(r.bytes(i).toByteArray(), r.isNull(i));
                        rows.emplace(r.number(0), std::move(values));
                    });
        tables.push_back(std::move(rows));
    }
    return tables;
}

// The same rows in every table, whatever their keys.
inline bool sameRows(const std::vector<TableRows> &a, const std::vector<TableRows> &b)
{
    const auto values = [](const TableRows &rows) {
        std::vector<QList<QByteArray>> v;
        for (const auto &[id, row] : rows)
            v.push_back(row);
        std::sort(v.begin(), v.end());
        return v;
    };
    if (a.size() != b.size())
        return false;
    for (size_t t = 0; t < a.size(); ++t)
        if (values(a[t]) != values(b[t]))
            return false;
    return true;
}

namespace detail {
// "INSERT INTO <head> VALUES" statements of 1,000 rows each (with `tail`).
inline QByteArray inserts(const QByteArray &head, const QList<QByteArray> &rows, const QByteArray &tail = {})
{
    QByteArray out;
    for (qsizetype first = 0; first < rows.size(); first += 1000) {
        out += "INSERT INTO " + head + " VALUES ";
        for (qsizetype i = first; i < std::min(rows.size(), first + 1000); ++i)
            out += (i == first ? "" : ", ") + rows[i];
        out += tail + ";\n";
    }
    return out;
}
} // namespace detail

// What the job wrote, from the rows before and after it, by table (in the
// order of `written`): delete the rows it deleted, set by key the columns
// it set where they changed, and add the rows it added. Each table's
// statements end without their last ";" ("DO 0" when the job wrote none
// of its rows).
inline std::vector<QByteArray> plainWrites(const std::vector<Written> &written, const std::vector<TableRows> &before,
                                           const std::vector<TableRows> &after)
{
    std::vector<QByteArray> tables;
    for (size_t t = 0; t < written.size(); ++t) {
        QByteArray script;
        const Written &w = written[t];
        QList<QByteArray> gone, set, added;
        for (const auto &[id, values] : before[t])
            if (!after[t].count(id))
                gone << QByteArray::number(id);
        for (const auto &[id, values] : after[t]) {
            const auto was = before[t].find(id);
            if (was == before[t].end())
                added << '(' + values.join(", ") + ')';
            else if (was->second != values)
                set << '(' + QByteArray::number(id) + ", " + values.mid(0, w.setColumns).join(", ") + ')';
        }
        for (qsizetype first = 0; first < gone.size(); first += 1000)
            script += QByteArray("DELETE FROM ") + w.table + " WHERE id IN (" + gone.mid(first, 1000).join(", ") + ");\n";
        QList<QByteArray> updates;
        for (const QByteArray &c : w.columns.mid(0, w.setColumns))
            updates << c + " = VALUES(" + c + ')';
        script += detail::inserts(QByteArray(w.table) + " (id, " + w.columns.mid(0, w.setColumns).join(", ") + ')', set,
                                  " ON DUPLICATE KEY UPDATE " + updates.join(", "));
        script += detail::inserts(QByteArray(w.table) + " (" + w.columns.join(", ") + ')', added);
        script.chop(2); // the last ";\n"
        tables.push_back(script.isEmpty() ? QByteArray("DO 0") : script);
    }
    return tables;
}

// What a job (or a part of it) wrote, taken once before the rounds from its
// own run: the rows of the written tables after `reset` and after `run`, and
// the plain statements that write the difference, by table and as one
// transaction.
struct JobWrite {
    std::vector<TableRows> after;
    std::vector<QByteArray> byTable;
    QByteArray script; // START TRANSACTION, every table's, COMMIT
};

template <class Reset, class Run>
JobWrite jobWrite(ConnectorClient &server, const std::vector<Written> &written, Reset &&reset, Run &&run)
{
    reset();
    const std::vector<TableRows> before = writtenRows(server, written);
    run();
    JobWrite w{writtenRows(server, written), {}, {}};
    w.byTable = plainWrites(written, before, w.after);
    w.script = "START TRANSACTION;\n";
    for (const QByteArray &table : w.byTable)
        w.script += table + ";\n";
    w.script += "COMMIT";
    return w;
}

} // namespace tv::bench
