// Detects a second running instance of the program: a lock file in the
// user's runtime folder, held while the program runs.
#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

namespace tv::platform {

class SingleInstance
{
public:
    // The lock "<name>.lock" in `folder`; an empty folder means
    // defaultFolder().
    explicit SingleInstance(const QString &name = QStringLiteral("tarvido-mysql"),
                            const QString &folder = QString());
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    // Takes the lock without waiting. False when another live instance holds
    // it (a lock left by a crashed process is taken over). True again when
    // this object already holds it.
    bool tryAcquire();
    bool isHeld() const;
    void release();

    const QString &lockPath() const { return m_path; }

    // The user's private folder under $XDG_RUNTIME_DIR when that is set,
    // else the user's config folder (the temporary folder is one per process
    // then and cannot hold the lock). Throws paths::PathError when the
    // runtime folder is not private.
    static QString defaultFolder();

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace tv::platform
