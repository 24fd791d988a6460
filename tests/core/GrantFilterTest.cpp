// Grant filters for record sets and for SQL.
#include "core/GrantFilter.h"

#include <gtest/gtest.h>

using namespace tv::core;

// Pins the filters made from a comma-separated grant list: prefix matches, exact matches without
// archived rows, and an SQL condition with bound values.
TEST(GrantLikeFilter, Table)
{
    EXPECT_EQ(GrantLikeFilter(QStringLiteral("12,345")), "_GRANT like '12%' or _GRANT like '345%'");
    EXPECT_EQ(GrantLikeFilter(QStringLiteral("123")), "_GRANT like '123%'");
    EXPECT_EQ(GrantLikeFilter(QString()), "_GRANT like '%'");
    // The quote is doubled because this value stands inside the filter text.
    EXPECT_EQ(GrantLikeFilter(QStringLiteral("a'b")), "_GRANT like 'a''b%'");
}

TEST(GrantEqFilter, Table)
{
    EXPECT_EQ(GrantEqFilter(QStringLiteral("12,345")),
              "(_GRANT = '12' AND archiv<>'1') or (_GRANT = '345' AND archiv<>'1')");
    // One grant limits to that grant (it used to give no filter at all).
    EXPECT_EQ(GrantEqFilter(QStringLiteral("123")), "(_GRANT = '123' AND archiv<>'1')");
    EXPECT_EQ(GrantEqFilter(QStringLiteral("0")), QString());
    EXPECT_EQ(GrantEqFilter(QString()), QString());
    // Parts are not trimmed: the blank after the comma stays in ' 2'.
    EXPECT_EQ(GrantEqFilter(QStringLiteral("1, 2")),
              "(_GRANT = '1' AND archiv<>'1') or (_GRANT = ' 2' AND archiv<>'1')");
}

TEST(GrantEqCondition, BindsEveryGrant)
{
    const SqlCondition c = GrantEqCondition(QStringLiteral("12,3'4"));
    // In SQL, NULL <> '1' is not true, so rows with no archive flag need the IS NULL branch to be
    // kept.
    EXPECT_EQ(c.sql, "`_grant` IN (?,?) AND (`archiv` IS NULL OR `archiv`<>'1')");
    EXPECT_EQ(c.values, (QStringList{"12", "3'4"}));
    EXPECT_TRUE(GrantEqCondition(QStringLiteral("0")).sql.isEmpty());
}
