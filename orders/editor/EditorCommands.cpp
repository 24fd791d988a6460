/*
 * Translates the editor's command numbers into the names the browser's execCommand and
 * queryCommand calls take, and colour numbers into HTML notation. Both functions are stateless.
 */
#include "orders/editor/EditorCommands.h"

namespace tv::orders::editor {

QString browserCommand(int command)
{
    switch (command) {
    case decmd::Bold: return QStringLiteral("bold");
    case decmd::Italic: return QStringLiteral("italic");
    case decmd::Underline: return QStringLiteral("underline");
    case decmd::OrderList: return QStringLiteral("insertOrderedList");
    case decmd::UnorderList: return QStringLiteral("insertUnorderedList");
    case decmd::Outdent: return QStringLiteral("outdent");
    case decmd::Indent: return QStringLiteral("indent");
    case decmd::JustifyLeft: return QStringLiteral("justifyLeft");
    case decmd::JustifyCenter: return QStringLiteral("justifyCenter");
    case decmd::JustifyRight: return QStringLiteral("justifyRight");
    case decmd::SetForeColor: return QStringLiteral("foreColor");
    // Setting and reading share one name, because the browser uses it for both.
    case decmd::SetFontName:
    case decmd::GetFontName: return QStringLiteral("fontName");
    case decmd::SetFontSize:
    case decmd::GetFontSize: return QStringLiteral("fontSize");
    case decmd::GetBlockFmt: return QStringLiteral("formatBlock");
    case decmd::Image: return QStringLiteral("insertImage");
    case decmd::Hyperlink: return QStringLiteral("createLink");
    // Callers test for this empty name and then run no script.
    default: return {};
    }
}

QString ColorToHtml(qint32 color)
{
    QString hex = QString::number(quint32(color), 16).toUpper();
    // The slices below need six digits, so the number must fit in 24 bits. 33023 gives "80FF",
    // padded to "0080FF", and swapping the outer pairs yields "#FF8000".
    while (hex.size() < 6)
        hex.prepend(QLatin1Char('0'));
    return QLatin1Char('#') + hex.right(2) + hex.mid(2, 2) + hex.left(2);
}

} // namespace tv::orders::editor
