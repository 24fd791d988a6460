// The private home of a test process: HOME, TMPDIR and the settings folder
// (TARVIDO_WINDIR) point into one folder of the build tree, so that a test
// never touches the real user's settings or temporary files.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>

namespace tv::test {

// Creates `home` with its "windir" and "tmp" folders and points this
// process (and the processes it starts) at them; C.UTF-8 locale, no
// XDG_RUNTIME_DIR. Call first thing in main(), before the application object.
inline void useTestHome(const QString &home)
{
    QDir().mkpath(home + QStringLiteral("/windir"));
    QDir().mkpath(home + QStringLiteral("/tmp"));
    qputenv("HOME", home.toUtf8());
    qputenv("TMPDIR", (home + QStringLiteral("/tmp")).toUtf8());
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TARVIDO_WINDIR", (home + QStringLiteral("/windir")).toUtf8());
    qputenv("LC_ALL", "C.UTF-8");
}

} // namespace tv::test
