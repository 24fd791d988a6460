/*
 * Finds and creates the program's folders, writes files whole, and cuts and cleans path strings.
 * The config, Windows and desktop folders are simply created on demand, while the runtime and
 * temporary ones go through ensurePrivateFolder or mkdtemp and throw PathError when that fails.
 * The temporary-folder functions share one mutex-guarded state recording what was made, which
 * removeTemporaryFiles empties when the application object goes. File writing reports failure as a
 * returned message instead of an exception.
 */
#include "Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace tv::paths {
namespace {

// With privateMode the mode is set on every call, so an existing folder with wider rights is
// narrowed to 0700; ensurePrivateFolder refuses such a folder instead.
QString ensureDir(const QString &path, bool privateMode)
{
    QDir().mkpath(path);
    if (privateMode)
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return QDir::cleanPath(path);
}

// Reads errno, so it must run before another system call can overwrite it.
QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The temporary folders this process made, removed at its end.
struct TempState {
    QMutex mutex;
    QString processFolder; // the mkdtemp folder of this process
    // Besides the results of freshTempSubfolder, holds former process folders left behind when the
    // base changed.
    QStringList subfolders;
    bool cleanupRegistered = false;
};

TempState &tempState()
{
    static TempState s;
    return s;
}

// The caller must hold s.mutex: the flag is tested and set here without a lock of its own.
void registerCleanup(TempState &s)
{
    if (!s.cleanupRegistered) {
        s.cleanupRegistered = true;
        qAddPostRoutine(&removeTemporaryFiles);
    }
}

// mkdtemp on "<folder>/<prefix>-XXXXXX": a new folder of mode 0700 that no
// one else can have made first.
QString makeUniqueFolder(const QString &folder, const QString &prefix)
{
    // mkdtemp replaces the X's in place, so the template is a writable buffer and holds the final
    // name afterwards.
    QByteArray templ = QFile::encodeName(folder + u'/' + prefix + QStringLiteral("-XXXXXX"));
    if (!::mkdtemp(templ.data()))
        throw PathError(QStringLiteral("Dočasnou složku ve složce %1 nelze vytvořit: %2")
                            .arg(QDir::toNativeSeparators(folder), systemError()));
    return QFile::decodeName(templ);
}

} // namespace

// Stored as UTF-8, which text() relies on when it reads what() back.
PathError::PathError(const QString &text) : std::runtime_error(text.toStdString()) {}

QString windowsFolder()
{
    const QString env = qEnvironmentVariable("TARVIDO_WINDIR");
    if (!env.isEmpty())
        return ensureDir(env, false);
    return configFolder();
}

QString configFolder()
{
    return ensureDir(QDir::homePath() + "/.config/tarvido", true);
}

QString ensurePrivateFolder(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    const QByteArray native = QFile::encodeName(clean);
    const QString shown = QDir::toNativeSeparators(clean);
    struct stat st {};
    // lstat does not follow a link, so a link to a folder fails the S_ISDIR test below.
    if (::lstat(native.constData(), &st) != 0) {
        if (errno != ENOENT)
            throw PathError(QStringLiteral("Složku %1 nelze zjistit: %2").arg(shown, systemError()));
        const QString parent = QFileInfo(clean).absolutePath();
        // The last folder is made with mode 0700 from the start, not narrowed later. EEXIST is
        // accepted because another process may have made it since the first lstat; the second
        // lstat then examines whatever stands there.
        if (!QDir().mkpath(parent) || (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST))
            throw PathError(QStringLiteral("Složku %1 nelze vytvořit: %2").arg(shown, systemError()));
        if (::lstat(native.constData(), &st) != 0)
            throw PathError(QStringLiteral("Složku %1 nelze zjistit: %2").arg(shown, systemError()));
    }
    // The mode must be exactly 0700, set-id and sticky bits included: 0500 and 01700 are refused
    // as well as 0755. The message shows it in octal, 0750 as "750".
    QString reason;
    if (!S_ISDIR(st.st_mode))
        reason = QStringLiteral("není to složka, ale odkaz nebo soubor.");
    else if (st.st_uid != ::geteuid())
        reason = QStringLiteral("patří jinému uživateli.");
    else if ((st.st_mode & 07777) != 0700)
        reason = QStringLiteral("mají k ní přístup i jiní uživatelé (práva %1 místo 700).")
                     .arg(st.st_mode & 07777, 3, 8, QLatin1Char('0'));
    if (!reason.isEmpty())
        throw PathError(QStringLiteral("Složka %1 není soukromá složka uživatele: %2 Program ji nepoužije.")
                            .arg(shown, reason));
    return clean;
}

QString runtimeFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return runtime.isEmpty() ? QString() : ensurePrivateFolder(runtime + QStringLiteral("/tarvido"));
}

QString tempFolder()
{
    QString base = runtimeFolder();
    if (base.isEmpty())
        base = QDir::cleanPath(QDir::tempPath());

    TempState &s = tempState();
    QMutexLocker lock(&s.mutex);
    // Checked on every call: a cleaner may have removed it meanwhile.
    if (!s.processFolder.isEmpty() && QFileInfo(s.processFolder).absolutePath() == base) {
        // A missing folder is made again under its old name. If that throws, the error goes on
        // only when something still stands at the path; with nothing there, a new folder with a
        // new name is made below.
        try {
            return ensurePrivateFolder(s.processFolder);
        } catch (const PathError &) {
            struct stat st {};
            if (::lstat(QFile::encodeName(s.processFolder).constData(), &st) == 0)
                throw;
        }
    } else if (!s.processFolder.isEmpty()) {
        s.subfolders.append(s.processFolder); // of another base: removed at the end all the same
    }
    s.processFolder = makeUniqueFolder(base, QStringLiteral("tarvido"));
    registerCleanup(s);
    return s.processFolder;
}

QString freshTempSubfolder(const QString &prefix)
{
    // Must come before the lock: tempFolder takes the same non-recursive mutex.
    const QString base = tempFolder();
    QString name = safeFileName(prefix);
    if (name.isEmpty())
        name = QStringLiteral("tmp");
    const QString folder = makeUniqueFolder(base, name);
    TempState &s = tempState();
    QMutexLocker lock(&s.mutex);
    s.subfolders.append(folder);
    registerCleanup(s);
    return folder;
}

void removeFolder(const QString &path)
{
    if (path.isEmpty())
        return;
    // isDir() is also true for a link to a folder, so the link test has to come first.
    QFileInfo info(path);
    if (info.isSymLink())
        QFile::remove(path); // the link only, never what it points at
    else if (info.isDir())
        QDir(path).removeRecursively();
}

void removeTemporaryFiles()
{
    TempState &s = tempState();
    QMutexLocker lock(&s.mutex);
    for (const QString &f : std::as_const(s.subfolders))
        removeFolder(f);
    s.subfolders.clear();
    removeFolder(s.processFolder);
    // With the name empty, a later tempFolder call makes a new folder.
    s.processFolder.clear();
}

QString removeLinkAt(const QString &path)
{
    if (!QFileInfo(path).isSymLink())
        return {};
    QFile link(path);
    if (link.remove())
        return {};
    return QStringLiteral("Symbolický odkaz %1 nelze odstranit: %2").arg(QDir::toNativeSeparators(path), link.errorString());
}

bool writeWhole(QIODevice &device, QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        const qint64 written = device.write(bytes.data(), bytes.size());
        // Zero counts as failure too, otherwise the loop would never end.
        if (written <= 0)
            return false;
        bytes = bytes.sliced(written);
    }
    return true;
}

QString writeFileSafely(const QString &path, const QByteArray &bytes)
{
    if (QString failed = removeLinkAt(path); !failed.isEmpty())
        return failed;
    QSaveFile file(path);
    // Unbuffered, so a refused or short write shows up in writeWhole and not at a later flush.
    if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && writeWhole(file, bytes) && file.commit())
        return {};
    // Taken before cancelWriting, which sets an error text of its own.
    const QString reason = file.errorString();
    file.cancelWriting();
    return QStringLiteral("Soubor %1 nelze zapsat: %2").arg(QDir::toNativeSeparators(path), reason);
}

QString desktopFolder()
{
    QString desk = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (desk.isEmpty())
        desk = QDir::homePath() + "/Desktop";
    return ensureDir(desk, false);
}

QString FixPath(const QString &path)
{
    QString p = path;
    p.replace('\\', '/');
    const bool unc = p.startsWith("//");
    // Each run of separators as one.
    QString out = unc ? QStringLiteral("/") : QString();
    out.reserve(p.size() + 1);
    // The seeded "/" lets one more through, and only at the start: "\\srv\\dir" with each
    // separator doubled becomes "//srv/dir", and "///a" becomes "//a".
    for (const QChar c : p)
        if (c != '/' || !out.endsWith('/') || (unc && out.size() == 1))
            out += c;
    return out;
}

QString fileNamePart(const QString &path)
{
    // lastIndexOf gives -1 for no match, so a name without separators comes back whole; a path
    // ending in one gives "".
    const qsizetype cut = std::max(path.lastIndexOf('\\'), path.lastIndexOf('/'));
    return path.mid(cut + 1);
}

QString safeFileName(const QString &name)
{
    // Cut first, then filtered: "x/ .a:b.txt " gives " .a:b.txt ", then " .ab.txt ", and without
    // the leading blank and dot and the end blank "ab.txt".
    const QString n = fileNamePart(name);
    static const QString bad = QStringLiteral("<>:\"|?*");
    QString out;
    for (QChar c : n)
        if (c.unicode() >= 32 && !bad.contains(c))
            out.append(c);
    // The name stays in its folder: no separator is left, and the leading
    // dots and blanks go (".", "..", ". ." and the characters removed above
    // between them, ".\x01."); dots inside a name ("a..b.pdf") stay.
    qsizetype from = 0;
    while (from < out.size() && (out[from] == '.' || out[from].isSpace()))
        ++from;
    return out.mid(from).trimmed();
}

bool isDocumentType(const QString &fileName)
{
    static const QStringList kinds{
        QStringLiteral("pdf"),  QStringLiteral("htm"),  QStringLiteral("html"), QStringLiteral("txt"),
        QStringLiteral("rtf"),  QStringLiteral("doc"),  QStringLiteral("docx"), QStringLiteral("xls"),
        QStringLiteral("xlsx"), QStringLiteral("odt"),  QStringLiteral("ods"),  QStringLiteral("ppt"),
        QStringLiteral("pptx"), QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("png"),
        QStringLiteral("gif"),  QStringLiteral("bmp"),  QStringLiteral("zip")};
    const QString name = fileNamePart(fileName);
    const qsizetype dot = name.lastIndexOf(u'.');
    // Only the last extension counts: "a.pdf.exe" is refused, "a.PDF" accepted. A dot at position
    // 0 is no extension, so ".pdf" is refused.
    return dot > 0 && kinds.contains(name.mid(dot + 1).toLower());
}

} // namespace tv::paths
