// GoogleTest main for tests of logic: a QCoreApplication (or a QApplication
// when built with TV_TEST_GUI), offscreen, with a private HOME and settings folder.
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QThreadPool>

#include <optional>
#ifdef TV_TEST_GUI
#include <QApplication>
using TestApp = QApplication;
#else
#include <QCoreApplication>
using TestApp = QCoreApplication;
#endif

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Tests never touch the real user's settings or temporary files: HOME,
    // the settings folder and TMPDIR point into the build tree.
    // ctest gives each test its own; a test run by hand gets one for the run,
    // so that two runs at once never share a settings file.
    QString home = tv::test::ctestHome();
    std::optional<QTemporaryDir> ownHome;
    if (home.isEmpty())
        home = ownHome.emplace(QDir::tempPath() + "/tarvido-test-home-XXXXXX").path();
    tv::test::useTestHome(home);

    TestApp app(argc, argv);
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
    // Qt paints large areas on the threads of its own pool, whose queue its
    // threads share through locks ThreadSanitizer cannot see (libQt6Core is
    // not instrumented): one thread of the pool has no other to share with.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
#endif
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
