/*
 * Checks a login in one pass over the system database: it resets the current user, looks for a row
 * whose password matches, fills the user globals, writes the login data back to that row and then
 * looks up the working database through the user's cost centre. A step that throws a database
 * error ends the check as Failed, while what earlier steps set or wrote stays. The order matters,
 * as the later steps use the key and the centre read from the matched row.
 */
#include "core/Login.h"

#include "core/Connections.h"
#include "core/Globals.h"
#include "platform/PasswordHash.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

#include <QDateTime>

namespace tv::core {
namespace {

QString withoutLineBreaks(QString s)
{
    s.remove(QChar(10));
    s.remove(QChar(13));
    return s;
}

// True when the stored password text accepts `password`; `rehash` says
// whether the stored text must be replaced by a fresh hash.
bool passwordMatches(const QString &stored, const QString &password, bool &rehash)
{
    rehash = false;
    // A row without a stored password admits nobody, and an empty entry matches no row.
    if (stored.isEmpty() || password.isEmpty())
        return false;
    if (password::isHash(stored)) {
        if (!password::verify(stored, password))
            return false;
        // Asked only after the password has been verified, since a new hash can be made only from
        // the password just typed.
        rehash = password::needsRehash(stored);
        return true;
    }
    // A "$" text that is no valid hash never matches, not even its own text.
    if (stored.startsWith(u'$'))
        return false;
    // A row from before hashing: plain text, accepted once.
    if (!password::plainEquals(stored, password))
        return false;
    rehash = true;
    return true;
}

// Value of a column that must not be NULL.
QVariant required(const db::Recordset &rs, const QString &field)
{
    const QVariant v = rs.value(field);
    // Throwing here lets CheckLogin's catch end the login as Failed with the column's name in the
    // detail, instead of going on with a zero or an empty text.
    if (v.isNull())
        throw db::DbError(db::DbError::Kind::Value, QStringLiteral("Přihlášení"),
                          QStringLiteral("Sloupec %1 nemá hodnotu.").arg(field));
    return v;
}

} // namespace

QString loginFailureMessage()
{
    return QStringLiteral("Vaše PC není připojený k MySQL databáze nebo není funkční Apache WEB server, "
                          "obraťte se prosim na Administrátora sítě.")
           + QStringLiteral("\r\r") + QStringLiteral("Nyní program bude ukončen.");
}

QString loginRefusedMessage()
{
    return QStringLiteral("Mate uvedeno špatné přihlašovací JMÉNO nebo HESLO...");
}

QString loginTimeStamp()
{
    // The clock is read once, so that date and time belong together even at midnight. 7 March 2024
    // gives "2024-3-7 09:05:02": only the time keeps its leading zeros.
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    return QStringLiteral("%1-%2-%3 ").arg(d.year()).arg(d.month()).arg(d.day())
           + now.time().toString(QStringLiteral("HH:mm:ss"));
}

LoginOutcome CheckLogin(const QString &loginText, const QString &passwordText, const PcInfo &pc)
{
    const QString login = withoutLineBreaks(loginText);
    const QString password = withoutLineBreaks(passwordText);
    Globals &g = globals();
    // Reset before the database is opened, so that a failed connection or a refusal leaves no
    // earlier user's type and key behind.
    g.UserType = -1;
    g.UserKey = 0;

    try {
        db::Connection conn(ConnStrSys());
        db::Recordset users = conn.openRecordset(
            QStringLiteral("SELECT * FROM sys_users WHERE `login` = ? ORDER BY `_key`"), {login});

        bool rehash = false;
        // Several rows may share a login; the lowest _key whose password matches wins. Each call
        // sets rehash anew, so after the break it speaks of the matched row.
        for (; !users.eof(); users.moveNext())
            if (passwordMatches(users.text(QStringLiteral("password")), password, rehash))
                break;
        if (users.eof())
            return {LoginResult::Refused, {}};

        // All required columns are read before the first global is set: a NULL in one of them
        // throws while UserType is still -1.
        const short typ = short(required(users, QStringLiteral("typ")).toInt());
        const QString userLogin = required(users, QStringLiteral("login")).toString();
        const QString filtr = required(users, QStringLiteral("filtr_grant")).toString();
        const QString centre = required(users, QStringLiteral("code_stredisko")).toString();
        const qint64 key = required(users, QStringLiteral("_key")).toLongLong();

        g.UserPrijmeni = users.text(QStringLiteral("prijmeni")).trimmed();
        g.UserJmeno = users.text(QStringLiteral("jmeno")).trimmed();
        g.UserType = typ;
        g.UserTypeLogin = typ;
        g.UserLogin = userLogin;
        g.UserFiltrGrant = filtr;
        g.UserKey = key;
        users.close();

        if (rehash) {
            const QString h = password::hash(password);
            // When no hash could be made, the stored text stays as it is and the next login tries
            // again.
            if (!h.isEmpty())
                conn.execute(QStringLiteral("UPDATE sys_users SET `password` = ? WHERE `_key` = ?"), {h, key});
        }
        conn.execute(QStringLiteral("UPDATE sys_users SET `screen` = ?, `os` = ?, `version` = ?, "
                                    "`last_login` = ? WHERE `_key` = ?"),
                     {pc.screen, pc.os, pc.version, loginTimeStamp(), key});

        db::Recordset centres = conn.openRecordset(
            QStringLiteral("SELECT * FROM sys_db_qel WHERE `code_stredisko` = ? ORDER BY `id`"), {centre});
        // By now the user globals are set and the login data written, so a caller must go by the
        // result and not by UserType.
        if (centres.eof())
            return {LoginResult::Failed,
                    QStringLiteral("Středisko %1 není v seznamu středisek.").arg(centre)};
        g.CurrentDbName = required(centres, QStringLiteral("mysql_db")).toString();
        g.CentreIpServer = required(centres, QStringLiteral("ip_server")).toString();
        g.CentreIpPc = required(centres, QStringLiteral("ip_pc")).toString();
        centres.close();
        conn.close();
        return {LoginResult::Ok, {}};
    } catch (const db::DbError &e) {
        return {LoginResult::Failed, e.text()};
    }
}

} // namespace tv::core
