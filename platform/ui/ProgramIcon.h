// The program's own icon (the toolkit's logo is not ours to show).
#pragma once

#include <QIcon>

namespace tv::ui {

// The icon of every window of the program: a white "T" on the program's blue,
// drawn at the common sizes.
QIcon programIcon();

} // namespace tv::ui
