/*
 * Reads, changes, adds and deletes rows of sys_users on behalf of a viewer. Each write checks the
 * viewer object first, without touching the database, and then works in one transaction: guard
 * rows where a shared rule is at stake, the viewer's right as stored now, the target row under a
 * lock, and last the change itself. That order lets two sessions wait for each other before either
 * has counted or compared anything. Expected refusals come back as a UserOutcome with its message,
 * not as an exception.
 */
#include "admin/UserStore.h"

#include "admin/GrantFilterText.h"
#include "core/RuleGuard.h"
#include "core/commands/CommandTable.h"
#include "core/commands/UserRights.h"
#include "platform/PasswordHash.h"
#include "platform/db/RowChanges.h"

namespace tv::admin {
namespace {

UserOutcome refused(const QString &message) { return {UserSaveResult::Refused, message}; }
UserOutcome notAllowed() { return refused(core::commands::rightsRefusedMessage()); }

UserRow rowOf(const db::Recordset &rs)
{
    UserRow u;
    u.key = rs.value(QStringLiteral("_key")).toLongLong();
    u.prijmeni = rs.text(QStringLiteral("prijmeni")).trimmed();
    u.jmeno = rs.text(QStringLiteral("jmeno")).trimmed();
    u.titul = rs.text(QStringLiteral("titul")).trimmed();
    u.login = rs.text(QStringLiteral("login")).trimmed();
    // Only whether a password is set leaves this function; the stored hash stays out of UserRow.
    u.hasPassword = !rs.text(QStringLiteral("password")).isEmpty();
    u.typ = rs.value(QStringLiteral("typ")).toInt();
    u.filtrGrant = rs.text(QStringLiteral("filtr_grant"));
    u.codeStredisko = rs.text(QStringLiteral("code_stredisko"));
    return u;
}

// Administrators other than `key`, counted under a lock of their rows.
qint64 otherAdministrators(db::Connection &conn, qint64 key)
{
    // FOR UPDATE keeps the counted rows locked until the transaction ends, so an administrator
    // counted here cannot be demoted or deleted before the caller has finished its own change.
    db::Recordset rs = conn.openRecordset(
        QStringLiteral("SELECT `_key` FROM sys_users WHERE `typ` = 2 AND `_key` <> ? FOR UPDATE"), {key});
    return rs.recordCount();
}

} // namespace

QString lastAdministratorMessage()
{
    return QStringLiteral("Poslední administrátor nemůže být smazán ani změněn na jiný typ uživatele.");
}

QString loginInUseMessage(const QString &login)
{
    return QStringLiteral("Login \"%1\" již používá jiný uživatel, zadejte prosím jiný.").arg(login);
}

QString nothingSavedMessage() { return QStringLiteral("Žádný záznam nebyl uložen."); }

QString userGoneMessage() { return QStringLiteral("Uživatel již v seznamu není."); }

QString userChangedMessage()
{
    return QStringLiteral("Uživatele mezitím změnil jiný uživatel. Změna nebyla uložena, seznam je načten znovu.");
}

QList<UserRow> loadUsers(db::Connection &conn, const Viewer &viewer, int typeFilter)
{
    db::Recordset rs;
    if (viewer.isAdministrator()) {
        if (typeFilter > 0)
            rs = conn.openRecordset(
                QStringLiteral("SELECT * FROM sys_users WHERE `typ` = ? ORDER BY `typ`, `jmeno`"), {typeFilter});
        else
            rs = conn.openRecordset(QStringLiteral("SELECT * FROM sys_users ORDER BY `typ`, `jmeno`"));
    } else {
        // The type filter is ignored for anyone but an administrator; the result is one row, or
        // none when the viewer's row has been deleted.
        rs = conn.openRecordset(QStringLiteral("SELECT * FROM sys_users WHERE `_key` = ?"), {viewer.key});
    }
    QList<UserRow> rows;
    for (; !rs.eof(); rs.moveNext())
        rows.append(rowOf(rs));
    return rows;
}

UserOutcome SaveUser(db::Connection &conn, const UserEdit &edit, const Viewer &viewer)
{
    // A key of 0 or below returns the default outcome, NothingSaved with an empty message.
    if (edit.key <= 0)
        return {};
    // This tests only what the viewer object claims; the stored type is read again inside the
    // transaction.
    if (!viewer.isAdministrator() && edit.key != viewer.key)
        return notAllowed();
    // The hash is made before the transaction: it takes a while.
    QString passwordHash;
    if (!edit.password.isEmpty()) {
        // An empty hash means the hashing failed. Going on would save the other boxes and silently
        // leave out the new password.
        passwordHash = password::hash(edit.password);
        if (passwordHash.isEmpty())
            return refused(QStringLiteral("Heslo se nepodařilo zašifrovat, opakujte prosím akci."));
    }
    const bool admin = viewer.isAdministrator();
    const QString login = edit.login.trimmed();
    return db::inTransaction(conn, [&]() -> UserOutcome {
        // The guard rows first: a second PC's change of the same rule waits here.
        // Every change of a type takes the administrators' row, so that an
        // administrator demoted on another node meanwhile promotes nobody.
        if (admin && edit.typeChanged)
            core::touchGuard(conn, core::guard::Administrators);
        if (admin && !login.isEmpty())
            core::touchGuard(conn, core::guard::Logins);
        // An administrator's edit needs the type stored now; the own row only that it still exists.
        const QString refusal = core::recheckRight(conn, {viewer.type, viewer.key},
                                                   [admin](int type) { return !admin || type == 2; });
        if (!refusal.isEmpty())
            return refused(refusal);
        // The lock holds the row still between the comparison below and the write, so the values
        // read here remain the current ones.
        db::Recordset row =
            conn.openRecordset(QStringLiteral("SELECT * FROM sys_users WHERE `_key` = ? FOR UPDATE"), {edit.key});
        if (row.eof())
            return {UserSaveResult::Gone, userGoneMessage()};

        // Written: the boxes that differ from the row as the window showed it
        // (as stored now when the edit does not say), each guarded by that value.
        const UserRow was = edit.shown ? *edit.shown : rowOf(row);
        db::RowChanges changes;
        // Queues a column only when the box differs from the shown value. With "Ing." shown, an
        // unchanged "Ing." queues nothing, while "Mgr." queues the new title together with "Ing."
        // as the value expected in the row.
        auto put = [&](const char *column, const QString &shown, const QString &value) {
            if (value != shown)
                changes.columns.push_back({QLatin1String(column), shown, value, db::Shown::Text});
        };
        put("titul", was.titul, edit.titul);
        // The window never holds the hash, so the guard value is the one just read from the locked
        // row, not one from edit.shown.
        if (!passwordHash.isEmpty())
            changes.columns.push_back({QStringLiteral("password"), row.value(QStringLiteral("password")), passwordHash});
        if (admin) {
            // The count leaves out the edited row, so keeping one's own login passes. An empty
            // login is not checked, which lets several users be without one.
            if (!login.isEmpty()
                && conn.scalar(QStringLiteral("SELECT COUNT(*) FROM sys_users WHERE `login` = ? AND `_key` <> ? "
                                              "LOCK IN SHARE MODE"),
                               {login, edit.key})
                           .toLongLong()
                       > 0)
                return refused(loginInUseMessage(login));
            // The stored type decides here, not the shown one. If key 7 is the only row with type
            // 2, changing it to 4 finds 0 others and is refused; with a second administrator the
            // count is 1 and the change goes on.
            if (edit.typeChanged && row.value(QStringLiteral("typ")).toInt() == 2 && edit.typ != 2
                && otherAdministrators(conn, edit.key) == 0)
                return refused(lastAdministratorMessage());
            put("jmeno", was.jmeno, edit.jmeno);
            put("prijmeni", was.prijmeni, edit.prijmeni);
            put("login", was.login, edit.login);
            put("filtr_grant", was.filtrGrant, normaliseGrantFilter(edit.filtrGrant));
            if (edit.typeChanged)
                changes.columns.push_back({QStringLiteral("typ"), row.value(QStringLiteral("typ")), edit.typ});
        }
        row.close();
        // Any result other than Saved is reported as a change made by somebody else, and the
        // caller gets the message that the list is loaded again.
        if (db::writeRowChanges(conn, {QStringLiteral("sys_users"), QStringLiteral("_key"), edit.key}, changes)
            != db::RowSave::Saved)
            return {UserSaveResult::Changed, userChangedMessage()};
        return {UserSaveResult::Saved, {}};
    });
}

UserOutcome addUser(db::Connection &conn, const Viewer &viewer, qint64 *newKey)
{
    if (!viewer.isAdministrator())
        return notAllowed();
    return db::inTransaction(conn, [&]() -> UserOutcome {
        const QString refusal = core::recheckRight(conn, {viewer.type, viewer.key}, [](int type) { return type == 2; });
        if (!refusal.isEmpty())
            return refused(refusal);
        const QVariant centre =
            conn.scalar(QStringLiteral("SELECT `code_stredisko` FROM sys_users WHERE `_key` = ?"), {viewer.key});
        // Only these two columns are given; the others take the table's defaults until SaveUser
        // fills them under the new key.
        conn.execute(QStringLiteral("INSERT INTO sys_users (`jmeno`, `code_stredisko`) VALUES ('', ?)"),
                     {centre.isNull() ? QString() : centre.toString()});
        // The id belongs to this connection's latest insert, so it must be read before another
        // insert runs on it.
        if (newKey)
            *newKey = conn.lastInsertId();
        return {UserSaveResult::Saved, {}};
    });
}

UserOutcome deleteUser(db::Connection &conn, qint64 key, const Viewer &viewer)
{
    if (!viewer.isAdministrator())
        return notAllowed();
    return db::inTransaction(conn, [&]() -> UserOutcome {
        // Taken for every delete, because the type of the row is not known yet. SaveUser takes the
        // same guard for a type change, so with two administrators left, a delete of one and a
        // demotion of the other run one after the other and the second sees the new count.
        core::touchGuard(conn, core::guard::Administrators);
        const QString refusal = core::recheckRight(conn, {viewer.type, viewer.key}, [](int type) { return type == 2; });
        if (!refusal.isEmpty())
            return refused(refusal);
        db::Recordset row =
            conn.openRecordset(QStringLiteral("SELECT `typ` FROM sys_users WHERE `_key` = ? FOR UPDATE"), {key});
        // A row that is already gone gives NothingSaved with an empty message, where SaveUser
        // answers Gone.
        if (row.eof())
            return {};
        const bool administrator = row.value(QStringLiteral("typ")).toInt() == 2;
        row.close();
        if (administrator && otherAdministrators(conn, key) == 0)
            return refused(lastAdministratorMessage());
        conn.execute(QStringLiteral("DELETE FROM sys_users WHERE `_key` = ?"), {key});
        return {UserSaveResult::Saved, {}};
    });
}

} // namespace tv::admin
