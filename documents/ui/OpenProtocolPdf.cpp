#include "documents/ui/OpenProtocolPdf.h"

#include "admin/FooterBitmaps.h"
#include "documents/FooterFiles.h"
#include "documents/ProtocolPdf.h"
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
    try {
        out = BuildProtocolPdfFile(key, title, freshLogoBitmap());
    } catch (const db::DbError &e) {
        out.error = QStringLiteral("PDF protokolu nelze vytvořit: ") + e.text();
    }
    if (!out.ok()) {
        ui::MsgBox(out.error, ui::mb::OKOnly | ui::mb::Exclamation);
        return {};
    }
    if (!noOpen && !ui::service().openWithDefaultProgram(out.file))
        ui::MsgBox(QStringLiteral("Soubor %1 nelze otevřít.").arg(out.file), ui::mb::OKOnly | ui::mb::Exclamation);
    return out.file;
}

} // namespace tv::documents
