// FilterAdodc and FillCollection on a record set of the private server.
#include "core/RecordsetHelpers.h"
#include "tests/support/TestDb.h"

using namespace tv::core;

namespace {

// Runs FilterAdodc and FillCollection against real tables in a test database. SetUp creates the
// database and keeps its connection string in cs_, from which each test opens its own connection.
// Table g holds four rows, one with a NULL grant, and e stays empty for the cases without records.
class RecordsetHelpersDbTest : public tv::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        cs_ = createTestDatabase("core_rs");
        tv::db::Connection c(cs_);
        c.execute("CREATE TABLE g (id INT AUTO_INCREMENT PRIMARY KEY, `_grant` VARCHAR(20), archiv VARCHAR(2))");
        c.execute("CREATE TABLE e (id INT AUTO_INCREMENT PRIMARY KEY, `_grant` VARCHAR(20))");
        c.execute("INSERT INTO g (`_grant`, archiv) VALUES ('12', '0'), ('123', '1'), (NULL, ''), ('345', '0')");
    }
    QString cs_;
};

} // namespace

TEST_F(RecordsetHelpersDbTest, FilterAdodc)
{
    tv::db::Connection c(cs_);
    tv::db::Recordset empty = c.openTable("e");
    EXPECT_FALSE(FilterAdodc(empty, "_GRANT = '1'"));
    EXPECT_EQ(empty.filter(), "");

    tv::db::Recordset rs = c.openTable("g");
    EXPECT_TRUE(FilterAdodc(rs, "(_GRANT = '345' AND archiv<>'1')"));
    EXPECT_EQ(rs.text("_grant"), "345");

    // A filter without a match stays set and leaves the record set at its end; on the empty table
    // above, the filter was not kept at all.
    EXPECT_FALSE(FilterAdodc(rs, "_GRANT = '999'"));
    EXPECT_TRUE(rs.eof());
    EXPECT_EQ(rs.filter(), "_GRANT = '999'");
}

TEST_F(RecordsetHelpersDbTest, FillCollection)
{
    tv::db::Connection c(cs_);
    Collection col;
    tv::db::Recordset empty = c.openTable("e");
    FillCollection(empty, col, "_grant");
    EXPECT_EQ(col.count(), 0);

    col.add("before");
    tv::db::Recordset rs = c.openTable("g");
    // Starting on the last row shows that the call goes back to the first one itself: 1 entry from
    // before plus 4 rows gives 5. Items count from 1, and the NULL keeps its place as item 4.
    rs.moveLast();
    FillCollection(rs, col, "_GRANT");
    ASSERT_EQ(col.count(), 5);
    EXPECT_EQ(col.item(2).toString(), "12");
    EXPECT_TRUE(col.item(4).isNull());
    EXPECT_EQ(col.item(5).toString(), "345");
    EXPECT_EQ(rs.absolutePosition(), 1);
}
