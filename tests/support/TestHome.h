// The private home of a test process: HOME, TMPDIR and the settings folder
// (TARVIDO_WINDIR) point into one folder of the build tree, so that a test
// never touches the real user's settings or temporary files.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QString>

namespace tv::test {

// The home ctest gives the test: TARVIDO_TEST_HOME (the build's
// testhome/<test>), or, when a script names a folder of its own run
// (TARVIDO_TEST_RUN_HOME), <that folder>/<test>, so that two runs on one
// build at once never share a test's settings or temporary files. "" when
// the test is not run by ctest.
inline QString ctestHome()
{
    const QString home = qEnvironmentVariable("TARVIDO_TEST_HOME");
    const QString run = qEnvironmentVariable("TARVIDO_TEST_RUN_HOME");
    if (home.isEmpty() || run.isEmpty())
        return home;
    return run + QLatin1Char('/') + QFileInfo(home).fileName();
}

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
