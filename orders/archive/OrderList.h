// The archive's order list: the choices that narrow it (ListFilter), their
// condition on the server, the page window, the reads of one page and the
// count and totals of a state's matches.
#pragma once

#include "orders/archive/OrderStates.h"
#include "orders/archive/StateSql.h"
#include "platform/db/Connection.h"

#include <QList>
#include <QString>
#include <optional>

namespace tv::orders {

// The choices of the list, kept for the copy command.
struct ListFilter {
    // Combo2's index: 0 "- Vše -", 1..4 the states, 5.. a grant item; -1 none.
    int stateIndex = 0;
    // Combo2's text (the grant item for index 5 and later).
    QString grantItem;
    // Combo5: the year text and whether it is one of the combo's items
    // (false for a typed year).
    QString year;
    bool yearSelected = true;
    // The view is the pharmacy's (UserType 3): only orders handed over.
    bool pharmacy = false;

    bool isStateChoice() const { return stateIndex >= 1 && stateIndex <= 4; }
};

// The server condition of the choices, on the columns the server keeps for
// the list (db/schema/workdb.sql):
// - a selected year (or a typed one with a grant item): obj_year, the year
//   of Dat_obj;
// - a grant item: the trimmed GRANT equals the item, or the item is a member
//   of GRANT's comma list;
// - a state item (index 1..4): only the orders whose state colour
//   (ColorRowsByState) is the state's, list_colour; with a year only those
//   that meet the state's clause too, list_clause (NULL and blank-only texts
//   counting as empty, Castka "", "0,00" or "0,00##" trimmed as no price);
// - the pharmacy view: coml = 1 always.
// A typed year with "- Vše -" or a state adds no year and no state clause.
ListCondition listCondition(const ListFilter &f);

// One row of the list, the columns the grid shows and the state reads.
struct ListRow {
    qint64 nom = 0;
    QString cisObj;
    QString datObj;   // the layer's date text, "" for NULL
    QString grant;    // "" for NULL
    QString firma;
    std::optional<int> coml;
    QString objZauct;
    QString typ;
    StateFields state; // Castka, Dat_vyriz, objWF, Cis_global
};

// Page geometry: 28 records a step, up to 29 a page.
struct PageWindow {
    int pages = 0;   // ceiling(N / 28)
    int page = 0;    // the page shown (page 0 or beyond the last: the last)
    int offset = 0;  // first record of the page (0-based)
    int limit = 0;   // records to read
};
PageWindow pageWindow(int recordCount, int page);

// Reads of the list on a connection of the working database.
class OrderListReader {
public:
    explicit OrderListReader(db::Connection &c) : c_(c) {}
    int count(const ListFilter &f);
    // Records offset .. offset+limit-1 in Cis_obj, nom order. With the
    // count given, a window in the second half is read from the end (the
    // server then walks only the records behind it).
    QList<ListRow> read(const ListFilter &f, int offset, int limit, int count = -1);
    // The count and the totals under the grid over every match (a state
    // choice lists its orders page by page, totalled as a whole).
    ListSummary summary(const ListFilter &f);

    // The statement read() runs for that window.
    static ListCondition pageStatement(const ListFilter &f, int offset, int limit, int count = -1);

private:
    static ListCondition query(const ListFilter &f, const QString &order, const QString &tail);
    db::Connection &c_;
};

} // namespace tv::orders
