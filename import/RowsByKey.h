// Rows of a table read locked in pages by their integer key `id` inside the
// caller's transaction (changed by key afterwards: platform/db/WritesByKey.h).
#pragma once

#include "platform/db/Connection.h"
#include "platform/db/RowStream.h"

#include <QList>
#include <QString>

#include <functional>

namespace tv::import {

// Every row of `table` (checked with checkTableName) in key order, read with
// SELECT ... FOR UPDATE in pages by the key: `columns` (the key first, e.g.
// "`id`, `Grant`") are handed to `row` with the stream on the row. The last
// page's read reaches the end of the table, so that at the default
// isolation level no row can be added until the transaction ends.
void readLockedByKey(db::Connection &conn, const QString &table, const QString &columns,
                     const std::function<void(const db::RowStream &)> &row, int pageRows = 50000);

} // namespace tv::import
