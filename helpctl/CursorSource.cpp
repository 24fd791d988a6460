// Where the library reads the cursor position.
#include "tipmora/CursorSource.h"

#include <QCursor>

namespace tipmora {

namespace {
std::function<QPoint()> &source()
{
    static std::function<QPoint()> instance;
    return instance;
}
} // namespace

QPoint CursorPosition()
{
    return source() ? source()() : QCursor::pos();
}

void SetCursorSource(std::function<QPoint()> newSource)
{
    source() = std::move(newSource);
}

} // namespace tipmora
