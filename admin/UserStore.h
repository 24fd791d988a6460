// User administration on sys_users: the rows a viewer may see, and adding,
// saving and deleting users with the rights checked here, where the action
// runs. Passwords are Argon2id hashes; a password is never read back.
//
// Rights: an administrator (type 2) sees every user and writes every column
// the window edits; any other user sees only the own row (by UserKey) and
// writes only its title and password. Every write reads the viewer's row
// again inside its transaction: a viewer demoted or deleted meanwhile is
// refused. The last administrator cannot be deleted or given another type;
// a login that another row uses is refused (both rules write their guard
// row, so two PCs or two cluster nodes cannot break them at once).
#pragma once

#include "platform/db/Connection.h"

#include <QList>
#include <QString>

#include <optional>

namespace tv::admin {

// One row as the window shows it.
struct UserRow {
    qint64 key = 0;
    QString prijmeni;
    QString jmeno;
    QString titul;
    QString login;
    bool hasPassword = false; // shown as "*****"
    int typ = 0;              // NULL reads as 0
    QString filtrGrant;
    QString codeStredisko;
};

// Who acts: the logged-in user's type and row key.
struct Viewer {
    int type = -1;
    qint64 key = 0;
    bool isAdministrator() const { return type == 2; }
};

// What a save writes. An empty password keeps the stored one. The type is
// written only when typeChanged is set (an administrator changed the box).
struct UserEdit {
    qint64 key = 0;
    QString prijmeni;
    QString jmeno;
    QString titul;
    QString login;
    QString password;
    int typ = 0;
    bool typeChanged = false;
    QString filtrGrant;
    // The row as the window showed it: only the boxes that differ from it are
    // written, each guarded by it. Without it, the row as stored now.
    std::optional<UserRow> shown;
};

// Changed: another PC changed a column the save writes since it was shown
// (nothing written; userChangedMessage()). Gone: no user has the key any more
// (deleted on another PC; nothing written; userGoneMessage()).
enum class UserSaveResult { Saved, NothingSaved, Refused, Changed, Gone };

struct UserOutcome {
    UserSaveResult result = UserSaveResult::NothingSaved;
    QString message; // the refusal's text
};

// "*****" for a set password.
inline constexpr auto kPasswordMask = "*****";

// The rows the viewer may see: an administrator all (only code typeFilter
// when it is above 0), sorted by typ, jmeno; anyone else the own row.
QList<UserRow> loadUsers(db::Connection &conn, const Viewer &viewer, int typeFilter);

// Writes the edit into row edit.key (see the rights above). NothingSaved
// when the key is 0 or names no row.
UserOutcome SaveUser(db::Connection &conn, const UserEdit &edit, const Viewer &viewer);

// Adds a row (jmeno "", the administrator's own cost centre); the new key.
// Refused for anyone but an administrator.
UserOutcome addUser(db::Connection &conn, const Viewer &viewer, qint64 *newKey = nullptr);

// Deletes row `key`. NothingSaved when there is no such row.
UserOutcome deleteUser(db::Connection &conn, qint64 key, const Viewer &viewer);

// Messages.
QString lastAdministratorMessage();
QString loginInUseMessage(const QString &login);
QString nothingSavedMessage();
QString userChangedMessage();
QString userGoneMessage();

} // namespace tv::admin
