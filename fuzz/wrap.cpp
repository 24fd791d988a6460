// The "~" line wrapper on stored texts of any size: no line longer than its
// width, and on texts of up to 4 KB the result of its literal reading (which
// copies the rest of a line at every cut). The first byte chooses the width.
#include "fuzz/FuzzInput.h"
#include "documents/WrapTildeText.h"
#include "tests/documents/TextTransformsLiteral.h"

using namespace tv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const int width = int(data[0]) - 2; // 0 and below read as 1
    const QString text = fuzz::textOf(data + 1, size - 1);
    const QString wrapped = documents::WrapTildeText(text, width);
    for (QStringView line : QStringView(wrapped).split(u'~'))
        fuzz::require(line.size() <= std::max(1, width), "a wrapped line longer than its width", text);
    if (text.size() <= 4096)
        fuzz::require(wrapped == documents::test::literalWrap(text, width), "differs from the literal reading", text);
    return 0;
}
