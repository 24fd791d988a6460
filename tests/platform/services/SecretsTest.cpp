#include "platform/PasswordHash.h"
#include "platform/SecretBox.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using tv::secret::SecretBox;

TEST(SecretBox, SealsAndOpensUnderAPrivateKeyFile)
{
    QTemporaryDir dir;
    const SecretBox box(dir.filePath("keys/secret.key"));
    for (const QString &plain : {QString("Heslo-účtu 1"), QString(), QString("x").repeated(5000)}) {
        const auto sealed = box.seal(plain);
        ASSERT_TRUE(sealed.ok()) << sealed.error.toStdString();
        EXPECT_TRUE(SecretBox::isSealed(sealed.text));
        EXPECT_FALSE(sealed.text.contains(plain.isEmpty() ? QString("\x01") : plain));
        const auto opened = box.open(sealed.text);
        ASSERT_TRUE(opened.ok()) << opened.error.toStdString();
        EXPECT_EQ(opened.text, plain);
    }
    EXPECT_NE(box.seal("same").text, box.seal("same").text);

    const QFileInfo key(box.keyFile());
    EXPECT_EQ(key.size(), 32);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(box.keyFile()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(SecretBox, RefusesDamagedTextsAndOtherKeys)
{
    QTemporaryDir dir;
    const SecretBox box(dir.filePath("a.key"));
    const QString sealed = box.seal("tajné").text;

    QString flipped = sealed;
    flipped[10] = flipped[10] == 'A' ? 'B' : 'A';
    for (const QString &bad : {flipped, sealed.left(20), QString("sb1:!!!"), QString("tajné")})
        EXPECT_FALSE(box.open(bad).ok()) << bad.toStdString();
    EXPECT_FALSE(SecretBox(dir.filePath("b.key")).open(sealed).ok());
}

TEST(SecretBox, KeyFileIsMadePrivateAndNeverReplaced)
{
    QTemporaryDir dir;
    const SecretBox box(dir.filePath("secret.key"));
    const QString sealed = box.seal("x").text;
    QFile::setPermissions(box.keyFile(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    EXPECT_EQ(box.open(sealed).text, QString("x"));
    EXPECT_FALSE(QFileInfo(box.keyFile()).permissions() & QFile::ReadOther);

    QFile f(box.keyFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("short");
    f.close();
    EXPECT_FALSE(box.seal("y").ok());
    EXPECT_EQ(QFileInfo(box.keyFile()).size(), 5);
}

TEST(PasswordHash, HashesVerifiesAndTellsHashesFromPlainPasswords)
{
    const QString h = tv::password::hash("Žluťoučký kůň 1");
    ASSERT_TRUE(h.startsWith("$argon2id$")) << h.toStdString();
    EXPECT_TRUE(tv::password::verify(h, "Žluťoučký kůň 1"));
    EXPECT_FALSE(tv::password::verify(h, "Zlutoucky kun 1"));
    EXPECT_FALSE(tv::password::verify(h, ""));
    EXPECT_FALSE(tv::password::needsRehash(h));

    struct Row { QString text; bool hash; };
    for (const Row &r : {Row{h, true}, Row{"heslo", false}, Row{"", false}, Row{"$argon2id$", false},
                         Row{h + " ", false}, Row{h.left(h.size() - 3), true}})
        EXPECT_EQ(tv::password::isHash(r.text), r.hash) << r.text.toStdString();
    // A stored plain password never verifies as a hash of itself.
    EXPECT_FALSE(tv::password::verify("heslo", "heslo"));
}
