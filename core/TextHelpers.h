// Text conventions of the system: fields of "~"/"#"-separated lists, cleaning
// of settings buffers, number tests, dates "DD.MM.YYYY", token ranges,
// sorting of small lists and the reversible text scrambler. Pure functions;
// the ones that take a non-const reference write into it as documented.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <algorithm>

namespace tv::core {

// The character of a separator code (a windows-1250 code: 126 "~", 35 "#",
// 160 the no-break blank).
QChar charFromCode(int code);

// Field `index` (from 0) of `text` split at the separator with code sepCode
// (0 means "#"); "" when there is no such field or index is negative.
// GetField("a#b#c", 1) = "b"; GetField("x~y", 1, 126) = "y".
QString GetField(const QString &text, int index, int sepCode = 0);

// A value joined into a "~" record as one item: every "~" becomes "-", so
// that no value, however stored, moves the items after it.
QString recordItem(QString value);
// A value joined as one "#" sub-field of a column of a "~" record: "~" and
// "#" become "-".
QString subFieldItem(QString value);

// `s` cut before its first character with a code below 31 among its first n
// characters, n being the length of `s` without leading and trailing blanks;
// `s`'s first n characters when there is none.
QString CutAtCtrlChar(const QString &s);

// `s` without leading and trailing blanks (blanks only, as the system has
// always trimmed; tabs and line breaks stay).
QString trimBlanks(const QString &s);

// Replaces every `before` in `text` by `after`, left to right without
// overlap, in one pass (Qt's own replace moves the rest of the text once per
// 1,024 matches when the lengths differ). An empty `before` changes nothing.
// A replacement no longer than `before` is made inside the text itself.
// Neither view may point into `text`. Returns `text`.
QString &replaceAll(QString &text, QStringView before, QStringView after);

// `s` without the characters `c` it starts with.
QString trimLeading(const QString &s, QChar c);

// `s` up to its first NUL.
QString CutAtNull(const QString &s);

// Occurrences of `sep` in `text`, left to right without overlap (0 for an
// empty text or separator).
short CountChar(const QString &text, const QString &sep);

// True when `s` is a plain decimal number. A blank `s` gives false and stays
// as it is; otherwise `s` is changed in place: blanks become no-break blanks
// (160), "-" is removed, "," becomes ".". Then only digits, one "." and
// no-break blanks are allowed. "1 234,50" -> true, s = "1\u00A0234.50".
bool IsNumberText(QString &s);

// "D.M.YYYY" -> "DD.MM.YYYY"; a blank text gives "". Parts are not trimmed
// or shortened; anything after a third "." is dropped.
QString NormalizeDate(const QString &s);

// Tokens `index`+1 to `lastToken` (counted from 1) of `text` split at the
// separator with code sepCode, with the separators between them; "" when
// index is negative or the text has fewer tokens. A lastToken below
// index+1 is raised to it (written back).
// GetTokenRange("a~b~c~d", 1, 126, 3) = "b~c"; with lastToken 9: "b~c~d".
QString GetTokenRange(const QString &text, int index, int sepCode, qint32 &lastToken);

// Sorts ascending in place; equal values keep their order.
template <typename T>
void SortVarArray(QList<T> &values)
{
    std::stable_sort(values.begin(), values.end());
}

// Values of mixed kinds: numbers by value (a number before a text), texts by
// character codes; equal values keep their order.
void SortVarArray(QList<QVariant> &values);

// Reversible scrambling of a text into decimal numbers joined by "~" (a
// character's code plus an offset that grows with its position); blanks are
// removed from the result.
QString EncodeText(const QString &text);
// The inverse of EncodeText; stops at the first empty field; blanks are
// removed from the result.
QString DecodeText(const QString &code);

} // namespace tv::core
