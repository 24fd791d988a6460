// Secrets that must be read back (e-mail account passwords), encrypted with
// libsodium's crypto_secretbox under the installation's key: one file of 32
// random bytes that every PC of the installation reads.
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

// A key file and the operations under it. The key file is made by the
// administrator (see README), never by the program: a missing file, one of
// another size or one that every account of the PC may read is an error,
// and nothing is sealed or opened then.
class SecretBox
{
public:
    explicit SecretBox(QString keyFile);

    // The per-user key of earlier versions ("secret.key" in the user's config
    // folder): only for opening what they sealed with it.
    static SecretBox forUser();

    const QString &keyFile() const { return m_keyFile; }

    // Encrypts the text (UTF-8) under a fresh nonce. The stored form is
    // "sb1:" followed by Base64 of nonce and cipher text.
    SecretResult seal(const QString &plain) const;

    // Decrypts a stored form; a damaged text or another key is an error.
    SecretResult open(const QString &sealed) const;

    // "" when the key file can be used, else the Czech reason.
    QString check() const;

    // True when the text has the stored form (as opposed to a plain secret).
    static bool isSealed(const QString &text);
    // The longest plain text, in UTF-8 bytes, whose stored form has at most
    // `storedChars` characters (0 when none fits).
    static qint64 plainBytesWithin(qint64 storedChars);

private:
    QString m_keyFile;
};

} // namespace tv::secret
