// Secrets that must be read back (e-mail account passwords), encrypted with
// libsodium's crypto_secretbox under a key of the user.
#pragma once

#include <QString>

namespace tv::secret {

// The outcome of sealing or opening: the text, or a Czech error message.
struct SecretResult
{
    QString text;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// A key file and the operations under it. The key (32 random bytes) is
// created on first use in a file of mode 0600; a key file of another size is
// an error (it is never replaced, or every stored secret would be lost); a
// key file readable by others is set back to 0600.
class SecretBox
{
public:
    explicit SecretBox(QString keyFile);

    // The user's box: "secret.key" in the user's config folder.
    static SecretBox forUser();

    const QString &keyFile() const { return m_keyFile; }

    // Encrypts the text (UTF-8) under a fresh nonce. The stored form is
    // "sb1:" followed by Base64 of nonce and cipher text.
    SecretResult seal(const QString &plain) const;

    // Decrypts a stored form; a damaged text or another key is an error.
    SecretResult open(const QString &sealed) const;

    // True when the text has the stored form (as opposed to a plain secret).
    static bool isSealed(const QString &text);

private:
    QString m_keyFile;
};

} // namespace tv::secret
