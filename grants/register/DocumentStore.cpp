// Statements of the grant documents window on `documents`.
#include "grants/register/DocumentStore.h"

#include "grants/register/DocumentRules.h"
#include "grants/register/RegisterMode.h"
#include "platform/Paths.h"
#include "platform/WholeFile.h"
#include "platform/Zip.h"
#include "platform/db/Connection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace tv::grants {
namespace {

// The packed document goes into one row of the server.
constexpr qint64 kMaxArchiveBytes = qint64(512) << 20;

} // namespace

using tv::db::Connection;

// Lists, adds, saves, empties, deletes and unpacks rows of `documents`, where one row is one
// document and its file lies zipped in `oleWord`. A document starts as a bare row from
// addDocument(), whose id the later calls need; saveDocument() fills the row and unpackDocument()
// turns the archive back into a file in a new temporary folder. The writes run through
// withDocumentRight(), which reads the user's right inside the same transaction. Saving and
// opening report expected failures in their result, so the caller has to look at the outcome or
// the error text.
QList<DocumentRow> readDocuments(Connection &conn, const QString &grantNumber)
{
    // Sorted as text, "02.01.2024" would come before "31.12.2023", so the stamps are parsed.
    // STR_TO_DATE gives NULL for a stamp in the other format, and COALESCE then takes the second;
    // a stamp that fits neither sorts first. TRIM matches the trimmed key also with rows stored
    // with blanks.
    auto rs = conn.openRecordset(
        QStringLiteral("SELECT `file`, `_grant`, `param1`, `param2`, `id_grant`, `size` FROM `documents` "
                       "WHERE TRIM(`_grant`) = ? "
                       // In the order of the stamps' times (older rows hold "Y-M-D h:m:s").
                       "ORDER BY COALESCE(STR_TO_DATE(`param2`, '%d.%m.%Y %H:%i:%s'), "
                       "STR_TO_DATE(`param2`, '%Y-%c-%e %H:%i:%s')) ASC, `param2` ASC, `id_grant` ASC"),
        {documentKey(grantNumber)});
    QList<DocumentRow> rows;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        DocumentRow d;
        d.id = rs.value(QStringLiteral("id_grant")).toLongLong();
        d.grant = rs.text(QStringLiteral("_grant")).trimmed();
        d.title = rs.text(QStringLiteral("param1")).trimmed();
        d.saved = rs.text(QStringLiteral("param2")).trimmed();
        const QString file = rs.text(QStringLiteral("file"));
        // The name and the picture both come from the stored path. An emptied row holds " " there
        // and gives no name and picture 4.
        d.fileName = storedFileName(file);
        d.picture = documentTypePicture(file);
        d.size = rs.text(QStringLiteral("size")).trimmed();
        // A row without a size shows "0", the same value that removeDocumentFile() writes.
        if (d.size.isEmpty())
            d.size = QStringLiteral("0");
        rows.append(d);
    }
    return rows;
}

namespace {

bool recordExists(Connection &conn, qint64 id)
{
    return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM `documents` WHERE `id_grant` = ?"), {id})
               .toLongLong()
        > 0;
}

// `write` in one transaction that begins with the user's right read again.
template <class Write>
auto withDocumentRight(Connection &conn, const tv::core::Actor &actor, Write &&write)
{
    // requireRight() stands before the write in the same transaction, and the result of `write` is
    // passed on to the caller.
    return tv::db::inTransaction(conn, [&] {
        tv::core::requireRight(conn, actor, userTypeEditsGrants);
        return write();
    });
}

} // namespace

// Stores only the grant's key and the stamp. The id is read inside the transaction on the same
// connection, before another insert there can replace it.
qint64 addDocument(Connection &conn, const tv::core::Actor &actor, const QString &grantNumber, const QDateTime &now)
{
    return withDocumentRight(conn, actor, [&] {
        conn.execute(QStringLiteral("INSERT INTO `documents` (`_grant`, `param2`) VALUES (?, ?)"),
                     {documentKey(grantNumber), newRecordStamp(now)});
        return conn.lastInsertId();
    });
}

// Removes the whole row with its archive; false means that no row had this id, for example because
// it was already deleted.
bool deleteDocument(Connection &conn, const tv::core::Actor &actor, qint64 id)
{
    return withDocumentRight(conn, actor, [&] {
        return conn.execute(QStringLiteral("DELETE FROM `documents` WHERE `id_grant` = ?"), {id}) > 0;
    });
}

// With an empty `chosenFile` only the title and the stamp are written and the stored file stays.
// Otherwise the file is zipped and read into memory first and the transaction is opened only for
// the UPDATE, so packing a large file holds no locks.
StoreResult saveDocument(Connection &conn, const tv::core::Actor &actor, qint64 id, const QString &grantNumber,
                         const QString &title, const QString &chosenFile, const QDateTime &now)
{
    StoreResult r;
    r.stamp = saveStamp(now);
    // Saves the packing when the row is already gone. The row can still vanish later, so its
    // existence counts again after the UPDATE.
    if (!recordExists(conn, id))
        return r;
    if (chosenFile.isEmpty()) {
        const bool written = withDocumentRight(conn, actor, [&] {
            const qint64 n = conn.execute(
                QStringLiteral("UPDATE `documents` SET `param1` = ?, `param2` = ? WHERE `id_grant` = ?"),
                {title, r.stamp, id});
            // MySQL may count only rows whose values changed, so saving the same title twice
            // within one second can give 0. The row is then looked up, and only a missing one
            // counts as not written.
            return n > 0 || recordExists(conn, id);
        });
        if (written)
            r.outcome = StoreOutcome::TitleSaved;
        return r;
    }

    const QString source = tv::paths::FixPath(chosenFile);
    const QFileInfo info(source);
    if (!info.isFile()) {
        r.detail = QStringLiteral("Soubor %1 nebyl nalezen.").arg(chosenFile);
        return r;
    }
    const QString name = tv::paths::fileNamePart(source);
    QString folder;
    try {
        folder = tv::paths::freshTempSubfolder(QStringLiteral("doc"));
    } catch (const tv::paths::PathError &e) {
        r.detail = e.text();
        return r;
    }
    const QString zipPath = folder + u'/' + tv::paths::safeFileName(name) + QStringLiteral(".zip");
    const tv::zip::Result zipped = tv::zip::createWithFile(zipPath, source);
    tv::files::WholeFile packed;
    if (zipped.ok())
        packed = tv::files::readWholeFile(zipPath, kMaxArchiveBytes);
    // The archive is in memory by now, so the folder goes before the results are tested and no way
    // out below leaves it behind.
    tv::paths::removeFolder(folder);
    if (!zipped.ok() || !packed.ok() || packed.bytes.isEmpty()) {
        // Zipping failed, or the archive was read but is empty, or it could not be read, in this
        // order.
        r.detail = !zipped.ok()  ? zipped.error
                   : packed.ok() ? QStringLiteral("Archiv nelze přečíst.")
                                 : tv::files::wholeFileMessage(packed, zipPath);
        return r;
    }
    const QByteArray &archive = packed.bytes;

    r.fileName = name;
    // The size of the chosen file itself, not of its archive.
    r.size = sizeInKb(info.size());
    QString stored = chosenFile;
    // "C:\a\b.pdf" is stored as "C:/a/b.pdf"; storedFileName() needs the folder part, as it
    // returns "" for a path without a separator.
    stored.replace(u'\\', u'/');
    const bool written = withDocumentRight(conn, actor, [&] {
        const qint64 n = conn.execute(
            QStringLiteral("UPDATE `documents` SET `size` = ?, `_grant` = ?, `file` = ?, `param1` = ?, "
                           "`param2` = ?, `oleWord` = ? WHERE `id_grant` = ?"),
            {r.size, documentKey(grantNumber), stored, title, r.stamp, archive, id});
        return n > 0 || recordExists(conn, id);
    });
    if (written)
        r.outcome = StoreOutcome::Stored;
    return r;
}

// The row keeps its title and stamp and loses only the file. Existence is asked first, since the
// UPDATE of an already emptied row may count 0 changed rows.
bool removeDocumentFile(Connection &conn, const tv::core::Actor &actor, qint64 id)
{
    return withDocumentRight(conn, actor, [&] {
        if (!recordExists(conn, id))
            return false;
        conn.execute(QStringLiteral("UPDATE `documents` SET `size` = '0', `file` = ' ', `oleWord` = NULL "
                                    "WHERE `id_grant` = ?"),
                     {id});
        return true;
    });
}

OpenResult unpackDocument(Connection &conn, qint64 id)
{
    OpenResult r;
    auto rs = conn.openRecordset(
        QStringLiteral("SELECT `file`, `oleWord` FROM `documents` WHERE `id_grant` = ?"), {id});
    // No row and a row without an archive end alike, before `found` is set; later failures keep
    // `found` true and carry an error.
    if (rs.eof() || rs.isNull(QStringLiteral("oleWord")))
        return r;
    const QByteArray archive = rs.value(QStringLiteral("oleWord")).toByteArray();
    const QString name = tv::paths::safeFileName(storedFileName(rs.text(QStringLiteral("file"))));
    r.found = true;
    // The type is judged by the stored name before anything is written to disk.
    if (!tv::paths::isDocumentType(name)) {
        r.error = QStringLiteral("Soubor %1 není dokument povoleného typu (PDF, HTML, text, Office, obrázek, ZIP), "
                                 "proto nebude otevřen.")
                      .arg(name.isEmpty() ? QStringLiteral("bez názvu") : name);
        return r;
    }

    try {
        r.folder = tv::paths::freshTempSubfolder(QStringLiteral("doc"));
    } catch (const tv::paths::PathError &e) {
        r.error = e.text();
        return r;
    }
    const QString zipPath = r.folder + QStringLiteral("/archive.zip");
    // A subfolder of its own keeps the unpacked files apart from archive.zip.
    const QString outFolder = r.folder + QStringLiteral("/soubor");
    QString error = tv::paths::writeFileSafely(zipPath, archive);
    if (error.isEmpty()) {
        const tv::zip::Result unpacked = tv::zip::extractAll(zipPath, outFolder);
        QFile::remove(zipPath);
        // r.path is built from the stored name and not from the archive, so an entry of exactly
        // that name must exist or the path would lead to no file.
        const bool named = std::any_of(unpacked.entries.cbegin(), unpacked.entries.cend(),
                                       [&](const tv::zip::Entry &e) { return e.name == name; });
        if (!unpacked.ok())
            error = unpacked.error;
        else if (!named)
            error = QStringLiteral("Archiv neobsahuje soubor %1.").arg(name);
    }
    // After an error the folder is deleted and its name cleared; after success it stays on disk
    // and r.folder names it for the caller.
    if (!error.isEmpty()) {
        tv::paths::removeFolder(r.folder);
        r.folder.clear();
        r.error = error;
        return r;
    }
    r.path = outFolder + u'/' + name;
    return r;
}

} // namespace tv::grants
