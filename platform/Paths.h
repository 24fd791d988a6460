// Folders and path helpers: the program's "Windows folder", the private
// temporary folder, special folders, and joining/cutting of "\"-paths.
#pragma once

#include <QString>

namespace tv::paths {

// "Windows folder": $TARVIDO_WINDIR, else ~/.config/tarvido (created).
QString windowsFolder();

// The user's config folder ~/.config/tarvido (created, mode 0700).
QString configFolder();

// A private temporary folder of the user (mode 0700) under QDir::tempPath(),
// created on first use. Ends without a separator.
QString tempFolder();

// A fresh, empty sub-folder of the temporary folder (mode 0700).
QString freshTempSubfolder(const QString &prefix);

// The desktop folder (CSIDL 16): ~/Desktop, created when missing.
QString desktopFolder();

// Turns "\" into "/" and collapses doubled separators (not a leading "//").
QString fixPath(const QString &path);

// The part after the last "\" or "/".
QString fileNamePart(const QString &path);

// A file name built from data: the base name only, without any ".." part,
// leading dots or characters that are not allowed in a file name.
// Returns "" when nothing usable is left.
QString safeFileName(const QString &name);

} // namespace tv::paths
