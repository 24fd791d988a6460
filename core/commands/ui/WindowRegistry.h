// Windows that the main window's commands open, registered by name by the
// subsystem (or the program) that builds them. A command whose window is
// not registered is disabled.
//
// A registered factory creates the window; the registry keeps the shared
// instance, sets the request's properties (Q_PROPERTY of the window, by the
// names of the request), shows it modally, modelessly (an MDI child unless
// it is a dialog) or not at all, and runs the request's procedure (a slot or
// Q_INVOKABLE of that name).
#pragma once

#include "core/commands/CommandTable.h"

#include <QString>

#include <functional>

class QMdiArea;
class QWidget;

namespace tv::core::commands::ui {

using WindowFactory = std::function<QWidget *(QWidget *parent)>;

void registerWindow(const QString &name, WindowFactory factory);

// A window that opens itself: the opener does the whole request (its own
// properties, loading, showing); false when it did not open.
using WindowOpener = std::function<bool(const WindowRequest &request, QWidget *owner, QMdiArea *mdi)>;
void registerWindowOpener(const QString &name, WindowOpener opener);
void unregisterWindow(const QString &name);
bool isWindowRegistered(const QString &name);

// The shared instance of a window when it is loaded, else nullptr.
QWidget *sharedWindow(const QString &name);

// Opens the window of `request` (see above). `owner` parents dialogs; `mdi`
// receives modeless working windows (may be null). False when the window is
// not registered or a property is unknown to it (nothing shown then).
bool openWindow(const WindowRequest &request, QWidget *owner, QMdiArea *mdi);

// Shows a window modally and returns when it has closed or been deleted
// (QDialog::exec for dialogs, a local event loop for other windows).
void execModal(QWidget *window);

} // namespace tv::core::commands::ui
