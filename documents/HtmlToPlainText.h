// The plain text of an order's HTML body, with "~" for Word's paragraph marks.
#pragma once

#include <QString>

namespace tv::documents {

// Line feeds become blanks, carriage returns go, "&nbsp;" becomes a blank
// (no other entity is decoded). Then, tag by tag from the first "<" to the
// first ">" after it: a tag whose upper case holds "<O:P>" is replaced
// everywhere by "~", any other tag is removed everywhere; "<HEAD>" (exactly)
// also drops the text up to and including the first "</HEAD>" when there is
// one. A "<" without a later ">" stays as text and ends the work; a ">"
// before the first "<" stays as text.
QString HtmlToPlainText(QString html);

} // namespace tv::documents
