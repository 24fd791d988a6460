/*
 * Reads back the footer stored with an order and puts the footer picture and the logo into the
 * temporary folder as files. Both pictures take the same path: readPicture copies the row, the
 * database is closed, and writePicture then creates the file. Where several rows match, the one
 * with the lowest id is used.
 */
#include "documents/OrderFooters.h"

#include "core/Connections.h"
#include "core/Globals.h"
#include "documents/FooterFiles.h"
#include "documents/HtmlDocument.h"
#include "platform/Paths.h"
#include "platform/db/Connection.h"

#include <QFile>
#include <QUrl>

namespace tv::documents {
namespace {

// `found` and `name` are kept apart because a row can exist while its stored name gives no usable
// file name.
struct StoredPicture {
    bool found = false;
    QString name;
    QByteArray bytes;
};

StoredPicture readPicture(db::Recordset &rs)
{
    StoredPicture p;
    if (rs.eof())
        return p;
    p.found = true;
    p.name = paths::safeFileName(rs.text(QStringLiteral("filename")));
    p.bytes = rs.value(QStringLiteral("oleObrazek")).toByteArray();
    return p;
}

// Writes the picture under its name in the temporary folder; its path.
QString writePicture(const StoredPicture &p)
{
    const QString path = documentsTempFolder() + QLatin1Char('/') + p.name;
    // The result is ignored, as there is often no older file to remove; a failure that matters
    // shows up in the write below.
    QFile::remove(path);
    const QString failed = paths::writeFileSafely(path, p.bytes);
    if (!failed.isEmpty())
        throw DocumentError(failed);
    return path;
}

} // namespace

QString GetOrderFooterText(const QString &connectionString, const QString &cisObj)
{
    db::Connection conn(connectionString);
    const QVariant v =
        conn.scalar(QStringLiteral("SELECT `text` FROM objedn_footer WHERE `cis_obj` = ? ORDER BY `id` LIMIT 1"), {cisObj});
    conn.close();
    return v.isNull() ? QString() : v.toString();
}

int GetOrderFooterType(const QString &connectionString, const QString &cisObj)
{
    db::Connection conn(connectionString);
    const QVariant v = conn.scalar(
        QStringLiteral("SELECT `id_typ` FROM objedn_footer WHERE `cis_obj` = ? ORDER BY `id` LIMIT 1"), {cisObj});
    conn.close();
    // A result of 0 does not prove that the row is missing, since SaveOrderFooter stores 0 when
    // the setting is 0.
    return v.isNull() ? 0 : v.toInt();
}

QString FooterPicturesHtml(const QString &fileName)
{
    const QString login = core::globals().UserLogin;
    StoredPicture picture;
    {
        // The inner block ends the recordset and the connection before any file work; `picture`
        // holds its own values and outlives them.
        db::Connection conn(core::ConnStrSys());
        db::Recordset rs = conn.openRecordset(
            QStringLiteral("SELECT `filename`, `oleObrazek` FROM sys_paticky_obrazky WHERE `filename` = ? AND `login` = ? "
                           "ORDER BY `id` LIMIT 1"),
            {fileName, login});
        picture = readPicture(rs);
        // The type-4 picture is tried only when no row has the name. A row that is found but has
        // an unusable name leads to the empty result instead.
        if (!picture.found) {
            rs = conn.openRecordset(
                QStringLiteral("SELECT `filename`, `oleObrazek` FROM sys_paticky_obrazky WHERE `typ` = 4 AND `login` = ? "
                               "ORDER BY `id` LIMIT 1"),
                {login});
            picture = readPicture(rs);
        }
        conn.close();
    }
    // The name is empty both when no row was found and when it was unusable, so this one test
    // covers the two cases.
    if (picture.name.isEmpty())
        return {};
    QString url = QUrl::fromLocalFile(writePicture(picture)).toString(QUrl::FullyEncoded);
    // The tag puts the address in single quotes, and an apostrophe left in the path would end the
    // attribute early.
    url.replace(QLatin1Char('\''), QStringLiteral("%27"));
    return QStringLiteral("<img src='") + url + QStringLiteral("'>");
}

QString SaveLogoFile()
{
    StoredPicture logo;
    {
        db::Connection conn(core::ConnStrSys());
        db::Recordset rs = conn.openRecordset(
            QStringLiteral("SELECT `filename`, `oleObrazek` FROM sys_logo_qel WHERE `typ` = 1 ORDER BY `id` LIMIT 1"));
        logo = readPicture(rs);
        conn.close();
    }
    // The folder path returned here names no file, so a caller can't take a non-empty result as
    // proof of a logo.
    if (logo.name.isEmpty())
        return documentsTempFolder() + QLatin1Char('/');
    return writePicture(logo);
}

} // namespace tv::documents
