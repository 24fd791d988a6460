// The budget, account-group and chart rules as tables: row figures, totals,
// the comparison report, the user's grant list, amounts left in the group
// grid, the keys of the account column, the chart's series and type cycle.
#include "budgets/BudgetFigures.h"
#include "budgets/ChartScale.h"
#include "budgets/ChartSeries.h"
#include "budgets/GroupAmounts.h"

#include <gtest/gtest.h>

using namespace tv::budgets;

// Each expected text is plan/balance/percent. The percent is the balance's share of the plan,
// rounded to one decimal and then written with two: 1 000,00 less 250,00 leaves 750,00, which is
// 75,00.
TEST(CalkulRowUctu, PlanBalanceAndPercent)
{
    struct Case {
        const char *what;
        std::optional<QString> plan, drawn;
        QString expected;
    };
    // The two half cases sit exactly between two tenths: 0,50 of 1 000,00 is 0.05 % and goes down
    // to the even 0.0, 1,50 is 0.15 % and goes up to 0.2. A plan of "0,00" gives no percent, while
    // "0" is divided as if it were 100, so -50,00 gives -50,00.
    const Case cases[] = {
        {"three quarters left", "1 000,00", "250,00", "1 000,00/750,00/75,00"},
        {"the balance's decimals count", "100,00", "0,50", "100,00/99,50/99,50"},
        {"half to even down", "1 000,00", "999,50", "1 000,00/0,50/0,00"},
        {"half to even up", "1 000,00", "998,50", "1 000,00/1,50/0,20"},
        {"empty plan", "", "50,00", "0,00/-50,00/0,00"},
        {"NULL plan and drawn", std::nullopt, std::nullopt, "0,00/0,00/0,00"},
        {"plan 0,00", "0,00", "12,30", "0,00/-12,30/0,00"},
        {"plan 0 divides by 100", "0", "50,00", "0,00/-50,00/-50,00"},
        {"overdrawn", "200", "300,00", "200,00/-100,00/-50,00"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CalkulRowUctu(c.plan, c.drawn).joined(), c.expected) << c.what;
}

TEST(BudgetTotals, EnterTwiceAddsOnlyTheFurtherChange)
{
    // Plan total 1 500,00; the row's plan 500,00 becomes 1 000,00, then 1 200,00.
    QString total = planTotalAfterEdit("1 500,00", "500,00", "1 000,00");
    // The row's old plan is taken out and the new one put in: 1 500 - 500 + 1 000.
    EXPECT_EQ(total, "2 000,00");
    // The old value is now the 1 000,00 entered before, giving 2 000 - 1 000 + 1 200. Passing the
    // first 500,00 again would count that change twice and give 2 700,00.
    total = planTotalAfterEdit(total, "1 000,00", "1 200,00");
    EXPECT_EQ(total, "2 200,00");
    EXPECT_EQ(balanceTotal(total, "250,50"), "1 949,50");
}

// The grant comes first, the user's list second. A list of "0" or an empty one admits grant 12
// without naming it.
TEST(GrantList, WholeItemsOnly)
{
    EXPECT_TRUE(grantAdmitted("12", "0"));
    EXPECT_TRUE(grantAdmitted("12", ""));
    EXPECT_TRUE(grantAdmitted(" 1 ", "1"));
    // Grant 10 and the listed 1 share a digit but are different items, so a plain search for text
    // would wrongly admit it.
    EXPECT_FALSE(grantAdmitted("10", "1"));
    EXPECT_FALSE(grantAdmitted("12", "1"));
    EXPECT_TRUE(grantAdmitted("12", "1, 12"));
    EXPECT_EQ(admittedGrants("1, 12 ,7"), (QStringList{"1", "12", "7"}));
}

TEST(Comparison, ListsMissingAndDifferentSums)
{
    // Sums are kept under the grant's number, so "10" and " 10" add up in one entry: 600,00 + 400
    // is 100000 hundredths.
    GrantPlanSums sums;
    addPlanSum(sums, "10", "600,00");
    addPlanSum(sums, " 10", "400");
    addPlanSum(sums, "9", "1,00");
    addPlanSum(sums, "A1", "5,00"); // not a whole number: no entry
    EXPECT_EQ(sums.value("10").hundredths(), 100000);
    EXPECT_EQ(sums.value("9").hundredths(), 100);
    EXPECT_FALSE(sums.contains("A1"));
    // Plans and sums that are both amounts are compared by value, not by spelling. A grant without
    // a sum counts as empty text, which is why "0,00" is listed for 11 but the blank plans of 12
    // and 13 are not.
    const QList<GrantPlanRow> plans = {
        {"10", "1000"},  // equal to 1 000,00 written differently: not listed
        {"9", "2,00"},   // differs
        {"11", "0,00"},  // no group rows: listed with nothing after "fakt: "
        {"12", ""},      // empty plan, no group rows: empty against empty, not listed
        {"13", "  "},    // a blank plan counts as empty
        {"14", "abc"},   // no group rows, a plan text that is no amount: listed
        {"A1", "5,00"},  // skipped
    };
    // Lines end in a lone carriage return, the last one included, and two follow the heading. The
    // grants keep the order of `plans`.
    const QString cr(QChar(13));
    EXPECT_EQ(comparisonText(plans, sums),
              QString::fromUtf8("Seznam GRANTu v porovnání rožpočtových částek a částek v Skupinach účtů") + cr + cr
                  + QString::fromUtf8("Grant 9\tRozpočet  plan: 2,00\tfakt: 1,00") + cr
                  + QString::fromUtf8("Grant 11\tRozpočet  plan: 0,00\tfakt: ") + cr
                  + QString::fromUtf8("Grant 14\tRozpočet  plan: abc\tfakt: ") + cr);
}

TEST(GroupAmounts, LeavingTheAmountCell)
{
    struct Case {
        QString cell, text;
        bool writeNow;
    };
    // writeNow follows what stood in the cell, not the resulting text: "12a" and "abc" also become
    // "0,00", but only the empty cell and "0" ask to be written at once.
    const Case cases[] = {
        {"", "0,00", true}, {"0", "0,00", true}, {"1234,5", "1 234,50", false},
        {"12a", "0,00", false}, {"-7", "-7,00", false}, {"abc", "0,00", false},
    };
    for (const Case &c : cases) {
        const LeftAmount a = amountOnLeave(c.cell);
        EXPECT_EQ(a.text, c.text) << c.cell.toStdString();
        EXPECT_EQ(a.writeNow, c.writeNow) << c.cell.toStdString();
    }
}

TEST(GroupAmounts, AccountColumnKeysPicksAndViewerAmount)
{
    // The two lists touch at 106, which passes, and 107, which does not; likewise 8 passes and 9
    // does not.
    for (int code : {96, 101, 105, 106, 46, 188, 8, 13, 27, 32, 37, 40})
        EXPECT_TRUE(accountColumnKeyPasses(code)) << code;
    for (int code : {53, 48, 65, 119, 121, 118, 9, 107})
        EXPECT_FALSE(accountColumnKeyPasses(code)) << code;
    // The separator is added only between two accounts, an empty pick changes nothing, and an
    // account already present is added again.
    EXPECT_EQ(appendAccount("", "501"), "501");
    EXPECT_EQ(appendAccount("501", "518"), "501, 518");
    EXPECT_EQ(appendAccount("501", ""), "501");
    EXPECT_EQ(appendAccount("501", "501"), "501, 501");
    EXPECT_EQ(viewerAmount(std::nullopt), "0,00");
    EXPECT_EQ(viewerAmount(QString("  ")), "0,00");
    EXPECT_EQ(viewerAmount(QString("1 000,00")), "1 000,00");
}

TEST(ChartSeries, NumbersInWholeUnits)
{
    // Decimals are cut off, not rounded: 1 234,56 stays 1234.
    EXPECT_EQ(chartNumber("1 234,56"), 1234);
    EXPECT_EQ(chartNumber("-5,00"), -5);
    EXPECT_EQ(chartNumber(""), 0);
    EXPECT_EQ(chartNumber("  250,00"), 250);
}

TEST(ChartSeries, PicksOfGrants)
{
    GrantPicks picks;
    const GrantAmounts g12{"12", "1 000,00", "900,00", "750,00"};
    // Starts at a value no row has, so the check below proves that toggle() set it.
    int row = -1;
    EXPECT_EQ(picks.toggle(g12, &row), GrantPicks::Outcome::Added);
    EXPECT_EQ(row, 0);
    // The fourth text is worked out, 1 000,00 less 750,00, and carries a leading space. The series
    // below holds the same four amounts in reverse order of the pick, with the computed one
    // second.
    EXPECT_EQ(picks.row(0), (GrantGridRow{"12", "1 000,00", "900,00", " 250,00", "750,00"}));
    auto s = picks.GrantSeries();
    // There is one entry for each of the ten places, and a free place counts as zeros.
    ASSERT_EQ(s.size(), 10);
    EXPECT_EQ(s[0], (std::array<double, 4>{750, 250, 900, 1000}));
    EXPECT_EQ(s[1], (std::array<double, 4>{0, 0, 0, 0}));

    // NULL amounts show empty and count 0; an overdrawn balance counts 0.
    EXPECT_EQ(picks.toggle({"13", std::nullopt, std::nullopt, "-5,00"}, &row), GrantPicks::Outcome::Added);
    // A missing plan counts as 0 here, so 0 less -5,00 gives " 5,00".
    EXPECT_EQ(picks.row(1), (GrantGridRow{"13", "", "", " 5,00", "-5,00"}));
    EXPECT_EQ(picks.GrantSeries()[1], (std::array<double, 4>{0, 5, 0, 0}));

    // The second pick of a grant takes it out; its row is free again.
    EXPECT_EQ(picks.toggle(g12, &row), GrantPicks::Outcome::Removed);
    EXPECT_EQ(row, 0);
    EXPECT_TRUE(picks.isFree(0));
    // Grant 13 still holds a place, so nine are free: 100 to 108 fill them, and 109 is already
    // turned away.
    for (int i = 0; i < 10; ++i)
        picks.toggle({QString::number(100 + i), "1,00", "1,00", "1,00"});
    EXPECT_EQ(picks.labels().count(QString()), 0);
    EXPECT_EQ(picks.toggle({"999", "1,00", "1,00", "1,00"}, &row), GrantPicks::Outcome::Full);
    EXPECT_FALSE(picks.labels().contains("999"));
    picks.clear();
    // Clearing empties the labels but keeps all ten places.
    EXPECT_EQ(picks.labels(), QStringList(10, QString()));
}

TEST(ChartSeries, GroupSeriesAndLabels)
{
    const QList<GroupAmounts> groups = {
        {"Materiál a spotřeba energie", "-5,00", "-1,00", "-2,00"},
        {"Služby", "1 234,56", "34,56", "1 200,00"},
    };
    const auto s = groupSeries(groups, 3);
    ASSERT_EQ(s.size(), 3);
    // Amounts come out in reverse order. The first two are held at zero when negative, while the
    // last keeps its sign: -5,00, -1,00, -2,00 gives 0, 0, -5.
    EXPECT_EQ(s[0], (std::array<double, 3>{0, 0, -5}));
    EXPECT_EQ(s[1], (std::array<double, 3>{1200, 34, 1234}));
    EXPECT_EQ(s[2], (std::array<double, 3>{0, 0, 0}));
    // The list is filled up to the asked count with empty labels, and longer names are cut at the
    // given number of characters.
    EXPECT_EQ(groupLabels(groups, 3, 15), (QStringList{"Materiál a spot", "Služby", ""}));
    EXPECT_EQ(groupLabels(groups, 3, 10), (QStringList{"Materiál a", "Služby", ""}));
    EXPECT_EQ(groupSeries({}, 2), (QList<std::array<double, 3>>{{0, 0, 0}, {0, 0, 0}}));
}

TEST(ChartSeries, TypeCycle)
{
    auto g = nextChartType(ChartType::Line2D);
    // Stops the test here if there is no next type, before the result is read through the arrow.
    ASSERT_TRUE(g);
    EXPECT_EQ(g->type, ChartType::Combination3D);
    EXPECT_EQ(g->leftTwips, -250);
    EXPECT_TRUE(g->label1Visible);
    g = nextChartType(g->type);
    EXPECT_EQ(g->type, ChartType::Combination2D);
    EXPECT_EQ(g->widthTwips, 9800);
    EXPECT_FALSE(g->label1Visible);
    // The third step closes the circle and brings the width back from 9800 to 9000. A type outside
    // the circle has no successor.
    g = nextChartType(g->type);
    EXPECT_EQ(g->type, ChartType::Line2D);
    EXPECT_EQ(g->widthTwips, 9000);
    EXPECT_FALSE(nextChartType(ChartType::Other));
}

// The chart's value axis: round steps over the amounts, labelled as amounts
// are written.
TEST(ChartScale, RoundStepsLabelledAsAmounts)
{
    using tv::budgets::valueScale;
    // Both ends move outwards to a whole step: 120 with a step of 25 ends at 125, and -38 600 to
    // 80 000 with a step of 25 000 runs from -50 000 to 100 000. An empty range becomes 0 to 1,
    // where the step of 0.2 needs labels with decimals.
    const struct {
        const char *what;
        double lo, hi;
        QStringList labels;
    } cases[] = {
        {"a demo grant", 0, 250000, {"0", "50 000", "100 000", "150 000", "200 000", "250 000"}},
        {"the top rounded up to a step", 0, 233456.7, {"0", "50 000", "100 000", "150 000", "200 000", "250 000"}},
        {"a step of 2.5 times ten", 0, 120, {"0", "25", "50", "75", "100", "125"}},
        {"overdrawn below zero", -38600, 80000, {"-50 000", "-25 000", "0", "25 000", "50 000", "75 000", "100 000"}},
        {"millions", 0, 12000000, {"0", "2 500 000", "5 000 000", "7 500 000", "10 000 000", "12 500 000"}},
        {"nothing to show", 0, 0, {"0,00", "0,20", "0,40", "0,60", "0,80", "1,00"}},
    };
    for (const auto &c : cases) {
        const tv::budgets::ValueScale s = valueScale(c.lo, c.hi);
        EXPECT_EQ(s.labels, c.labels) << c.what;
        // Each tick needs its own label; a mismatch ends the whole test, so later cases are not
        // tried.
        ASSERT_EQ(s.ticks.size(), s.labels.size()) << c.what;
        // The axis begins and ends exactly on a tick, and the last two checks make sure no amount
        // falls outside it.
        EXPECT_EQ(s.ticks.first(), s.lo) << c.what;
        EXPECT_EQ(s.ticks.last(), s.hi) << c.what;
        EXPECT_LE(s.lo, c.lo) << c.what;
        EXPECT_GE(s.hi, c.hi) << c.what;
    }
}
