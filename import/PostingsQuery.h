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
// sorted by Datum. A list without prefixes selects no row.
PostingsQuery groupPostingsQuery(const QString &grant, const QString &skupUctu);

// The rows of groupPostingsQuery as a recordset (written back by id).
db::Recordset openGroupPostings(db::Connection &conn, const QString &grant,
                                const QString &skupUctu);

} // namespace tv::import
