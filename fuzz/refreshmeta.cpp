// Stored HTML put into a page or the editor: what is left after the tags that
// fetch or navigate are removed holds none, read as a lenient browser reads
// tags (from any "<"; a refresh meta with references decoded), not even with
// what a page adds after it; it is never longer, taking the tags out again
// changes nothing, and a text in which no "<" may begin such a tag stays as
// it was.
#include "fuzz/FuzzInput.h"
#include "fuzz/RefreshMetaCheck.h"
#include "documents/RefreshMeta.h"

using namespace tv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString html = fuzz::textOf(data, size);
    const QString out = documents::withoutRefreshMeta(html);
    fuzz::require(out.size() <= html.size(), "the text grew");
    fuzz::require(fuzz::refreshMetaIn(out).isEmpty(), "a refresh meta is left", [&] { return fuzz::refreshMetaIn(out); });
    fuzz::require(fuzz::refreshMetaIn(out + QStringLiteral(" http-equiv=refresh>")).isEmpty(),
                  "the text leaves a meta tag open", [&] { return out.right(200); });
    fuzz::require(fuzz::fetchingTagIn(out).isEmpty(), "a fetching tag is left",
                  [&] { return fuzz::fetchingTagIn(out); });
    fuzz::require(documents::withoutRefreshMeta(out) == out, "a second pass takes more", [&] { return out.right(200); });
    if (!fuzz::mayHoldFetchingTag(html))
        fuzz::require(out == html, "a text without such a tag changed", html);
    return 0;
}
