#include "SingleInstance.h"

#include "Paths.h"

#include <QDir>

namespace tv::platform {

SingleInstance::SingleInstance(const QString &name, const QString &folder)
    : m_path(QDir(folder.isEmpty() ? defaultFolder() : folder).filePath(paths::safeFileName(name) + ".lock")),
      m_lock(std::make_unique<QLockFile>(m_path))
{
    // A running program holds the lock for hours: only a lock whose process
    // is gone counts as stale, never an old one.
    m_lock->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::tryAcquire()
{
    return m_lock->isLocked() || m_lock->tryLock(0);
}

bool SingleInstance::isHeld() const
{
    return m_lock->isLocked();
}

void SingleInstance::release()
{
    if (m_lock->isLocked())
        m_lock->unlock();
}

QString SingleInstance::defaultFolder()
{
    const QString runtime = paths::runtimeFolder();
    return runtime.isEmpty() ? paths::configFolder() : runtime;
}

} // namespace tv::platform
