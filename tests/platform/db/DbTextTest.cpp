// Database layer pieces that need no server: connection strings, identifier
// quoting, date texts, the collation and the nesting bound of filters.
#include "platform/db/Collation.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/DateText.h"
#include "platform/db/DbError.h"
#include "platform/db/FilterExpression.h"
#include "platform/db/SqlText.h"

#include <gtest/gtest.h>

using namespace tv::db;

// Each row goes through driverConnectionString twice: once to compare with the expected text, once
// more to show that a finished text comes out unchanged.
TEST(ConnectionStringTest, SystemTextBecomesTheDriverString)
{
    struct Row {
        const char *what;
        const char *text;
        const char *driver;
    };
    // The bits 4, 2048 and 4194304 are cleared from OPTION: 165932 loses 2048 and 4 and gives
    // 163880, 4194307 gives 3, and 4196359 loses all three and also gives 3. An existing CHARSET
    // is replaced where it stands, a missing one is appended; empty UID and PWD and the leading
    // ODBC are dropped.
    const Row rows[] = {
        {"the system's own text",
         "ODBC;DATABASE=tarvido_sys;DSN=127.0.0.1;PORT=3306;SERVER=127.0.0.1;UID=;CHARSET=cp1250;PWD=;OPTION=165932",
         "DATABASE=tarvido_sys;DSN=127.0.0.1;PORT=3306;SERVER=127.0.0.1;CHARSET=utf8mb4;OPTION=163880;"
         "AUTO_RECONNECT=0"},
        {"a given account stays, a missing CHARSET is added, harmless bits are kept", "DSN=x;UID=u;OPTION=3",
         "DSN=x;UID=u;OPTION=3;CHARSET=utf8mb4;AUTO_RECONNECT=0"},
        {"automatic reconnect in OPTION", "DSN=x;OPTION=4194307", "DSN=x;OPTION=3;CHARSET=utf8mb4;AUTO_RECONNECT=0"},
        {"the alias OPTIONS, with every cleared bit", "DSN=x;OPTIONS=4196359",
         "DSN=x;OPTIONS=3;CHARSET=utf8mb4;AUTO_RECONNECT=0"},
        {"automatic reconnect by name, before and after OPTION", "DSN=x;AUTO_RECONNECT=1;OPTION=2;auto_reconnect=1",
         "DSN=x;OPTION=2;CHARSET=utf8mb4;AUTO_RECONNECT=0"},
        {"an option text that is no number stays for the driver to refuse", "DSN=x;OPTION=abc",
         "DSN=x;OPTION=abc;CHARSET=utf8mb4;AUTO_RECONNECT=0"},
    };
    for (const Row &r : rows) {
        const QString driver = driverConnectionString(QString::fromUtf8(r.text));
        EXPECT_EQ(driver, QString::fromUtf8(r.driver)) << r.what;
        // Without this property a text converted twice could collect a second CHARSET or
        // AUTO_RECONNECT.
        EXPECT_EQ(driverConnectionString(driver), driver) << r.what << ": applied again";
    }
    // The whole text is compared, so a password that leaked into the description would fail here.
    EXPECT_EQ(describeConnection(QStringLiteral("ODBC;DATABASE=db1;DSN=127.0.0.1;PWD=secret")),
              QStringLiteral("databáze db1 (zdroj dat „127.0.0.1“)"));
}

TEST(SqlTextTest, IdentifiersAndTableNames)
{
    EXPECT_EQ(quoteIdent(QStringLiteral("GRANT")), QStringLiteral("`GRANT`"));
    EXPECT_EQ(quoteIdent(QStringLiteral("Cislo uctu")), QStringLiteral("`Cislo uctu`"));
    // A backtick inside the name is doubled; left single, it would end the quoted identifier
    // early.
    EXPECT_EQ(quoteIdent(QStringLiteral("a`b")), QStringLiteral("`a``b`"));
    EXPECT_EQ(checkTableName(QStringLiteral("Skl12122026210507")), QStringLiteral("`Skl12122026210507`"));
    // Unlike quoteIdent, which escapes what it is given, checkTableName throws on blanks,
    // punctuation and the empty name.
    for (const char *bad : {"", "a b", "x;DROP", "t`", "..", "tab-1"})
        EXPECT_THROW(checkTableName(QString::fromUtf8(bad)), DbError) << bad;
    EXPECT_EQ(filterQuote(QStringLiteral("x'y")), QStringLiteral("'x''y'"));
}

TEST(DateTextTest, ReadsTheAcceptedForms)
{
    struct Row { const char *text; const char *sql; };
    // Dots put the day first and slashes the month, so 3/15/2023 is 15 March. A time without
    // seconds gets :00, a zero fraction is dropped, and a leading blank is accepted.
    const Row rows[] = {
        {"15.03.2023", "2023-03-15"},          {"5.3.2023", "2023-03-05"},
        {"2023-03-15", "2023-03-15"},          {"3/15/2023", "2023-03-15"},
        {" 15.03.2023 14:07", "2023-03-15 14:07:00"}, {"2026-03-05 14:07:09", "2026-03-05 14:07:09"},
        {"2024-12-31 15:30:00.000000", "2024-12-31 15:30:00"},
    };
    for (const Row &r : rows) {
        const auto v = parseDateText(QString::fromUtf8(r.text));
        // Has to stop the test here, because the next check dereferences v.
        ASSERT_TRUE(v) << r.text;
        EXPECT_EQ(v->sqlText(), QString::fromUtf8(r.sql)) << r.text;
    }
    // The whole text must be a real date: 31 February, month 13, hour 25, a trailing letter and a
    // time without a date are refused.
    for (const char *bad : {"", "abc", "31.02.2023", "15.03.2023x", "00:00:00", "2023-13-01", "15.03.2023 25:00"})
        EXPECT_FALSE(parseDateText(QString::fromUtf8(bad))) << bad;
    EXPECT_EQ(serverDateToText(QStringLiteral("2014-05-06 10:11:12"), false), QStringLiteral("06.05.2014 10:11:12"));
    // A time of midnight is left out, so this value reads like a plain date.
    EXPECT_EQ(serverDateToText(QStringLiteral("2014-05-06 00:00:00"), false), QStringLiteral("06.05.2014"));
    EXPECT_EQ(serverDateToText(QStringLiteral("2014-05-06"), true), QStringLiteral("06.05.2014"));
}

TEST(CollationTest, EqualityAndOrder)
{
    EXPECT_TRUE(textEquals(u"Příliš", u"PŘÍLIŠ"));
    // Trailing blanks do not count in equality, while the leading blank below does.
    EXPECT_TRUE(textEquals(u" ", u""));
    EXPECT_TRUE(textEquals(u"a  ", u"A"));
    EXPECT_FALSE(textEquals(u" a", u"a"));
    EXPECT_FALSE(textEquals(u"a", u"á"));
    auto less = [](const char16_t *a, const char16_t *b) { return collationKey(a) < collationKey(b); };
    // č is a letter of its own after c, so it decides before the e and a that follow. In the same
    // way ch sorts between h and i.
    EXPECT_TRUE(less(u"cesta", u"čas"));
    EXPECT_TRUE(less(u"hrad", u"chata"));
    EXPECT_TRUE(less(u"chata", u"idea"));
    EXPECT_TRUE(less(u"abc", u"ábc"));   // accents decide only ties
    EXPECT_TRUE(less(u"ábc", u"abd"));
    EXPECT_TRUE(less(u"10", u"9"));      // text, not number
    EXPECT_EQ(collationKey(u"Abc"), collationKey(u"abc "));
}

TEST(CollationTest, LikePatterns)
{
    struct Row { const char16_t *pattern; const char16_t *text; bool match; };
    // Both % and * stand for a run of characters, even an empty one, but _ is an ordinary
    // character. Trailing blanks count here, unlike in textEquals. The fixed parts may not share
    // characters: aa%aa needs four, so aaa fails.
    const Row rows[] = {
        {u"ab%", u"ABC", true},   {u"ab*", u"abc", true},   {u"%bc", u"abc", true},
        {u"%B%", u"abc", true},   {u"a%c%e", u"abcde", true}, {u"a%c%e", u"abde", false},
        {u"abc", u"ABC", true},   {u"abc", u"abc ", false}, {u" %", u" 201", true},
        {u" %", u"201", false},   {u"a_c", u"abc", false},  {u"%", u"", true},
        {u"%x%", u"", false},     {u"aa%aa", u"aaa", false},
    };
    for (const Row &r : rows)
        EXPECT_EQ(LikePattern(r.pattern).matches(r.text), r.match)
            << QString::fromUtf16(r.pattern).toStdString() << " / " << QString::fromUtf16(r.text).toStdString();
}

TEST(FilterExpressionTest, DeepNestingIsAnErrorNotAStackOverflow)
{
    FieldInfo grant;
    grant.name = QStringLiteral("Grant");
    const std::vector<FieldInfo> fields{grant};
    // Depth 2 with "(NOT " gives (NOT (NOT Grant = '1')); a bare NOT needs no closing parenthesis.
    const auto nested = [](int depth, const QString &open) {
        return open.repeated(depth) + QStringLiteral("Grant = '1'") + QString(QLatin1Char(')')).repeated(
                   open.startsWith(QLatin1Char('(')) ? depth : 0);
    };
    // 150 levels must still parse, so the bound may not be set below that.
    EXPECT_FALSE(FilterExpression::parse(nested(150, QStringLiteral("(")), fields).isEmpty());
    EXPECT_FALSE(FilterExpression::parse(nested(150, QStringLiteral("NOT ")), fields).isEmpty());
    // The openers cover parentheses, NOT and the two mixed, so a bound that counted one kind of
    // nesting alone would be found out. A real stack overflow would end the whole test program
    // instead of failing one check.
    for (const QString &open : {QStringLiteral("("), QStringLiteral("NOT "), QStringLiteral("(NOT ")}) {
        try {
            FilterExpression::parse(nested(100000, open), fields);
            ADD_FAILURE() << "no error for " << open.toStdString();
        } catch (const DbError &e) {
            EXPECT_EQ(e.kind(), DbError::Kind::Expression);
        }
    }
}
