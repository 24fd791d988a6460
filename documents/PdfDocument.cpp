/*
 * Opens and closes PDF documents with one common page set-up, and turns a failure of either step
 * into a Czech message that names the file.
 */
#include "documents/PdfDocument.h"

#include <QDir>

namespace tv::documents {

bool InitPdfDocument(pdf::clsPDFCreator &pdf, const QString &fileName, const QString &title, QString *error)
{
    pdf.Title(title);
    pdf.ScaleMode(3);
    pdf.PaperSize(0);
    pdf.Margin(0);
    pdf.Orientation(0);
    pdf.EncodeASCII85(false);
    QString name = fileName;
    if (pdf.InitPDFFile(name))
        return true;
    // Both arguments go in with one call, so a "%2" within the file name is not replaced by the
    // detail.
    if (error)
        *error = QStringLiteral("Soubor %1 nelze vytvořit: %2").arg(QDir::toNativeSeparators(fileName), pdf.LastError());
    return false;
}

QString ClosePdfDocument(pdf::clsPDFCreator &pdf, const QString &fileName, const QList<int> &pageList)
{
    if (pdf.ClosePDFFile(pageList))
        return {};
    return QStringLiteral("Soubor %1 nelze zapsat: %2").arg(QDir::toNativeSeparators(fileName), pdf.LastError());
}

} // namespace tv::documents
