// Where the library reads the cursor position (screen pixels): the press
// of the help button and the balloon's closing check. Tests replace it.
#pragma once

#include "tipmora/TipmoraExport.h"

#include <QPoint>

#include <functional>

namespace tipmora {

// QCursor::pos() unless a source is set.
TIPMORA_EXPORT QPoint CursorPosition();
// Sets the source; an empty function restores QCursor::pos().
TIPMORA_EXPORT void SetCursorSource(std::function<QPoint()> source);

} // namespace tipmora
