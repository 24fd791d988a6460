// How much a typed box of an order may take of its ArchObj column: the
// column's limit, less what the other parts take where the box is one part
// of a "#" column. The order entry and the archive write the same columns.
#pragma once

#include "platform/db/ColumnLimits.h"

namespace tv::orders {

// Beside the recipient in Castka: two amounts (at most "-999 999 999 999,99")
// and two "#".
inline constexpr int kCastkaBesideRecipient = 2 + 2 * 19;
// Beside the source of payment in Prikazce: the empty part 0, the note's
// first 35 characters (part 2) and two "#".
inline constexpr int kPrikazceBesideSource = 2 + 35;
// The "#" that the archive writes after the note in Text1 and after a
// letter line in its LineRec.
inline constexpr int kHashAfterPart = 1;

inline db::ColumnLimit orderColumnRoom(QStringView column, int besideBox = 0)
{
    return db::columnLimit(db::Schema::Work, u"ArchObj", column).less(besideBox);
}

} // namespace tv::orders
