// The order PDFs as the archive asks for them: each builder writes its file
// from the bitmaps in the temporary folder, shows the writer's failure in a
// box with the critical icon and opens the file in the default viewer
// unless noOpen.
#pragma once

#include <QString>

namespace tv::documents {

// Return the file written, "" after a message.
QString BuildOrderLetterPdfCz(const QString &fileName, const QString &orderRecord, const QString &letterText,
                              bool noOpen);
QString BuildOrderLetterPdfEn(const QString &fileName, const QString &orderRecord, const QString &letterText,
                              bool noOpen);
QString BuildRequisitionPdf(const QString &fileName, const QString &orderRecord, const QString &footerText,
                            const QString &bodyText, qint16 noOpen);

// When characters of a PDF just written could not be printed: one message
// that names them (they show as "?").
void reportUnprintable(const QString &characters);

// Opens a written document in the default program; when none starts, a
// short message names the file.
void openDocumentFile(const QString &file);

namespace ui {

// cmdPDFForm of the order archive: writes the logo and footer picture
// bitmaps afresh, then the PDF of the order of key `nom` (read afresh from
// the working database of `connectionString`) by its Typ, and opens it. A
// vanished order does nothing; a database or file failure is shown.
// Returns the file written.
QString showOrderPdf(const QString &connectionString, qint64 nom);

} // namespace ui
} // namespace tv::documents
