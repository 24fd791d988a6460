// Helpers of the PDF writer tests: temporary files, bitmap files made in the
// test, external checking tools, and sections of written files.
#pragma once

#include "pdf/PdfCreator.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

namespace tv::pdf::test {

QByteArray readFile(const QString &path);
void writeFile(const QString &path, const QByteArray &bytes);

// A bottom-up BMP with a 40-byte header. rows[0] is the first stored row;
// 24 bits: 3 bytes (blue, green, red) a pixel; 1/4/8 bits: packed indices.
// palette: blue, green, red, reserved per entry (2^bits entries).
QByteArray makeBmp(int width, int height, int bits, const QList<QByteArray> &rows,
                   const QByteArray &palette = {});

struct ToolResult {
    int exitCode = -1;
    QString output; // stdout and stderr together, UTF-8
};
// Runs a checking tool (qpdf, pdftotext, ...). A missing tool fails the
// calling test with a clear message; check `found` before using the result.
ToolResult runTool(const QString &program, const QStringList &args, bool *found);
// The tool's output; fails the calling test when the tool is missing or fails.
QString tool(const QString &program, const QStringList &args);

// The data of the first stream in a file (between "stream" CR LF and "endstream").
QByteArray firstStreamData(const QByteArray &file);

// Writes a document whose one page stream holds what `draw` writes (stream
// flow, no fonts) and returns the stream's data.
QByteArray drawnStream(const std::function<void(clsPDFCreator &)> &draw);

// Checks that every in-use cross-reference entry points at "N 0 obj" and that
// startxref points at "xref"; returns the entries' lines.
QList<QByteArray> checkedXref(const QByteArray &file);

} // namespace tv::pdf::test
