// Refresh meta tags out of stored HTML, before it goes into a page or the
// editor.
#pragma once

#include <QString>

#include <functional>

namespace tv::documents {

// The HTML without any <meta> tag that mentions "refresh", however it is
// written: letter case, blanks, quotes, character references ("&#114;",
// "&#x72", with or without ";"), and tags read from every "<" (also one
// inside another tag, a comment or a script), as a browser reads a tag from
// there. A removed tag takes with it the text that was still part of an
// unfinished tag before it ("<me<meta …>", "<<meta …>"), so that nothing left
// joins into a new tag; an unfinished tag at the end goes too, so the text
// cannot join what a page puts after it. Everything else stays as it was.
// One pass: the work grows with the length of the text only.
QString withoutRefreshMeta(const QString &html);

// The same handed to `take` piece by piece (a page being written), without
// a copy of the whole.
void withoutRefreshMetaInPieces(QStringView html, const std::function<void(QStringView)> &take);

} // namespace tv::documents
