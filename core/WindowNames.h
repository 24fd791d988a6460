// The titles by which windows of the program are found.
#pragma once

#include <QString>

namespace tv::core {

// "frmDocPanelForm" -> "Tarvido - Studio", "frmArchObj" -> "Seznam zádanek",
// any other name -> "".
QString FormCaptionByName(const QString &formName);

// The main window's title.
inline constexpr auto kMainWindowTitle = "Tarvido";
// The program's title (message boxes with an empty title).
inline constexpr auto kProgramTitle = "Tarvido MySQL";

} // namespace tv::core
