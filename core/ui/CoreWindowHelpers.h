// The window helpers in the form the program's windows call them: windows
// found by their form name, the studio panel, the screen size record, the
// desktop folder and a window's title.
#pragma once

#include <QString>

class QWidget;

namespace tv::core::ui {

// Finds the window titled FormCaptionByName(formName) (or takes `window`
// when given) and applies the show command (tv::ui::sw); nothing when none.
void FindShowWindow(const QString &formName, int cmdShow, QWidget *window = nullptr);
// Shows or hides the form studio's tool panel by its title.
void ShowStudioPanel(int cmdShow);
// Records the screen size in ScreenResolution; true for 800x600.
bool CheckScreenSize();
// The folder of a special-folder number: 16 (desktop) gives the desktop
// folder; other numbers give "".
QString GetSpecialFolderPath(QWidget *owner, int csidl);
// The window's title ("" for none).
QString GetWindowTitle(const QWidget *window);

} // namespace tv::core::ui
