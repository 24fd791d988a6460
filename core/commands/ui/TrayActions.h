// What the tray icon does for the main window: a left-button press brings a
// minimised window back to normal (no longer on top), keeps a normal window
// on top of the others and does nothing to a maximised one.
#pragma once

#include <QString>

class QWidget;

namespace tv::ui {
class TrayIcon;
}

namespace tv::core::commands::ui {

inline constexpr auto kTrayTip = "Program Tarvido";

void trayLeftPress(QWidget *window);

// Adds the icon with the window's own icon and the tip, and connects its
// left-button press to trayLeftPress(window). False where there is no tray.
bool attachTray(tv::ui::TrayIcon &tray, QWidget *window);

} // namespace tv::core::commands::ui
