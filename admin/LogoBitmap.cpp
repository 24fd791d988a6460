/*
 * Rebuilds the logo's bitmap file from the picture stored in the system database. The picture is
 * read, decoded, converted in memory and only then written to the temporary folder. An empty
 * result with `error` untouched means there is no usable logo; a failed conversion or write sets
 * the message.
 */
#include "admin/LogoBitmap.h"

#include "core/Connections.h"
#include "platform/Paths.h"
#include "platform/db/Connection.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

namespace tv::admin {

QString logoBitmapPath()
{
    return paths::tempFolder() + QStringLiteral("/logo_qel_tmp.bmp");
}

QString WriteLogoBitmap(QString *error)
{
    return WriteLogoBitmap(core::ConnStrSys(), error);
}

QString WriteLogoBitmap(const QString &sysConnectionString, QString *error)
{
    const QString path = logoBitmapPath();
    QByteArray stored;
    {
        db::Connection conn(sysConnectionString);
        db::Recordset rs = conn.openRecordset(
            QStringLiteral("SELECT `oleObrazek` FROM sys_logo_qel WHERE `typ` = 1 ORDER BY `id` LIMIT 1"));
        if (!rs.eof())
            stored = rs.value(QStringLiteral("oleObrazek")).toByteArray();
    }
    QImage image;
    if (!stored.isEmpty())
        image = QImage::fromData(stored);
    // No row, an empty value and bytes that are no picture all end here as a null image.
    if (image.isNull()) {
        QFile::remove(path);
        return {};
    }
    // Encoding goes to memory first, so a failed conversion leaves the existing file untouched.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP")) {
        if (error)
            *error = QStringLiteral("Logo nelze převést na obrázek BMP.");
        return {};
    }
    const QString failure = paths::writeFileSafely(path, bytes);
    if (!failure.isEmpty()) {
        if (error)
            *error = failure;
        return {};
    }
    return path;
}

} // namespace tv::admin
