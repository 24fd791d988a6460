// The count and the totals under the grid of the orders a list condition
// selects, read from the shares the server keeps per order (list_actual and
// list_booked, db/schema/workdb.sql), so that a state choice is counted and
// totalled without reading its orders.
#pragma once

#include "core/Castka.h"
#include "platform/db/Connection.h"

#include <QString>

namespace tv::orders {

// A WHERE condition with its bound values ("" = every order).
struct ListCondition {
    QString sql;
    db::Params params;
};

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
// server sums (text) and the number of orders left to the program.
ListCondition summaryStatement(const ListCondition &where);
// The statement it runs next when that number is not 0: the trimmed Castka
// of those orders, whose fields the program reads itself.
ListCondition unreadAmountsStatement(const ListCondition &where);

} // namespace tv::orders
