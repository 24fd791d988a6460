// Editing rules of a grant filter text (a comma list of grant numbers, "0"
// for all grants) as the settings window and user administration apply them.
#pragma once

#include <QChar>
#include <QString>

namespace tv::admin {

// True for the characters typing may put into a grant filter: digits and ",".
bool grantFilterAccepts(QChar c);

// The check on leaving the field: a blank text becomes "0"; every run of
// commas collapses to one; a trailing comma is cut. The text is trimmed.
// "" -> "0", "1201,,1305," -> "1201,1305", "12,,34" -> "12,34".
QString normaliseGrantFilter(const QString &text);

// The grant picker's choice added to a filter: a filter of "0" or "0," is
// emptied first; then "," (when something is left) and the part of the item
// before its first blank. ("0", "15 Projekt") -> "15"; ("15", "16 X") -> "15,16".
QString addGrantToFilter(const QString &filter, const QString &pickedItem);

} // namespace tv::admin
