// Summary line, panels, group row figures, plan edit warning and account lists.
#include "grants/drawing/AccountLists.h"
#include "grants/drawing/GrantFigures.h"
#include "grants/drawing/PlanEdit.h"

#include <gtest/gtest.h>

using namespace tv::grants;
using tv::core::Castka;

// The drawn amount is the plan less the balance, and the percentage is its share of the plan: 200
// 000,00 - 50 000,00 = 150 000,00, so 75 %. A missing or blank balance counts as 0, and a missing
// or zero plan gives 0,00 % instead of a division by zero.
TEST(GrantLine, BalanceDrawnPercent)
{
    struct Case {
        std::optional<QString> plan, balance;
        const char *cerpani, *zustatek, *procent;
        // grantRed goes with a negative drawn amount (a balance above the plan), balanceRed with a
        // negative balance.
        bool grantRed, balanceRed;
    };
    const Case cases[] = {
        {"200 000,00", "50 000,00", "150 000,00", "50 000,00", "75,00", false, false},
        {"200 000,00", "0,00", "200 000,00", "0,00", "100,00", false, false},
        {"200 000,00", "250 000,00", "-50 000,00", "250 000,00", "-25,00", true, false},
        {"200 000,00", std::nullopt, "200 000,00", "0,00", "100,00", false, false},
        {"200 000,00", " ", "200 000,00", "0,00", "100,00", false, false},
        {"1 000,00", "-100,00", "1 100,00", "-100,00", "110,00", false, true},
        {std::nullopt, "10,00", "-10,00", "10,00", "0,00", true, false},
        {"0", "0,00", "0,00", "0,00", "0,00", false, false},
        {"300,00", "100,00", "200,00", "100,00", "66,70", false, false}, // 66.67 -> one decimal
    };
    for (const auto &c : cases) {
        const GrantLine l = grantLine(GrantAmounts{"12", c.plan, "0,00", c.balance, {}});
        EXPECT_EQ(l.grant, "12");
        EXPECT_EQ(l.cerpani, c.cerpani);
        EXPECT_EQ(l.zustatek, c.zustatek);
        EXPECT_EQ(l.procent, c.procent) << l.procent.toStdString();
        EXPECT_EQ(l.grantRed, c.grantRed);
        EXPECT_EQ(l.balanceRed, c.balanceRed);
    }
    const GrantLine none = grantLine(std::nullopt);
    EXPECT_EQ(none.grant, "");
    EXPECT_EQ(none.procent, "0,00");
}

// The second amount less the first, with the sign set apart by a space and no sign at zero.
TEST(GrantPanel, DifferenceSign)
{
    EXPECT_EQ(grantDifferenceText("1 000,00", "1 500,00"), "+ 500,00");
    EXPECT_EQ(grantDifferenceText("1 500,00", "1 000,00"), "- 500,00");
    EXPECT_EQ(grantDifferenceText("1 000,00", "1 000,00"), "0,00");
}

// Unlike in grantLine, a null balance gives 0,00 here, and so does a stored 0,00. An empty string
// counts as 0 in the subtraction, so the whole plan shows as drawn.
TEST(GrantPanel, DrawnTotalOfListRow)
{
    EXPECT_EQ(grantDrawnText({"1", "1 000,00", {}, std::nullopt, {}}), "0,00");
    EXPECT_EQ(grantDrawnText({"1", "1 000,00", {}, "0,00", {}}), "0,00");
    EXPECT_EQ(grantDrawnText({"1", "1 000,00", {}, "", {}}), "1 000,00");
    EXPECT_EQ(grantDrawnText({"1", std::nullopt, {}, "250,00", {}}), "-250,00");
}

// The arguments are plan and drawn amount, and the percentage is the share left, not the share
// drawn: (1 000,00 - 250,00) / 1 000,00 = 75 %. An overdrawn group goes negative.
TEST(GroupRowFigures, PlanBalancePercent)
{
    EXPECT_EQ(groupRowFigures("1 000,00", "250,00").joined(), "1 000,00/750,00/75,00");
    EXPECT_EQ(groupRowFigures("0,00", "250,00").joined(), "0,00/-250,00/0,00");
    EXPECT_EQ(groupRowFigures("", "250,00").joined(), "0,00/-250,00/0,00");
    EXPECT_EQ(groupRowFigures("0", "0").joined(), "0,00/0,00/0,00"); // zero plan in another form
    EXPECT_EQ(groupRowFigures("1 000,00", "1 250,00").joined(), "1 000,00/-250,00/-25,00");
    EXPECT_EQ(groupRowFigures(std::nullopt, std::nullopt).joined(), "0,00/0,00/0,00");
}

TEST(GroupTotals, SumsAndActualBalance)
{
    GroupTotals t;
    t.add("1 234,56", "1 000,00", "234,56");
    t.add("10,00", "244,56", std::nullopt);
    EXPECT_EQ(t.plan.text(), "1 244,56");
    EXPECT_EQ(t.cerpani.text(), "1 244,56");
    // The given amount less the summed drawing: 5 000,00 - 1 244,56.
    EXPECT_EQ(t.actualBalance("5 000,00"), "3 755,44");
}

TEST(Percent, HalfToEven)
{
    // 1/8 = 12.5 % exactly -> 12.5; 1/16 = 6.25 % -> 6.2 (even)
    EXPECT_EQ(percentOf(Castka::fromHundredths(100), Castka::fromHundredths(1600)).text(), "6,20");
    // 18.75 % is a tie as well, but here the even neighbour is the upper one, 18.8.
    EXPECT_EQ(percentOf(Castka::fromHundredths(300), Castka::fromHundredths(1600)).text(), "18,80");
    EXPECT_EQ(percentOf(Castka::fromHundredths(-100), Castka::fromHundredths(1600)).text(), "-6,20");
    // The third argument sets the decimals kept; without it one is kept, though the text shows two
    // digits.
    EXPECT_EQ(percentOf(Castka::fromHundredths(100), Castka::fromHundredths(300), 2).text(), "33,33");
}

// The plan total is the old total less the row's old plan plus its new one, so a replaced plan
// isn't counted twice: 1 000,00 - 400,00 + 100,00 = 700,00. The balance total is that less the
// drawn amount.
TEST(PlanEdit, TotalsAndWarning)
{
    // Groups add up to exactly the grant's plan: no warning.
    auto r = planEntered("900,00", "0,00", "100,00", "300,00", "1 000,00", "12");
    EXPECT_EQ(r.planTotal, "1 000,00");
    EXPECT_EQ(r.balanceTotal, "700,00");
    EXPECT_FALSE(r.warning);
    // One unit more: warning, totals still written.
    r = planEntered("900,00", "0,00", "100,01", "300,00", "1 000,00", "12");
    EXPECT_EQ(r.planTotal, "1 000,01");
    EXPECT_EQ(r.balanceTotal, "700,01");
    ASSERT_TRUE(r.warning);
    // The last amount is the excess over the grant's plan: 1 000,01 - 1 000,00 = 0,01.
    EXPECT_EQ(*r.warning, QString::fromUtf8("Částka za skupinu překročila rozpočtovou částku za tento "
                                            "GRANT: 12 z řozpočtem \n1 000,00 Kč na částku 0,01 Kč!"));
    // A grant without a plan reads 0: any positive total warns.
    EXPECT_TRUE(planEntered("0,00", "0,00", "1,00", "0,00", std::nullopt, "12").warning);
    // Replacing the old plan.
    r = planEntered("1 000,00", "400,00", "100,00", "0,00", "1 000,00", "12");
    EXPECT_EQ(r.planTotal, "700,00");
}

// Each account goes in front of those before it, which reverses the order, and a repeated one is
// added once. No accounts give a single space, not an empty string.
TEST(AccountLists, LevelOneList)
{
    EXPECT_EQ(levelOneAccountList({"501", "502", "518"}), "518,502,501");
    EXPECT_EQ(levelOneAccountList({"501"}), "501");
    EXPECT_EQ(levelOneAccountList({}), " ");
    EXPECT_EQ(levelOneAccountList({"501", "501"}), "501");
    // Whole items: "501" is not inside "5010".
    EXPECT_EQ(levelOneAccountList({"5010", "501"}), "501,5010");
    EXPECT_EQ(levelOneAccountList({"501", "5010"}), "5010,501");
}

TEST(AccountLists, Tidy)
{
    EXPECT_EQ(tidyAccountList("311,,501,,"), "311,501");
    EXPECT_EQ(tidyAccountList("311,\r\n501,"), "311,501");
    // Four commas need repeated passes if pairs are merged: one pass over them would still leave
    // two.
    EXPECT_EQ(tidyAccountList("311,,,,501"), "311,501");
    EXPECT_EQ(tidyAccountList(" 501 "), "501");
    EXPECT_EQ(tidyAccountList(""), "");
}
