// The order documents built from a stored body: its HTML in a page (no
// refresh meta in it, read as a lenient browser reads tags) and the PDF
// previews of both letters and of a requisition, which must be written.
#include "fuzz/FuzzInput.h"
#include "fuzz/RefreshMetaCheck.h"
#include "documents/OrderDocument.h"
#include "documents/OrderLetterPdf.h"
#include "documents/RefreshMeta.h"
#include "documents/OrderPdfCommand.h"
#include "documents/RequisitionPdf.h"

#include <QStringList>

using namespace tv;

namespace {

QString record()
{
    QStringList fields;
    for (int i = 0; i < 42; ++i)
        fields << QStringLiteral("Pole %1").arg(i);
    fields[0] = QStringLiteral("1/2024");
    return fields.join(u'~');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString body = fuzz::textOf(data, size);
    static const QString pdf = fuzz::scratchFile(QStringLiteral("order.pdf"), {});

    // The HTML documents put the body (or the letter editor's part of it)
    // between their own tags, which hold no refresh meta; writing them needs
    // the settings database, so the page is put together here alike.
    for (const QString &stored : {body, documents::letterEditorBody(body)}) {
        const QString page = QStringLiteral("<html><head><title>t</title></head><body><table><tr><td>")
                             + documents::withoutRefreshMeta(stored)
                             + QStringLiteral("</td></tr></table><p class=x>Vyřizuje</p></body></html>");
        fuzz::require(fuzz::refreshMetaIn(page).isEmpty(), "a refresh meta in the page", fuzz::refreshMetaIn(page));
    }

    const documents::PdfOutcome cz =
        documents::writeOrderLetterPdfCz(pdf, record(), documents::orderPlainBody(body, QStringLiteral("3")), {});
    fuzz::require(cz.ok(), "the Czech letter PDF was not written", cz.error);
    const documents::PdfOutcome en =
        documents::writeOrderLetterPdfEn(pdf, record(), documents::orderPlainBody(body, QStringLiteral("4")), {});
    fuzz::require(en.ok(), "the English letter PDF was not written", en.error);
    const QString plain = documents::withoutBlankPairs(documents::orderPlainBody(body, QStringLiteral("2")));
    const documents::PdfOutcome req = documents::writeRequisitionPdf(pdf, record(), QString(), plain, {});
    fuzz::require(req.ok(), "the requisition PDF was not written", req.error);
    return 0;
}
