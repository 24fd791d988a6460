// The HTML documents as the browser engine prints them: A4 at the program's
// 10 mm margins, read back with pdftotext -bbox-layout.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QWebEngineView;

namespace tv::test {

inline constexpr double kPrintMarginMm = 10;

struct PrintedSheets {
    int sheets = 0;
    QList<QStringList> lines; // per sheet, each line's words joined by one blank
    double widest = 0;        // the right end of the rightmost word, in points
    double pageWidth = 0;
    double lowestWord = 0;    // the height of the lowest word's box, in points (about 1.15 x its type)
    QStringList faults;       // sheetFaults of the file
};

// Loads `htmlFile` into `view`, prints it to `pdfFile` and reads it back.
// Fails the running test (and returns no sheets) when loading or printing
// fails. TARVIDO_LAYOUT_PDFS names a folder that keeps a copy of both files.
PrintedSheets printThroughBrowser(QWebEngineView &view, const QString &htmlFile, const QString &pdfFile);

// True when the words of `value` stand whole and in order on one printed
// line (a no-break blank reads as a blank).
bool onOneLine(const PrintedSheets &printed, const QString &value);

// The right margin's position in points.
double rightMargin(const PrintedSheets &printed);

} // namespace tv::test
