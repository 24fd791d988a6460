// The list's state rules on the server: a condition that selects exactly the
// orders of one state colour (the same rule as ColorRowsByState), and the sums of
// the totals under the grid over the orders a condition selects (the same
// reading as the page fill), so that a state choice is counted, paged and
// totalled without reading its orders.
#pragma once

#include "core/Castka.h"
#include "orders/archive/OrderStates.h"
#include "platform/db/Connection.h"

#include <QString>

namespace tv::orders {

// A WHERE condition with its bound values ("" = every order).
struct ListCondition {
    QString sql;
    db::Params params;
};

// True for the ArchObj rows whose ColorRowsByState (preset white) is `colour`:
// Yellow, LightGreen, LightRed or Silver. Other colours give "".
ListCondition stateColourCondition(RowColour colour);

// The number of orders `where` selects and the two totals the page fill
// adds up for them: column 5 (field 0 of the trimmed Castka, only when it
// holds "#") and column 6 (field 1), of orders whose GRANT holds no ",".
// Fields in Castka::parse's plain form (up to 12 integer digits) are summed
// by the server; the few others are read and parsed here. An amount beyond
// the range is left out of the total and counted there.
struct ListSummary {
    int count = 0;
    core::CastkaTotal actual;
    core::CastkaTotal booked;
};
ListSummary summariseList(db::Connection &c, const ListCondition &where);
// The statement summariseList runs first: one row of the count, the two
// server sums (text) and the number of fields left to the program.
ListCondition summaryStatement(const ListCondition &where);

} // namespace tv::orders
