// The order documents built from a stored body: the pages of both letters
// and of the requisition, written by their own writers and read back from
// their files, hold no refresh meta nor another tag that fetches (read as a
// lenient browser reads tags);
// the requisition takes the body as its footer too, with and without the
// footer picture (whose footer loses texts of its own first). The PDF
// previews of both letters and of a requisition must be written.
#include "fuzz/FuzzInput.h"
#include "fuzz/RefreshMetaCheck.h"
#include "documents/OrderDocument.h"
#include "documents/OrderLetterPdf.h"
#include "documents/OrderLetters.h"
#include "documents/OrderPdfCommand.h"
#include "documents/PrintValues.h"
#include "documents/Requisition.h"
#include "documents/RequisitionPdf.h"
#include "platform/Cp1250.h"

#include <QFile>
#include <QStringList>

using namespace tv;

namespace {

// An order record of type `typ` and footer type `footer`.
QString record(const QString &typ, const QString &footer)
{
    QStringList fields;
    for (int i = 0; i < 42; ++i)
        fields << QStringLiteral("Pole %1").arg(i);
    fields[0] = QStringLiteral("1/2024");
    fields[14] = typ;
    fields[39] = footer;
    return fields.join(u'~');
}

// The page in `file` as its bytes read.
QString page(const QString &file)
{
    QFile f(file);
    fuzz::require(f.open(QIODevice::ReadOnly), "the page was not written", file);
    return cp1250::decode(f.readAll());
}

// No refresh meta, and no other tag that fetches (the page's own head holds
// its two meta tags).
void requireNoRefresh(const QString &file, const char *what)
{
    const QString text = page(file);
    const QString found = fuzz::refreshMetaIn(text);
    fuzz::require(found.isEmpty(), what, found);
    const QString fetching = fuzz::fetchingTagIn(text, {QStringLiteral("meta")});
    fuzz::require(fetching.isEmpty(), what, fetching);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString body = fuzz::textOf(data, size);
    static const QString pdf = fuzz::scratchFile(QStringLiteral("order.pdf"), {});
    static const QString html = fuzz::scratchFile(QStringLiteral("order.html"), {});
    const documents::PrintValues print{QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("20"),
                                       QStringLiteral("1")};

    for (const QString &stored : {body, documents::letterEditorBody(body)}) {
        documents::writeLetterPage(false, html, record(QStringLiteral("3"), QString()), stored, print.fontSize, 2);
        requireNoRefresh(html, "a refresh meta in the Czech letter");
        documents::writeLetterPage(true, html, record(QStringLiteral("4"), QString()), stored, print.fontSize, 2);
        requireNoRefresh(html, "a refresh meta in the English letter");
    }
    for (const QString &footer : {QStringLiteral("0"), QStringLiteral("3")}) {
        documents::writeRequisitionPage(html, record(QStringLiteral("2"), footer), body, body,
                                        QStringLiteral("<img src='file:///tmp/typ4_tmp.bmp'>"), print);
        requireNoRefresh(html, "a refresh meta in the requisition");
    }

    const documents::PdfOutcome cz = documents::writeOrderLetterPdfCz(
        pdf, record(QStringLiteral("3"), QString()), documents::orderPlainBody(body, QStringLiteral("3")), {});
    fuzz::require(cz.ok(), "the Czech letter PDF was not written", cz.error);
    const documents::PdfOutcome en = documents::writeOrderLetterPdfEn(
        pdf, record(QStringLiteral("4"), QString()), documents::orderPlainBody(body, QStringLiteral("4")), {});
    fuzz::require(en.ok(), "the English letter PDF was not written", en.error);
    const QString plain = documents::withSingleBlanks(documents::orderPlainBody(body, QStringLiteral("2")));
    const documents::PdfOutcome req =
        documents::writeRequisitionPdf(pdf, record(QStringLiteral("2"), QString()), QString(), plain, {});
    fuzz::require(req.ok(), "the requisition PDF was not written", req.error);
    return 0;
}
