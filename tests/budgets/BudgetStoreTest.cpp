// Reading the grant budgets against the real server: the rows the user's
// grant list admits, their totals and sums, and the comparison read afresh.
#include "budgets/BudgetStore.h"

#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

using namespace tv::budgets;
using tv::db::Connection;

// Runs the budget queries on a small set of plans and account-group rows that each test gets anew
// from SetUp. The amounts are Czech-formatted text, some without decimals or NULL, so the totals
// and comparisons depend on how that text is read. Both tests share the one connection, and the
// second changes rows through it between calls to show that each comparison queries the tables
// again.
class BudgetStoreDb : public tv::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        conn_.open(createTestDatabase("tv_budgets_store", {"tarvido_granty.sql"}));
        conn_.execute("INSERT INTO GrantyPlan (_grant, Castka1, archiv) VALUES ('1', '100,00', '1'),"
                      " ('10', '5,00', '0'), ('12', '7,00', '0'), ('9', '1 000,00', '0'), ('20', '0,00', '0')");
        conn_.execute("INSERT INTO SkupUctuGrant (`Grant`, Nazev, Castka_plan, Castka_cerpani, Zustatek) VALUES"
                      " ('10', 'b', '1,00', '0,50', '0,50'), ('9', 'a', '600,00', '100,00', '500,00'),"
                      " ('9 ', 'b', '400', NULL, '400,00'), ('12', 'a', '2,00', '1,00', '1,00'),"
                      " ('1', 'a', '50,00', '10,00', '40,00')");
    }
    Connection conn_;
};

TEST_F(BudgetStoreDb, RowsTotalsAndSumsOfTheAdmittedGrants)
{
    tv::db::Recordset all = openGroupBudgets(conn_, "0");
    EXPECT_EQ(all.recordCount(), 5);
    EXPECT_EQ(all.text("Grant"), "1");
    // The plan total is 1,00 + 600,00 + 400 + 2,00 + 50,00 = 1 053,00; the NULL cerpani adds
    // nothing to 111,50.
    const BudgetSummary s = summarize(all);
    EXPECT_EQ(s.totals.plan.text(), "1 053,00");
    EXPECT_EQ(s.totals.cerpani.text(), "111,50");
    EXPECT_EQ(s.totals.zustatek.text(), "941,50");
    // Grants 10 and 9 each get their own sum whatever their order.
    EXPECT_EQ(s.sums.value("9").text(), "1 000,00");
    EXPECT_EQ(s.sums.value("10").text(), "1,00");

    // The space after the comma in the list does not keep grant 9 from matching, and "1" does not
    // let in 10 or 12.
    tv::db::Recordset some = openGroupBudgets(conn_, "1, 9");
    EXPECT_EQ(some.recordCount(), 4 - 1); // 1, 9 and "9 "; not 10 or 12
    EXPECT_EQ(summarize(some).totals.plan.text(), "1 050,00");
    // An empty list still admits rows: the first one here is grant 10's, with the smallest plan.
    EXPECT_EQ(openGroupBudgets(conn_, "", budgetColumnOrder(3)).text("Castka_plan"), "1,00");
}

TEST_F(BudgetStoreDb, ComparisonReadsAfresh)
{
    const QString cr(QChar(13));
    const QString head = QString::fromUtf8("Seznam GRANTu v porovnání rožpočtových částek a částek v Skupinach účtů") + cr + cr;
    // 9 plans 1 000,00 and its groups sum to 600,00 + 400 = 1 000,00: not listed.
    EXPECT_EQ(compareGrantPlans(conn_, "0").value(),
              head + QString::fromUtf8("Grant 1\tRozpočet  plan: 100,00\tfakt: 50,00") + cr
                  + QString::fromUtf8("Grant 10\tRozpočet  plan: 5,00\tfakt: 1,00") + cr
                  + QString::fromUtf8("Grant 12\tRozpočet  plan: 7,00\tfakt: 2,00") + cr
                  + QString::fromUtf8("Grant 20\tRozpočet  plan: 0,00\tfakt: ") + cr);
    // The list "1" shows grant 1 only, archived or not.
    EXPECT_EQ(compareGrantPlans(conn_, "1").value(),
              head + QString::fromUtf8("Grant 1\tRozpočet  plan: 100,00\tfakt: 50,00") + cr);
    // "100" and "100,00" are the same amount, so grant 1 now agrees with its plan and only the
    // heading is left.
    conn_.execute("UPDATE SkupUctuGrant SET Castka_plan = '100' WHERE `Grant` = '1'");
    EXPECT_EQ(compareGrantPlans(conn_, "1").value(), head);
    // No plan matches 77, which gives no value at all, unlike the bare heading when the plans
    // agree.
    EXPECT_FALSE(compareGrantPlans(conn_, "77"));
    EXPECT_FALSE(grantPlansEmpty(conn_));
    conn_.execute("DELETE FROM GrantyPlan");
    EXPECT_TRUE(grantPlansEmpty(conn_));
}
