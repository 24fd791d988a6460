// The file a PDF document is written to. It takes the target's name only
// when committed, so that a document not finished leaves no file behind and
// a file of that name stays until then. A target in the process's private
// temporary folder (removed with everything in it when the program ends) is
// written beside its name and renamed over it without first being synced to
// the disk; any other target goes through QSaveFile, which syncs it first.
#pragma once

#include <QByteArrayView>
#include <QString>

#include <memory>

class QFile;
class QSaveFile;

namespace tv::pdf {

class OutputFile {
public:
    explicit OutputFile(QString path);
    // Not committed: what was written goes.
    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    // False when the file cannot be made (errorString() says why). The file
    // is unbuffered: a write the system refuses (a full disk) fails at once.
    bool open();
    // Writes all of `bytes` (again after a short write); false, with the
    // system's reason in errorString(), when the system refuses. A failure
    // is kept and fails commit().
    bool write(QByteArrayView bytes);
    // Gives the written file the target's name; false (and no file) when a
    // write or the renaming failed.
    bool commit();
    // Drops what was written.
    void cancel();
    QString errorString() const;

private:
    QString m_path;
    std::unique_ptr<QSaveFile> m_saved; // any other target
    std::unique_ptr<QFile> m_part;      // a target in the private temporary folder
    QString m_partPath;
    QString m_error;
};

} // namespace tv::pdf
