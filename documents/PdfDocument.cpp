#include "documents/PdfDocument.h"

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
    if (error)
        *error = pdf.LastError();
    return false;
}

} // namespace tv::documents
