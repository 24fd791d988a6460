// What a user types into an amount or a quantity box, read by one rule:
// digits; thousands in groups of three, separated by blanks (also no-break
// and thin blanks) or by points; one decimal comma; a decimal point where it
// cannot be a thousands point ("12.5", "0.125", "1 234.5"); ",-" for no
// decimals ("12,-"); an optional leading sign: "-", "+", or the minus signs
// that word processors put in ("−", "–"). An amount may end with "Kč"; a
// quantity with a blank and its unit ("12 ks", "2,5 kg"). An empty box reads
// as 0. A point followed by exactly three digits after one to three digits
// ("1.234") reads both ways and is refused, never guessed.
#pragma once

#include "core/Castka.h"
#include "core/VbNumber.h"

#include <QString>

#include <optional>

namespace tv::core {

struct TypedNumber {
    bool negative = false;
    QString whole = QStringLiteral("0"); // integer digits, no leading zeros
    QString decimals;                    // decimal digits as typed
    QString unit;                        // a quantity's unit as typed, "" when none

    // "-1234,5": no grouping, no unit, `mark` before the decimals (none when empty).
    QString text(QChar mark = u',') const;
    // Grouped by thousands with at least two decimals and no unit, as the
    // receipt boxes show a quantity: "1 234,50", "1,234", "-2,00".
    QString grouped() const;
    // The number exactly.
    ValNumber value() const;
};
enum class TypedKind { Amount, Quantity };

// The typed number, or nothing with the Czech message in `refusal`.
std::optional<TypedNumber> readTypedNumber(const QString &text, TypedKind kind, QString &refusal);

// A typed amount rounded to hundredths (half to even), at most
// kMaxTypedHundredths either way; refused: nothing and the message.
std::optional<Castka> typedAmount(const QString &text, QString &refusal);

// A typed quantity with at most 12 integer digits and 6 decimals, either
// sign; refused: nothing and the message.
std::optional<TypedNumber> typedQuantity(const QString &text, QString &refusal);

// The number of a stored quantity text: what the rule reads for a text it
// takes ("1 000 ks" 1000, "12,-" 12), otherwise the leading number with "," as
// the decimal point ("1.234" 1.234, "3x" 3, "abc" 0).
ValNumber quantityValue(const QString &stored);

} // namespace tv::core
