/*
 * Connects a left click on the tray icon to the window, whose state at that moment decides what
 * happens.
 */
#include "core/commands/ui/TrayActions.h"

#include "platform/ui/TrayIcon.h"
#include "platform/ui/WindowHelpers.h"

#include <QPointer>
#include <QWidget>

namespace tv::core::commands::ui {

void trayLeftPress(QWidget *window)
{
    if (!window)
        return;
    if (window->isMinimized()) {
        window->showNormal();
        window->update();
        tv::ui::SetTopMost(window, false);
    } else if (window->isMaximized()) {
        return; // a maximised window ignores the press
    } else {
        tv::ui::SetTopMost(window, true);
    }
}

bool attachTray(tv::ui::TrayIcon &tray, QWidget *window)
{
    // The window must not be null, as its icon is read below. The QPointer turns null if the
    // window is deleted, and trayLeftPress ignores null.
    QPointer<QWidget> w(window);
    QObject::connect(&tray, &tv::ui::TrayIcon::leftClicked, window, [w] { trayLeftPress(w); });
    return tray.add(window->windowIcon(), QString::fromUtf8(kTrayTip));
}

} // namespace tv::core::commands::ui
