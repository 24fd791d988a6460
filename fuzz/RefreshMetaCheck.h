// Independent checks of HTML for tags that fetch or navigate by themselves
// (refresh meta tags among them), read as a lenient browser reads a start
// tag from any "<" (whatever comes before it).
#pragma once

#include <QString>
#include <QStringList>

namespace tv::fuzz {

// The first "<meta" tag in `html` (from any "<", even inside another tag or
// a comment) with an http-equiv attribute whose value, character references
// decoded, blanks around it dropped and in any case, is "refresh"; also a
// "<meta" tag that the text leaves unfinished. Its text, or "" when none.
// The attribute names count with references decoded too. One pass: every
// tag being read is a state of one small machine, and tags in the same
// state go on as one, so the work grows with the length of the text only.
QString refreshMetaIn(const QString &html);

// The first start tag in `html` (from any "<") of an element that fetches or
// navigates as a browser reads it: "<" and one of the names below in any
// letter case, then a blank, "/" or ">"; also "<" and the beginning of such
// a name (or all of it) at the very end, which the text after it could
// finish. Names in `except` are not looked for. Up to 40 characters of it
// from its "<", or "" when none.
QString fetchingTagIn(const QString &html, const QStringList &except = {});

// True when some "<" of `html` may begin such a tag: it ends the text, or
// the first letter of one of the names follows it.
bool mayHoldFetchingTag(const QString &html);

} // namespace tv::fuzz
