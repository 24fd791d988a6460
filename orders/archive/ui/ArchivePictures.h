// Pictures of the list's column "L" (23 x 15 pixels) and the RGB of the
// list colours.
#pragma once

#include "orders/archive/OrderStates.h"
#include "orders/archive/PageFill.h"

#include <QColor>
#include <QIcon>

namespace tv::orders {

QIcon handOverIcon(HandOverPicture picture);
// The RGB of a list colour; an invalid colour for None (the grid's default).
QColor rowColour(RowColour c);

} // namespace tv::orders
