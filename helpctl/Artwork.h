// Artwork of the library: the help button's icon and the balloon's four
// row pictures, all 16 x 16 pixels, drawn in code.
#pragma once

#include <QPixmap>

namespace tipmora {

QPixmap HelpButtonIcon();

// Row picture 1 to 4; a null pixmap for any other number.
QPixmap RowPicture(int number);

} // namespace tipmora
