// A value escaped for HTML (htmlText): no markup character is left, nothing
// shrinks, and on values of up to 4 KB the result of its literal reading (a
// pattern match over the rest at every "&").
#include "fuzz/FuzzInput.h"
#include "documents/HtmlDocument.h"
#include "tests/documents/TextTransformsLiteral.h"

using namespace tv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString plain = fuzz::textOf(data, size);
    const QString html = documents::htmlText(plain);
    for (const QChar c : html)
        fuzz::require(c != u'<' && c != u'>' && c != u'"' && c != u'\'', "a markup character is left", plain);
    fuzz::require(html.size() >= plain.size(), "the text shrank", plain);
    if (plain.size() <= 4096)
        fuzz::require(html == documents::test::literalHtmlText(plain), "differs from the literal reading", plain);
    return 0;
}
