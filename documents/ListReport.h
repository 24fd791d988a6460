// What the list reports (List.htm in the temporary folder) share: the file,
// the font size S, the head, the "Tarvido" label row and the closing line.
#pragma once

#include <QString>

namespace tv::documents {

class HtmlLines;
struct BuildObjLJ;

// paths::tempFolder() + "/List.htm", separators tidied. Throws
// paths::PathError when the folder cannot be made private.
QString listReportPath();

// S from a first print parameter: "0" and "" read as "1", then minus 2:
// "4" -> "2", "1" -> "-1". A text that is no whole number reads as 1.
QString listFontSize(const QString &printParam1);
// S of the logged-in user (reads PrintParam1).
QString listFontSize();

// "<HTML><HEAD><TITLE>title</TITLE>" and the META line of the code page.
void writeListHead(HtmlLines &out, const QString &title);

// The "Tarvido" label row: always without a builder, else when its
// TypeViewForm is 1, which it then resets to 0.
void writeLabelRow(HtmlLines &out, BuildObjLJ *builder);

// "</TABLE></CENTER></DIV></CENTER></DIV></BODY></HTML>".
QString listClosingLine();

// A value on a line of its own: "Null" for a NULL column value.
QString ownLine(const QVariant &value);

} // namespace tv::documents
