// Fixture of the grant register's database tests: a fresh grants database of
// the private server per test, an open connection and short query helpers.
#pragma once

#include "platform/db/Connection.h"
#include "tests/support/TestDb.h"

#include <optional>

class GrantsTestDb : public tv::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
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

private:
    QString connStr_;
    std::optional<tv::db::Connection> conn_;
};
