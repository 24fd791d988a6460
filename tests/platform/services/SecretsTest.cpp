/*
 * Exercises the sealing and opening of texts under a key file, and the hashing of passwords. The
 * SecretBox tests work in temporary folders, where makeKey writes 32 bytes and hands back the path
 * a box is built on. A box reports through check(), where an empty text means the key is accepted,
 * and through the results of seal and open, whose ok() tells whether their text can be used. The
 * key file tests spoil one property of the file at a time and expect check, seal and open to
 * refuse together. The last test needs no key file, as a password hash stands by itself.
 */
#include "platform/PasswordHash.h"
#include "platform/SecretBox.h"
#include "tests/support/KeyFileModes.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

using tv::secret::SecretBox;

namespace {

// A key file as the administrator makes it: 32 random bytes, not readable by others.
QString makeKey(const QString &path, QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner)
{
    // A file that cannot be opened gives an empty path back and no test failure here, so the
    // caller sees it only through what it does with the path.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    QByteArray bytes(32, '\0');
    // Later calls go on in the same sequence, which is why a.key and b.key made in one test hold
    // different bytes.
    for (char &c : bytes)
        c = char(std::rand());
    f.write(bytes);
    f.close();
    // Set explicitly, since the mode of a newly created file otherwise depends on the umask the
    // tests run under.
    f.setPermissions(permissions);
    return path;
}

} // namespace

TEST(SecretBox, SealsAndOpensUnderTheInstallationsKeyFile)
{
    QTemporaryDir dir;
    const SecretBox box(makeKey(dir.filePath("secret.key")));
    ASSERT_EQ(box.check(), QString());
    // Text with multi-byte characters, empty text and text of 5000 characters all have to come
    // back unchanged.
    for (const QString &plain : {QString("Heslo-účtu 1"), QString(), QString("x").repeated(5000)}) {
        const auto sealed = box.seal(plain);
        ASSERT_TRUE(sealed.ok()) << sealed.error.toStdString();
        EXPECT_TRUE(SecretBox::isSealed(sealed.text));
        // Every string contains the empty one, so for empty plain text the check looks for a
        // control character instead, which "sb1:" and Base64 cannot hold.
        EXPECT_FALSE(sealed.text.contains(plain.isEmpty() ? QString("\x01") : plain));
        const auto opened = box.open(sealed.text);
        ASSERT_TRUE(opened.ok()) << opened.error.toStdString();
        EXPECT_EQ(opened.text, plain);
    }
    // Equal texts must not be recognisable by their sealed form, which takes a new nonce at each
    // call.
    EXPECT_NE(box.seal("same").text, box.seal("same").text);
    // Another PC with a copy of the key (readable by the program's group) opens it.
    ASSERT_TRUE(QFile::copy(box.keyFile(), dir.filePath("copy.key")));
    // QFile::copy takes over the mode of the source, owner only, so reading by the group has to be
    // granted afterwards.
    QFile::setPermissions(dir.filePath("copy.key"), QFile::ReadOwner | QFile::ReadGroup);
    // Sealed by the first box and opened by one that shares only the key's bytes, not its path.
    EXPECT_EQ(SecretBox(dir.filePath("copy.key")).open(box.seal("sdílené").text).text, QString("sdílené"));
}

TEST(SecretBox, LongestPlainTextThatFitsAStoredColumn)
{
    QTemporaryDir dir;
    const SecretBox box(makeKey(dir.filePath("secret.key")));
    // "sb1:" and Base64 of 24 nonce, 16 MAC and n text bytes.
    EXPECT_EQ(SecretBox::plainBytesWithin(512), 341);
    // 60 less the prefix of 4 leaves 56 characters, or 42 bytes; taking off 40 for nonce and MAC
    // leaves 2. In the same way 512 gives 381 - 40 = 341.
    EXPECT_EQ(SecretBox::plainBytesWithin(60), 2);
    // 36 characters hold 27 bytes, fewer than the 40 of nonce and MAC, so the answer stops at 0
    // and does not go negative.
    EXPECT_EQ(SecretBox::plainBytesWithin(40), 0);
    // 61 is a column with a character left over after whole groups of four: 2 bytes of text make
    // 60 characters, and a third byte already goes past 61.
    for (qint64 column : {512, 100, 61}) {
        const qint64 n = SecretBox::plainBytesWithin(column);
        // The letter x is one byte in UTF-8, so the number of characters equals the number of
        // bytes that plainBytesWithin counts.
        EXPECT_LE(box.seal(QString(int(n), u'x')).text.size(), column) << column;
        EXPECT_GT(box.seal(QString(int(n) + 1, u'x')).text.size(), column) << column;
    }
}

TEST(SecretBox, RefusesDamagedTextsAndOtherKeys)
{
    QTemporaryDir dir;
    const SecretBox box(makeKey(dir.filePath("a.key")));
    const QString sealed = box.seal("tajné").text;

    QString flipped = sealed;
    // Position 10 lies behind the four characters of the prefix, and A and B are both Base64
    // letters, so the text stays well formed and only its decoded bytes change.
    flipped[10] = flipped[10] == 'A' ? 'B' : 'A';
    // In turn: a changed byte, a text cut short, the right prefix with no Base64 after it, and
    // plain text with no prefix.
    for (const QString &bad : {flipped, sealed.left(20), QString("sb1:!!!"), QString("tajné")})
        EXPECT_FALSE(box.open(bad).ok()) << bad.toStdString();
    // Here the sealed text is whole and the key file acceptable; only the key differs.
    EXPECT_FALSE(SecretBox(makeKey(dir.filePath("b.key"))).open(sealed).ok());
}

TEST(SecretBox, MissingOpenOrDamagedKeyFileIsRefusedAndLeftAsItIs)
{
    QTemporaryDir dir;
    const SecretBox good(makeKey(dir.filePath("good.key")));
    // Sealed under a good key, so that a failing open below is owed to the key file and not to the
    // text.
    const QString sealed = good.seal("x").text;
    struct Row {
        const char *name;
        const char *reason;
    };
    makeKey(dir.filePath("open.key"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    QFile shortKey(dir.filePath("short.key"));
    ASSERT_TRUE(shortKey.open(QIODevice::WriteOnly));
    shortKey.write("short");
    shortKey.close();
    // With the mode in order, the length is the only thing wrong, and the expected reason is the
    // one about damage, not about readers.
    shortKey.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    makeKey(dir.filePath("writable.key"), QFile::ReadOwner | QFile::WriteOwner | QFile::WriteOther);
    makeKey(dir.filePath("long.key"));
    // One byte more than makeKey's 32: a key that is too long is refused and not cut to size.
    QFile longKey(dir.filePath("long.key"));
    ASSERT_TRUE(longKey.open(QIODevice::Append));
    longKey.write("x");
    longKey.close();
    // A FIFO hangs no check, and a device behind a link is not read.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("fifo.key")).constData(), 0600), 0);
    // /dev/zero yields as many bytes as are asked for, so counting the bytes read could not tell
    // it from a real key.
    ASSERT_TRUE(QFile::link("/dev/zero", dir.filePath("zero.key")));
    for (const Row &r : {Row{"missing.key", "nebyl nalezen"}, Row{"open.key", "mohou číst všichni"},
                         Row{"writable.key", "mohou přepsat všichni"}, Row{"short.key", "je poškozený"},
                         Row{"long.key", "je poškozený"}, Row{"fifo.key", "není obyčejný soubor"},
                         Row{"zero.key", "není obyčejný soubor"}}) {
        const SecretBox box(dir.filePath(r.name));
        // Only a fragment of the message is compared, enough to tell which rule refused the file.
        EXPECT_TRUE(box.check().contains(QString::fromUtf8(r.reason))) << r.name << ": " << box.check().toStdString();
        EXPECT_FALSE(box.seal("y").ok()) << r.name;
        EXPECT_FALSE(box.open(sealed).ok()) << r.name;
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("missing.key"))) << "never made by the program";
    EXPECT_TRUE(QFileInfo(dir.filePath("open.key")).permissions() & QFile::ReadOther) << "not changed";
    // Still the five bytes of "short": the refused calls above neither filled up nor replaced the
    // file.
    EXPECT_EQ(QFileInfo(dir.filePath("short.key")).size(), 5);
}

// The key may be read by the program's group, but written by its owner alone.
TEST(SecretBox, KeyFileWrittenByItsOwnerAloneIsUsed)
{
    QTemporaryDir dir;
    const SecretBox maker(makeKey(dir.filePath("maker.key")));
    const QString sealed = maker.seal("klíč").text;
    // Each row gives a mode and, where that mode must be refused, a part of the message; a null
    // refusal means the key is used.
    for (const auto &r : tv::test::kKeyFileModes) {
        const QString path = dir.filePath(QStringLiteral("k%1.key").arg(r.mode, 0, 8));
        ASSERT_TRUE(QFile::copy(maker.keyFile(), path));
        // chmod sets exactly the mode of the row, whatever the copy took over from maker.key.
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), r.mode), 0);
        const SecretBox box(path);
        if (!r.refusal) {
            EXPECT_EQ(box.check(), QString()) << std::oct << r.mode;
            EXPECT_EQ(box.open(sealed).text, QString("klíč")) << std::oct << r.mode;
            continue;
        }
        EXPECT_TRUE(box.check().contains(QString::fromUtf8(r.refusal))) << std::oct << r.mode << ": "
                                                                        << box.check().toStdString();
        EXPECT_FALSE(box.open(sealed).ok()) << std::oct << r.mode;
        EXPECT_FALSE(box.seal("y").ok()) << std::oct << r.mode;
    }
}

TEST(PasswordHash, HashesVerifiesAndTellsHashesFromPlainPasswords)
{
    const QString h = tv::password::hash("Žluťoučký kůň 1");
    ASSERT_TRUE(h.startsWith("$argon2id$")) << h.toStdString();
    EXPECT_TRUE(tv::password::verify(h, "Žluťoučký kůň 1"));
    // The same sentence without its accents is another password: letters are not folded before
    // hashing.
    EXPECT_FALSE(tv::password::verify(h, "Zlutoucky kun 1"));
    EXPECT_FALSE(tv::password::verify(h, ""));
    // A hash just made has the current cost settings, so it must not ask to be made again.
    EXPECT_FALSE(tv::password::needsRehash(h));

    struct Row { QString text; bool hash; };
    // The bare prefix is not enough and a trailing space spoils the form, yet a hash short of its
    // last three characters still counts: isHash judges the form and does not prove the hash
    // complete.
    for (const Row &r : {Row{h, true}, Row{"heslo", false}, Row{"", false}, Row{"$argon2id$", false},
                         Row{h + " ", false}, Row{h.left(h.size() - 3), true}})
        EXPECT_EQ(tv::password::isHash(r.text), r.hash) << r.text.toStdString();
    // A stored plain password never verifies as a hash of itself.
    EXPECT_FALSE(tv::password::verify("heslo", "heslo"));
}
