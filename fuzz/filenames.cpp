// File names built from data (order and protocol numbers, zip entries,
// stored document names): what is left is one plain name in its folder.
#include "fuzz/FuzzInput.h"
#include "documents/ProtocolPdf.h"
#include "platform/Paths.h"

using namespace tv;

namespace {

void checkPlain(const QString &name, const QString &from)
{
    if (name.isEmpty())
        return;
    const auto detail = [&] { return from + u'|' + name; };
    fuzz::require(!name.contains(u'/') && !name.contains(u'\\') && !name.startsWith(u'.') && name == name.trimmed(),
                  "not a plain name", detail);
    const QStringView refused = u"<>:\"|?*";
    for (const QChar c : name)
        fuzz::require(c.unicode() >= 32 && !refused.contains(c), "a character not allowed", detail);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = fuzz::textOf(data, size);
    const QString safe = paths::safeFileName(text);
    checkPlain(safe, text);
    fuzz::require(paths::safeFileName(safe) == safe, "a safe name is made safe again otherwise", text);
    const QString pdf = documents::protocolFileName(text);
    if (!pdf.isEmpty()) {
        fuzz::require(pdf.endsWith(QLatin1String(".pdf")) && pdf.size() > 4, "a protocol file name", text);
        checkPlain(pdf, text);
    }
    paths::FixPath(text);
    paths::fileNamePart(text);
    paths::isDocumentType(text);
    return 0;
}
