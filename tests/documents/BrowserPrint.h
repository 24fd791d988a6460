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
    QList<QList<double>> tops; // per sheet, each line's top, in points from the sheet's top
    QList<QList<double>> heights; // per sheet, each line's height
    double widest = 0;        // the right end of the rightmost word, in points
    double pageWidth = 0;
    double pageHeight = 0;
    double scale = 0;         // points per CSS pixel on the sheet the page shrank most on (kUnshrunk when none shrank)
    QStringList fonts;        // the faces the file embeds ("LiberationSans-Bold", "NimbusSans-Regular"), each once
    QStringList faults;       // sheetFaults of the file; marks of one sheet printed on another; a sheet without text
};

// Points per CSS pixel of a page printed at its own size. The browser
// engine shrinks a page wider than the sheet (all its type with it) by
// drawing it at a smaller scale.
inline constexpr double kUnshrunk = 0.75;

// What qpdf --qdf shows of a PDF the browser engine wrote: the scale it
// draws its pages at, the smallest over its sheets of the page's drawing
// matrix in points per CSS pixel (independent of the faces: a word's box is
// as high as its face makes it), and the faces it embeds.
struct PrintedFile {
    double scale = 0;
    QStringList fonts;
};
PrintedFile readPrintedFile(const QString &pdfFile);

// The Arial-metric face the run is to print with (TARVIDO_PRINT_FACE, set
// by the tests' registration on both font sets: "NimbusSans" or
// "LiberationSans"), "" when not set. A fault when `fonts`, the faces of
// the documents printed, hold no face of that name or hold the other one.
QString expectedFace();
QStringList faceFaults(const QStringList &fonts);

// Loads `htmlFile` into `view`, prints it to `pdfFile` and reads it back.
// Fails the running test (and returns no sheets) when loading or printing
// fails. TARVIDO_LAYOUT_PDFS names a folder that keeps a copy of both files.
PrintedSheets printThroughBrowser(QWebEngineView &view, const QString &htmlFile, const QString &pdfFile);

// True when the words of `value` stand whole and in order on one printed
// line (a no-break blank reads as a blank).
bool onOneLine(const PrintedSheets &printed, const QString &value);

// The right margin's position in points.
double rightMargin(const PrintedSheets &printed);

// The bottom margin's position in points, from the sheet's top.
double bottomMargin(const PrintedSheets &printed);

// The bottom of the lowest line printed on `sheet` (from 0), in points from
// the sheet's top; 0 when the sheet holds no line.
double lowestLine(const PrintedSheets &printed, int sheet);

} // namespace tv::test
