// A clean settings file and per-user store for each test.
#pragma once

#include "core/Globals.h"
#include "platform/ProfileFile.h"
#include "platform/Registry.h"

#include <QFile>
#include <gtest/gtest.h>

// Gives each test empty stores: SetUp resets the globals and deletes the settings file, the
// per-user store and the registry file, and TearDown repeats this so that nothing reaches the next
// test.
class SettingsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        tv::core::resetGlobals();
        QFile::remove(ini().path());
        QFile::remove(user().path());
        QFile::remove(tv::settings::registryFile().path());
    }
    void TearDown() override { SetUp(); }

    static tv::settings::ProfileFile ini() { return tv::settings::settingsFile(); }
    static tv::settings::ProfileFile user() { return tv::settings::userStore(); }
};
