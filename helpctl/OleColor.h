// OLE colours: 0x00BBGGRR, or 0x800000nn for the system colour nn, which
// takes the matching colour of the widget's palette.
#pragma once

#include <QColor>
#include <QPalette>

namespace tipmora {

QColor OleColorToColor(quint32 oleColor, const QPalette &palette);

} // namespace tipmora
