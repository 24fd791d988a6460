// A table's rows as the server holds them, read raw through Connector/C and
// sorted, so that a check compares what a job stored with the rows its
// rules give, whatever the keys and the order.
#pragma once

#include "bench/ConnectorRead.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <iterator>
#include <optional>
#include <vector>

namespace tv::bench {

// A stored row: its values' UTF-8, NULL as none.
using StoredRow = std::vector<std::optional<QByteArray>>;

inline std::optional<QByteArray> storedText(const QString &text)
{
    return text.toUtf8();
}

// The rows of a statement, sorted.
inline std::vector<StoredRow> sortedRows(ConnectorClient &server, const QString &sql)
{
    std::vector<StoredRow> rows;
    server.each(sql, [&](const ConnectorClient::Row &r) {
        StoredRow row;
        for (unsigned f = 0; f < r.fields(); ++f)
            row.push_back(r.isNull(f) ? std::nullopt : std::optional<QByteArray>(r.bytes(f).toByteArray()));
        rows.push_back(std::move(row));
    });
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The rows only one of two sorted lists has (each counted once).
inline qsizetype unlikeRows(const std::vector<StoredRow> &a, const std::vector<StoredRow> &b)
{
    std::vector<StoredRow> only;
    std::set_symmetric_difference(a.cbegin(), a.cend(), b.cbegin(), b.cend(), std::back_inserter(only));
    return qsizetype(only.size());
}

} // namespace tv::bench
