// File names built from data (order and protocol numbers, zip entries,
// stored document names): what is left is one plain name in its folder.
#include "fuzz/FuzzInput.h"
#include "documents/ProtocolPdf.h"
#include "platform/Paths.h"

#include <algorithm>

using namespace tv;

namespace {

bool isPlain(const QString &name)
{
    const QStringView refused = u"<>:\"|?*";
    return !name.contains(u'/') && !name.contains(u'\\') && !name.startsWith(u'.') && name == name.trimmed()
           && std::all_of(name.cbegin(), name.cend(), [&](QChar c) { return c.unicode() >= 32 && !refused.contains(c); });
}

void checkPlain(const QString &name, const QString &from)
{
    if (!name.isEmpty())
        fuzz::require(isPlain(name), "not a plain name", [&] { return from + u'|' + name; });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = fuzz::textOf(data, size);
    const QString safe = paths::safeFileName(text);
    checkPlain(safe, text);
    // Only what leaves the folder goes: a plain name ("a..b..c.pdf") stays whole.
    if (isPlain(text))
        fuzz::require(safe == text, "a plain name is changed", text);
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
