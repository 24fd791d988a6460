// Fixture of the grant register's database tests: a fresh grants database of
// the private server per test, the run's system database whose users' rows
// every change reads again, an open connection and short query helpers.
#pragma once

#include "core/Globals.h"
#include "core/commands/UserRights.h"
#include "platform/db/Connection.h"
#include "tests/support/TestDb.h"

#include <optional>

class GrantsTestDb : public tv::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        createSystemDatabases();
        connStr_ = createTestDatabase("tv_grants_reg", {"tarvido_granty.sql"});
        conn_.emplace(connStr_);
    }
    void TearDown() override
    {
        conn_.reset();
        DbTest::TearDown();
    }

    tv::db::Connection &conn() { return *conn_; }
    const QString &connectionString() const { return connStr_; }
    // Values go in as bound parameters ("?"), as in the program.
    void exec(const QString &sql, const tv::db::Params &params = {}) { conn_->execute(sql, params); }
    qint64 count(const QString &sql, const tv::db::Params &params = {}) { return conn_->scalar(sql, params).toLongLong(); }
    QString text(const QString &sql, const tv::db::Params &params = {}) { return conn_->scalar(sql, params).toString(); }

    // A new user of `type` in the system database, as the window knows him.
    tv::core::Actor actor(int type)
    {
        return {type, tv::test::addTestUser(type, QStringLiteral("u%1_%2").arg(type).arg(++users_))};
    }
    // Logs a new user of `type` in (UserType, UserKey).
    void logIn(int type)
    {
        const tv::core::Actor a = actor(type);
        tv::core::globals().UserType = short(a.type);
        tv::core::globals().UserKey = a.key;
    }
private:
    QString connStr_;
    std::optional<tv::db::Connection> conn_;
    int users_ = 0;
};
