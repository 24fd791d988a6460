// The estimated price of a store order from its item lines, and the rule for
// the quantity a user puts into a line.
#pragma once

#include "core/Castka.h"
#include "orders/entry/OrderSave.h"

#include <QList>
#include <QString>

namespace tv::orders {

// Sum of quantity x unit price over the lines, exact, rounded once to
// hundredths (half to even). A quantity is read as core::quantityValue reads
// it ("1,5", "3 ks", "1 000 ks"), a price as its leading number with "," or
// "." as the decimal mark ("1 234,50"); a text without a number counts 0.
// Throws tv::core::AmountError when the
// sum is beyond what an amount box takes (core::kMaxTypedHundredths).
tv::core::Castka RecalcOrderPrice(const QList<OrderItem> &lines);

// The price box's text for a total: FormatCastka with the width 10.
QString orderPriceText(const tv::core::Castka &total);

// True when the quantity box's text goes into the grid: its number's whole
// part is not 0 ("1,5", "12 ks" and "1 000" yes; "0,5", "abc" and "" no).
bool quantityAccepted(const QString &text);

} // namespace tv::orders
