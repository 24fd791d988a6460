/*
 * Draws a form as a one-page PDF by turning its fields into positioned texts and handing them to
 * the shared page code. The steps build on each other: the layout needs the scale from formParam,
 * the page drawing needs the finished layout, and the document must be open before anything is
 * drawn. An error text from opening or closing is returned in place of the file path.
 */
#include "protocols/FormPreviewPdf.h"

#include "core/VbNumber.h"
#include "documents/FooterBlock.h"
#include "documents/FooterFiles.h"
#include "documents/PdfDocument.h"
#include "documents/ProtocolPage.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>

namespace tv::protocols {

documents::PdfOutcome BuildFormPreviewPdf(const QString &title, const QStringList &formParam,
                                          const clsDocument &fields, const QString &logoFile)
{
    const QString file = documents::documentsTempFolder() + QStringLiteral("/formular.pdf");
    const double FormPreviewScale = documents::pageScaleOf(formParam);
    QList<documents::FormField> shown;
    for (const clsField &f : fields) {
        const QString text = f.Typ == 1 ? f.Caption : (f.Typ == 2 || f.Typ == 4) ? f.Data : QString();
        // Also drops fields of type 3, whose text is empty by the choice above.
        if (text.isEmpty())
            continue;
        shown.append({f.Typ, f.Left, f.Top, f.Width, f.Height, {text},
                      f.Bold ? QStringLiteral("Fnt1b") : QStringLiteral("Fnt1a"), float(core::RoundHalfEven(f.Font, 0))});
    }
    const documents::PageTexts texts = documents::layoutFormFields(shown, FormPreviewScale);
    // A path that names no file becomes empty here, so the page is told of an image exactly when
    // one is loaded below.
    const QString logo = !logoFile.isEmpty() && QFileInfo::exists(logoFile) ? logoFile : QString();

    pdf::clsPDFCreator pdf;
    QString error;
    if (!documents::InitPdfDocument(pdf, file, title, &error))
        return {{}, error};
    const int page = documents::drawLetterheadPage(pdf, documents::FooterBlockLines(), texts, !logo.isEmpty());
    if (!logo.isEmpty())
        pdf.LoadImgFromBMPFile(QStringLiteral("Img1"), logo, 0);
    pdf.SetPages(1);
    pdf.CreatePDFZaver(&pdf);
    if (const QString failed = documents::ClosePdfDocument(pdf, file, {0, page}); !failed.isEmpty())
        return {{}, failed};
    return {file, {}};
}

} // namespace tv::protocols
