// Internal: the columns of a result (names, kinds, base table and column as
// the driver reports them) and the conversion of a cell's bytes into the
// layer's value. Shared by the recordset snapshot and the streaming reader.
#pragma once

#include "platform/db/Field.h"
#include "platform/db/OdbcSession.h"

#include <QByteArrayView>
#include <QVariant>
#include <vector>

namespace tv::db {

// The result columns of an executed statement. Throws DbError on a driver
// failure.
std::vector<FieldInfo> describeColumns(odbc::Statement &st, const QString &context);

// The ODBC C type a column is read as: SQL_C_BINARY for BLOBs, else UTF-8 text.
SQLSMALLINT readType(const FieldInfo &field);

// A cell as the layer holds it (see FieldKind): bytes as read with readType.
QVariant cellValue(const FieldInfo &field, QByteArrayView bytes, bool isNull);

} // namespace tv::db
