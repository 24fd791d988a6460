// Stored HTML made ready for a printed page (StoredHtmlPrinter): it only
// gains the marks of printed words ("<span class=w>", "<span class=n>",
// "</span>", "<wbr>") and the print faces of its tags' font lists, the same
// whatever pieces it comes in, and a text without its marks or a generic
// family comes back whole when the marks are taken out again.
#include "fuzz/FuzzInput.h"
#include "documents/PrintedStoredHtml.h"

using namespace tv;

namespace {

const QString kMarks[] = {QStringLiteral("<span class=w>"), QStringLiteral("<span class=n>"), QStringLiteral("</span>"),
                          QStringLiteral("<wbr>")};

bool holdsMarks(const QString &html)
{
    for (const QString &m : kMarks)
        if (html.contains(m, Qt::CaseInsensitive))
            return true;
    return false;
}

// Whether a tag's font list may gain a print face (withPrintFacesInTag).
bool namesGeneric(const QString &html)
{
    return html.contains(QLatin1String("serif"), Qt::CaseInsensitive)
           || html.contains(QLatin1String("system-ui"), Qt::CaseInsensitive);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString html = fuzz::textOf(data, size);
    const QString printed = documents::printedStoredHtml(html);
    // Cut at a place the input chooses, and at every 7th character.
    const qsizetype cut = size > 0 ? qsizetype(data[0]) * html.size() / 256 : 0;
    for (const qsizetype step : {cut > 0 ? cut : html.size() + 1, qsizetype(7)}) {
        QString inPieces;
        documents::StoredHtmlPrinter printer([&](QStringView piece) { inPieces += piece; });
        for (qsizetype i = 0; i < html.size(); i += step)
            printer.put(QStringView(html).mid(i, step));
        printer.finish();
        fuzz::require(inPieces == printed, "pieces print otherwise than the whole", [&] { return html.left(400); });
    }
    if (!holdsMarks(html) && !namesGeneric(html)) {
        QString bare = printed;
        for (const QString &m : kMarks)
            bare.remove(m);
        fuzz::require(bare == html, "more than the marks changed", [&] { return html.left(400); });
    }
    return 0;
}
