/*
 * Answers each settings question by reading the stores afresh, so a changed file or per-user value
 * shows at the next call. Most getters go through readBothStores, which asks userValue first and
 * hands over to readIniValue only for an empty answer; the server and database names skip the
 * per-user store. The file's values are cut to a buffer size and cleaned on the way, while
 * per-user strings come back as stored. Apart from the getters, takeSettingsNotice loads both
 * files to report reading trouble and remembers in globals() what it has already said.
 */
#include "core/Settings.h"

#include "core/Globals.h"
#include "core/TextHelpers.h"
#include "core/VbNumber.h"
#include "platform/Paths.h"
#include "platform/ProfileFile.h"
#include "platform/Registry.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace tv::core {
namespace {

using settings::ProfileFile;

// The same section names address both the settings file and the per-user store, so renaming one
// here loses the values saved under it in either place.
const QString kNastaveni = QStringLiteral("NASTAVENI");
const QString kFormular = QStringLiteral("FORMULAR");
const QString kRozpocet = QStringLiteral("ROZPOCET");

// A missing value and a stored empty one both come back as "", so clearing a per-user value has
// the same effect as deleting it: the two-store getters then turn to the settings file.
QString userValue(const QString &section, const QString &key)
{
    return settings::userStore().value(section, key).value_or(QString());
}

// Takes off a single separator of either kind and leaves any before it: "C:\Data\" gives
// "C:\Data", and "/data//" gives "/data/".
QString removeOneTrailingSeparator(QString s)
{
    if (s.endsWith(u'\\') || s.endsWith(u'/'))
        s.chop(1);
    return s;
}

// Folder and file paths are read whole, whatever their length: a cut path
// names another, wrong folder.
constexpr int kWholePath = std::numeric_limits<int>::max();

// Worked out at every call, so a program left running past midnight offers the new day as its
// default date.
QString today()
{
    return QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
}

// Zero means "not set" here: a per-user 0, a missing value and one that Val reads as 0 all lead to
// the file, so a stored 0 cannot override another number there. Buffer 8 leaves seven characters,
// so the file's "12345.678" is read as "12345.6".
float studioNumber(const QString &key)
{
    double v = Val(userValue(kNastaveni, key));
    if (v == 0.0)
        v = Val(readIniValue(kNastaveni, key, QStringLiteral("0"), 8));
    return float(v);
}

} // namespace

// Asks globals() at every call, so reads made before start-up sets IniPath and those made after it
// may go to different files.
QString iniPath()
{
    const QString p = globals().IniPath;
    return p.isEmpty() ? settings::settingsFile().path() : p;
}

namespace {

// Gives the complete sentence for one file, or "" when there is nothing to report. An unreadable
// file returns at once, as it has no lines to talk about. Otherwise up to two findings,
// windows-1250 lines and ambiguous lines, are collected as clauses that begin in lower case
// because they follow "ale" in the closing sentence.
QString settingsFileNotice(const QString &path)
{
    const settings::ProfileSnapshot file = settings::ProfileSnapshot::load(path);
    if (!file.readable())
        return file.problem() + QStringLiteral(" Program použije výchozí nastavení.");
    const settings::LineNumbers &ansi = file.ansiLines();
    const settings::LineNumbers &unreadable = file.unreadableLines();
    QStringList said;
    if (ansi.count() == 1)
        said.append(QStringLiteral("řádek %1 je v kódování windows-1250: program ho přečetl v tomto kódování, "
                                   "ostatní v UTF-8. Zkontrolujte jeho nastavení.")
                        .arg(ansi.text()));
    if (ansi.count() > 1)
        said.append(QStringLiteral("řádky %1 jsou v kódování windows-1250: program je přečetl v tomto kódování, "
                                   "ostatní v UTF-8. Zkontrolujte jejich nastavení.")
                        .arg(ansi.text()));
    // A line cut inside a character, or holding both encodings, would be
    // read garbled either way.
    if (unreadable.count() == 1)
        said.append(QStringLiteral("řádek %1 nelze jednoznačně přečíst v UTF-8 ani v kódování windows-1250 (je "
                                   "useknutý uprostřed znaku, nebo smíšený z obou kódování): program jeho nastavení "
                                   "nepoužil a v souboru ho ponechal beze změny. Opravte ho.")
                        .arg(unreadable.text()));
    if (unreadable.count() > 1)
        said.append(QStringLiteral("řádky %1 nelze jednoznačně přečíst v UTF-8 ani v kódování windows-1250 (jsou "
                                   "useknuté uprostřed znaku, nebo smíšené z obou kódování): program jejich "
                                   "nastavení nepoužil a v souboru je ponechal beze změny. Opravte je.")
                        .arg(unreadable.text()));
    if (said.isEmpty())
        return {};
    // Both texts go into one arg call, which fills the places in a single pass; with chained calls
    // a "%2" inside the path would be taken for a place to fill.
    return QStringLiteral("Soubor nastavení %1 je označen jako UTF-8, ale %2")
        .arg(QDir::toNativeSeparators(path), said.join(QStringLiteral(" Dále ")));
}

} // namespace

// A notice is remembered by its whole text, so the same trouble is said once, but a different set
// of line numbers makes a new notice and is said again. It counts as said as soon as it is
// returned: the caller has to show it, because the next call leaves it out.
QString takeSettingsNotice()
{
    QStringList notices;
    for (const QString &path : {iniPath(), settings::userStore().path()}) {
        const QString notice = settingsFileNotice(path);
        if (!notice.isEmpty() && !globals().SettingsNoticesSaid.contains(notice)) {
            globals().SettingsNoticesSaid.append(notice);
            notices.append(notice);
        }
    }
    return notices.join(QStringLiteral("\n\n"));
}

// The default passes through the same cleaning as a value from the file, so a default with outer
// blanks or control characters would not come back unchanged.
QString readIniValue(const QString &section, const QString &key, const QString &def, int bufferSize)
{
    // The value cut to the buffer, then before its first control character
    // (codes 0 to 30), then trimmed. The reader hands over the value alone,
    // without a buffer's filler: its leading blanks are its own and do not
    // shorten it as CutAtCtrlChar's count of them would.
    QString value = ProfileFile(iniPath()).read(section, key, def, bufferSize);
    // Cutting comes before trimming so that blanks in front of the control character go too:
    // "abc", a blank, a tab and "x" give "abc". When no control character is found, the iterator
    // is the end and truncate keeps the whole value.
    const auto control = std::find_if(value.cbegin(), value.cend(), [](QChar c) { return c.unicode() < 31; });
    value.truncate(control - value.cbegin());
    return trimBlanks(value);
}

// Only "" counts as unset: a per-user value of blanks wins over the file and is returned with its
// blanks. `def` matters only when the file is asked as well.
QString readBothStores(const QString &section, const QString &key, const QString &def, int bufferSize)
{
    const QString u = userValue(section, key);
    if (!u.isEmpty())
        return u;
    return readIniValue(section, key, def, bufferSize);
}

// Buffer 20 leaves 19 characters, enough for a dotted IPv4 address, which has at most 15; a longer
// host name would be cut.
QString GetServerIP()
{
    return readIniValue(kNastaveni, QStringLiteral("SERVER_IP"), QString::fromLatin1(kDefaultServerIp), 20);
}

QString GetServerPort()
{
    return readIniValue(kNastaveni, QStringLiteral("SERVER_PORT"), QStringLiteral("3306"), 10);
}

// Buffer 65 leaves 64 characters, the longest database name MySQL accepts.
QString GetSysDbName()
{
    return readIniValue(kNastaveni, QStringLiteral("SYS_DB"), QStringLiteral("tarvido_sys"), 65);
}

QString GetGrantyDbName()
{
    return readIniValue(kNastaveni, QStringLiteral("GRANTY_DB"), QStringLiteral("tarvido_granty"), 65);
}

// The per-user folder is returned as stored, with any trailing separator; only the program's own
// folder is cleaned, so callers should not count on either form.
QString GetExeDir()
{
    const QString u = userValue(kNastaveni, QStringLiteral("Dir k EXE"));
    if (!u.isEmpty())
        return u;
    return removeOneTrailingSeparator(trimBlanks(CutAtCtrlChar(QCoreApplication::applicationDirPath())));
}

QString GetContactKeyFile()
{
    const QString set = readIniValue(kNastaveni, QStringLiteral("KLIC_HESEL"), {}, kWholePath);
    if (!set.isEmpty()) {
        // A relative name is beside the settings file, wherever the program runs.
        const QString path = paths::FixPath(set);
        return QDir::isAbsolutePath(path) ? path : QFileInfo(iniPath()).absoluteDir().filePath(path);
    }
    // Only the folder of ODBCINI is used, not its file name: "/srv/odbc/my.ini" leads to
    // "/srv/odbc/tarvido-hesla.key". Whether the key file exists is not checked here.
    const QString odbcIni = qEnvironmentVariable("ODBCINI");
    const QString folder = odbcIni.isEmpty() ? QStringLiteral("/etc") : QFileInfo(odbcIni).absolutePath();
    return folder + QStringLiteral("/tarvido-hesla.key");
}

// When neither store names a folder the result is the default text, which is no path, so a caller
// must be ready for it. The separator is removed only from the file's value, not from the per-user
// one.
QString GetLastDir()
{
    const QString u = userValue(kNastaveni, QStringLiteral("Last Dir"));
    if (!u.isEmpty())
        return u;
    return removeOneTrailingSeparator(
        readIniValue(kNastaveni, QStringLiteral("Last Dir"), QStringLiteral("Hodnota nenalezena"), kWholePath));
}

// The desktop folder is created before the lookup, so it appears even when ZADANKY_SAVE names
// another place. The default ends with "/", but a configured folder comes without one being added.
QString GetZadankySaveDir()
{
    const QString folder = paths::desktopFolder() + QStringLiteral("/Objednavky Tarvido/");
    QDir().mkpath(folder);
    return readBothStores(kNastaveni, QStringLiteral("ZADANKY_SAVE"), folder, kWholePath);
}

QString GetUctyNotControl()
{
    return readBothStores(kNastaveni, QStringLiteral("UctyNotControl"), {}, kWholePath);
}

float GetStudioFrmTop()
{
    return studioNumber(QStringLiteral("STUDIO_FRM_TOP"));
}

float GetStudioFrmLeft()
{
    return studioNumber(QStringLiteral("STUDIO_FRM_LEFT"));
}

// Does not use readBothStores because only the file's value is turned into a number text: "02" in
// the per-user store stays "02". Buffer 5 leaves four characters of the file's value.
QString GetSelectTypBottom()
{
    const QString key = QStringLiteral("SelectTypBottom");
    const QString u = userValue(kFormular, key);
    if (!u.isEmpty())
        return u;
    const double n = Val(readIniValue(kFormular, key, QStringLiteral("0"), 5));
    return QString::number(n, 'g', 15).trimmed();
}

// Buffer 6 leaves five characters of the file's value and the 50 of the getters below leaves 49;
// per-user values are not cut.
QString GetTypFormulara() { return readBothStores(kFormular, QStringLiteral("TypFormulara"), QStringLiteral("1"), 6); }
QString GetDNS() { return readBothStores(kFormular, QStringLiteral("DNS"), {}, 50); }
QString GetDatumOd() { return readBothStores(kFormular, QStringLiteral("Datum od"), today(), 50); }
QString GetDatumDo() { return readBothStores(kFormular, QStringLiteral("Datum do"), today(), 50); }
QString GetVyrizuje() { return readBothStores(kFormular, QStringLiteral("VYRIZUJE"), {}, 50); }
QString GetTelefon() { return readBothStores(kFormular, QStringLiteral("TELEFON"), {}, 50); }
QString GetTelefonEng() { return readBothStores(kFormular, QStringLiteral("TELEFON-ENG"), {}, 50); }
QString GetEmail() { return readBothStores(kFormular, QStringLiteral("EMAIL"), {}, 50); }
QString GetLinka() { return readBothStores(kFormular, QStringLiteral("LINKA"), {}, 50); }
QString GetSpravObj() { return readBothStores(kFormular, QStringLiteral("SpravObj"), {}, 50); }
QString GetPrikObj() { return readBothStores(kFormular, QStringLiteral("PrikObj"), {}, 50); }

QString GetFiltrUctyRozp()
{
    return readBothStores(kRozpocet, QStringLiteral("Filtr pro UctyRozp"), {}, kWholePath);
}

// Reads the registry replacement only; unlike readBothStores it never turns to the settings file.
QString ReadRegString(qint64 root, const QString &subKey, const QString &valueName, const QString &def)
{
    return settings::readRegString(root, subKey, valueName, def);
}

} // namespace tv::core
