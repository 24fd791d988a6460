// OLE colours.
#include "OleColor.h"

namespace tipmora {

namespace {
QPalette::ColorRole systemRole(quint32 index)
{
    switch (index) {
    case 4: case 5: return QPalette::Base;                    // menu, window
    case 7: case 8: return QPalette::WindowText;              // menu text, window text
    case 13: return QPalette::Highlight;
    case 14: return QPalette::HighlightedText;
    case 16: return QPalette::Mid;                            // button shadow
    case 17: return QPalette::PlaceholderText;                // grey text
    case 18: return QPalette::ButtonText;
    case 20: case 22: return QPalette::Light;                 // button highlight, 3D light
    case 21: return QPalette::Shadow;                         // 3D dark shadow
    case 23: return QPalette::ToolTipText;
    case 24: return QPalette::ToolTipBase;
    default: return QPalette::Button;                         // button face and the rest
    }
}
} // namespace

QColor OleColorToColor(quint32 oleColor, const QPalette &palette)
{
    if (oleColor & 0x80000000u)
        return palette.color(systemRole(oleColor & 0xFFu));
    return QColor(int(oleColor & 0xFFu), int((oleColor >> 8) & 0xFFu), int((oleColor >> 16) & 0xFFu));
}

} // namespace tipmora
