// Stored HTML put into a page or the editor: what is left after the refresh
// meta tags are removed holds none, read as a lenient browser reads tags
// (from any "<", references decoded), not even with what a page adds after
// it; it is never longer, and taking the tags out again changes nothing.
#include "fuzz/FuzzInput.h"
#include "fuzz/RefreshMetaCheck.h"
#include "documents/RefreshMeta.h"

using namespace tv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString html = fuzz::textOf(data, size);
    const QString out = documents::withoutRefreshMeta(html);
    fuzz::require(out.size() <= html.size(), "the text grew");
    fuzz::require(fuzz::refreshMetaIn(out).isEmpty(), "a refresh meta is left", fuzz::refreshMetaIn(out));
    fuzz::require(fuzz::refreshMetaIn(out + QStringLiteral(" http-equiv=refresh>")).isEmpty(),
                  "the text leaves a meta tag open", out.right(200));
    fuzz::require(documents::withoutRefreshMeta(out) == out, "a second pass takes more", out.right(200));
    if (!html.contains(u'<'))
        fuzz::require(out == html, "a text without tags changed", html);
    return 0;
}
