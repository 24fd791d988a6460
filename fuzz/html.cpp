// The plain text of an order's HTML body: the one-pass reading gives what the
// rules read literally give (for a body without table cells), never a text
// longer than the body, and the tables of every document read alike.
#include "fuzz/FuzzInput.h"
#include "documents/HtmlToPlainText.h"
#include "tests/documents/HtmlToPlainTextLiteral.h"

using namespace tv;

namespace {

// Whether a tag of the body (a "<" to the first ">" after it) is a cell's.
bool holdsCells(const QString &html)
{
    for (qsizetype lt = html.indexOf(u'<'); lt >= 0;) {
        const qsizetype gt = html.indexOf(u'>', lt + 1);
        if (gt < 0)
            return false;
        if (documents::test::isCellTag(html.mid(lt, gt + 1 - lt)))
            return true;
        lt = html.indexOf(u'<', gt + 1);
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString html = fuzz::textOf(data, size);
    const QString plain = documents::HtmlToPlainText(html);
    fuzz::require(plain.size() <= html.size(), "the text grew");
    if (!holdsCells(html))
        fuzz::require(plain == documents::test::blockReading(html), "differs from the literal reading", html);
    for (const documents::PlainTextTables &tables :
         {documents::PlainTextTables{.cellMark = u'#'}, documents::PlainTextTables{.cellMark = u'#', .cellLines = false},
          documents::PlainTextTables{.cellSeparator = u" | "}})
        fuzz::require(documents::HtmlToPlainText(html, tables).size() <= html.size(), "the text grew with its cells");
    return 0;
}
