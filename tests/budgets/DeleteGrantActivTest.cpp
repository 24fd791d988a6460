// Removal of a grant's account-group budget rows against the real server.
#include "budgets/DeleteGrantActiv.h"

#include "platform/db/Connection.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

// Checks on a real table which rows a grant's removal takes, including padded numbers and a blank
// argument.
class DeleteGrantActivDb : public tv::test::DbTest {};

TEST_F(DeleteGrantActivDb, DeletesTheTrimmedGrantOnly)
{
    tv::db::Connection conn(createTestDatabase("tv_budgets_del", {"tarvido_granty.sql"}));
    conn.execute("INSERT INTO SkupUctuGrant (`Grant`, Ucet) VALUES ('7', '501'), (' 7 ', '502'),"
                 " ('71', '501'), ('17', '501'), (NULL, '501')");
    EXPECT_EQ(tv::budgets::DeleteGrantActiv(conn, " 7"), 2);
    // GROUP_CONCAT skips NULL, so the row without a grant shows only in the count of 3 below,
    // which also proves that a blank grant deletes nothing.
    EXPECT_EQ(conn.scalar("SELECT GROUP_CONCAT(`Grant` ORDER BY `Grant`) FROM SkupUctuGrant").toString(),
              "17,71");
    EXPECT_EQ(tv::budgets::DeleteGrantActiv(conn, "  "), 0);
    EXPECT_EQ(conn.scalar("SELECT COUNT(*) FROM SkupUctuGrant").toLongLong(), 3);
}
