/*
 * Thin wrappers that turn form names into window titles, show or hide the windows found, and
 * report on screen, folder and title.
 */
#include "core/ui/CoreWindowHelpers.h"

#include "core/Globals.h"
#include "core/WindowNames.h"
#include "platform/Paths.h"
#include "platform/ui/WindowHelpers.h"

#include <QWidget>

namespace tv::core::ui {

void FindShowWindow(const QString &formName, int cmdShow, QWidget *window)
{
    if (!window) {
        // An empty title is not searched for; the call then does nothing.
        const QString title = FormCaptionByName(formName);
        window = title.isEmpty() ? nullptr : tv::ui::findWindowByTitle(title);
    }
    if (window)
        tv::ui::showWindow(window, cmdShow);
}

void ShowStudioPanel(int cmdShow)
{
    FindShowWindow(QStringLiteral("frmDocPanelForm"), cmdShow);
}

bool CheckScreenSize()
{
    // The text is stored before it is compared, so the globals hold the current size whatever the
    // result.
    globals().ScreenResolution = tv::ui::GetScreenResolution();
    return globals().ScreenResolution == u"800x600";
}

QString GetSpecialFolderPath(QWidget *owner, int csidl)
{
    Q_UNUSED(owner);
    return csidl == 16 ? paths::desktopFolder() : QString();
}

QString GetWindowTitle(const QWidget *window)
{
    return window ? window->windowTitle() : QString();
}

} // namespace tv::core::ui
