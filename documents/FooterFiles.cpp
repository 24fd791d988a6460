/*
 * Runs one small query per request against the system database and hands back a file name, HTML
 * text or picture bytes. Each query goes through firstValue, so no connection or result outlives
 * its call. Where several rows match, the lowest `id` wins.
 */
#include "documents/FooterFiles.h"

#include "core/Connections.h"
#include "core/Globals.h"
#include "platform/Paths.h"
#include "platform/TextFileEncoding.h"
#include "platform/db/Connection.h"


namespace tv::documents {
namespace {

// The value is taken before the connection closes; an exception from the query goes on to the
// caller.
QVariant firstValue(const QString &sql, const db::Params &params)
{
    db::Connection conn(core::ConnStrSys());
    QVariant v = conn.scalar(sql, params);
    conn.close();
    return v;
}

} // namespace

// Type 5 is kept in the picture table under `typ` 4, so the number asked for is not the number
// stored there. Another number runs no query and leaves `v` null.
QString GetFooterFileName(int typ)
{
    const QString login = core::globals().UserLogin;
    QVariant v;
    if (typ >= 1 && typ <= 4)
        v = firstValue(QStringLiteral("SELECT `filename` FROM sys_paticky_html WHERE `typ` = ? AND `login` = ? "
                                      "ORDER BY `id` LIMIT 1"),
                       {typ, login});
    else if (typ == 5)
        v = firstValue(QStringLiteral("SELECT `filename` FROM sys_paticky_obrazky WHERE `typ` = 4 AND `login` = ? "
                                      "ORDER BY `id` LIMIT 1"),
                       {login});
    else if (typ == 6)
        v = firstValue(QStringLiteral("SELECT `filename` FROM sys_logo_qel WHERE `typ` = 1 ORDER BY `id` LIMIT 1"),
                       {});
    return v.isNull() ? QString() : v.toString();
}

QString GetFooterHtml(int typ)
{
    if (typ < 1 || typ > 4)
        return {};
    // Taken as bytes, not as a string, so that decodeTextFile alone settles the encoding.
    const QByteArray bytes =
        firstValue(QStringLiteral("SELECT `html` FROM sys_paticky_html WHERE `typ` = ? AND `login` = ? "
                                  "ORDER BY `id` LIMIT 1"),
                   {typ, core::globals().UserLogin})
            .toByteArray();
    return text::decodeTextFile(bytes).text;
}

// The login is the caller's, not read from the globals as above.
QByteArray StoredFooterPicture(const QString &login)
{
    return firstValue(QStringLiteral("SELECT `oleObrazek` FROM sys_paticky_obrazky WHERE `typ` = 4 AND `login` = ? "
                                     "ORDER BY `id` LIMIT 1"),
                      {login})
        .toByteArray();
}

QByteArray StoredLogo()
{
    return firstValue(QStringLiteral("SELECT `oleObrazek` FROM sys_logo_qel WHERE `typ` = 1 ORDER BY `id` LIMIT 1"),
                      {})
        .toByteArray();
}

QString documentsTempFolder()
{
    return paths::tempFolder();
}

} // namespace tv::documents
