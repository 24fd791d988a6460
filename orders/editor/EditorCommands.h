// The editing commands of the rich-text editor panel: their numbers (as the
// program has always named them), the browser commands that carry them out,
// and the colour notation of the colour command.
#pragma once

#include <QString>

namespace tv::orders::editor {

namespace decmd {
constexpr int Bold = 5000;
constexpr int GetBlockFmt = 5011;
constexpr int GetFontName = 5013;
constexpr int GetFontSize = 5014;
constexpr int Hyperlink = 5016;
constexpr int Image = 5017;
constexpr int Indent = 5018;
constexpr int Italic = 5023;
constexpr int JustifyCenter = 5024;
constexpr int JustifyLeft = 5025;
constexpr int JustifyRight = 5026;
constexpr int OrderList = 5030;
constexpr int Outdent = 5031;
constexpr int SetFontName = 5044;
constexpr int SetFontSize = 5045;
constexpr int SetForeColor = 5046;
constexpr int Underline = 5048;
constexpr int UnorderList = 5051;
} // namespace decmd

// Command status: not available (0, 1), available (3), in force (7), mixed (11).
namespace decmdf {
constexpr int NotSupported = 0;
constexpr int Disabled = 1;
constexpr int Enabled = 3;
constexpr int Latched = 7;
constexpr int Ninched = 11;
} // namespace decmdf

// The browser's execCommand name of a command ("" for none).
QString browserCommand(int command);

// A colour number (red in the low byte, blue in the third) as "#RRGGBB":
// 0 -> "#000000", 255 -> "#FF0000", 16711680 -> "#0000FF".
QString ColorToHtml(qint32 color);

} // namespace tv::orders::editor
