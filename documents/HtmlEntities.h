// Character references of HTML text turned into the characters they name.
#pragma once

#include <QString>
#include <QStringView>

namespace tv::documents {

// `text` with its character references decoded, in one pass: "&#39;",
// "&#x27;" and the named ones that order texts use ("&amp;", "&lt;", "&gt;",
// "&quot;", "&apos;", "&nbsp;" as a blank, punctuation, Czech and German
// letters). A reference that names no character stays as written. A decoded
// character that is one of `separators` becomes "-", so that a reference
// never adds a mark that the text's reader splits at.
QString decodeEntities(QString text, QStringView separators = {});

// The length of the character reference `text` starts with ("&#39;" gives
// 5), 0 when it starts with none that decodeEntities() decodes.
qsizetype referenceLength(QStringView text);

} // namespace tv::documents
