/*
 * Writes a document under a provisional name and gives it the target's name on commit. open()
 * chooses one of two routes, QSaveFile or a plain part file, and the pointer that is set then
 * steers write(), commit() and cancel(). The first error text is kept in m_error and makes a later
 * commit fail. commit() and cancel() both release the file, so the destructor's cancel() does
 * nothing after either.
 */
#include "OutputFile.h"

#include "platform/Paths.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tv::pdf {
namespace {

// True when `path` lies in the process's private temporary folder or one of
// its sub-folders; false too when that folder cannot be had.
bool inPrivateTemporaryFolder(const QString &path)
{
    try {
        const QString temp = tv::paths::tempFolder();
        const QString folder = QFileInfo(path).absolutePath();
        // The added slash keeps out a sibling that shares the prefix: with /t/a as the folder,
        // /t/ab does not match.
        return folder == temp || folder.startsWith(temp + QLatin1Char('/'));
    } catch (const tv::paths::PathError &) {
        return false;
    }
}

} // namespace

OutputFile::OutputFile(QString path) : m_path(std::move(path)) {}

OutputFile::~OutputFile()
{
    cancel();
}

bool OutputFile::open()
{
    if (!inPrivateTemporaryFolder(m_path)) {
        m_saved = std::make_unique<QSaveFile>(m_path);
        if (m_saved->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return true;
        m_error = m_saved->errorString();
        m_saved.reset();
        return false;
    }
    // A name of its own beside the target, made only by this open.
    m_partPath = m_path + QStringLiteral(".~") + QUuid::createUuid().toString(QUuid::Id128);
    m_part = std::make_unique<QFile>(m_partPath);
    // NewOnly makes the open fail if the name already exists, so no other file is overwritten.
    if (m_part->open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        return true;
    m_error = m_part->errorString();
    m_part.reset();
    return false;
}

bool OutputFile::write(QByteArrayView bytes)
{
    if (m_saved) {
        if (tv::paths::writeWhole(*m_saved, bytes)) // QSaveFile also keeps a failure for its commit
            return true;
        if (m_error.isEmpty())
            m_error = m_saved->errorString();
        return false;
    }
    // Once a write has failed nothing more is written, since a later success would leave a gap in
    // the file.
    if (!m_part || !m_error.isEmpty())
        return false;
    if (tv::paths::writeWhole(*m_part, bytes))
        return true;
    m_error = m_part->errorString();
    return false;
}

bool OutputFile::commit()
{
    if (m_saved) {
        const bool ok = m_error.isEmpty() && m_saved->commit();
        if (!ok && m_error.isEmpty())
            m_error = m_saved->errorString();
        if (!ok)
            m_saved->cancelWriting();
        m_saved.reset();
        return ok;
    }
    if (!m_part)
        return false;
    if (m_error.isEmpty() && !m_part->flush())
        m_error = m_part->errorString();
    // Closed before the renaming, so that the name passes to a finished file.
    m_part->close();
    if (m_error.isEmpty() && std::rename(QFile::encodeName(m_partPath).constData(), QFile::encodeName(m_path).constData()) != 0)
        m_error = QString::fromLocal8Bit(std::strerror(errno));
    const bool ok = m_error.isEmpty();
    if (!ok)
        QFile::remove(m_partPath);
    // With the pointer gone a second commit() returns false and cancel() leaves the renamed file
    // alone.
    m_part.reset();
    return ok;
}

// Harmless before open() and when repeated. The error text stays readable afterwards.
void OutputFile::cancel()
{
    if (m_saved)
        m_saved->cancelWriting();
    m_saved.reset(); // an uncommitted save file removes its temporary file
    if (m_part) {
        m_part->close();
        QFile::remove(m_partPath);
        m_part.reset();
    }
}

QString OutputFile::errorString() const
{
    return m_error;
}

} // namespace tv::pdf
