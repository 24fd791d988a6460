/*
 * Seeds a file-backed registry through both the typed writers and raw file writes, then reads it
 * back through readRegString, which must return plain strings and fall back to the caller's
 * default for everything else.
 */
#include "platform/Registry.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace tv::settings;

namespace {
const QString kPageSetup = QStringLiteral("Software\\Microsoft\\Internet Explorer\\PageSetup");
}

TEST(Registry, ReadRegStringReadsPlainStringsOnly)
{
    // Values left from an earlier run could break the rows that expect DEF; the result is ignored
    // because the file may not exist yet.
    QFile::remove(registryFile().path());
    ASSERT_TRUE(writeRegString(reg::CurrentUser, kPageSetup, "footer", "&u&b&d 12"));
    ASSERT_TRUE(writeRegString(reg::CurrentUser, kPageSetup, "header", "dword:5"));
    ASSERT_TRUE(writeRegDword(reg::CurrentUser, kPageSetup, "margin_top", 7));
    // Raw writes skip the typed writers, so the root is spelled out by name and the stored text is
    // exactly what is given here.
    ASSERT_TRUE(registryFile().write("HKEY_CURRENT_USER\\" + kPageSetup, "margin_left", "0.75"));
    ASSERT_TRUE(registryFile().write("HKEY_CURRENT_USER\\" + kPageSetup, "margin_right", "expand:\"%X%\""));

    struct Row { const char *what; qint64 root; QString subKey, name, expected; };
    // -2147483647 has the low 32 bits 0x80000001, the HKEY_CURRENT_USER handle after sign
    // extension, so it must reach the same key.
    const Row rows[] = {
        {"a string of 9 characters", reg::CurrentUser, kPageSetup, "footer", "&u&b&d 12"},
        {"a string that looks like a type", reg::CurrentUser, kPageSetup, "header", "dword:5"},
        {"a number reads as the default", reg::CurrentUser, kPageSetup, "margin_top", "DEF"},
        {"an expandable string reads as the default", reg::CurrentUser, kPageSetup, "margin_right", "DEF"},
        {"a value put in by hand", reg::CurrentUser, kPageSetup, "margin_left", "0.75"},
        {"the root as a negative 32-bit number", -2147483647, kPageSetup, "FOOTER", "&u&b&d 12"},
        {"names without regard to case, trailing backslash", reg::CurrentUser,
         "software\\microsoft\\internet explorer\\pagesetup\\", "footer", "&u&b&d 12"},
        {"another root", reg::LocalMachine, kPageSetup, "footer", "DEF"},
        {"an unknown root", 0x12345, kPageSetup, "footer", "DEF"},
        {"a missing value", reg::CurrentUser, kPageSetup, "margin_bottom", "DEF"},
    };
    for (const Row &r : rows)
        EXPECT_EQ(readRegString(r.root, r.subKey, r.name, "DEF"), r.expected) << r.what;
    // With no default argument, a missing value gives an empty string; QString's == does not tell
    // null from empty.
    EXPECT_EQ(readRegString(reg::CurrentUser, kPageSetup, "margin_bottom"), QString());
}
