// The font lists of stored HTML with the print faces before their generic
// family: a face the stored text names that the machine has still prints,
// and in place of the browser's own sans-serif or serif face (which holds
// no accents at a sheet's head) the text prints in 'Print Sans' or 'Print
// Serif' (printFaces). Outside print those faces are no fonts at all and
// the browser goes on to the generic family as before.
#pragma once

#include <QString>
#include <QStringView>

#include <vector>

namespace tv::documents {

// A CSS font-family value ("\"Open Sans\", sans-serif") with 'Print Sans'
// before its first generic sans-serif family (sans-serif, system-ui,
// ui-sans-serif) or 'Print Serif' before its first serif (serif, ui-serif),
// read by the CSS grammar: a quoted "serif" is a family's name, comments
// and "!important" are passed over. `shorthand`: the value of the font
// shorthand, whose first family follows the size. Unchanged without one.
QString withPrintFaces(QStringView value, bool shorthand = false);

// A style attribute's declarations with each font-family and font value
// so.
QString withPrintFacesInStyle(QStringView declarations);

// An attribute with a value of a start tag, as places in the tag: its
// name, its value (inside any quotes) and its end (after them).
struct TagAttribute {
    qsizetype nameFrom, nameTo, valueFrom, valueTo, end;
};

// A whole start tag, as written, with its attributes as the tag's reader
// found them, with its style attribute and, of a font tag, its face so;
// the tag itself where nothing changes. Of an attribute given twice the
// first counts. A changed attribute is written again in double quotes, its
// references decoded and "&" and "\"" written as references.
QString withPrintFacesInTag(const QString &tag, bool fontTag, const std::vector<TagAttribute> &attributes);

} // namespace tv::documents
