// Files read whole (settings, forms, key files, pictures, documents): the
// file is opened without waiting, so that a FIFO cannot hang the program, and
// read only when it is a regular file within the caller's size bound, so that
// a link to a device or a huge file cannot fill the memory.
#pragma once

#include <QByteArray>
#include <QString>

class QFile;

namespace tv::files {

enum class WholeFileProblem { None, Missing, NotRegular, TooLarge, Unreadable };

struct WholeFile {
    QByteArray bytes;
    WholeFileProblem problem = WholeFileProblem::None;
    unsigned mode = 0; // the permission bits of the file that was read
    QString reason;    // the system's reason when unreadable
    bool ok() const { return problem == WholeFileProblem::None; }
};

// `path` read whole when it is (or a link leads to) a regular file of at most
// maxBytes; otherwise no bytes and the problem.
WholeFile readWholeFile(const QString &path, qint64 maxBytes);

// Opens `path` for reading, without waiting, when it is (or a link leads
// to) a regular file: `file` then reads it from its start. Otherwise the
// problem (Missing, NotRegular or Unreadable with the system's reason).
WholeFileProblem openRegularFile(QFile &file, const QString &path, QString *reason = nullptr);

// The Czech message of a problem with the file `path` (shown as given).
QString wholeFileMessage(const WholeFile &file, const QString &path);

} // namespace tv::files
