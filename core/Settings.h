// Settings getters. Every setting is looked up in the per-user settings store
// first and in the settings file "Tarvido MySQL.ini" second (kind "both"), or
// in one of them only. Nothing is cached and nothing is written, except that
// GetZadankySaveDir creates the desktop orders folder.
#pragma once

#include <QString>

namespace tv::core {

// Default server address when the settings file names none.
inline constexpr auto kDefaultServerIp = "127.0.0.1";

// Path of the settings file: IniPath, or the standard one before start-up
// has set it.
QString iniPath();

// One settings-file read as the getters do it: the value (or `def`) cut to
// bufferSize - 1 characters, cut at its first control character, trimmed of
// blanks. A key present with an empty value gives "".
QString readIniValue(const QString &section, const QString &key, const QString &def, int bufferSize);

// The two-store rule: the per-user value when it is not "", unchanged;
// otherwise readIniValue(section, key, def, bufferSize).
QString readBothStores(const QString &section, const QString &key, const QString &def, int bufferSize);

// What the program says about the settings file and the per-user store
// once a run, when the user is first asked to log in: why one cannot be read
// (its settings take their defaults), or that one marked as UTF-8 holds a
// line in windows-1250 and was read as windows-1250 (naming the file and
// the line). "" when there is nothing to say, or it was said before.
QString takeSettingsNotice();

// NASTAVENI (settings file only)
QString GetServerIP();   // SERVER_IP, buffer 20
QString GetServerPort(); // SERVER_PORT, default "3306", buffer 10
// Names of the system and the grants database: SYS_DB (default
// "tarvido_sys") and GRANTY_DB (default "tarvido_granty"), buffer 65. A test
// run or a second installation on one server names its own.
QString GetSysDbName();
QString GetGrantyDbName();

// NASTAVENI KLIC_HESEL (settings file only, never cut): the installation's
// key file of the contact passwords; a relative name is taken from the
// folder of the settings file. When empty, "tarvido-hesla.key" in the
// folder of the ODBC data source file ($ODBCINI, else /etc/odbc.ini).
QString GetContactKeyFile();

// NASTAVENI "Dir k EXE" of the per-user store; when empty, the program's
// folder without a trailing separator.
QString GetExeDir();

// NASTAVENI (both)
QString GetLastDir();          // "Last Dir", default "Hodnota nenalezena"; one trailing separator removed; never cut
QString GetZadankySaveDir();   // ZADANKY_SAVE, default <desktop>/Objednavky Tarvido/ (created on every call); never cut
QString GetUctyNotControl();   // UctyNotControl; never cut
float GetStudioFrmTop();       // STUDIO_FRM_TOP: per-user number, or the file's when 0
float GetStudioFrmLeft();      // STUDIO_FRM_LEFT

// FORMULAR (both)
QString GetSelectTypBottom();  // SelectTypBottom, file value as a number text ("02" -> "2", "" -> "0")
QString GetTypFormulara();     // TypFormulara, default "1"
QString GetDNS();
QString GetDatumOd();          // "Datum od", default today "DD.MM.YYYY"
QString GetDatumDo();          // "Datum do", default today
QString GetVyrizuje();
QString GetTelefon();
QString GetTelefonEng();
QString GetEmail();
QString GetLinka();
QString GetSpravObj();
QString GetPrikObj();

// ROZPOCET (both)
QString GetFiltrUctyRozp();    // "Filtr pro UctyRozp"; never cut

// A string value of the registry replacement (platform/Registry.h): `def`
// when the key or value is missing or is not a plain string.
QString ReadRegString(qint64 root, const QString &subKey, const QString &valueName,
                      const QString &def = {});

} // namespace tv::core
