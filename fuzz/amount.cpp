// Amount and number texts: the amount reader and formatter, the leading
// number of a text, quantities of order lines and of the store, the import's
// amount texts, the stored amounts of postings and typed amounts and
// quantities. A formatted amount reads
// back as the amount it came from, and the quick readers of common forms
// give what the general readers give.
#include "fuzz/FuzzInput.h"
#include "core/Castka.h"
#include "core/Percent.h"
#include "core/TextHelpers.h"
#include "core/TypedNumber.h"
#include "core/VbNumber.h"
#include "documents/Quantity.h"
#include "import/ImportRules.h"
#include "import/PostingsDrawing.h"
#include "store/Quantity.h"

#include <QVariant>

#include <cstring>
#include <limits>
#include <optional>

using namespace tv;
using core::AmountError;
using core::Castka;

namespace {

std::optional<Castka> parsed(const QString &text)
{
    try {
        return Castka::parse(text);
    } catch (const AmountError &) {
        return std::nullopt;
    }
}

// A posting's amount read the general way: a number text, then its amount.
std::optional<Castka> generalPostingAmount(const QString &text, bool &outOfRange)
{
    QString copy = text;
    if (!core::IsNumberText(copy))
        return std::nullopt;
    const auto c = parsed(text.trimmed());
    outOfRange = !c;
    return c;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = fuzz::textOf(data, size);
    const std::optional<Castka> c = parsed(text);

    // FormatCastka reads as Castka::parse does.
    const QString formatted = core::FormatCastka(text, size > 0 ? data[0] % 24 : 0);
    if (c) {
        fuzz::require(parsed(formatted) == c, "a formatted amount reads otherwise",
                      [&] { return text + u'|' + formatted; });
        fuzz::require(parsed(c->text()) == c && parsed(c->plainText()) == c, "an amount's own text reads otherwise",
                      text);
    }
    // An amount's text is the general format of its plain text, for any
    // hundredths (the first eight bytes).
    if (size >= sizeof(qint64)) {
        qint64 h = 0;
        std::memcpy(&h, data, sizeof h);
        const Castka any = Castka::fromHundredths(h);
        fuzz::require(any.text() == core::FormatCastka(any.plainText()), "an amount's text is not its general format",
                      [&] { return any.plainText(); });
    }
    QString amount = text;
    short width = short(size > 1 ? data[1] - 100 : 0);
    core::FormatCastka(amount, width);
    if (c)
        fuzz::require(parsed(amount) == (c->hundredths() < 0 ? -*c : *c), "the written-back amount reads otherwise",
                      [&] { return text + u'|' + amount; });

    const core::ValNumber v = core::readVal(text);
    core::roundToHundredths(v);
    v.toDouble();
    try {
        const qint64 q = documents::quantityMillionths(text);
        if (c)
            documents::lineAmount(*c, q);
    } catch (const AmountError &) {
    }
    // A store booking: the balance read from its text, changed by a quantity
    // of packages times pieces typed as this text (or a receipt of it);
    // beyond the range an error, never a wrap.
    const store::Quantity balance = store::readBalance(QVariant(text));
    balance.text(u',');
    try {
        QString refusal;
        if (const auto q = store::typedStoreQuantity(text, refusal))
            (balance - store::bookedAmount(*q, *q)).text();
    } catch (const AmountError &) {
    }
    import::FormatImportAmount(text);
    import::numberAsText(text);
    if (c && !c->isZero()) {
        try {
            core::percentOf(Castka::fromHundredths(12345), *c, 2);
        } catch (const AmountError &) {
        }
    }

    // A typed amount or quantity: accepted within the range, and its own text
    // is taken as the same value; a total of stored amounts never throws.
    QString refusal;
    if (const std::optional<Castka> typed = core::typedAmount(text, refusal)) {
        fuzz::require(typed->hundredths() <= core::kMaxTypedHundredths
                          && typed->hundredths() >= -core::kMaxTypedHundredths,
                      "a typed amount beyond the range", text);
        fuzz::require(core::typedAmount(typed->text(), refusal) == typed, "a typed amount's text reads otherwise",
                      text);
    } else {
        fuzz::require(!refusal.isEmpty(), "a typed amount refused without a word", text);
    }
    refusal.clear();
    if (const std::optional<core::TypedNumber> q = core::typedQuantity(text, refusal)) {
        const std::optional<core::TypedNumber> again = core::typedQuantity(q->text(), refusal);
        fuzz::require(again && again->text() == q->text(), "a typed quantity's text reads otherwise", text);
        // Stored as typed, the quantity reads back as the number the box took,
        // and so does the form the receipt shows.
        const core::ValNumber v = q->value();
        const core::ValNumber stored = core::quantityValue(text);
        fuzz::require(stored.digits == v.digits && stored.exponent == v.exponent && stored.negative == v.negative,
                      "a typed quantity stored as typed reads otherwise", text);
        const std::optional<core::TypedNumber> shown = core::typedQuantity(q->grouped(), refusal);
        fuzz::require(shown && shown->value().digits == v.digits && shown->value().exponent == v.exponent,
                      "a typed quantity's grouped form reads otherwise", text);
    } else {
        fuzz::require(!refusal.isEmpty(), "a typed quantity refused without a word", text);
    }
    core::CastkaTotal total;
    total.add(text);
    total.add(Castka::fromHundredths(std::numeric_limits<qint64>::max()));
    total.text();

    // The quick reading of stored posting amounts agrees with the general one.
    bool outOfRange = false;
    const std::optional<Castka> general = generalPostingAmount(text, outOfRange);
    for (const bool fromBytes : {false, true}) {
        try {
            const std::optional<Castka> quick =
                fromBytes ? import::postingAmountFromBytes(text.toUtf8()) : import::postingAmount(text);
            fuzz::require(!outOfRange && quick == general, "a posting amount reads otherwise", text);
        } catch (const AmountError &) {
            fuzz::require(outOfRange, "a posting amount out of range only here", text);
        }
    }
    return 0;
}
