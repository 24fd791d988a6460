/*
 * Keeps registry-style values as lines of a settings file. Reading and writing both turn a root
 * handle and sub key into a section name through sectionOf(), so one key always reaches one
 * section. The type of a value lives in its raw text after "=", as quotes or a prefix, which is
 * why the raw calls of ProfileFile are used here.
 */
#include "Registry.h"

#include "Paths.h"

namespace tv::settings {
namespace {

// The section of a key, or "" when the root is unknown.
QString sectionOf(qint64 root, const QString &subKey)
{
    QString rootName;
    // The mask brings a sign-extended handle back to 32 bits: -2147483647 becomes 0x80000001, the
    // current user.
    switch (quint32(root & 0xFFFFFFFF)) {
    case quint32(reg::ClassesRoot): rootName = QStringLiteral("HKEY_CLASSES_ROOT"); break;
    case quint32(reg::CurrentUser): rootName = QStringLiteral("HKEY_CURRENT_USER"); break;
    case quint32(reg::LocalMachine): rootName = QStringLiteral("HKEY_LOCAL_MACHINE"); break;
    case quint32(reg::Users): rootName = QStringLiteral("HKEY_USERS"); break;
    case quint32(reg::CurrentConfig): rootName = QStringLiteral("HKEY_CURRENT_CONFIG"); break;
    default: return QString();
    }
    QString key = subKey;
    key.replace(QLatin1Char('/'), QLatin1Char('\\'));
    // Outer separators go, inner ones stay: "/Software/X/" under the current user gives
    // "HKEY_CURRENT_USER\Software\X".
    while (key.startsWith(QLatin1Char('\\')))
        key.remove(0, 1);
    while (key.endsWith(QLatin1Char('\\')))
        key.chop(1);
    return key.isEmpty() ? rootName : rootName + QLatin1Char('\\') + key;
}

bool hasPrefix(const QString &raw, const char *prefix)
{
    return raw.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

} // namespace

ProfileFile registryFile()
{
    return ProfileFile(paths::configFolder() + QStringLiteral("/Tarvido-registry.ini"));
}

QString readRegString(qint64 root, const QString &subKey, const QString &valueName, const QString &def)
{
    const QString section = sectionOf(root, subKey);
    if (section.isEmpty())
        return def;
    const std::optional<QString> raw = registryFile().rawValue(section, valueName);
    // Types are told from the raw text before quotes are removed, so the string "dword:5" in
    // quotes is still a string, while without quotes it gives def.
    if (!raw || hasPrefix(*raw, "dword:") || hasPrefix(*raw, "expand:") || hasPrefix(*raw, "hex"))
        return def;
    QString text = *raw;
    // Removes one pair only, so quotes belonging to the value survive; the size test keeps a lone
    // quote from counting as both ends.
    if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
        text = text.mid(1, text.size() - 2);
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

bool writeRegString(qint64 root, const QString &subKey, const QString &valueName, const QString &value)
{
    const QString section = sectionOf(root, subKey);
    return !section.isEmpty()
        && registryFile().writeRaw(section, valueName, QLatin1Char('"') + value + QLatin1Char('"'));
}

bool writeRegDword(qint64 root, const QString &subKey, const QString &valueName, quint32 value)
{
    const QString section = sectionOf(root, subKey);
    return !section.isEmpty()
        && registryFile().writeRaw(section, valueName,
                                   QStringLiteral("dword:%1").arg(value, 8, 16, QLatin1Char('0')));
}

} // namespace tv::settings
