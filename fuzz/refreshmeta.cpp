// Order bodies shown in the editor: what is left after the refresh meta tags
// are removed holds none (no tag made up of the pieces around a removed one).
#include "fuzz/FuzzInput.h"
#include "orders/editor/EditorDocument.h"

using namespace tv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString html = fuzz::textOf(data, size);
    const QString out = orders::editor::withoutRefreshMeta(html);
    fuzz::require(out.size() <= html.size(), "the text grew");
    fuzz::require(orders::editor::withoutRefreshMeta(out) == out, "a refresh meta is left", out);
    return 0;
}
