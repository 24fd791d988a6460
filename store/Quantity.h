// Exact decimal quantities of the store: stock balances (KUS_PR, a text with
// a decimal point), receipt and issue quantities, and the sums of the issue
// report. No binary floating point anywhere: 0.1 + 0.2 is 0.3.
#pragma once

#include "core/VbNumber.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace tv::store {

// value = mantissa / 10^scale.
class Quantity {
public:
    Quantity() = default;
    static Quantity fromInt(qint64 n);
    static Quantity fromHundredths(qint64 h);
    // The number that readVal found (digits beyond 18 decimals are rounded).
    static Quantity fromVal(const core::ValNumber &n);

    bool isZero() const { return m_ == 0; }
    bool isWhole() const;
    bool isNegative() const { return m_ < 0; }

    // Up to 15 significant digits (half to even), no trailing zeros, no
    // grouping, `point` as the decimal separator: "14.5", "3", "-2".
    QString text(QChar point = QLatin1Char('.')) const;

    // Results beyond 38 digits (scale included) throw core::AmountError.
    friend Quantity operator+(Quantity a, Quantity b);
    friend Quantity operator-(Quantity a, Quantity b);
    friend Quantity operator*(Quantity a, Quantity b);
    friend bool operator==(Quantity a, Quantity b) { return (a - b).m_ == 0; }

private:
    void normalise();

    __int128 m_ = 0;
    int scale_ = 0;
};

// A stored balance: the leading number of the text with "." as the decimal
// point, blanks skipped ("12,5" reads as 12); NULL and "" read as 0.
Quantity readBalance(const QVariant &stored);

// A quantity typed into a receipt or issue box or the balance cell, read by
// the one rule of typed numbers (core/TypedNumber.h): "2,5", "1 000", "1,234",
// "6 ks", "-2"; "" is 0. Refused ("1.234", "2a", beyond the range): nothing,
// and the Czech message in `refusal`.
std::optional<Quantity> typedStoreQuantity(const QString &text, QString &refusal);

// packages x pieces with the zero rule: both 0 give 0; otherwise a 0 counts as 1.
Quantity bookedAmount(Quantity packages, Quantity pieces);

} // namespace tv::store
