// Fixture of the settings and user administration tests: the run's system
// and grants databases on the private server, a fresh settings store, a
// logged-in administrator and short query helpers.
#pragma once

#include "core/Globals.h"
#include "core/commands/UserRights.h"
#include "platform/ProfileFile.h"
#include "platform/db/Connection.h"
#include "tests/support/TestDb.h"

#include <QFile>
#include <QRandomGenerator>

#include <optional>

// A key file of contact passwords as the administrator makes it: 32 random
// bytes, readable by its owner only. Returns the path.
inline QString writeKeyFile(const QString &path)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) {
        QByteArray bytes(32, '\0');
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), 8);
        f.write(bytes);
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    return path;
}

class AdminTestDb : public tv::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        tv::core::resetGlobals();
        const QString sys = createSystemDatabases(SystemDatabases::SysAndGranty);
        QFile::remove(tv::settings::userStore().path());
        conn_.emplace(sys);
        exec("INSERT INTO sys_users (`login`, `prijmeni`, `jmeno`, `typ`, `filtr_grant`, `code_stredisko`) VALUES "
             "('admin', 'Správce', 'Jan', 2, '0', 'P001'), ('novak', 'Novák', 'Petr', 1, '12', 'P001'),"
             " ('novak2', 'Novák', 'Petr', 0, '0', 'P002')");
        logIn("admin");
    }

    void TearDown() override
    {
        conn_.reset();
        DbTest::TearDown();
    }

    // Sets the current-user globals as the login does.
    void logIn(const QString &login)
    {
        auto &g = tv::core::globals();
        g.UserLogin = login;
        g.UserKey = key(login);
        g.UserType = short(count(QStringLiteral("SELECT typ FROM sys_users WHERE login = '%1'").arg(login)));
        g.UserJmeno = text(QStringLiteral("SELECT jmeno FROM sys_users WHERE login = '%1'").arg(login));
        g.UserPrijmeni = text(QStringLiteral("SELECT prijmeni FROM sys_users WHERE login = '%1'").arg(login));
        g.UserFiltrGrant = text(QStringLiteral("SELECT filtr_grant FROM sys_users WHERE login = '%1'").arg(login));
        g.CurrentDbName = QStringLiteral("qel_p001");
        g.CentreIpServer = QStringLiteral("10.0.0.5");
    }

    // A user of `type` who acts: the fixture's own (admin 2, novak 1, novak2
    // 0) or a new row "typN".
    tv::core::Actor actor(int type)
    {
        const qint64 k = count(QStringLiteral("SELECT MIN(`_key`) FROM sys_users WHERE typ = %1").arg(type));
        return {type, k > 0 ? k : tv::test::addTestUser(type, QStringLiteral("typ%1").arg(type))};
    }

    qint64 key(const QString &login)
    {
        return count(QStringLiteral("SELECT `_key` FROM sys_users WHERE login = '%1'").arg(login));
    }

    tv::db::Connection &conn() { return *conn_; }
    void exec(const QString &sql, const tv::db::Params &p = {}) { conn_->execute(sql, p); }
    qint64 count(const QString &sql, const tv::db::Params &p = {}) { return conn_->scalar(sql, p).toLongLong(); }
    QString text(const QString &sql, const tv::db::Params &p = {}) { return conn_->scalar(sql, p).toString(); }
    QString store(const QString &section, const QString &key)
    {
        return tv::settings::userStore().value(section, key).value_or(QStringLiteral("<none>"));
    }

private:
    std::optional<tv::db::Connection> conn_;
};
