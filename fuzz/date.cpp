// Date texts: the database layer's date reader and writer, the import's
// posting dates and the date boxes of the windows. A date that is read is
// written back as a text that reads as the same moment.
#include "fuzz/FuzzInput.h"
#include "core/TextHelpers.h"
#include "import/ImportRules.h"
#include "orders/archive/PanelEdits.h"
#include "orders/entry/OrderSave.h"
#include "platform/db/DateText.h"
#include "store/StoreCommon.h"

#include <QTime>

using namespace tv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = fuzz::textOf(data, size);
    if (const auto v = db::parseDateText(text)) {
        fuzz::require(v->moment.isValid(), "a date read is not valid", text);
        const auto again = db::parseDateText(db::dateTimeToText(v->moment));
        fuzz::require(again && again->key() == v->key(), "the written date reads otherwise", text);
        const auto sql = db::parseDateText(v->sqlText());
        fuzz::require(sql && sql->key() == v->key(), "the SQL text reads otherwise", text);
        fuzz::require(db::serverDateToText(text, true) == db::dateToText(v->moment.date()), "date-only text", text);
    } else {
        fuzz::require(db::serverDateToText(text, false) == text, "an unread text is not kept", text);
    }
    if (const auto d = import::importDate(text))
        fuzz::require(d->isValid(), "an import date is not valid", text);
    core::NormalizeDate(text);
    orders::orderDateTime(text, QTime(12, 0));
    orders::deliveryDateForSave(text);
    store::dateBoxValue(text);
    return 0;
}
