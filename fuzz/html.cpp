// The plain text of an order's HTML body: the one-pass reading gives what the
// contract read literally gives.
#include "fuzz/FuzzInput.h"
#include "documents/HtmlToPlainText.h"
#include "tests/documents/HtmlToPlainTextLiteral.h"

using namespace tv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString html = fuzz::textOf(data, size);
    const QString plain = documents::HtmlToPlainText(html);
    fuzz::require(plain == documents::test::literalReading(html), "differs from the literal reading", html);
    return 0;
}
