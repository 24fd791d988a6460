// The browser window for generated HTML files: 780 x (screen height - 50)
// at (10, 10), address, tool and status bars, resizable, and the menu bar
// only when the user's fifth print parameter is "1". It prints with the
// page setup kept in the per-user store.
#pragma once

#include "platform/ui/UiService.h"

#include <QString>

namespace tv::core::commands::ui {

// The window's options for a fifth print parameter and a screen height.
tv::ui::HtmlWindowOptions htmlWindowOptions(const QString &printParam5, int screenHeight);

// Opens `fileName` (separators tidied); a missing file opens nothing and
// says nothing. A failure (the print parameter cannot be read, no browser)
// is shown as "ViewHTML: " and its description.
void ViewHTML(const QString &fileName);
// The same window for a document unpacked from the database: it loads no
// other file, not even from its own folder.
void ViewStoredDocument(const QString &fileName);
inline void ShowHtmlWindow(const QString &fileName) { ViewHTML(fileName); }

} // namespace tv::core::commands::ui
