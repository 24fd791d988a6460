#include "admin/FooterStore.h"

#include "admin/SettingsRights.h"
#include "core/RuleGuard.h"
#include "core/commands/CommandTable.h"
#include "platform/TextFileEncoding.h"
#include "platform/db/DbError.h"

#include <QDir>

namespace tv::admin {
namespace {

// The old row of the button goes and the new one comes. The rows have no
// unique key: the guard row keeps two PCs from adding one each.
void replaceFooterRow(db::Connection &conn, int index, const QString &login, const QString &path,
                      const QByteArray &bytes)
{
    core::touchGuard(conn, core::guard::Footers);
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
}

} // namespace

FooterOutcome StoreFooterFile(db::Connection &conn, int index, const QString &login, const QString &path,
                              const QByteArray &bytes, const core::Actor &actor)
{
    if (index < 0 || index > 5)
        return {false, core::commands::rightsRefusedMessage()};
    // A footer is HTML text, read later by the one decision for text files:
    // a file it refuses is not stored.
    if (index <= 3)
        if (const QString problem = text::decodeTextFile(bytes).problem; !problem.isEmpty())
            return {false, QStringLiteral("Soubor %1 nelze použít jako patičku: %2.")
                               .arg(QDir::toNativeSeparators(path), problem)};
    try {
        const QString refusal = db::inTransaction(conn, [&]() -> QString {
            const QString refused =
                core::recheckRight(conn, actor, [index](int type) { return fileButtonAllowed(index, type); });
            if (!refused.isEmpty())
                return refused;
            replaceFooterRow(conn, index, login, path, bytes);
            return {};
        });
        if (!refusal.isEmpty())
            return {false, refusal};
    } catch (const db::DbError &e) {
        return {false, QStringLiteral("Soubor se nepodařilo uložit do databáze.\r\r") + e.text()};
    }
    return {true, {}};
}

} // namespace tv::admin
