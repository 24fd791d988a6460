// Fixture of the store's database tests: a fresh working database of the
// private server per test (schema workdb.sql), the run's system database
// with a logged-in user who has the store right, an open connection and
// short query helpers.
#pragma once

#include "core/Globals.h"
#include "platform/db/Connection.h"
#include "tests/support/TestDb.h"

#include <optional>

class StoreTestDb : public tv::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        tv::core::resetGlobals();
        // An administrator, whose row every store write reads again.
        createSystemDatabases();
        tv::core::globals().UserType = 2;
        tv::core::globals().UserKey = tv::test::addTestUser(2, "sklad");
        connStr_ = createTestDatabase("tv_store", {"workdb.sql"});
        dbName_ = tv::test::uniqueDatabaseName("tv_store");
        conn_.emplace(connStr_);
    }
    void TearDown() override
    {
        conn_.reset();
        DbTest::TearDown();
    }

    // A store table made as the program makes it, with a `typ` row.
    void makeStore(const QString &name, const QString &table)
    {
        exec("CREATE TABLE `" + table + "` AS SELECT * FROM PLASTY");
        exec("ALTER TABLE `" + table + "` DROP `nom`");
        exec("ALTER TABLE `" + table
             + "` ADD `nom` INT UNSIGNED NOT NULL AUTO_INCREMENT AFTER `TypBal2`, ADD PRIMARY KEY (`nom`)");
        conn().execute("INSERT INTO typ (Typ, File) VALUES (?, ?)", {name, table});
    }
    // An item with a name, catalogue number, unit and balance; returns its key.
    qint64 makeItem(const QString &table, const QVariant &name, const QString &katal = " ",
                    const QVariant &balance = QString("0"), const QString &mira = "ks")
    {
        conn().execute("INSERT INTO `" + table + "` (Nazev, KATAL, Mira, KUS_PR, CENA) VALUES (?, ?, ?, ?, '0,00')",
                       {name, katal, mira, balance});
        return conn().lastInsertId();
    }

    tv::db::Connection &conn() { return *conn_; }
    const QString &connectionString() const { return connStr_; }
    const QString &dbName() const { return dbName_; }
    void exec(const QString &sql) { conn_->execute(sql); }
    qint64 count(const QString &sql) { return conn_->scalar(sql).toLongLong(); }
    QString text(const QString &sql) { return conn_->scalar(sql).toString(); }

private:
    QString connStr_;
    QString dbName_;
    std::optional<tv::db::Connection> conn_;
};
