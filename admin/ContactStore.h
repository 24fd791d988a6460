// Passwords of the e-mail contact list sys_kontakty: sealed with the user's
// SecretBox ("sb1:..."), shown as "*****", never written in plain text.
#pragma once

#include "platform/SecretBox.h"
#include "platform/db/Connection.h"

#include <QString>

namespace tv::admin {

// "*****" for a stored password, "" for none (NULL or empty).
QString contactPasswordDisplay(const QVariant &stored);

// Reseals the passwords still stored the old way: a scrambled value (with
// "~") is decoded, any other text taken as it stands; a value of blanks
// only is no password (NULL). Each row is updated only while it still holds
// the value read. Returns the rows changed; throws tv::db::DbError, or
// std::runtime_error with the box's message when sealing fails.
int ResealContacts(db::Connection &conn, const secret::SecretBox &box);

} // namespace tv::admin
