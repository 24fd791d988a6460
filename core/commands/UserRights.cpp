/*
 * Tests a user's right against both the type held in memory and the type stored in the database
 * now. recheckRight answers with a text, empty when allowed; requireRight turns that text into an
 * exception, and the two write checks wrap it for a writer to call in its own transaction.
 * isRightsRefusal knows the exception by its kind, empty context and text, so it must change
 * together with requireRight.
 */
#include "core/commands/UserRights.h"

#include "core/Globals.h"
#include "core/Settings.h"
#include "core/commands/CommandTable.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"

namespace tv::core {

Actor loggedInActor()
{
    const Globals &g = globals();
    return {g.UserType, g.UserKey};
}

QString userGoneMessage()
{
    return QStringLiteral("Váš uživatelský účet byl mezitím smazán, změnu nelze uložit. "
                          "Obraťte se prosím na Administrátora.");
}

QString recheckRight(db::Connection &conn, const Actor &actor, const std::function<bool(int)> &allowed)
{
    // Without an open transaction the lock would end with the SELECT, and the right could change
    // before the write.
    if (!conn.inTransaction())
        throw db::DbError(db::DbError::Kind::Usage, QStringLiteral("Kontrola oprávnění"),
                          QStringLiteral("Oprávnění se ověřuje jen uvnitř zapisující transakce."));
    // The test in memory comes first and spares the query; `allowed` is not called with a negative
    // type.
    if (actor.type < 0 || actor.key <= 0 || !allowed(actor.type))
        return commands::rightsRefusedMessage();
    // The shared lock holds a change of the row back until this write commits.
    const db::Recordset row = conn.openRecordset(
        QStringLiteral("SELECT `typ` FROM ") + db::checkTableName(GetSysDbName())
            + QStringLiteral(".`sys_users` WHERE `_key` = ? LOCK IN SHARE MODE"),
        {actor.key});
    if (row.eof())
        return userGoneMessage();
    const int type = row.value(0).toInt(); // NULL reads as 0, no type
    return type >= 0 && allowed(type) ? QString() : commands::rightsRefusedMessage();
}

QString recheckRightNow(const QString &connectionString, const Actor &actor, const std::function<bool(int)> &allowed)
{
    db::Connection conn(connectionString);
    return db::inTransaction(conn, [&] { return recheckRight(conn, actor, allowed); });
}

void requireRight(db::Connection &conn, const Actor &actor, const std::function<bool(int)> &allowed)
{
    const QString refusal = recheckRight(conn, actor, allowed);
    if (!refusal.isEmpty())
        throw db::DbError(db::DbError::Kind::Value, QString(), refusal);
}

bool isRightsRefusal(const db::DbError &e)
{
    return e.kind() == db::DbError::Kind::Value && e.context().isEmpty()
        && (e.message() == commands::rightsRefusedMessage() || e.message() == userGoneMessage());
}

WriteCheck rightsWriteCheck(const Actor &actor, std::function<bool(int)> allowed)
{
    // The actor is copied when the check is made, so a later login does not change whom it tests.
    return [actor, allowed = std::move(allowed)](db::Connection &conn) { requireRight(conn, actor, allowed); };
}

WriteCheck actionWriteCheck(commands::Action a)
{
    return [a](db::Connection &conn) {
        // Here the user is looked up at each run of the check, not when it is made.
        requireRight(conn, loggedInActor(), [a](int type) { return commands::actionAllowed(a, type); });
    };
}

} // namespace tv::core
