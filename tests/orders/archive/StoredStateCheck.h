// The state the server keeps for the archive's list (obj_year, list_colour,
// list_clause, list_actual, list_booked) checked against the program's own
// rules for every order of a working database: the year of Dat_obj, the row
// colour of ColorRowsByState as its state index, that state's clause, and
// each order's share of the totals as the page fill adds it up.
#pragma once

#include "orders/archive/OrderStates.h"
#include "platform/db/Connection.h"

#include <QSet>
#include <QStringList>
#include <optional>

namespace tv::test {

// Orders around each part of the state rule: every Castka text (blanks,
// tabs and line feeds, signs, decimal points, zeros, fields missing, text
// that is no number) with every set of delivery date, dispatch mark and
// global number, booked or not, written in `year`, the year before or never
// dated, of one grant or of a list.
struct OrderRows {
    QStringList columns;
    QList<QVariantList> rows;
};
OrderRows awkwardOrders(int year);
// Inserts the rows into ArchObj in one statement.
void insertOrders(db::Connection &c, const OrderRows &orders);

// The state index (1 yellow .. 4 light grey) of a row colour; 0 for others.
int stateIndexOfColour(orders::RowColour colour);

// The clause of state `index` (1..4) on an order's columns: NULL and texts of
// blanks only count as empty, Castka "", "0,00" and "0,00##" (without its
// outer blanks) as no price.
bool stateClauseHolds(int index, const orders::StateFields &f, const std::optional<QString> &objZauct);

// One line for each order whose kept state differs from the rules; empty
// when every order's agrees.
QStringList wrongStoredStates(db::Connection &c);

// The orders the list shows for state `index` by the rules: of the state's
// colour, and with a year (not nullopt) written in that year and meeting
// the state's clause.
QSet<qint64> listedByRules(db::Connection &c, int index, std::optional<int> year);

} // namespace tv::test
