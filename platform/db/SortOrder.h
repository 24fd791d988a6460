// Sort texts of the recordset: "field [ASC|DESC][, ...]" (see Recordset.h).
#pragma once

#include "platform/db/Field.h"
#include "platform/db/RowStore.h"

#include <QString>
#include <QVariant>
#include <vector>

namespace tv::db {

struct SortKey
{
    int field = -1;
    bool descending = false;
};

// Throws DbError(Expression) naming the text when it does not parse or names
// no field. "" gives no keys.
std::vector<SortKey> parseSortText(const QString &text, const std::vector<FieldInfo> &fields);

// Orders the row ids in view (stable: ties keep their order).
void sortRows(std::vector<int> &view, const RowStore &rows,
              const std::vector<FieldInfo> &fields, const std::vector<SortKey> &keys);

} // namespace tv::db
