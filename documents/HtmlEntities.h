// Character references of HTML text turned into the characters they name,
// as a browser reads them in the text of a page.
#pragma once

#include <QString>
#include <QStringView>

namespace tv::documents {

// `text` with its character references decoded, in one pass: numeric ones
// ("&#39;", "&#x27;", also without ";": "&#39 " is "' ") and every named one
// of HTML ("&amp;", "&scaron;"; the old Latin-1 names also without ";", so
// "&amp " is "& "), "&nbsp;" as a blank. A code of none, a surrogate or one
// beyond Unicode stands for U+FFFD, codes 0x80..0x9F for their windows-1252
// characters. Anything else stays as written. A decoded character that is
// one of `separators` becomes "-", so that a reference never adds a mark
// that the text's reader splits at. This is the one decoder of PDF texts.
QString decodeEntities(QString text, QStringView separators = {});

// The length of the character reference `text` starts with ("&#39;" gives
// 5, "&#39 " 4), 0 when it starts with none that decodeEntities() decodes.
qsizetype referenceLength(QStringView text);

} // namespace tv::documents
