// The update check of the main window's load: runs in the background (the
// start goes on at once) and opens the download page in a bare browser
// window, 700 x 290 at (5, 5), when the update host offers a newer version.
#pragma once

#include <QUrl>

#include <functional>

class QObject;

namespace tv::core {
class UpdateChecker;
}

namespace tv::core::commands::ui {

// Opens the download page in the system's browser; when none takes it, a
// message shows its address.
void openDownloadPage(const QUrl &page);

// CheckForUpdate: starts the check with GetUpdateHost() and the program's
// version; `openPage` (default openDownloadPage) is called once when there
// is a newer version. The checker lives as a child of `owner` and deletes
// itself when done.
tv::core::UpdateChecker *CheckForUpdate(QObject *owner, std::function<void(const QUrl &)> openPage = {});

} // namespace tv::core::commands::ui
