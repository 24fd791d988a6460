// The order documents built from a stored body: the Czech letter's HTML page
// (no refresh meta in it, read as a lenient browser reads tags) and the PDF
// previews of both letters and of a requisition, which must be written.
#include "fuzz/FuzzInput.h"
#include "fuzz/RefreshMetaCheck.h"
#include "documents/OrderDocument.h"
#include "documents/OrderLetterPdf.h"
#include "documents/OrderLetters.h"
#include "documents/OrderPdfCommand.h"
#include "documents/RequisitionPdf.h"
#include "platform/Cp1250.h"

#include <QFile>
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
    static const QString page = fuzz::scratchFile(QStringLiteral("letter.html"), {});
    static const QString pdf = fuzz::scratchFile(QStringLiteral("order.pdf"), {});

    for (const QString &letterBody : {body, documents::letterEditorBody(body)}) {
        documents::GeneratorFormularCZ(page, record(), letterBody);
        QFile f(page);
        fuzz::require(f.open(QIODevice::ReadOnly), "the letter was not written");
        const QString written = cp1250::decode(f.readAll());
        fuzz::require(fuzz::refreshMetaIn(written).isEmpty(), "a refresh meta in the letter", fuzz::refreshMetaIn(written));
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
