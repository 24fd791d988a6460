// Fixture of the order entry tests: the run's system and grants databases
// and a working database on the private server, a fresh settings store and
// a logged-in user.
#pragma once

#include "core/Globals.h"
#include "platform/ProfileFile.h"
#include "platform/db/Connection.h"
#include "tests/support/TestDb.h"

#include <QFile>

#include <optional>

// SetUp runs the base set-up first, then builds the databases, opens sys_ and work_, and fills the
// globals with the user "novak", whose login the footer rows must share. Tests then reach the data
// through sys() and work(), and change form settings through setFormular.
class OrdersTestDb : public tv::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        tv::core::resetGlobals();
        const QString sysConnection = createSystemDatabases(SystemDatabases::SysAndGranty);
        QFile::remove(tv::settings::userStore().path());
        workDb_ = tv::test::uniqueDatabaseName(QStringLiteral("orders"));
        workConn_ = createTestDatabase(QStringLiteral("orders"), {"workdb.sql"});
        sys_.emplace(sysConnection);
        work_.emplace(workConn_);
        auto &g = tv::core::globals();
        g.UserLogin = QStringLiteral("novak");
        g.UserJmeno = QStringLiteral("Petr");
        g.UserPrijmeni = QStringLiteral("Novák");
        g.UserFiltrGrant = QStringLiteral("1234,5678");
        // Must stay equal to the type given to addTestUser below, so that the type the program
        // shows and the type stored in the user's row agree.
        g.UserType = 2;
        g.UserKey = tv::test::addTestUser(2, g.UserLogin); // the row every save reads again
        g.CurrentDbName = workDb_;
        // The user's footers of types 1..4: "patička N" with an apostrophe.
        for (int typ = 1; typ <= 4; ++typ)
            sys().execute(QStringLiteral("INSERT INTO sys_paticky_html (typ, login, filename, html) VALUES (?, ?, ?, ?)"),
                          {typ, QStringLiteral("novak"), QStringLiteral("p%1.htm").arg(typ),
                           QStringLiteral("<p>patička %1 d'Artagnan</p>").arg(typ).toUtf8()});
    }

    void TearDown() override
    {
        // Both connections are closed before the base class tears down, so none of the fixture's
        // own is still open then.
        work_.reset();
        sys_.reset();
        DbTest::TearDown();
    }

    void setFormular(const QString &key, const QString &value)
    {
        tv::settings::settingsFile().write(QStringLiteral("FORMULAR"), key, value);
    }

    // Valid only between SetUp and TearDown: outside that span the optional is empty and must not
    // be dereferenced.
    tv::db::Connection &sys() { return *sys_; }
    tv::db::Connection &work() { return *work_; }
    const QString &workConnection() const { return workConn_; }
    const QString &workDb() const { return workDb_; }

    // A column name cannot be a bound parameter, so it is pasted between backticks; pass plain
    // literal names only.
    QVariant column(qint64 nom, const QString &col)
    {
        return work().scalar(QStringLiteral("SELECT `%1` FROM `ArchObj` WHERE nom = ?").arg(col), {nom});
    }
    qint64 count(const QString &sql, const tv::db::Params &p = {}) { return work().scalar(sql, p).toLongLong(); }

private:
    QString workDb_;
    QString workConn_;
    std::optional<tv::db::Connection> sys_;
    std::optional<tv::db::Connection> work_;
};
