// An independent check of HTML for refresh meta tags, read as a lenient
// browser reads a start tag from any "<" (whatever comes before it).
#pragma once

#include <QString>

namespace tv::fuzz {

// The first "<meta" tag in `html` (from any "<", even inside another tag or
// a comment) with an http-equiv attribute whose value, character references
// decoded, blanks around it dropped and in any case, is "refresh"; also a
// "<meta" tag that the text leaves unfinished. Its text, or "" when none.
// The attribute names count with references decoded too. One pass: every
// tag being read is a state of one small machine, and tags in the same
// state go on as one, so the work grows with the length of the text only.
QString refreshMetaIn(const QString &html);

} // namespace tv::fuzz
