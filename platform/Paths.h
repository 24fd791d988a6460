// Folders and path helpers: the program's "Windows folder", the private
// temporary folder, special folders, and joining/cutting of "\"-paths.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>

#include <stdexcept>

namespace tv::paths {

// A folder that cannot be made private or a file that cannot be written
// there. text() is the Czech message for the user.
class PathError : public std::runtime_error {
public:
    explicit PathError(const QString &text);
    QString text() const { return QString::fromUtf8(what()); }
};

// "Windows folder": $TARVIDO_WINDIR, else ~/.config/tarvido (created).
QString windowsFolder();

// The user's config folder ~/.config/tarvido (created, mode 0700).
QString configFolder();

// The private temporary folder of this process, ending without a separator:
// a folder made by mkdtemp (mode 0700) in runtimeFolder() when
// $XDG_RUNTIME_DIR is set, else in QDir::tempPath(), and removed with
// everything in it when the program ends. Ask it each time: a folder
// removed meanwhile is made again. Throws PathError when the folder is not
// private or cannot be made.
QString tempFolder();

// "$XDG_RUNTIME_DIR/tarvido", created or checked by ensurePrivateFolder: the
// user's folder shared by the program's processes (the single-instance
// lock); "" when the variable is not set. Throws PathError.
QString runtimeFolder();

// A fresh, empty sub-folder of the temporary folder (mkdtemp, mode 0700),
// removed with the other temporary files at program end. Throws PathError.
QString freshTempSubfolder(const QString &prefix);

// Creates `path` (mode 0700) when it is missing; an existing one must be a
// real folder (no symbolic link), owned by this user, with mode 0700.
// Returns the cleaned path; throws PathError otherwise.
QString ensurePrivateFolder(const QString &path);

// Removes a folder with everything in it ("" does nothing); used for the
// folders a window unpacked documents into.
void removeFolder(const QString &path);

// Removes every temporary folder this process made (sub-folders and the
// per-process folder). Runs by itself when the application object goes.
void removeTemporaryFiles();

// Removes a symbolic link standing at `path` (the link itself, never what
// it points at), so that what is written there next is a file of its own
// and not the file the link names. "" when no link is left there, else the
// Czech message naming the path.
QString removeLinkAt(const QString &path);

// Writes all of `bytes` to `device`, again after a short write (the system
// wrote what fitted), so that a write the system refuses (a full disk)
// fails with the system's reason in device.errorString(). False then.
bool writeWhole(QIODevice &device, QByteArrayView bytes);

// Writes `bytes` to `path` through a save file (a temporary file renamed
// over the target only after a complete write), never through a symbolic
// link at `path` (removeLinkAt). "" on success, else the Czech message
// naming the file.
QString writeFileSafely(const QString &path, const QByteArray &bytes);

// The desktop folder (CSIDL 16): ~/Desktop, created when missing.
QString desktopFolder();

// Turns "\" into "/" and collapses doubled separators (not a leading "//").
QString FixPath(const QString &path);

// The part after the last "\" or "/".
QString fileNamePart(const QString &path);

// A file name built from data: the base name only (the part after the last
// "/" or "\"), without leading dots or blanks (so never "." or "..") and
// without characters that are not allowed in a file name; the rest as it is
// ("a..b.pdf" stays). Returns "" when nothing usable is left.
QString safeFileName(const QString &name);

// True when the file name's extension is one of the document types that may
// be handed to the default program: pdf, htm/html, txt, rtf, doc/docx,
// xls/xlsx, odt/ods, ppt/pptx, jpg/jpeg/png/gif/bmp, zip (any case).
bool isDocumentType(const QString &fileName);

} // namespace tv::paths
