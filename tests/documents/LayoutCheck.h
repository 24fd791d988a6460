// The layout property of the printed documents, checked over what a writer
// placed and over the written file: no two texts overlap, none leaves its
// box or the sheet.
#pragma once

#include "documents/PageLayout.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tv::test {

// The faults of the placed texts, one line each: a text whose ink leaves
// its box or the sheet, two texts of a page whose ink meets. Blank texts
// have no ink.
QStringList layoutFaults(const QList<documents::PlacedText> &texts);

// The faults of the written file as pdftotext -bbox reads it: a word off
// the sheet, two words of one line that overlap.
QStringList sheetFaults(const QString &pdfFile);

// The lines of the written file as pdftotext -bbox-layout reads them: the
// sheet (from 1) and the words of the line joined by one blank (sheetRows:
// how far the line's top lies below the sheet's top edge, in points).
struct SheetLine {
    int page = 1;
    QString text;
    double top = 0;
};
QList<SheetLine> sheetLines(const QString &pdfFile);

// The lines of the written file as a reader reads across the sheet: the
// words pdftotext -bbox finds on one baseline (within a point), left to
// right, joined by one blank, whatever columns they stand in; top to bottom.
QList<SheetLine> sheetRows(const QString &pdfFile);

// The faults of a document of ordinary values: a phrase no line of the file
// holds whole, a line with "…", a sheet count other than `sheets`.
QStringList wholeFaults(const QString &pdfFile, const QStringList &phrases, int sheets);

// `n` characters of Czech words with blanks between them, or one word
// without any, for values at a column's limit (no trailing blank).
QString czechFiller(qsizetype n, bool blanks);

} // namespace tv::test
