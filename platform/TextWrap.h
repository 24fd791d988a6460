// Wrapping a line of text to a width, one rule for the printed documents and
// the printer: at blanks, a number's groups, a date or an amount kept on one
// line where they fit one, a word cut between characters only when it alone
// is wider than the line.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

namespace tv {

using TextMeasure = std::function<float(QStringView)>;

// `text` cut at its blanks into lines no wider than `width` as `measure`
// gives widths. A run of number words ("777 123 456", "15. 12. 2026",
// "1 030,00") stays on one line where it fits one; a word ending in "," or
// ";" ends its run. A word wider than the line is cut between characters (a
// surrogate pair stays whole) and *cutWord is set. Runs of blanks between
// words become one. At most `maxLines` lines (-1: all); *more is set when
// text was left over. A text that fits, or a blank one, is one line as it is.
QStringList wrapText(QStringView text, float width, const TextMeasure &measure, int maxLines = -1,
                     bool *more = nullptr, bool *cutWord = nullptr);

} // namespace tv
