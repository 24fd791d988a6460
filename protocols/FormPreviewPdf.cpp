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
    documents::PageTexts texts;
    for (const clsField &f : fields) {
        const QString text = f.Typ == 1 ? f.Caption : (f.Typ == 2 || f.Typ == 4) ? f.Data : QString();
        if (text.isEmpty())
            continue;
        const auto [x, y] = pagePosition(f.Left, f.Top, FormPreviewScale);
        texts.append({x, y, text, f.Bold ? QStringLiteral("Fnt1b") : QStringLiteral("Fnt1a"),
                      float(core::RoundHalfEven(f.Font, 0))});
    }
    const QString logo = !logoFile.isEmpty() && QFileInfo::exists(logoFile) ? logoFile : QString();

    pdf::clsPDFCreator pdf;
    QString error;
    if (!documents::InitPdfDocument(pdf, file, title, &error))
        return {{}, QStringLiteral("Soubor %1 nelze vytvořit: %2").arg(QDir::toNativeSeparators(file), error)};
    const int page = documents::drawLetterheadPage(pdf, documents::FooterBlockLines(), texts, !logo.isEmpty());
    if (!logo.isEmpty())
        pdf.LoadImgFromBMPFile(QStringLiteral("Img1"), logo, 0);
    pdf.SetPages(1);
    pdf.CreatePDFZaver(&pdf);
    if (!pdf.ClosePDFFile({0, page}))
        return {{}, QStringLiteral("Soubor %1 nelze zapsat: %2").arg(QDir::toNativeSeparators(file), pdf.LastError())};
    return {file, {}};
}

} // namespace tv::protocols
