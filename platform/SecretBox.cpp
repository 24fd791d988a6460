/*
 * Encrypts and decrypts texts with a key that is read from its file again for each operation, so a
 * replaced key file takes effect at the next call. Sealing, opening and checking all go through
 * loadKey(), which refuses a file by its kind, permissions or size. Failures travel as a message
 * in the result, and an empty message means success.
 */
#include "SecretBox.h"

#include "Paths.h"
#include "WholeFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <sodium.h>

#include <sys/stat.h>

#include <algorithm>

namespace tv::secret {
namespace {

const QString kPrefix = QStringLiteral("sb1:");

// Key bytes that are wiped when they go out of scope.
struct Key
{
    QByteArray bytes;
    QString error;
    ~Key()
    {
        // sodium_memzero is not optimised away, as a plain memset before freeing could be.
        if (!bytes.isEmpty())
            sodium_memzero(bytes.data(), size_t(bytes.size()));
    }
};

// Callers must test error, not bytes: a key refused for its permissions or size still carries the
// bytes read.
Key loadKey(const QString &path)
{
    Key key;
    // Must precede other libsodium calls; repeating it is harmless, as it returns 1 when already
    // initialised.
    if (sodium_init() < 0) {
        key.error = QStringLiteral("Knihovnu libsodium nelze inicializovat.");
        return key;
    }
    const QString shown = QDir::toNativeSeparators(path);
    files::WholeFile file = files::readWholeFile(path, crypto_secretbox_KEYBYTES);
    switch (file.problem) {
    case files::WholeFileProblem::None:
        break;
    case files::WholeFileProblem::Missing:
        key.error = QStringLiteral("Klíč hesel %1 nebyl nalezen. Hesla nelze zobrazit ani uložit, "
                                   "obraťte se prosím na Administrátora.").arg(shown);
        return key;
    case files::WholeFileProblem::TooLarge:
        key.error = QStringLiteral("Klíč hesel %1 je poškozený.").arg(shown);
        return key;
    case files::WholeFileProblem::NotRegular:
        key.error = QStringLiteral("Klíč hesel %1 není obyčejný soubor, program ho nepoužije. "
                                   "Obraťte se prosím na Administrátora.").arg(shown);
        return key;
    case files::WholeFileProblem::Unreadable:
        key.error = QStringLiteral("Klíč hesel %1 nelze přečíst: %2").arg(shown, file.reason);
        return key;
    }
    // Taken over before the permission tests, so that the destructor wipes a refused key too.
    key.bytes = std::move(file.bytes);
    // The mode comes from the same read as the bytes, not from a second look at the path. Mode
    // 0640 passes these tests, 0644 fails here and 0660 fails at the group test.
    if ((file.mode & S_IROTH) != 0) {
        key.error = QStringLiteral("Klíč hesel %1 mohou číst všichni uživatelé počítače, program ho nepoužije. "
                                   "Obraťte se prosím na Administrátora.").arg(shown);
        return key;
    }
    if ((file.mode & S_IWOTH) != 0) {
        key.error = QStringLiteral("Klíč hesel %1 mohou přepsat všichni uživatelé počítače, program ho nepoužije. "
                                   "Obraťte se prosím na Administrátora.").arg(shown);
        return key;
    }
    // Readable by the program's group, written by its owner alone.
    if ((file.mode & S_IWGRP) != 0) {
        key.error = QStringLiteral("Klíč hesel %1 mohou přepsat i jiní uživatelé než jeho vlastník, program ho "
                                   "nepoužije. Obraťte se prosím na Administrátora.").arg(shown);
        return key;
    }
    // The crypto calls take no key length and read 32 bytes, so a shorter key would be read past
    // its end.
    if (key.bytes.size() != crypto_secretbox_KEYBYTES)
        key.error = QStringLiteral("Klíč hesel %1 je poškozený.").arg(shown);
    return key;
}

} // namespace

SecretBox::SecretBox(QString keyFile) : m_keyFile(std::move(keyFile)) {}

SecretBox SecretBox::forUser()
{
    return SecretBox(paths::configFolder() + QStringLiteral("/secret.key"));
}

QString SecretBox::check() const
{
    return loadKey(m_keyFile).error;
}

bool SecretBox::isSealed(const QString &text)
{
    return text.startsWith(kPrefix);
}

qint64 SecretBox::plainBytesWithin(qint64 storedChars)
{
    // Base64 writes 4 characters for every 3 bytes begun.
    const qint64 bytes = (storedChars - kPrefix.size()) / 4 * 3;
    // For 100 stored characters: 96 after the prefix hold 72 bytes, less 24 of nonce and 16 of
    // authentication tag leaves 32. Dividing first drops an incomplete group of four, so 103 gives
    // 32 as well.
    return std::max<qint64>(0, bytes - qint64(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES));
}

SecretResult SecretBox::seal(const QString &plain) const
{
    const Key key = loadKey(m_keyFile);
    if (!key.error.isEmpty())
        return {QString(), key.error};
    QByteArray message = plain.toUtf8();
    // Layout is nonce, tag, cipher text, the last as long as the message: "abc" takes 24 + 16 + 3
    // = 43 bytes, stored as 64 characters with the prefix.
    QByteArray out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + message.size(), '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(out.data());
    // A nonce must not repeat under one key. Sealing the same text twice therefore gives different
    // stored forms, which cannot be compared for equality.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(message.constData()),
                          quint64(message.size()), nonce,
                          reinterpret_cast<const unsigned char *>(key.bytes.constData()));
    // Wipes only the UTF-8 copy made here; the caller's text is untouched.
    sodium_memzero(message.data(), size_t(message.size()));
    return {kPrefix + QString::fromLatin1(out.toBase64()), QString()};
}

SecretResult SecretBox::open(const QString &sealed) const
{
    const QString damaged = QStringLiteral("Uložené heslo je poškozené nebo bylo zašifrováno jiným klíčem.");
    if (!isSealed(sealed))
        return {QString(), damaged};
    // Without the abort flag, invalid characters would be skipped and the damage noticed only at
    // decryption.
    const auto decoded = QByteArray::fromBase64Encoding(sealed.mid(kPrefix.size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray box = decoded.decoded;
    // Guards the size arithmetic below from going negative; exactly 40 bytes is allowed and stands
    // for an empty text.
    if (!decoded || box.size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        return {QString(), damaged};

    const Key key = loadKey(m_keyFile);
    if (!key.error.isEmpty())
        return {QString(), key.error};
    const auto *nonce = reinterpret_cast<const unsigned char *>(box.constData());
    const qsizetype cipherSize = box.size() - crypto_secretbox_NONCEBYTES;
    QByteArray plain(cipherSize - crypto_secretbox_MACBYTES, '\0');
    // The tag is verified before anything is decrypted. A wrong key and altered bytes fail alike,
    // hence one message for both.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()),
                                   nonce + crypto_secretbox_NONCEBYTES, quint64(cipherSize), nonce,
                                   reinterpret_cast<const unsigned char *>(key.bytes.constData()))
        != 0)
        return {QString(), damaged};
    // The text must be copied out before the buffer is wiped; the copy in the result is left to
    // the caller.
    SecretResult result{QString::fromUtf8(plain), QString()};
    sodium_memzero(plain.data(), size_t(plain.size()));
    return result;
}

} // namespace tv::secret
