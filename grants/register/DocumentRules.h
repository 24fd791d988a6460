// Rules of the documents attached to a grant that need no database: the
// document key, the shown file name and type picture, the size in kB, the
// save stamps and how a stored file is opened.
#pragma once

#include <QDateTime>
#include <QString>

namespace tv::grants {

// The one key under which a grant's documents are stored, listed, counted,
// moved and deleted: the grant number without leading and trailing blanks.
// "0123" stays "0123"; "12345/2011" stays "12345/2011".
QString documentKey(const QString &grantNumber);

// The stored file's name shown in the list: the part of `file` after its last
// "/" or "\"; "" when it has neither (also for NULL and " ").
QString storedFileName(const QString &file);

// Type picture 1 PDF, 2 DOC, 3 XLS, 4 other: the upper-cased path is tested
// for ".PDF", ".DOC", ".XLS" in this order and the last match wins.
int documentTypePicture(const QString &file);

// Size of a file in thousands of bytes, rounded half to even, as text:
// 499 -> "0", 1500 -> "2", 2500 -> "2", 2501 -> "3".
QString sizeInKb(qint64 bytes);

// Stamp of a new record: "DD.MM.YYYY HH:MM:SS".
QString newRecordStamp(const QDateTime &now);
// Stamp of a save: the same text as a new record's, so that a stored
// document reads back as it was shown.
QString saveStamp(const QDateTime &now);

// How a stored file is opened once unpacked: HTML and PDF in the browser
// window, anything else with the default program.
enum class OpenWith { BrowserWindow, DefaultProgram };
OpenWith openWithFor(const QString &fileName);

} // namespace tv::grants
