// Record strings and lists read from stored values: fields of "~" and "#"
// lists, token ranges, the cut at control characters, number texts, the
// scrambled texts of the contact list, item lists, and the
// rewrapping of "~"-lined texts. The first two bytes choose indexes and
// lengths; the rest is the text.
#include "fuzz/FuzzInput.h"
#include "core/TextHelpers.h"
#include "documents/OrderRecord.h"
#include "documents/OrderedItemsReport.h"
#include "documents/WrapTildeText.h"

#include <QStringList>

using namespace tv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const int a = data[0] - 8, b = data[1] - 8; // a few negative ones too
    const QString text = fuzz::textOf(data + 2, size - 2);

    for (const int sep : {0, 35, 126, 160, 44})
        core::GetField(text, a, sep);
    documents::orderField(text, a);
    qint32 last = b;
    const QString range = core::GetTokenRange(text, a, 126, last);
    fuzz::require(range.size() <= text.size(), "a token range longer than its text");

    const QString cut = core::CutAtCtrlChar(text);
    for (const QChar c : cut)
        fuzz::require(c.unicode() >= 31, "a control character kept", text);
    core::CutAtNull(text);
    core::trimBlanks(text);
    core::CountChar(text, QStringLiteral("~"));
    QString number = text;
    core::IsNumberText(number);
    core::NormalizeDate(text);

    core::DecodeText(text);
    QString plain = text;
    plain.remove(QChar(0)).remove(u' ');
    fuzz::require(core::DecodeText(core::EncodeText(text)) == plain, "a scrambled text decodes otherwise", text);

    try {
        documents::OrderedItem::parse(text);
    } catch (const std::exception &) {
    }

    const int width = std::max(1, a);
    for (const QString &line : documents::WrapTildeText(text, width).split(u'~'))
        fuzz::require(line.size() <= width, "a wrapped line longer than its width", text);
    return 0;
}
