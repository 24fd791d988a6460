// The tags that fetch or navigate without a click out of stored HTML, before
// it goes into a page or the editor.
#pragma once

#include <QString>

#include <functional>

namespace tv::documents {

// The HTML without any start tag of an element that fetches or navigates as
// soon as a browser reads it: meta (a refresh, and every other meta with
// it), link (a preconnection, a prefetch, a style sheet), base, script,
// iframe, frame, frameset, object, embed, applet and portal, whatever its
// attributes. Pictures, inline styles and links ("<a href>", followed only
// on a click) stay: the page's content policy keeps pictures and styles to
// the page itself. Tags are read as a browser reads a tag, in any letter
// case, with blanks, quotes and unquoted values, and from every "<" (also
// one inside another tag, a comment, a CDATA section or a script). A removed
// tag takes with it the text that was still part of an unfinished tag
// before it ("<li<link …>"), so that nothing left joins into a new tag; an
// unfinished tag at the end that could still become one goes too, so the
// text cannot join what a page puts after it. End tags and everything else
// stay as they were. One pass: the work grows with the length of the text
// only.
// (Named after the first of these tags it took out.)
QString withoutRefreshMeta(const QString &html);

// The same handed to `take` piece by piece (a page being written), without
// a copy of the whole.
void withoutRefreshMetaInPieces(QStringView html, const std::function<void(QStringView)> &take);

} // namespace tv::documents
