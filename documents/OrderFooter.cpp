/*
 * Gives an order its footer row with a single insert that leaves an existing row unchanged. The
 * overload that takes a connection string opens a connection for the one call and hands it to the
 * other.
 */
#include "documents/OrderFooter.h"

#include "core/Settings.h"
#include "documents/FooterFiles.h"
#include "platform/db/Connection.h"

namespace tv::documents {

void SaveOrderFooter(tv::db::Connection &connection, const QString &cisObj, int kind)
{
    const int footerType = tv::core::GetSelectTypBottom().toInt();
    // The stored id_typ is the setting itself, while the text comes from one type higher: setting
    // 0 stores 0 with the HTML of type 1.
    const QString text = (kind == 3 || kind == 4) ? QStringLiteral("&nbsp;") : GetFooterHtml(footerType + 1);
    // The unique cis_obj keeps one row per order, also when two saves meet.
    connection.execute(QStringLiteral("INSERT INTO `objedn_footer` (`cis_obj`, `id_typ`, `text`) VALUES (?, ?, ?) "
                                      "ON DUPLICATE KEY UPDATE `cis_obj` = `cis_obj`"),
                       {cisObj, footerType, text});
}

void SaveOrderFooter(const QString &connectionString, const QString &cisObj, int kind)
{
    tv::db::Connection connection(connectionString);
    SaveOrderFooter(connection, cisObj, kind);
}

} // namespace tv::documents
