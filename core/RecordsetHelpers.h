// Shared operations on a data control's record set: filter and tell whether
// anything matched, copy a column into a collection.
#pragma once

#include "core/Collection.h"
#include "platform/db/Recordset.h"

#include <QString>

namespace tv::core {

// Sets `filter` on the record set and returns true when a record matches
// (the first match is then current). An empty record set is left without
// the filter (false). When nothing matches, the filter stays set and the
// record set stands past its last record (false). A filter text that does
// not parse throws tv::db::DbError.
bool FilterAdodc(db::Recordset &rs, const QString &filter);

// Appends the value of `fieldName` of every record to `c` (NULL as a null
// value), then stands on the first record. Nothing happens when the record
// set stands past its last record.
void FillCollection(db::Recordset &rs, Collection &c, const QString &fieldName);

} // namespace tv::core
