// A system database with the protocol tables and a working database with its
// protocol views, both of this test process, reached through the program's
// own connection strings (ConnStrSys, ConnStrDb).
#pragma once

#include "core/Connections.h"
#include "core/Globals.h"
#include "tests/support/TestDb.h"

#include <QVariant>

namespace tv::test {

class ProtocolDbTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        createSystemDatabases();
        work = createTestDatabase(QStringLiteral("tvt_work"), {QStringLiteral("workdb.sql"),
                                                               QStringLiteral("workdb_protocols.sql")});
        core::resetGlobals();
        core::globals().CurrentDbName = uniqueDatabaseName(QStringLiteral("tvt_work"));
        // A user whose row the studio's writes read again.
        core::globals().UserType = 2;
        core::globals().UserKey = addTestUser(2, QStringLiteral("protokoly"));
        sys = core::ConnStrSys();
    }

    // One value of the system database.
    QVariant sysScalar(const QString &sql, const db::Params &params = {})
    {
        db::Connection c(sys);
        return c.scalar(sql, params);
    }
    qint64 sysExec(const QString &sql, const db::Params &params = {})
    {
        db::Connection c(sys);
        c.execute(sql, params);
        return c.lastInsertId();
    }
    // A document type whose id is its key.
    qint64 addDocumentType(const QString &name, const QString &formParam = QString())
    {
        const qint64 key = sysExec(QStringLiteral("INSERT INTO documents (`name`, `form_param`) VALUES (?, ?)"),
                                   {name, formParam.isNull() ? QVariant() : QVariant(formParam)});
        sysExec(QStringLiteral("UPDATE documents SET `id` = `key` WHERE `key` = ?"), {key});
        return key;
    }
    qint64 addField(qint64 doc, int type, const QVariant &razeni, const QString &param,
                    const QVariant &pacField = QVariant())
    {
        const qint64 key = sysExec(QStringLiteral("INSERT INTO formulars (`document`, `type_field`, `razeni`, "
                                                  "`param_field`, `pac_field`) VALUES (?, ?, ?, ?, ?)"),
                                   {doc, type, razeni, param, pacField});
        sysExec(QStringLiteral("UPDATE formulars SET `id` = `key` WHERE `key` = ?"), {key});
        return key;
    }
    qint64 addPatient(const QString &prijmeni, const QVariant &jmeno)
    {
        const qint64 key = sysExec(
            QStringLiteral("INSERT INTO pacients (`prijmeni`, `jmeno`, `registraci`) VALUES (?, ?, '2024-03-01')"),
            {prijmeni, jmeno});
        sysExec(QStringLiteral("UPDATE pacients SET `id` = `key` WHERE `key` = ?"), {key});
        return key;
    }
    int count(const QString &table)
    {
        return sysScalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
    }

    QString sys;
    QString work;
};

} // namespace tv::test
