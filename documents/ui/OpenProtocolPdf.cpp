/*
 * Builds the protocol PDF with a freshly written logo and brings a thrown database error and an
 * error reported in the outcome together in one message box. Only a successful outcome gets as far
 * as the unprintable-character notice and the viewer.
 */
#include "documents/ui/OpenProtocolPdf.h"

#include "admin/FooterBitmaps.h"
#include "documents/FooterFiles.h"
#include "documents/ProtocolPdf.h"
#include "documents/ui/OrderPdf.h"
#include "pdf/PdfFormat.h"
#include "platform/db/DbError.h"
#include "platform/ui/UiService.h"

namespace tv::documents {

QString freshLogoBitmap()
{
    if (admin::WriteLogoBitmap().isNull())
        return {};
    return documentsTempFolder() + QLatin1Char('/') + QString::fromLatin1(admin::kLogoBitmap);
}

QString BuildProtocolPdf(const QString &key, const QString &title, bool noOpen)
{
    PdfOutcome out;
    // Declared before the build, because it is asked afterwards which characters that build could
    // not print.
    const pdf::UnprintableCharacters unprintable;
    try {
        out = BuildProtocolPdfFile(key, title, freshLogoBitmap());
    } catch (const db::DbError &e) {
        out.error = QStringLiteral("PDF protokolu nelze vytvořit: ") + e.text();
    }
    if (!out.ok()) {
        tv::ui::MsgBox(out.error, tv::ui::mb::OKOnly | tv::ui::mb::Exclamation);
        return {};
    }
    reportUnprintable(unprintable.characters());
    if (!noOpen)
        openDocumentFile(out.file);
    return out.file;
}

} // namespace tv::documents
