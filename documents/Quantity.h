// Quantities of order lines read exactly: the number core::quantityValue
// reads, kept in millionths, and the line amount price x quantity rounded
// once to hundredths.
#pragma once

#include "core/Castka.h"

#include <QString>

namespace tv::documents {

// "0,5" -> 500000, "10 ks" -> 10000000, "1 000 ks" -> 1000000000,
// "1 5" -> 15000000, "abc" -> 0.
// Digits beyond the sixth decimal are dropped; a value beyond about nine
// thousand billion throws core::AmountError.
qint64 quantityMillionths(const QString &text);

// A quantity in millionths as exact Czech text: the decimals it has after a
// decimal comma, none when it is whole. 3875000 -> "3,875", 250000 ->
// "0,25", 4000000 -> "4", -1500000 -> "-1,5".
QString quantityText(qint64 millionths);

// price x quantity, rounded half to even to hundredths.
core::Castka lineAmount(core::Castka price, qint64 quantityMillionths);

} // namespace tv::documents
