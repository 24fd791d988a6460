// The question a window asks before typed, unsaved values would go (its
// close, another row): "Ano" saves, "Ne" lets them go, "Storno" stays.
#pragma once

#include <QString>

#include <functional>

namespace tv::ui {

// Asks `question` (Yes/No/Cancel) under `title`. True when the window may go
// on: "Ne", or "Ano" and `save` succeeded; false on "Storno" or a refused save
// (`save` says why itself).
bool settleUnsaved(const QString &question, const QString &title, const std::function<bool()> &save);

} // namespace tv::ui
