// An independent check of HTML for refresh meta tags, read as a lenient
// browser reads a start tag from any "<" (whatever comes before it).
#pragma once

#include <QString>

namespace tv::fuzz {

// The first "<meta" tag in `html` (from any "<", even inside another tag or
// a comment) with an http-equiv attribute whose value, character references
// decoded, blanks around it dropped and in any case, is "refresh"; also a
// "<meta" tag that the text leaves unfinished. Its text, or "" when none.
// The attribute names count with references decoded too. Gives up (returns
// "") when the work would grow beyond a few passes per character.
QString refreshMetaIn(const QString &html);

} // namespace tv::fuzz
