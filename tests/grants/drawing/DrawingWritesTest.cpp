// The drawing window's writes against the real server, each refused to a
// user demoted or deleted on another PC since the window read his type:
// a typed grant amount, a group plan of the bound grid, the update of one
// grant and the recalculation of all.
#include "grants/drawing/DrawingStore.h"
#include "grants/drawing/DrawingWrites.h"
#include "platform/db/DbError.h"
#include "tests/support/RightsCases.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tv::grants;
using tv::db::Connection;

namespace {

// SetUp fills one database and stored() turns the columns under test into one string, so a test
// can compare the state before and after refused writes.
class DrawingWrites : public tv::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        createSystemDatabases();
        conn_.emplace(createTestDatabase("draww", {"tarvido_granty.sql"}));
        // Grant 12 gets a plan of 1 000,00 and a tree row of 250,50, the two figures its balance
        // is computed from; grant 14 makes the recalculation cover more than one grant.
        for (const char *sql : {
                 "INSERT INTO GrantyPlan (_grant, Castka1, Poskytnute, Castka3, Castka2) VALUES "
                 "('12', '1 000,00', '1 500,00', '0,00', 'Novák'), ('14', '300,00', '300,00', '0,00', 'Empty')",
                 "INSERT INTO SkupUctu (Ucet, Nazev) VALUES ('501', 'Materiál'), ('518', 'Služby')",
                 "INSERT INTO SkupUctuGrant (`Grant`, Ucet, Nazev, Castka_plan) VALUES ('12', '501', 'Materiál', '10,00')",
                 "INSERT INTO GrantTabl_Main (`Grant`, Ucet, Castka_import) VALUES ('12', '501', '250,50')",
                 "INSERT INTO ImportUctyCastky (Datum, Castka, Ucet, `Grant`, `MD/DAL`) VALUES "
                 "('2024-01-05', '200,00', '501001', '12', 'MD'), ('2024-01-08', '1 000,00', '518', '12', 'MD')"})
            conn_->execute(QString::fromUtf8(sql));
    }

    // Every column the writes touch.
    QString stored()
    {
        // Both lists have a fixed order, so equal data gives equal text. CONCAT_WS leaves out
        // NULLs, so a figure written into a NULL column changes the string too.
        return conn_
            ->scalar("SELECT CONCAT_WS('/', (SELECT GROUP_CONCAT(CONCAT_WS('|', _grant, Castka1, Poskytnute, Castka3)"
                     " ORDER BY _grant) FROM GrantyPlan), (SELECT GROUP_CONCAT(CONCAT_WS('|', `Grant`, Ucet, "
                     "Castka_plan, Castka_cerpani, Zustatek) ORDER BY id) FROM SkupUctuGrant))")
            .toString();
    }

    // Empty until SetUp has created the database to connect to.
    std::optional<Connection> conn_;
};

} // namespace

TEST_F(DrawingWrites, EveryWriteReadsTheUsersTypeStoredNow)
{
    const QString before = stored();
    for (const tv::test::RightsCase &c : tv::test::rightsCases(5, 6)) {
        // The stored user is changed while the check below is given c.shownType, the type the
        // window would still hold.
        const qint64 key = tv::test::addTestUser(5, QStringLiteral("k%1").arg(c.what));
        tv::test::changeTestUser(key, c.storedType);
        const tv::core::WriteCheck check = drawingWriteCheck({c.shownType, key});
        tv::db::Recordset groups =
            conn_->openRecordset("SELECT * FROM SkupUctuGrant WHERE `Grant` = ? ORDER BY id", {"12"});
        groups.setWriteCheck(check);
        const tv::test::RightsWrites writes{
            {"grant amount", [&] { saveGrantAmount(*conn_, check, "12", "Castka1", "1 000,00", "2 000,00"); }},
            {"group plan",
             [&] {
                 groups.setValue("Castka_plan", "99,00");
                 groups.update();
             }},
            {"one grant", [&] { refreshGrant(*conn_, check, "12"); }},
            {"all grants", [&] { recalcAllGrants(*conn_, "0", check); }},
        };
        tv::test::expectEachRefused(c, writes);
        // Drops the Castka_plan edit that the refused update left unstored.
        groups.cancelUpdate();
    }
    EXPECT_EQ(stored(), before);

    // A user who still has the right writes.
    const tv::core::WriteCheck check = drawingWriteCheck({2, tv::test::addTestUser(2, "admin")});
    // The old amount passed here is still the stored one because the writes in the loop were
    // refused.
    EXPECT_EQ(saveGrantAmount(*conn_, check, "12", "Castka1", "1 000,00", "2 000,00"), tv::db::RowSave::Saved);
    // The new plan less the tree row: 2 000,00 - 250,50 = 1 749,50. This relies on the save above;
    // with the old plan it would be 749,50.
    EXPECT_EQ(refreshGrant(*conn_, check, "12"), QString("1 749,50"));
    EXPECT_EQ(recalcAllGrants(*conn_, "0", check).grants, 2);
}
