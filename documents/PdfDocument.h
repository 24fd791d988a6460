// The set-up every PDF document of the system starts with.
#pragma once

#include "pdf/PdfCreator.h"

#include <QString>

namespace tv::documents {

// Title, centimetres, A4, margin 0, portrait, no ASCII85 image encoding, then
// opens the file. False when the file cannot be opened (error = the reason).
bool InitPdfDocument(pdf::clsPDFCreator &pdf, const QString &fileName, const QString &title,
                     QString *error = nullptr);

} // namespace tv::documents
