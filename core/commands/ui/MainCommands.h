// Installs the commands into the main window: the menu bar, the items of the
// drop-down buttons, and what the toolbar buttons run. The main window keeps
// its toolbar, its buttons' visibility by user type and LastToolbarKey; the
// commands check the rights again when they run.
#pragma once

#include "core/commands/CommandTable.h"

#include <QString>

#include <functional>

class QAction;
class QMainWindow;
class QMdiArea;
class QMenu;

namespace tv::core::commands::ui {

// What the commands need of the main window.
struct MainWindowHost {
    QMainWindow *window = nullptr;
    QMdiArea *mdiArea = nullptr;
    // The toolbar entry / drop-down list of a key; nullptr when none.
    std::function<QAction *(const QString &key)> toolbarAction;
    std::function<QMenu *(const QString &key)> toolbarMenu;
    // Sets what a click on a toolbar button runs.
    std::function<void(const QString &key, std::function<void()> command)> setToolbarCommand;
};

// Adapter for a main window class that offers these members itself.
template <class W>
MainWindowHost hostOf(W &w)
{
    return {&w, w.mdiArea(), [&w](const QString &k) { return w.toolbarAction(k); },
            [&w](const QString &k) { return w.toolbarMenu(k); },
            [&w](const QString &k, std::function<void()> c) { w.setToolbarCommand(k, std::move(c)); }};
}

// Builds the menu bar, fills the drop-down lists, sets the buttons' tooltips
// and pictures and registers the toolbar commands. Registers this library's
// own windows (frmAbout, frmKalendar). Call once, after the toolbar exists.
void installMainCommands(const MainWindowHost &host);

// Runs an action as the menu does (the window's rights checked, a refusal
// shown).
void runAction(Action action);
// A toolbar button by key, as its click does: the toolbar's rights table and
// the action's rights checked.
void runToolbarButton(const QString &key);
// A drop-down item by key, as its click does: RefreshArchObj := True, the
// type-5 refusal, then the action under the rights of its window.
void runDropDownItem(const QString &key);

// True when the action can run now: its window is registered (or it needs
// none) and the logged-in user's type allows it.
bool actionAvailable(Action action, int userType);
// True when the action's window exists in this program (rights aside).
bool actionWired(Action action);

// The menu action of a menu item name ("mnuGrantTree"), after install.
QAction *menuAction(const QString &name);

// Recomputes the enabled state of every menu and drop-down item and of the
// toolbar buttons for the logged-in user (also run before a menu opens).
void refreshCommandStates();

// The protocol drop-down of toolbar button "PROTOKOL": its entries come from
// a source the program wires in (the document types); choosing one opens the
// form studio window "frmDocDesignForm" in design mode (LoadModeFrm 1,
// IDForm = the entry's tag, TitleForm "Protokoly " + its text). A user of
// type 0 is refused with a message.
struct ProtocolMenuEntry {
    QString key;
    QString text;
    QString tag;
};
void setProtocolMenuSource(std::function<QList<ProtocolMenuEntry>()> source);
// Rebuilds the drop-down from the source (after a login and a form import);
// the button is live while the source and the studio window exist. A
// database error is shown and leaves the list empty.
void refreshProtocolMenu();
// The refusal for a user of type 0.
QString protocolRightsMessage();

// Opens the help file "Tarvido.chm" of the program folder.
void openHelp();

} // namespace tv::core::commands::ui
