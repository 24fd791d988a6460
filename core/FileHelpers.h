// Folder creation, zip archives of attached documents, whole-file reads and
// the operating-system version text.
#pragma once

#include <QByteArray>
#include <QString>

namespace tv::core {

// Creates the missing folders of `path`. False when `path` already exists
// (as a folder or a file) or a folder cannot be created; no message.
bool CreateFolderPath(const QString &path);

// Writes the 22-byte empty zip archive to zipPath (replacing any file).
// On failure, false and *error (when given) holds the message text.
bool CreateEmptyZip(const QString &zipPath, QString *error = nullptr);

// Packs sourceFile into the archive zipPath under its base name, synchronously
// (the archive is checked before the call returns). ".zip" is appended to
// zipPath when it does not end in ".zip" (any case); the caller's variable
// receives the final path. No folder is created in place of the archive.
// On failure: false, *error holds the message, no archive is left.
bool ZipFile(const QString &sourceFile, QString &zipPath, QString *error = nullptr);

// Unpacks every file of the archive into destFolder (created when missing),
// synchronously, each under its base name only (no "..", absolute or folder
// parts). ".zip" is appended to zipPath as in ZipFile. On failure: false and
// *error holds " Unzip: " followed by the description.
bool Unzip(QString &zipPath, const QString &destFolder, QString *error = nullptr);

// Kept for the callers' form: the archive work holds nothing between calls.
inline void ReleaseShellObjects() {}

// The whole file as bytes, "" when it does not exist, cannot be read, is no
// regular file or holds more than maxBytes. With textMode, CR LF line ends
// are read as LF.
QByteArray ReadFileBytes(const QString &fileName, qint64 maxBytes, bool textMode = false);

// The version text of one line of the system's version report:
// "Microsoft Windows [Version 6.1.7601]" -> "Windows 7 Version 6.1.7601";
// a line without "[...]" is returned whole; "" gives "Windows OS".
QString windowsVersionFromLine(const QString &line);

// The operating system's version text for the login record and documents.
// Never fails and never ends the program; "Windows OS" when nothing is known.
QString GetMyWindowsVersion();
// The same under the name some callers use.
inline QString GetWindowsVersion() { return GetMyWindowsVersion(); }

} // namespace tv::core
