// What the register grid shows of the grant rows: which rows (hide archived,
// hide ended), in which order (caption-click sorts, amounts and dates by
// value) and in which colour.
#pragma once

#include "grants/register/GrantRow.h"
#include "grants/register/RegisterMode.h"

#include <QList>

#include <optional>

namespace tv::grants {

enum class RowColour { White, Green, Grey, Yellow };

// 0xRRGGBB of a row colour.
unsigned rowColourRgb(RowColour colour);

// White; green when ended; grey when archived; yellow in single-grant mode
// (later rules win).
RowColour grantRowColour(const GrantRow &row, RegisterMode mode);

// The rows to show, in the given order: ended rows left out when hideEnded,
// archived rows when hideArchived.
QList<GrantRow> visibleGrantRows(const QList<GrantRow> &rows, bool hideArchived, bool hideEnded);

// The grid's sort: a column (ColGrant for the load-time sort, -1 for the
// table's own order) and a direction. The load-time sort carries none.
enum class SortDirection { None, Asc, Desc };
struct GrantSort {
    int column = ColGrant;
    SortDirection direction = SortDirection::None;
    // The sort as a record-set sort text, e.g. "cislo ASC", "_Grant".
    QString text() const;
};

// The sort after a click on the caption of `column`: ascending unless the
// present sort is ascending (whatever column it is on), then descending.
// nullopt for a column without a sort field (the row numbers, hidden ones).
std::optional<GrantSort> sortAfterCaptionClick(const GrantSort &current, int column);

// Sorts rows stably by the sort's column: amounts (plan, granted) by value,
// dates (start, end) by date with blank or unreadable dates first, the rest
// as text without regard to case. Direction None sorts ascending.
void sortGrantRows(QList<GrantRow> &rows, const GrantSort &sort);

// Compares two cell texts of a column by value as above (<0, 0, >0).
int compareGrantCells(int column, const QString &a, const QString &b);

} // namespace tv::grants
