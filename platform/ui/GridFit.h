// Grids whose columns were laid out in twips for a wider window or another
// font: where the columns overrun the view by what they can spare, the
// columns with the most to spare give the pixels up (a name then shows its
// beginning, ended by "…"), and take them back as the view grows; so no
// scroll bar shows for a sliver, nor hides the last heading of a narrow
// window. Where the last column begins in the view, the columns give what
// they can even if the view still scrolls a little. A grid far wider than its
// view scrolls as designed. Columns within the view lend what their heading
// and texts leave to columns whose texts are cut; a width the user dragged
// stays as it is.
#pragma once

class QTableView;

namespace tv::ui {

// The part of its width a column may give up: a third, and never so much
// that its heading is cut; a column of numbers, dates or amounts gives only
// what its heading and its values leave.
inline constexpr int kGridGiveDivisor = 3;

// Keeps `view`'s columns within its view as above, whenever the columns or
// the view change size. The helper lives as a child of the view.
void keepColumnsWithinView(QTableView *view);

} // namespace tv::ui
