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

// A word of a figure, the one rule of the PDF and the HTML prints: ASCII
// digits with the signs a number, a date, an amount or a telephone number is
// written with ("+420", "1", "030,00", "15.", "12/2026", "1-2"), a "+" only
// at its start. A time ("10:15") is none: a date and its time may part.
bool numberWord(QStringView word);

// Whether the number word `word` and the number word after it, one blank
// apart, are one figure: not when `word` ends in "," or ";" (two telephone
// numbers part there).
bool numberRunGoesOn(QStringView word);

// `text` cut at its blanks into lines no wider than `width` as `measure`
// gives widths. A run of number words ("777 123 456", "15. 12. 2026",
// "1 030,00") stays on one line where it fits one (numberWord,
// numberRunGoesOn). A word wider than the line is cut between characters (a
// surrogate pair stays whole) and *cutWord is set. Runs of blanks between
// words become one. At most `maxLines` lines (-1: all); *more is set when
// text was left over. A text that fits, or a blank one, is one line as it is.
QStringList wrapText(QStringView text, float width, const TextMeasure &measure, int maxLines = -1,
                     bool *more = nullptr, bool *cutWord = nullptr);

} // namespace tv
