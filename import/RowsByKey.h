// Rows of a table read locked in pages by their integer key `id` inside the
// caller's transaction (changed by key afterwards: platform/db/WritesByKey.h).
#pragma once

#include "platform/db/Connection.h"
#include "platform/db/RowStream.h"

#include <QHash>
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

// A long text column whose texts are short in most rows (a name), read in
// the blocks of the other columns: the two columns selected in its place are
// its text where it has at most ShortTextChars characters (else NULL) and
// whether it is longer. The longer ones are read afterwards by key.
constexpr int ShortTextChars = 255;
QString shortTextColumns(const QString &column);
// Whether the row's text in the two columns at `col` is longer (its text
// then comes NULL: read it by key).
bool longText(const db::RowStream &rs, int col);
// The texts of `column` in the rows with the keys `ids`, by key: a locking
// read, which sees what the caller locked whatever the transaction's level.
QHash<qint64, QString> textsByKey(db::Connection &conn, const QString &table, const QString &column,
                                  const QList<qint64> &ids);

} // namespace tv::import
