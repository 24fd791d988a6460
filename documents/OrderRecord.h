// The order record string: the 41 columns of an ArchObj row in a fixed
// order, each followed by "~", through which an order reaches its documents.
#pragma once

#include <QString>
#include <QStringList>

namespace tv::db {
class Recordset;
}

namespace tv::documents {

// The column names in record order (index 0 CIS_OBJ ... 40 file_paticka).
const QStringList &orderRecordColumns();

// The record string of the recordset's current row. NULL gives "", DAT_OBJ
// is as the database layer reads it, and a "~" inside a value becomes "-" so
// that every item keeps its index; only an English letter's Poc9 (Typ "4")
// keeps its first "~", which puts the e-mail into item 37 (the items after it
// move up by one). Throws db::DbError without a current row or with a
// missing column.
QString OrderRecordToString(const db::Recordset &orders);

// Field `index` of a record string ("" beyond the last one).
QString orderField(const QString &record, int index);

} // namespace tv::documents
