/*
 * Creates the databases an archive test runs against and gives the tests short ways to write and
 * read ArchObj rows. SetUp also puts the current user and working database into the global
 * settings, which the windows under test read too. The row helpers each open a connection from
 * work_, so they need SetUp to have run.
 */
#include "tests/orders/archive/ArchiveTestDb.h"

#include "core/Globals.h"

#include <QDate>

namespace tv::test {

void ArchiveDbTest::SetUp()
{
    DbTest::SetUp();
    core::resetGlobals();
    writeServerSettings();
    createDatabase(testSysDatabase(), {"tarvido_sys.sql"});
    createDatabase(testGrantyDatabase(), {"tarvido_granty.sql"});
    sys_ = testConnectionString(testSysDatabase());
    granty_ = testConnectionString(testGrantyDatabase());
    work_ = createTestDatabase("tvt_work", {"workdb.sql"});
    workDb_ = uniqueDatabaseName("tvt_work");
    core::Globals &g = core::globals();
    g.CurrentDbName = workDb_;
    g.UserType = g.UserTypeLogin = 2;
    g.UserKey = addTestUser(2, "archiv");
    g.UserFiltrGrant = "0";
}

void ArchiveDbTest::TearDown()
{
    dropDatabase(testSysDatabase());
    dropDatabase(testGrantyDatabase());
    DbTest::TearDown();
}

qint64 ArchiveDbTest::addOrder(const QVariantHash &columns)
{
    QVariantHash c = columns;
    // The key is matched case-sensitively: any other spelling of Dat_obj gets the default date
    // added beside it.
    if (!c.contains("Dat_obj"))
        c.insert("Dat_obj", QDate::currentDate().toString("yyyy-MM-dd") + " 12:00:00");
    QStringList names;
    QStringList marks;
    db::Params params;
    // The hash has no fixed order, so name, mark and value are appended in one pass to stay
    // aligned.
    for (auto it = c.cbegin(); it != c.cend(); ++it) {
        names << db::quoteIdent(it.key());
        marks << "?";
        params << it.value();
    }
    db::Connection conn(work_);
    conn.execute("INSERT INTO ArchObj (" + names.join(", ") + ") VALUES (" + marks.join(", ") + ")", params);
    return conn.lastInsertId();
}

void ArchiveDbTest::addOrders(int n)
{
    db::Connection conn(work_);
    const QString date = QDate::currentDate().toString("yyyy-MM-dd") + " 08:00:00";
    QStringList values;
    db::Params params;
    // One statement inserts all rows, so n must be at least 1; i = 7 gives "0007/01012026".
    for (int i = 1; i <= n; ++i) {
        values << "(?, ?, '1')";
        params << QString("%1/01012026").arg(i, 4, 10, QChar('0')) << date;
    }
    conn.execute("INSERT INTO ArchObj (Cis_obj, Dat_obj, Typ) VALUES " + values.join(", "), params);
}

QVariant ArchiveDbTest::column(qint64 nom, const QString &name)
{
    db::Connection conn(work_);
    return conn.scalar("SELECT " + db::quoteIdent(name) + " FROM ArchObj WHERE nom = ?", {nom});
}

} // namespace tv::test
