// Percent of two amounts, exact: the grant drawing window, the postings
// viewer and the budget window share it.
#pragma once

#include "core/Castka.h"

namespace tv::core {

// num * 100 / den rounded to `decimals` places (1 or 2), half to even
// (exact); den must not be zero.
Castka percentOf(Castka num, Castka den, int decimals = 1);

} // namespace tv::core
