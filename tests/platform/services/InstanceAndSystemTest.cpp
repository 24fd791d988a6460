/*
 * Checks that two lock objects over one folder exclude each other until the holder releases, and
 * that the system's version text is present and at most 100 characters long.
 */
#include "platform/SingleInstance.h"
#include "platform/SystemInfo.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using tv::platform::SingleInstance;

TEST(SingleInstance, SecondLockFailsUntilTheFirstIsReleased)
{
    QTemporaryDir dir;
    SingleInstance first("tarvido-mysql", dir.path());
    SingleInstance second("tarvido-mysql", dir.path());
    ASSERT_TRUE(first.tryAcquire());
    // Asking again while already holding the lock succeeds; one release() is still enough to free
    // it.
    EXPECT_TRUE(first.tryAcquire());
    EXPECT_FALSE(second.tryAcquire());
    EXPECT_FALSE(second.isHeld());
    first.release();
    EXPECT_TRUE(second.tryAcquire());
    EXPECT_TRUE(QFile::exists(second.lockPath()));
}

TEST(SingleInstance, LockLivesInTheRuntimeFolder)
{
    // Made without arguments, it takes the default name and folder.
    SingleInstance instance;
    EXPECT_TRUE(instance.lockPath().startsWith(SingleInstance::defaultFolder()));
    EXPECT_TRUE(instance.lockPath().endsWith("tarvido-mysql.lock"));
}

TEST(SystemInfo, OsVersionTextFitsItsColumn)
{
    const QString os = tv::sysinfo::osVersionText();
    EXPECT_FALSE(os.isEmpty());
    EXPECT_LE(os.size(), 100);
    EXPECT_FALSE(os.toUpper().contains(" XP"));
}
