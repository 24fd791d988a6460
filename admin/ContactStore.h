// Passwords of the e-mail contact list sys_kontakty: sealed with the
// installation's key (SecretBox, "sb1:..."), which every PC of the
// installation reads, shown opened while the window is open, never written
// in plain text.
#pragma once

#include "platform/SecretBox.h"
#include "platform/db/Connection.h"

#include <QString>

#include <optional>

namespace tv::admin {

// The installation's box: the key file GetContactKeyFile() names.
secret::SecretBox contactKeyBox();

// The text the window shows for a stored password: "" for NULL or ""; a
// sealed value opened with `box`, else with `legacy` (the per-user key of
// earlier versions); an old scrambled value (with "~", or the one number of
// a one-character password) decoded; any other text as it stands. Nothing
// when a sealed value opens with neither key.
std::optional<QString> openContactPassword(const QVariant &stored, const secret::SecretBox &box,
                                           const secret::SecretBox &legacy);

// What the window shows for a password that opens with no key it has.
QString unreadablePasswordText();

// Reseals with `box` the passwords still stored the old way (a scrambled
// value is decoded, any other text taken as it stands; a value of
// blanks only is no password, NULL) and those sealed with `legacy` that open
// with it. A value that opens with neither key stays as it is. Each row is
// updated only while it still holds the value read. Returns the rows
// changed; throws tv::db::DbError, or std::runtime_error with the box's
// message when sealing fails.
int ResealContacts(db::Connection &conn, const secret::SecretBox &box, const secret::SecretBox &legacy);

} // namespace tv::admin
