// The set-up every PDF document of the system starts with.
#pragma once

#include "pdf/PdfCreator.h"

#include <QString>

namespace tv::documents {

// Title, centimetres, A4, margin 0, portrait, no ASCII85 image encoding, then
// opens the file. False when the file cannot be opened: error = the Czech
// message naming the file, the system's words as its detail.
bool InitPdfDocument(pdf::clsPDFCreator &pdf, const QString &fileName, const QString &title,
                     QString *error = nullptr);

// Closes the document with its page list (ClosePDFFile): "" when the file
// was written whole, else the Czech message naming the file with the
// system's words (a full disk: "No space left on device") as its detail.
QString ClosePdfDocument(pdf::clsPDFCreator &pdf, const QString &fileName, const QList<int> &pageList);

} // namespace tv::documents
