// Parameter strings of protocol forms (a field's "~" items, the form's ten
// numbers) as the database and form files hold them. What the checks accept
// is read back as the numbers it holds, within the limits.
#include "fuzz/FuzzInput.h"
#include "protocols/ParamStrings.h"

#include <QStringList>

#include <cmath>

using namespace tv;
using namespace tv::protocols;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = fuzz::textOf(data, size);
    const QStringList items = text.split(u'~');

    clsField f;
    readFieldParam(text, f);
    for (const double v : {f.Height, f.Width, f.Top, f.Left, f.Font})
        fuzz::require(std::isfinite(v) && std::fabs(v) <= kMaxFormTwips, "a field value beyond its limits", text);
    if (checkFieldParam(text).isEmpty()) {
        // Accepted: nothing was held within limits, the numbers read as written.
        const double written[] = {itemNumber(items.value(0)), itemNumber(items.value(1)), itemNumber(items.value(2)),
                                  itemNumber(items.value(3)), itemNumber(items.value(4))};
        const double read[] = {f.Height, f.Width, f.Top, f.Left, f.Font};
        for (int i = 0; i < 5; ++i)
            fuzz::require(written[i] == read[i], "an accepted field value reads otherwise", text);
        razeniOf(items.at(6));
    }

    const FormGeometry g = readFormGeometry(items);
    for (const double v : {g.top, g.left, g.width, g.height})
        fuzz::require(v >= 0 && v <= kMaxFormTwips, "a form value beyond its limits", text);
    if (checkFormParam(text).isEmpty()) {
        QList<double> numbers;
        for (const QString &item : items)
            numbers << itemNumber(item);
        const QString again = formParamText(numbers);
        fuzz::require(checkFormParam(again).isEmpty(), "a written form parameter string is refused", again);
        // Written with as many digits as a number needs to read back the same.
        const QStringList written = again.split(u'~');
        for (int i = 0; i < numbers.size(); ++i)
            fuzz::require(itemNumber(written.value(i)) == numbers.at(i), "a written form number reads otherwise",
                          again);
    }
    return 0;
}
