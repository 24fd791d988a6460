// Login passwords stored as libsodium Argon2id hash strings.
#pragma once

#include <QString>

namespace tv::password {

// The Argon2id hash string of the password (UTF-8), with libsodium's
// interactive limits; "" only when the hashing cannot run (out of memory).
QString hash(const QString &password);

// True when the password matches the hash string; false for a wrong password
// or a text that is no hash string.
bool verify(const QString &hashText, const QString &password);

// True when a stored text is a hash string ("$argon2id$v=..$m=..,t=..,p=..$
// salt$hash"), false for a stored plain password.
bool isHash(const QString &text);

// True when a valid hash was made with other limits than today's.
bool needsRehash(const QString &hashText);

// A stored plain password (a row from before hashing) against the typed one,
// in time that does not depend on where they differ.
bool plainEquals(const QString &stored, const QString &password);

} // namespace tv::password
