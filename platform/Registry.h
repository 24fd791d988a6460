// Registry values read by the program (the browser's page set-up), kept in
// a settings file of the user instead of a registry.
#pragma once

#include "ProfileFile.h"

#include <QString>

namespace tv::settings {

// Root key handles as the callers pass them (a negative 32-bit number is
// taken as its unsigned bit pattern).
namespace reg {
constexpr qint64 ClassesRoot = 0x80000000;
constexpr qint64 CurrentUser = 0x80000001;
constexpr qint64 LocalMachine = 0x80000002;
constexpr qint64 Users = 0x80000003;
constexpr qint64 CurrentConfig = 0x80000005;
} // namespace reg

// "Tarvido-registry.ini" in the user's config folder. A key is the section
// "<ROOT NAME>\<sub key>", e.g. the browser's page set-up is
// [HKEY_CURRENT_USER\Software\Microsoft\Internet Explorer\PageSetup];
// a value is a line of the section:
//   name="text"        a string (REG_SZ); a line without a type prefix is
//                      a string too, so values may be put in by hand
//   name=dword:0000000a a number (REG_DWORD)
//   name=expand:"..."   an expandable string (not a plain string)
//   name=hex...:...     binary data
ProfileFile registryFile();

// ReadRegString: the string value, cut at its first character of code 0;
// `def` when the root is unknown, the key or the value is missing, or the
// value has another type. Never fails.
QString readRegString(qint64 root, const QString &subKey, const QString &valueName,
                      const QString &def = QString());

// Writes a string or a number value; false when it cannot be stored.
bool writeRegString(qint64 root, const QString &subKey, const QString &valueName,
                    const QString &value);
bool writeRegDword(qint64 root, const QString &subKey, const QString &valueName, quint32 value);

} // namespace tv::settings
