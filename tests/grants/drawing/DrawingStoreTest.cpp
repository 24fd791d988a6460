// Recalculation against the real server: group rows of a grant, grant
// balances, the recalculation of all grants within the user's grant filter,
// the grant list and the drill-down's postings.
#include "grants/drawing/DrawingStore.h"
#include "grants/drawing/DrawingWrites.h"
#include "import/PostingsDrawing.h"
#include "import/PostingsQuery.h"
#include "platform/db/RowStream.h"
#include "platform/db/Snapshot.h"
#include "tests/support/TestDb.h"

#include <QScopeGuard>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

using namespace tv::grants;
using tv::db::Connection;

namespace {

class DrawingStoreTest : public tv::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        conn_ = createTestDatabase("draw", {"tarvido_granty.sql"});
        Connection c(conn_);
        const char *sql[] = {
            "INSERT INTO GrantyPlan (_grant, Castka1, Poskytnute, Castka3, Castka2, stredisko, archiv) VALUES "
            "('12', '1 000,00', '1 500,00', NULL, 'Novák', '1', '0'),"
            "('123', '5 000,00', NULL, '', 'Dvořák', '1', NULL),"
            "('13', '200,00', '200,00', '0,00', 'Old', '2', '1'),"
            "('14', '300,00', '300,00', '0,00', 'Empty', '2', '')",
            "INSERT INTO SkupUctu (Ucet, Nazev) VALUES ('501,502', 'Materiál'), ('518', ' Služby '), ('511,-512', 'Opravy')",
            "INSERT INTO GrantTabl_Main (`Grant`, Ucet, Castka_import) VALUES "
            "('12', '501', '250,50'), ('12', '502', '100'), ('12', '518', ''), ('123', '501', '10,00')",
            "INSERT INTO ImportUctyCastky (Datum, Doklad, `Text`, Castka, Ucet, `Grant`, NazevUctu, `MD/DAL`) VALUES "
            "('2024-01-05', '1', 'a', '200,00', '501001', '12', 'x', 'MD'),"
            "('2024-01-06', '2', 'b', '50,50', '502', '12', 'x', 'MD'),"
            "('2024-01-07', '3', 'c', '20,00', '501001', '12', 'x', 'DAL'),"
            "('2024-01-08', '4', 'd', '1 000,00', '518', '12', 'x', 'MD'),"
            "('2024-01-09', '5', 'e', '30,00', '512', '12', 'x', 'MD'),"
            "('2024-01-10', '6', 'f', '7,00', '5010', '123', 'x', 'MD'),"
            "('2024-01-11', '7', 'g', '9,00', '5_1', '12', 'x', 'MD')",
        };
        for (const char *s : sql)
            c.execute(QString::fromUtf8(s));
    }

    QString cell(const QString &sql, const tv::db::Params &p = {})
    {
        Connection c(conn_);
        return c.scalar(sql, p).toString();
    }

    QString conn_;
};

} // namespace

namespace {

// Runs fn on a connection of its own in a thread; the error text, if any.
std::thread recalcThread(const QString &cs, QString &error,
                         const std::function<void(Connection &)> &fn)
{
    return std::thread([cs, &error, fn] {
        try {
            Connection c(cs);
            fn(c);
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        }
    });
}

} // namespace

TEST_F(DrawingStoreTest, RefreshOneGrantAddsRowsAndDraws)
{
    Connection c(conn_);
    // A stored row with plan 1 000,00 for the group Materiál.
    c.execute("INSERT INTO SkupUctuGrant (`Grant`, Ucet, Nazev, Castka_plan, Castka_cerpani, Zustatek, Procent) "
              "VALUES ('12', '501,502', ?, '1 000,00', '250,00', '750,00', '75,00')",
              {QString::fromUtf8("Materiál")});
    const GroupRecalcResult r = refreshGrantGroups(c, "12");
    EXPECT_EQ(r.rows.size(), 3);
    EXPECT_EQ(cell("SELECT COUNT(*) FROM SkupUctuGrant WHERE `Grant` = '12'"), "3");
    // 200 - 20 + 50,50 = 230,50 drawn on 501,502
    EXPECT_EQ(cell("SELECT CONCAT_WS('|', Castka_plan, Castka_cerpani, Zustatek, Procent) FROM SkupUctuGrant "
                   "WHERE `Grant` = '12' AND Ucet = '501,502'"),
              "1 000,00|230,50|769,50|77,00");
    EXPECT_EQ(cell("SELECT CONCAT_WS('|', Nazev, Castka_cerpani, Zustatek, Procent, Rezerv1) FROM SkupUctuGrant "
                   "WHERE `Grant` = '12' AND Ucet = '518'"),
              QString::fromUtf8("Služby|1 000,00|-1 000,00|0,00| "));
    EXPECT_EQ(cell("SELECT Castka_cerpani FROM SkupUctuGrant WHERE `Grant` = '12' AND Ucet = '511,-512'"),
              "-30,00"); // 512 counts the other way round
    // A second run adds nothing.
    refreshGrantGroups(c, "12");
    EXPECT_EQ(cell("SELECT COUNT(*) FROM SkupUctuGrant"), "3");
}

TEST_F(DrawingStoreTest, RecalcAllStoresWhatTheOneGrantRefreshStores)
{
    // Stored rows of every shape: NULL figures, a name in other case and
    // blanks, Czech letters, a row whose definition is gone (its plan moves
    // to the row of its name), a row without account or name. The
    // recalculation of all grants must store what the refresh of each grant
    // stores.
    const auto start = [&] {
        Connection c(conn_);
        c.execute("DELETE FROM SkupUctuGrant");
        c.execute(QString::fromUtf8(
            "INSERT INTO SkupUctuGrant (`Grant`, Ucet, Nazev, Castka_plan, Castka_cerpani, Zustatek, Procent) VALUES "
            "('12', '501,502', 'Materiál', NULL, NULL, NULL, NULL),"
            "('12', '518', ' SLUŽBY', '300,00', '1,00', NULL, '5'),"
            "('12', '599', 'Opravy', '40,00', '2,00', '38,00', '95,00'),"
            "('123', NULL, NULL, '5,00', NULL, NULL, NULL),"
            "('123', '501,502', 'Materiál', '1 000,00', '0,00', '1 000,00', '100,00'),"
            "('14', '511,-512', 'Opravy', '', '', '', '')"));
    };
    const QString rows = QStringLiteral(
        "SELECT GROUP_CONCAT(CONCAT_WS('|', `Grant`, IFNULL(Ucet, 'null'), IFNULL(Nazev, 'null'), "
        "IFNULL(Castka_plan, 'null'), IFNULL(Castka_cerpani, 'null'), IFNULL(Zustatek, 'null'), "
        "IFNULL(Procent, 'null')) ORDER BY `Grant`, Ucet, Nazev SEPARATOR '\\n') FROM SkupUctuGrant");
    start();
    {
        Connection c(conn_);
        for (const char *grant : {"12", "123", "13", "14"})
            refreshGrantGroups(c, grant);
    }
    const QString byGrant = cell(rows);
    start();
    {
        Connection c(conn_);
        EXPECT_EQ(recalcAllGrants(c, "0").grants, 4);
    }
    EXPECT_EQ(cell(rows), byGrant);
    // Worked by hand: the plan of the row whose definition is gone on the
    // row of its name, a NULL plan read as 0,00.
    EXPECT_TRUE(byGrant.contains("12|511,-512|Opravy|40,00|-30,00|70,00|175,00")) << byGrant.toStdString();
    EXPECT_TRUE(byGrant.contains(QString::fromUtf8("12|501,502|Materiál|0,00|230,50|-230,50|0,00")))
        << byGrant.toStdString();
    EXPECT_FALSE(byGrant.contains("123|null")) << byGrant.toStdString();
}

TEST_F(DrawingStoreTest, RowsOfAGrantWrittenInOtherCaseOrWithTrailingBlanksAreTheGrantsOnEveryRoad)
{
    // The server holds "12 " equal to "12" and "aB", "AB " equal to "Ab":
    // the refresh of one grant reads them as its rows, and so does the
    // recalculation of all grants or of the filtered ones. No row is added
    // beside them, a plan moves off a row whose definition is gone, and a
    // second run stores the same.
    const auto start = [&] {
        Connection c(conn_);
        c.execute("DELETE FROM SkupUctuGrant");
        c.execute("DELETE FROM GrantyPlan WHERE _grant = 'Ab'");
        c.execute("INSERT INTO GrantyPlan (_grant, Castka1, archiv) VALUES ('Ab', '100,00', '0')");
        c.execute(QString::fromUtf8(
            "INSERT INTO SkupUctuGrant (`Grant`, Ucet, Nazev, Castka_plan, Castka_cerpani, Zustatek, Procent) VALUES "
            "('12 ', '518', 'Služby', '300,00', '1,00', NULL, '5'),"
            "('aB', '518', 'SLUŽBY ', '100,00', NULL, NULL, NULL),"
            "('AB ', '599', 'opravy', '7,00', '0,00', '7,00', '100,00')"));
        c.execute(QString::fromUtf8("DELETE FROM ImportUctyCastky WHERE `Grant` = 'Ab'"));
        c.execute(QString::fromUtf8(
            "INSERT INTO ImportUctyCastky (Datum, Doklad, `Text`, Castka, Ucet, `Grant`, NazevUctu, `MD/DAL`) "
            "VALUES ('2024-02-01', '8', 'h', '40,00', '518', 'Ab', 'x', 'MD')"));
    };
    const QString rows = QStringLiteral(
        "SELECT GROUP_CONCAT(CONCAT_WS('|', `Grant`, Ucet, Nazev, Castka_plan, Castka_cerpani, Zustatek, Procent) "
        "ORDER BY CAST(`Grant` AS BINARY), Ucet SEPARATOR '\\n') FROM SkupUctuGrant WHERE `Grant` IN ('12', 'Ab')");
    // Worked by hand: 12's row 518 keeps its plan (balance 300 - 1 000); the
    // plan 7,00 of the row whose definition is gone moves onto Opravy.
    const QString expected = QString::fromUtf8("12|501,502|Materiál|0,00|230,50|-230,50|0,00\n"
                                               "12|511,-512|Opravy|0,00|-30,00|30,00|0,00\n"
                                               "12 |518|Služby|300,00|1 000,00|-700,00|-233,30\n"
                                               "Ab|501,502|Materiál|0,00|0,00|0,00|0,00\n"
                                               "Ab|511,-512|Opravy|7,00|0,00|7,00|100,00\n"
                                               "aB|518|SLUŽBY |100,00|40,00|60,00|60,00");
    const std::vector<std::pair<const char *, std::function<void(Connection &)>>> roads = {
        {"refresh of each grant",
         [](Connection &c) {
             for (const char *grant : {"12", "123", "13", "14", "Ab"})
                 refreshGrantGroups(c, grant);
         }},
        {"recalculation of all grants", [](Connection &c) { recalcAllGrants(c, "0"); }},
        {"recalculation of the filtered grants", [](Connection &c) { recalcAllGrants(c, "12,Ab"); }},
    };
    for (const auto &[road, run] : roads) {
        SCOPED_TRACE(road);
        start();
        Connection c(conn_);
        run(c);
        EXPECT_EQ(cell(rows), expected);
        run(c);
        EXPECT_EQ(cell(rows), expected);
    }
}

TEST_F(DrawingStoreTest, GrantBalanceFromThePlanAsStored)
{
    Connection c(conn_);
    c.execute("INSERT INTO GrantyPlan (_grant, Castka1) VALUES ('15', NULL)");
    c.execute("INSERT INTO GrantTabl_Main (`Grant`, Ucet, Castka_import) VALUES ('15', '501', '40,00')");
    const struct {
        const char *grant;
        std::optional<QString> balance;
    } cases[] = {
        {"12", QString("649,50")},  // 1 000,00 - 250,50 - 100
        {"14", QString("300,00")},  // no level-1 accounts: the plan
        {"15", QString("-40,00")},  // a NULL plan counts as 0,00
        {"99", std::nullopt},       // no such grant: nothing written
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.grant);
        EXPECT_EQ(saveGrantBalance(c, {}, k.grant), k.balance);
        if (k.balance)
            EXPECT_EQ(cell("SELECT Castka3 FROM GrantyPlan WHERE _grant = ?", {k.grant}), *k.balance);
    }
}

TEST_F(DrawingStoreTest, OpenGrantSourcesRepairsOnlyWhatNeedsIt)
{
    Connection c(conn_);
    const GrantSources s = OpenGrantSources(c);
    EXPECT_EQ(s.grants, 4);
    EXPECT_EQ(s.from, "05.01.2024");
    EXPECT_EQ(s.to, "11.01.2024");
    EXPECT_EQ(cell("SELECT GROUP_CONCAT(CONCAT_WS('|', _grant, Poskytnute, archiv) ORDER BY _grant) FROM GrantyPlan"),
              "12|1 500,00|0,123|0,00|0,13|200,00|1,14|300,00|0");

    // Another PC holds a grant row in an open transaction: a load with
    // nothing to repair neither writes nor waits for it.
    Connection other(conn_);
    tv::db::Transaction holding(other);
    other.execute("UPDATE GrantyPlan SET Castka1 = '7,00' WHERE _grant = '12'");
    c.execute("SET SESSION innodb_lock_wait_timeout = 1");
    EXPECT_EQ(OpenGrantSources(c).grants, 4);
    holding.commit();

    // Two loads at once, each with a row to repair: both go on, the row repaired once.
    c.execute("UPDATE GrantyPlan SET Poskytnute = NULL, archiv = '' WHERE _grant = '13'");
    QString error1, error2;
    std::thread a = recalcThread(conn_, error1, [](Connection &x) { OpenGrantSources(x); });
    std::thread b = recalcThread(conn_, error2, [](Connection &x) { OpenGrantSources(x); });
    a.join();
    b.join();
    EXPECT_EQ(error1, QString());
    EXPECT_EQ(error2, QString());
    EXPECT_EQ(cell("SELECT CONCAT_WS('|', Poskytnute, archiv) FROM GrantyPlan WHERE _grant = '13'"), "0,00|0");
}

TEST_F(DrawingStoreTest, RecalcAllWithinGrantFilter)
{
    Connection c(conn_);
    // One grant in the filter: only that grant.
    auto stats = recalcAllGrants(c, "12");
    EXPECT_EQ(stats.grants, 1);
    EXPECT_EQ(cell("SELECT COUNT(DISTINCT `Grant`) FROM SkupUctuGrant"), "1");
    EXPECT_EQ(cell("SELECT Castka3 FROM GrantyPlan WHERE _grant = '12'"), "649,50");
    EXPECT_EQ(cell("SELECT IFNULL(Castka3, 'null') FROM GrantyPlan WHERE _grant = '123'"), "");
    // A list: listed grants that are not archived.
    stats = recalcAllGrants(c, "123,13");
    EXPECT_EQ(stats.grants, 1);
    EXPECT_EQ(cell("SELECT Castka3 FROM GrantyPlan WHERE _grant = '123'"), "4 990,00");
    // 5010 is a posting of grant 123 on 501...: whole prefix, not grant 12's.
    EXPECT_EQ(cell("SELECT Castka_cerpani FROM SkupUctuGrant WHERE `Grant` = '123' AND Ucet = '501,502'"), "7,00");
    // "0": every grant, archived ones too.
    stats = recalcAllGrants(c, "0");
    EXPECT_EQ(stats.grants, 4);
    EXPECT_EQ(cell("SELECT COUNT(*) FROM SkupUctuGrant"), "12");
    EXPECT_EQ(cell("SELECT Castka3 FROM GrantyPlan WHERE _grant = '14'"), "300,00");
    // Nothing changed since: nothing written.
    EXPECT_EQ(recalcAllGrants(c, "0").rowsWritten, 0);
}

TEST_F(DrawingStoreTest, GrantListFollowsGrantFilter)
{
    Connection c(conn_);
    auto grants = [&](const QString &filter) {
        QStringList out;
        auto rs = openGrantList(c, filter);
        for (; !rs.eof(); rs.moveNext())
            out << rs.text("_grant");
        return out;
    };
    EXPECT_EQ(grants("0"), (QStringList{"12", "123", "14"}));
    EXPECT_EQ(grants("12"), QStringList{"12"});
    EXPECT_EQ(grants("12,13"), QStringList{"12"}); // 13 is archived
    // No grant list at all: no filter, archived grants too.
    EXPECT_EQ(grants(""), (QStringList{"12", "123", "13", "14"}));
}

TEST_F(DrawingStoreTest, DrillDownPostings)
{
    Connection c(conn_);
    auto rows = [&](const QString &grant, const QString &list) {
        QStringList out;
        auto rs = tv::import::openGroupPostings(c, grant, list);
        for (; !rs.eof(); rs.moveNext())
            out << rs.text("Doklad");
        return out;
    };
    EXPECT_EQ(rows("12", "501"), (QStringList{"1", "3"}));
    EXPECT_EQ(rows(" 12 ", "5*"), (QStringList{"1", "2", "3", "4", "5", "7"}));
    EXPECT_EQ(rows("12", "501,-502"), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(rows("12", "5_"), QStringList{"7"}); // "_" is a character, not a wildcard
    EXPECT_EQ(rows("12", ""), QStringList{});   // no accounts: no postings
    EXPECT_EQ(rows("12'--", "501"), QStringList{});
    auto rs = tv::import::openGroupPostings(c, "12", "501");
    EXPECT_EQ(rs.text("Datum"), "05.01.2024");
}

TEST_F(DrawingStoreTest, RecalcAllWritesInBatchesAcrossManyGrants)
{
    Connection c(conn_);
    // 250 more grants: 254 × 3 groups = 762 rows, more than one batch of 500.
    QStringList values;
    for (int i = 0; i < 250; ++i)
        values << QStringLiteral("('G%1', '100,00', '100,00', '', 'x', '3', '0')").arg(i, 3, 10, QChar('0'));
    c.execute("INSERT INTO GrantyPlan (_grant, Castka1, Poskytnute, Castka3, Castka2, stredisko, archiv) VALUES "
              + values.join(", "));
    c.execute("INSERT INTO ImportUctyCastky (Datum, Castka, Ucet, `Grant`, `MD/DAL`) VALUES "
              "('2024-02-01', '12,34', '518', 'G249', 'MD')");
    EXPECT_EQ(recalcAllGrants(c, "0").rowsWritten, 762);
    EXPECT_EQ(cell("SELECT COUNT(*) FROM SkupUctuGrant"), "762");
    EXPECT_EQ(cell("SELECT Castka_cerpani FROM SkupUctuGrant WHERE `Grant` = 'G249' AND Ucet = '518'"), "12,34");

    // A group definition removed and a posting changed: the orphan rows go,
    // the changed drawing is updated, the rest stays.
    c.execute("DELETE FROM SkupUctu WHERE Nazev = 'Opravy'");
    c.execute("UPDATE ImportUctyCastky SET Castka = '20,00' WHERE `Grant` = 'G249'");
    EXPECT_EQ(recalcAllGrants(c, "0").rowsWritten, 254 + 1);
    EXPECT_EQ(cell("SELECT COUNT(*) FROM SkupUctuGrant"), "508");
    EXPECT_EQ(cell("SELECT COUNT(*) FROM SkupUctuGrant WHERE Ucet = '511,-512'"), "0");
    EXPECT_EQ(cell("SELECT CONCAT_WS('|', Castka_cerpani, Procent) FROM SkupUctuGrant "
                   "WHERE `Grant` = 'G249' AND Ucet = '518'"),
              "20,00|0,00");
}


TEST_F(DrawingStoreTest, TwoRecalculationsAtOnceKeepOneRowPerGroupAndAPlanTypedMeanwhile)
{
    Connection c(conn_);
    recalcAllGrants(c, "12"); // grant 12 has its rows, the others have none yet

    // Another PC types a plan and has not committed it yet.
    Connection typist(conn_);
    tv::db::Transaction typing(typist);
    typist.execute("UPDATE SkupUctuGrant SET Castka_plan = '2 000,00' WHERE `Grant` = '12' AND Ucet = '501,502'");

    QString error1, error2;
    std::thread a = recalcThread(conn_, error1, [](Connection &x) { recalcAllGrants(x, "0"); });
    std::thread b = recalcThread(conn_, error2, [](Connection &x) { recalcAllGrants(x, "0"); });
    // Both recalculations wait on a lock: the first on the typed row, the
    // second on the rows the first holds. Neither locking read can end while
    // the typed row stays locked, so both seen in one at once are both
    // waiting (no sleep: the server's process list shows them).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool bothWaited = false;
    while (!bothWaited && std::chrono::steady_clock::now() < deadline) {
        bothWaited = c.scalar("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID <> CONNECTION_ID() "
                              "AND DB = DATABASE() AND COMMAND <> 'Sleep' AND INFO LIKE '%FOR UPDATE'")
                         .toInt()
                     >= 2;
        std::this_thread::yield();
    }
    typing.commit();
    EXPECT_TRUE(bothWaited);
    a.join();
    b.join();
    EXPECT_EQ(error1, QString());
    EXPECT_EQ(error2, QString());

    EXPECT_EQ(cell("SELECT COUNT(*) FROM SkupUctuGrant"), "12");
    EXPECT_EQ(cell("SELECT COUNT(*) FROM (SELECT 1 FROM SkupUctuGrant GROUP BY `Grant`, Ucet HAVING COUNT(*) > 1) d"), "0");
    // The typed plan stays, and the balance follows it: 2 000,00 - 230,50.
    EXPECT_EQ(cell("SELECT CONCAT_WS('|', Castka_plan, Castka_cerpani, Zustatek) FROM SkupUctuGrant "
                   "WHERE `Grant` = '12' AND Ucet = '501,502'"),
              "2 000,00|230,50|1 769,50");

    // Two refreshes of a grant without rows race to add them: one row each.
    QString error3, error4;
    std::thread d = recalcThread(conn_, error3, [](Connection &x) { refreshGrantGroups(x, "77"); });
    std::thread e = recalcThread(conn_, error4, [](Connection &x) { refreshGrantGroups(x, "77"); });
    d.join();
    e.join();
    EXPECT_EQ(error3, QString());
    EXPECT_EQ(error4, QString());
    EXPECT_EQ(cell("SELECT COUNT(*) FROM SkupUctuGrant WHERE `Grant` = '77'"), "3");
}

TEST_F(DrawingStoreTest, BalanceWaitsForAPlanBeingSavedAndTakesIt)
{
    Connection c(conn_);
    // Another PC saves the plan of grant 12 and has not committed yet.
    Connection other(conn_);
    tv::db::Transaction saving(other);
    other.execute("UPDATE GrantyPlan SET Castka1 = '5 000,00' WHERE _grant = '12'");
    QString error;
    std::optional<QString> balance;
    std::thread refresh = recalcThread(conn_, error, [&](Connection &x) {
        balance = saveGrantBalance(x, {}, "12");
    });
    EXPECT_TRUE(tv::test::seenRunning(c, "%FOR UPDATE%")) << "the balance never waited for the plan";
    saving.commit();
    refresh.join();
    EXPECT_EQ(error, QString());
    EXPECT_EQ(balance, QString("4 649,50"));
    EXPECT_EQ(cell("SELECT Castka3 FROM GrantyPlan WHERE _grant = '12'"), "4 649,50");
}

TEST_F(DrawingStoreTest, LargePostingsReadSumEveryRowOnce)
{
    Connection c(conn_);
    // 300,000 postings more: pages of the read, every part of the split.
    c.execute("INSERT INTO ImportUctyCastky (Castka, Ucet, `Grant`, `MD/DAL`) "
              "SELECT CONCAT(seq % 1000, ',', LPAD(seq % 100, 2, '0')), CONCAT('50', seq % 4), "
              "CONCAT('S', seq % 3), IF(seq % 5 = 0, 'DAL', 'MD') FROM seq_1_to_300000");
    const tv::import::PostingsScan all = loadPostings(c, std::nullopt, tv::import::PostingsHeld::ByCaller);
    for (const char *grant : {"S0", "S1", "S2", "12"}) {
        SCOPED_TRACE(grant);
        // The server's own sum of the same rows, in hundredths.
        const qint64 expected = c.scalar(
            "SELECT CAST(SUM(IF(`MD/DAL` = 'DAL', -1, 1) * CAST(REPLACE(REPLACE(Castka, ' ', ''), ',', '.') "
            "AS DECIMAL(18,2))) * 100 AS SIGNED) FROM ImportUctyCastky WHERE `Grant` = ? AND Ucet LIKE '50%'",
            {QString::fromLatin1(grant)}).toLongLong();
        const auto filter = tv::import::AccountGroupFilter::parse("50");
        EXPECT_EQ(drawingOf(all, grant, filter).hundredths(), expected);
        EXPECT_EQ(drawingOf(loadPostings(c, QString::fromLatin1(grant), tv::import::PostingsHeld::No), grant, filter).hundredths(), expected);
    }
}

TEST_F(DrawingStoreTest, OneGrantAndAllGrantsCompareTheGrantTrimmed)
{
    Connection c(conn_);
    // " 12 " is grant 12; "112" and "12x" are not.
    c.execute("INSERT INTO ImportUctyCastky (Castka, Ucet, `Grant`, `MD/DAL`) VALUES "
              "('5,00', '512', ' 12 ', 'MD'), ('1,00', '512', '112', 'MD'), ('2,00', '512', '12x', 'MD'), "
              "('4,00', '512', '\t12', 'MD')");
    const QString drawn = "SELECT Castka_cerpani FROM SkupUctuGrant WHERE `Grant` = '12' AND Ucet = '511,-512'";
    const std::function<void()> runs[] = {
        [&] { refreshGrantGroups(c, "12"); },
        [&] { recalcAllGrants(c, "12"); },
    };
    for (const auto &run : runs) {
        c.execute("UPDATE SkupUctuGrant SET Castka_cerpani = ''");
        run();
        EXPECT_EQ(cell(drawn), "-39,00"); // 30,00 + 5,00 + 4,00, the other way round
    }
    // The drill-down lists the postings the figure counts.
    QStringList listed;
    for (tv::db::Recordset rs = tv::import::openGroupPostings(c, "12", "511,-512"); !rs.eof(); rs.moveNext())
        listed << rs.text(QStringLiteral("Castka"));
    listed.sort();
    EXPECT_EQ(listed, QStringList({"30,00", "4,00", "5,00"}));
}

// An account the server allows only the connections a read needs: the
// recalculation those of a read in one statement (the job's, the postings'
// and their reader's); the postings' scan those of one statement (the
// session's and its reader's) and of a split read (and the second part's
// reader). Each reads every posting all the same, split where the
// connections allow; the scan's count beside the read (for the bar) goes
// without where no connection is left for it.
TEST_F(DrawingStoreTest, ReadsTakeEveryPostingWhereTheAccountMayOpenNoMoreConnections)
{
    Connection c(conn_);
    c.execute("INSERT INTO ImportUctyCastky (Castka, Ucet, `Grant`, `MD/DAL`) "
              "SELECT CONCAT(seq % 1000, ',', LPAD(seq % 100, 2, '0')), CONCAT('50', seq % 3), '12', "
              "IF(seq % 5 = 0, 'DAL', 'MD') FROM seq_1_to_200000");
    const QString database = c.scalar("SELECT DATABASE()").toString();
    const qint64 expected = c.scalar("SELECT CAST(SUM(IF(`MD/DAL` = 'DAL', -1, 1) * CAST(REPLACE(REPLACE(Castka, ' ', "
                                     "''), ',', '.') AS DECIMAL(18,2))) * 100 AS SIGNED) FROM ImportUctyCastky "
                                     "WHERE `Grant` = '12' AND (Ucet LIKE '501%' OR Ucet LIKE '502%')")
                                .toLongLong();
    const auto connectionsOf = [this](const QString &user) {
        return Connection(conn_)
            .scalar("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE USER = ?", {user})
            .toLongLong();
    };
    const auto scanned = [](Connection &few) {
        tv::import::ImportProgress progress;
        const tv::import::PostingsScan scan = tv::import::scanPostings(few, progress, tv::import::PostingsHeld::ByCaller);
        return drawingOf(scan, "12", tv::import::AccountGroupFilter::parse("501,502")).hundredths();
    };
    struct Case {
        const char *what;
        int connections;
        qint64 reading; // the account's connections when the postings' read begins
        std::function<qint64(Connection &)> drawn;
    };
    const auto recalculated = [&](Connection &few) {
        c.execute("UPDATE SkupUctuGrant SET Castka_cerpani = '' WHERE `Grant` = '12'");
        recalcAllGrants(few, "0");
        return tv::import::postingAmount(
                   cell("SELECT Castka_cerpani FROM SkupUctuGrant WHERE `Grant` = '12' AND Ucet = '501,502'"))
            ->hundredths();
    };
    const Case cases[] = {
        {"recalculation", 3, 3, recalculated},
        // The reading thread's own connection holds the snapshot.
        {"recalculation in pages", 2, 2, recalculated},
        // A connection that has read holds a reader: the snapshot takes it
        // while it is idle (the recalculation's reading thread needs one
        // connection more).
        {"recalculation after a read", 3, 3,
         [&](Connection &few) {
             few.scalar("SELECT 1");
             return recalculated(few);
         }},
        // A plain read while the snapshot holds the reader finds no
        // connection for another; the reader given back serves the next.
        {"scan after a read, and a read meanwhile", 2, 2,
         [&](Connection &few) {
             few.scalar("SELECT 1");
             return scanned(few);
         }},
        {"scan in one statement", 2, 2, scanned},
        {"scan split", 3, 3, scanned},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        const tv::test::TestAccount account(
            QStringLiteral("tvt_few%1").arg(&k - cases),
            {QStringLiteral("GRANT ALL ON `") + database + QStringLiteral("`.* TO %1"),
             QStringLiteral("ALTER USER %1 WITH MAX_USER_CONNECTIONS ") + QString::number(k.connections)});
        std::atomic<qint64> reading = 0;
        tv::import::setPostingsReadHook([&](qint64 rows) {
            if (rows == 0)
                reading = connectionsOf(account.name());
        });
        const auto unhook = qScopeGuard([] { tv::import::setPostingsReadHook({}); });
        Connection few(account.connectionString(database));
        const bool readMeanwhile = QByteArray(k.what).contains("meanwhile");
        if (readMeanwhile)
            tv::import::setPostingsReadHook([&](qint64 rows) {
                if (rows == 0) {
                    reading = connectionsOf(account.name());
                    few.scalar("SELECT 1");
                }
            });
        EXPECT_EQ(k.drawn(few), expected);
        EXPECT_EQ(reading, k.reading);
        if (readMeanwhile) {
            few.scalar("SELECT 1");
            EXPECT_EQ(connectionsOf(account.name()), 2);
        }
    }
    // A snapshot's read left early closes the reader it took: the session
    // opens another for its next read.
    const tv::test::TestAccount account(
        QStringLiteral("tvt_fewleft"),
        {QStringLiteral("GRANT ALL ON `") + database + QStringLiteral("`.* TO %1"),
         QStringLiteral("ALTER USER %1 WITH MAX_USER_CONNECTIONS 2")});
    Connection few(account.connectionString(database));
    few.scalar("SELECT 1");
    {
        tv::db::Snapshot snapshot(few);
        EXPECT_TRUE(snapshot.streams());
        few.scalar("SELECT 1"); // no connection for another reader
        tv::db::RowStream rows(snapshot, "SELECT id FROM ImportUctyCastky");
        EXPECT_TRUE(rows.next());
    }
    // The server lets the closed reader go a moment after the client:
    // until then it still counts against the account's limit.
    for (int i = 0; i < 10000 && connectionsOf(account.name()) > 1; ++i) {
    }
    few.scalar("SELECT 1");
    EXPECT_EQ(connectionsOf(account.name()), 2);
}

TEST_F(DrawingStoreTest, FiguresComeFromOneCommittedStateWhateverIsCommittedDuringTheRead)
{
    Connection c(conn_);
    // More postings than one page of the driver's path: there the read takes several statements.
    c.execute("INSERT INTO ImportUctyCastky (Castka, Ucet, `Grant`, `MD/DAL`) "
              "SELECT '1,00', '518', '12', 'MD' FROM seq_1_to_201000");
    const QString drawn = "SELECT Castka_cerpani FROM SkupUctuGrant WHERE `Grant` = '12' AND Ucet = '518'";
    const QString sum = "SELECT CAST(SUM(CAST(REPLACE(REPLACE(Castka, ' ', ''), ',', '.') AS DECIMAL(18,2))) * 100 AS SIGNED) "
                        "FROM ImportUctyCastky WHERE `Grant` = '12' AND Ucet = '518'";
    // Another PC re-imports a period: the 1,000 lowest-keyed postings go, 1,000 of 2,00 come.
    const auto reimport = [this] {
        Connection other(conn_);
        tv::db::Transaction t(other);
        other.execute("DELETE FROM ImportUctyCastky WHERE Ucet = '518' ORDER BY id LIMIT 1000");
        other.execute("INSERT INTO ImportUctyCastky (Castka, Ucet, `Grant`, `MD/DAL`) "
                      "SELECT '2,00', '518', '12', 'MD' FROM seq_1_to_1000");
        t.commit();
    };
    // Streamed, and on the driver's path (options the streaming reader does not take), in pages.
    QString paged = conn_;
    paged.replace("OPTION=165932", "OPTION=166444");
    ASSERT_NE(paged, conn_);
    for (const QString &cs : {conn_, paged}) {
        for (const qint64 moment : {0, 1024, 200704}) { // the last one in the driver path's second page
            SCOPED_TRACE(moment);
            SCOPED_TRACE(cs.toStdString());
            const QString before = cell(sum);
            bool committed = false;
            tv::import::setPostingsReadHook([&](qint64 rows) {
                if (rows == moment) {
                    reimport();
                    committed = true;
                }
            });
            Connection reading(cs);
            recalcAllGrants(reading, "0");
            tv::import::setPostingsReadHook({});
            EXPECT_TRUE(committed);
            EXPECT_NE(before, cell(sum));
            // The read's state began before the hook's commit.
            EXPECT_EQ(QString::number(tv::import::postingAmount(cell(drawn))->hundredths()), before);
        }
    }
}
