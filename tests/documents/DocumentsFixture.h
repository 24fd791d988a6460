// Fixture of the document tests: the run's system database and a working
// database on the private server, the letterhead in the globals, the orders
// folder and the temporary folder in a private directory, and golden files
// compared byte for byte (TARVIDO_UPDATE_GOLDEN=1 rewrites them).
#pragma once

#include "core/Globals.h"
#include "platform/Paths.h"
#include "platform/ProfileFile.h"
#include "platform/db/Connection.h"
#include "tests/support/TestDb.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

namespace tv::test {

class DocumentsFixture : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        core::resetGlobals();
        writeServerSettings();
        createDatabase(testSysDatabase(), {"tarvido_sys.sql"});
        sys_ = testConnectionString(testSysDatabase());
        work_ = createTestDatabase("docs", {"workdb.sql"});
        auto &g = core::globals();
        g.UserLogin = "anna";
        g.UserTypeLogin = 1;
        g.InstFirma = "Ústav <chemie> & fyziky";
        g.InstAdresa = "Technická 5";
        g.InstPSC = "166 28";
        g.InstMesto = "Praha";
        g.InstICO = "60461373";
        g.InstDIC = "CZ60461373";
        g.InstCisloUctu = "  19-1234/0710 ";
        g.InstNazevBanky = "ČNB";
        g.InstCisloUctu2 = "99999-999/0100";
        g.InstNewdateUcet = "0";
        setting("NASTAVENI", "ZADANKY_SAVE", folder());
        setting("FORMULAR", "SelectTypBottom", "0");
        setting("ORGANIZACE", "ODDELENI", "Oddělení nákupu");
        setting("ORGANIZACE", "MESTO_LOKATIV", "Praze");
    }
    void TearDown() override
    {
        dropDatabase(testSysDatabase());
        QFile::remove(settings::settingsFile().path());
        core::resetGlobals();
        DbTest::TearDown();
    }

    static void setting(const QString &section, const QString &key, const QString &value)
    {
        ASSERT_TRUE(settings::settingsFile().write(section, key, value));
    }
    QString folder() const { return dir_.path(); }
    // The program's temporary folder of this process.
    static QString tempFolder() { return tv::paths::tempFolder(); }

    // Adds an order; `values` maps columns to values (all others NULL).
    // Returns its key nom.
    qint64 addOrder(const QList<std::pair<QString, QVariant>> &values)
    {
        QStringList cols, marks;
        db::Params params;
        for (const auto &[c, v] : values) {
            cols << "`" + c + "`";
            marks << "?";
            params.append(v);
        }
        work().execute("INSERT INTO ArchObj (" + cols.join(",") + ") VALUES (" + marks.join(",") + ")", params);
        return work().scalar("SELECT MAX(nom) FROM ArchObj").toLongLong();
    }
    db::Connection sys() const { return db::Connection(sys_); }
    db::Connection work() const { return db::Connection(work_); }

    static QByteArray readFile(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Compares the file with tests/documents/golden/<name>; the temporary
    // folder's path in it, plain or as a file URL's path, reads "TEMP".
    void expectGolden(const QString &path, const QString &name) const
    {
        QByteArray actual = readFile(path);
        ASSERT_FALSE(actual.isEmpty()) << path.toStdString();
        const QString temp = tempFolder();
        actual.replace(QUrl::fromLocalFile(temp).toString(QUrl::FullyEncoded).toUtf8().mid(7), "TEMP");
        actual.replace(temp.toUtf8(), "TEMP");
        const QString golden = qEnvironmentVariable("TARVIDO_SOURCE_DIR") + "/tests/documents/golden/" + name;
        if (qEnvironmentVariableIsSet("TARVIDO_UPDATE_GOLDEN")) {
            QFile out(golden);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(actual);
            return;
        }
        const QByteArray expected = readFile(golden);
        EXPECT_TRUE(actual == expected) << name.toStdString() << " differs from its golden file";
    }

    QString sys_;
    QString work_;
    QTemporaryDir dir_;
};

} // namespace tv::test
