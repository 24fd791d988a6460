#include "admin/FooterStore.h"

#include "admin/SettingsRights.h"
#include "core/commands/CommandTable.h"
#include "platform/db/DbError.h"

namespace tv::admin {

FooterOutcome StoreFooterFile(db::Connection &conn, int index, const QString &login, const QString &path,
                              const QByteArray &bytes, int userType)
{
    if (index < 0 || index > 5 || !fileButtonAllowed(index, userType))
        return {false, core::commands::rightsRefusedMessage()};
    try {
        db::Transaction t(conn);
        if (index == 5) {
            conn.execute(QStringLiteral("DELETE FROM sys_logo_qel WHERE `typ` = 1"));
            conn.execute(QStringLiteral("INSERT INTO sys_logo_qel (`typ`, `filename`, `oleObrazek`) VALUES (1, ?, ?)"),
                         {path, bytes});
        } else if (index == 4) {
            conn.execute(QStringLiteral("DELETE FROM sys_paticky_obrazky WHERE `typ` = 4 AND `login` = ?"), {login});
            conn.execute(QStringLiteral("INSERT INTO sys_paticky_obrazky (`typ`, `login`, `filename`, `oleObrazek`) "
                                        "VALUES (4, ?, ?, ?)"),
                         {login, path, bytes});
        } else {
            conn.execute(QStringLiteral("DELETE FROM sys_paticky_html WHERE `typ` = ? AND `login` = ?"),
                         {index + 1, login});
            conn.execute(QStringLiteral("INSERT INTO sys_paticky_html (`typ`, `login`, `filename`, `html`) "
                                        "VALUES (?, ?, ?, ?)"),
                         {index + 1, login, path, bytes});
        }
        t.commit();
    } catch (const db::DbError &e) {
        return {false, QStringLiteral("Soubor se nepodařilo uložit do databáze.\r\r") + e.text()};
    }
    return {true, {}};
}

} // namespace tv::admin
