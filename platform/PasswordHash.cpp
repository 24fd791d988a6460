/*
 * Makes and checks Argon2id password hashes with libsodium, and compares passwords stored as plain
 * text. The hash string carries its own salt and cost settings, so verify needs nothing else. Each
 * function that calls libsodium first goes through ready, and failure shows as an empty string or
 * false.
 */
#include "PasswordHash.h"

#include <QByteArray>
#include <QRegularExpression>

#include <sodium.h>

namespace tv::password {
namespace {

// sodium_init returns 1 when already initialised, so repeated calls are harmless.
bool ready()
{
    return sodium_init() >= 0;
}

} // namespace

// The salt is random, so equal passwords give different strings; compare with verify. An empty
// result means failure.
QString hash(const QString &password)
{
    if (!ready())
        return QString();
    QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    const int rc = crypto_pwhash_str(out, utf8.constData(), quint64(utf8.size()),
                                     crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                     crypto_pwhash_MEMLIMIT_INTERACTIVE);
    sodium_memzero(utf8.data(), size_t(utf8.size()));
    return rc == 0 ? QString::fromLatin1(out) : QString();
}

bool verify(const QString &hashText, const QString &password)
{
    if (!ready() || !isHash(hashText))
        return false;
    const QByteArray h = hashText.toLatin1();
    QByteArray utf8 = password.toUtf8();
    const bool ok = crypto_pwhash_str_verify(h.constData(), utf8.constData(), quint64(utf8.size())) == 0;
    sodium_memzero(utf8.data(), size_t(utf8.size()));
    return ok;
}

bool isHash(const QString &text)
{
    static const QRegularExpression form(QStringLiteral(
        "^\\$argon2id\\$v=\\d+\\$m=\\d+,t=\\d+,p=\\d+\\$[A-Za-z0-9+/]+\\$[A-Za-z0-9+/]+$"));
    // The size limit is strict because STRBYTES counts the terminating null.
    return text.size() < crypto_pwhash_STRBYTES && form.match(text).hasMatch();
}

// False also comes back for text that is no hash.
bool needsRehash(const QString &hashText)
{
    if (!ready() || !isHash(hashText))
        return false;
    return crypto_pwhash_str_needs_rehash(hashText.toLatin1().constData(),
                                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0;
}

bool plainEquals(const QString &stored, const QString &password)
{
    if (!ready())
        return false;
    const QByteArray a = stored.toUtf8();
    QByteArray b = password.toUtf8();
    // sodium_memcmp takes one length for both, so sizes are compared first.
    const bool same = a.size() == b.size() && sodium_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
    sodium_memzero(b.data(), size_t(b.size()));
    return same;
}

} // namespace tv::password
