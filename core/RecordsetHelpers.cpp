/*
 * Filters a record set or copies one of its columns; both may move the current record, so a caller
 * must not count on its old position.
 */
#include "core/RecordsetHelpers.h"

namespace tv::core {

bool FilterAdodc(db::Recordset &rs, const QString &filter)
{
    if (rs.recordCount() == 0)
        return false;
    if (!rs.eof())
        rs.moveFirst();
    rs.setFilter(filter);
    if (rs.bof() || rs.eof()) {
        if (rs.recordCount() > 0 && !(rs.bof() && rs.eof())) {
            // Stepping on from the last record leaves eof() true.
            rs.moveLast();
            rs.moveNext();
        }
        return false;
    }
    return true;
}

void FillCollection(db::Recordset &rs, Collection &c, const QString &fieldName)
{
    if (rs.eof())
        return;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        c.add(rs.value(fieldName));
    rs.moveFirst();
}

} // namespace tv::core
