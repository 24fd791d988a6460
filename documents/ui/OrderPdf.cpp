/*
 * Turns an order into a PDF file, reports what went wrong and opens the result. showOrderPdf
 * prepares the request, refreshes the bitmaps and picks one of three builders; each builder runs
 * its writer and passes the outcome to finish. The bitmaps must be written before a builder runs,
 * since the builders pick up their images through orderPdfImages.
 */
#include "documents/ui/OrderPdf.h"

#include "admin/FooterBitmaps.h"
#include "documents/OrderLetterPdf.h"
#include "documents/OrderPdfCommand.h"
#include "documents/RequisitionPdf.h"
#include "platform/MemoryUse.h"
#include "platform/db/DbError.h"
#include "pdf/PdfFormat.h"
#include "platform/ui/UiService.h"

#include <QDir>

namespace tv::documents {
namespace {

// The shared end of the three builders. A failed outcome stops here with a message and an empty
// result, so neither the character notice nor the viewer follows it.
QString finish(const PdfOutcome &out, bool noOpen, const pdf::UnprintableCharacters &unprintable)
{
    if (!out.ok()) {
        tv::ui::MsgBox(out.error, tv::ui::mb::OKOnly | tv::ui::mb::Critical);
        return {};
    }
    reportUnprintable(unprintable.characters());
    if (!noOpen)
        openDocumentFile(out.file);
    return out.file;
}

} // namespace

void reportUnprintable(const QString &characters)
{
    if (characters.isEmpty())
        return;
    QStringList each;
    // Going through UCS-4 keeps a character outside the basic plane in one piece; walking the
    // QString itself would list its two surrogates separately.
    for (const char32_t c : characters.toUcs4())
        each << QString::fromUcs4(&c, 1);
    tv::ui::MsgBox(QStringLiteral("Některé znaky nelze v PDF vytisknout, jsou v něm vytištěny jako „?“: ")
                       + each.join(QStringLiteral(", ")),
                   tv::ui::mb::OKOnly | tv::ui::mb::Information);
}

void openDocumentFile(const QString &file)
{
    if (!tv::ui::service().openWithDefaultProgram(file))
        tv::ui::MsgBox(QStringLiteral("Soubor %1 nelze otevřít.").arg(QDir::toNativeSeparators(file)),
                       tv::ui::mb::OKOnly | tv::ui::mb::Exclamation);
}

QString BuildOrderLetterPdfCz(const QString &fileName, const QString &orderRecord, const QString &letterText,
                              bool noOpen)
{
    const pdf::UnprintableCharacters unprintable;
    // The writer runs while the arguments are evaluated, so unprintable, passed by reference,
    // already covers the whole document when finish reads it.
    return finish(writeOrderLetterPdfCz(fileName, orderRecord, letterText, orderPdfImages()), noOpen, unprintable);
}

QString BuildOrderLetterPdfEn(const QString &fileName, const QString &orderRecord, const QString &letterText,
                              bool noOpen)
{
    const pdf::UnprintableCharacters unprintable;
    return finish(writeOrderLetterPdfEn(fileName, orderRecord, letterText, orderPdfImages()), noOpen, unprintable);
}

QString BuildRequisitionPdf(const QString &fileName, const QString &orderRecord, const QString &footerText,
                            const QString &bodyText, qint16 noOpen)
{
    const pdf::UnprintableCharacters unprintable;
    // Any non-zero noOpen, not just 1 or -1, keeps the viewer closed.
    return finish(writeRequisitionPdf(fileName, orderRecord, footerText, bodyText, orderPdfImages()), noOpen != 0, unprintable);
}

namespace ui {

QString showOrderPdf(const QString &connectionString, qint64 nom)
{
    const memory::FreeMemoryAfter done; // declared first: it acts after the request and its texts are gone
    std::optional<OrderPdfRequest> request;
    try {
        request = prepareOrderPdf(connectionString, nom);
        // An empty request means the order is gone; the user gets no message.
        if (!request)
            return {};
        admin::WriteLogoBitmap();
        admin::WriteFooterPictureBitmap();
    } catch (const db::DbError &e) {
        // This handler must stay ahead of the std::exception one, which would otherwise take
        // database errors too and lose the added heading.
        tv::ui::MsgBox(QStringLiteral("PDF objednávky nelze vytvořit.\r\n") + e.text(),
                       tv::ui::mb::OKOnly | tv::ui::mb::Exclamation);
        return {};
    } catch (const std::exception &e) {
        tv::ui::MsgBox(QString::fromUtf8(e.what()), tv::ui::mb::OKOnly | tv::ui::mb::Exclamation);
        return {};
    }
    switch (request->builder) {
    case OrderPdfRequest::Builder::LetterCz:
        return BuildOrderLetterPdfCz(request->file, request->record, request->body, false);
    case OrderPdfRequest::Builder::LetterEn:
        return BuildOrderLetterPdfEn(request->file, request->record, request->body, false);
    // Leaves the switch for the requisition call below, so the function returns a value on every
    // path.
    case OrderPdfRequest::Builder::Requisition:
        break;
    }
    return BuildRequisitionPdf(request->file, request->record, request->footer, request->body, 0);
}

} // namespace ui
} // namespace tv::documents
