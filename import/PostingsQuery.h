// The postings of a grant on an account group's accounts as a query with
// bound values: the viewer's rows and the printed list's rows.
#pragma once

#include "platform/db/Connection.h"

#include <QString>

namespace tv::import {

struct PostingsQuery {
    QString sql;
    db::Params params;
};

// SELECT of ImportUctyCastky rows whose Grant equals `grant` (trimmed) and
// whose Ucet starts with one of the group's prefixes (AccountGroupFilter),
// sorted by Datum, or by the amount's value when byAmount. A list without
// prefixes selects no row.
PostingsQuery groupPostingsQuery(const QString &grant, const QString &skupUctu,
                                 bool byAmount = false);

// The rows of groupPostingsQuery as a recordset (written back by id).
db::Recordset openGroupPostings(db::Connection &conn, const QString &grant,
                                const QString &skupUctu, bool byAmount = false);

// An ORDER BY term that sorts an amount text column by its value.
QString amountOrder(const QString &column);

} // namespace tv::import
