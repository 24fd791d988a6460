// Grids whose columns were laid out in twips for another font: where they
// overrun the view by a few pixels, the widest column gives those pixels up,
// so that no horizontal scroll bar shows for a sliver.
#pragma once

class QTableView;

namespace tv::ui {

// The most a grid's columns may overrun its view and still be trimmed to it;
// a grid wider than that scrolls as designed.
inline constexpr int kGridSliver = 8;

// Keeps `view`'s columns within its view as above, whenever the columns or
// the view change size. The helper lives as a child of the view.
void keepColumnsWithinView(QTableView *view);

} // namespace tv::ui
