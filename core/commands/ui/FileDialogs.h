// The open-file dialog for documents and pictures, the settings window's
// folder dialog and the title of the window in front.
#pragma once

#include <QString>

namespace tv::core::commands::ui {

// FileType 6: documents (pdf, doc, docx, xls, xlsx); 4 or 5: jpg pictures;
// any other: HTML files. Starts in the program folder. The chosen file's
// full path when it exists, else "" (also when cancelled).
QString OpenDocumentDialog(short fileType);

// With pickFolder: BrowseForFolder; "" when cancelled or without the flag.
QString OpenMdbDialog(bool pickFolder);

// The title of the active window (with topLevel: of its top-level window,
// otherwise of its active MDI child when it has one), cut to the length of
// the main window's caption.
QString ForegroundTitle(bool topLevel);

} // namespace tv::core::commands::ui
