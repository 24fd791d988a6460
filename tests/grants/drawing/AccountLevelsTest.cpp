// The account levels against the real server: prefix filters down the chain
// of levels, the path captions, the totals boxes, an empty grant list, a
// parent at its end, a grant number holding a quote and the account list's
// order after a tree build.
#include "grants/drawing/AccountLevels.h"
#include "grants/drawing/DrawingStore.h"
#include "import/tree/TreeBuild.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

using namespace tv::grants;
using tv::db::Connection;
using tv::db::Recordset;

namespace {

class AccountLevelsTest : public tv::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        cs_ = createTestDatabase("levels", {"tarvido_granty.sql"});
        conn_.open(cs_);
        const char *sql[] = {
            "INSERT INTO GrantyPlan (_grant, Castka1, Poskytnute, Castka3, Castka2, stredisko, archiv) VALUES "
            "('12', '1 000,00', '0,00', '250,00', 'Novák', '1', '0'),"
            "('123', '500,00', '0,00', '490,00', 'Dvořák', '1', '0'),"
            "('13', NULL, '0,00', '-250,00', 'Bez plánu', '1', '0'),"
            "('7''A', '100,00', '0,00', '95,00', 'Uvozovka', '1', '0')",
            "INSERT INTO GrantTabl_Main (`Grant`, Ucet, Castka_import) VALUES "
            "('12', '518', '0,00'), ('12', '501', '750,00'), ('123', '501', '10,00'), ('7''A', '601', '5,00')",
            "INSERT INTO Grant_devize_1 (`Grant`, Ucet, Castka) VALUES "
            "('12', '50101', '700,00'), ('12', '50102', '50,00'), ('123', '50101', '10,00'), ('7''A', '60101', '5,00')",
            "INSERT INTO Grant_devize_2 (`Grant`, Ucet, Castka) VALUES ('12', '5010101', '600,00'), "
            "('12', '5010201', '50,00'), ('7''A', '6010101', '5,00')",
            "INSERT INTO Grant_devize_3 (`Grant`, Ucet, Castka) VALUES ('12', '501010101', '100,00')",
        };
        for (const char *s : sql)
            conn_.execute(QString::fromUtf8(s));
        levels_.open(cs_);
    }

    // The grant list standing on grant g; the levels filtered for it as the
    // window's row change does.
    Recordset showGrant(const QString &filtrGrant, const QString &g = {})
    {
        Recordset grants = openGrantList(conn_, filtrGrant);
        if (!g.isEmpty()) {
            EXPECT_TRUE(grants.find("_grant = " + tv::db::filterQuote(g)));
        }
        const QString key = AccountLevels::grantKey(grants);
        levels_.filterLevelOne(key);
        levels_.filterLevels(AccountLevels::LevelOne, key);
        return grants;
    }

    QString current(int member)
    {
        const Recordset rs = levels_.member(member);
        return rs.eof() || rs.bof() ? QStringLiteral("<end>") : rs.text("Grant") + '/' + rs.text("Ucet");
    }

    QString cs_;
    Connection conn_;
    AccountLevels levels_;
};

} // namespace

TEST_F(AccountLevelsTest, ChainOfLevelsFollowsTheCurrentAccounts)
{
    Recordset grants = showGrant("0", "12");
    // Level 1 holds grant 12's accounts only (not those of 123), sorted by account.
    EXPECT_EQ(levels_.member(3).recordCount(), 2);
    EXPECT_EQ(current(3), "12/501");
    EXPECT_EQ(levels_.member(0).filter(), " (Grant = '12' and Ucet like '501%')");
    EXPECT_EQ(levels_.member(0).recordCount(), 2); // 12/50101, 12/50102; not grant 123's 50101
    EXPECT_EQ(current(0), "12/50101");
    EXPECT_EQ(current(1), "12/5010101");
    EXPECT_EQ(current(2), "12/501010101");
    EXPECT_EQ(levels_.AccPath, " ");

    const auto path = levels_.accountPath(3);
    EXPECT_EQ(path[3], "12 >> 501");
    EXPECT_EQ(path[0], "12 >> 501 >> 50101");
    EXPECT_EQ(path[1], "12 >> 501 >> 50101 >> 5010101");
    EXPECT_EQ(path[2], "12 >> 501 >> 50101 >> 5010101 >> 501010101");
    // txtCelkem 0: level 1's import; 1: level 2's amount; 2: level 3's;
    // 3: plan less balance of the grant.
    EXPECT_EQ(levels_.levelTotals(grants), (std::array<QString, 4>{"750,00", "700,00", "600,00", "750,00"}));

    // Another level-2 account: only the levels below it follow; Label 3 stays.
    Recordset m0 = levels_.member(0);
    m0.moveNext(); // 12/50102
    levels_.filterLevels(0, "12");
    EXPECT_EQ(current(1), "12/5010201");
    EXPECT_EQ(current(2), "<end>");
    const auto below = levels_.accountPath(0);
    EXPECT_FALSE(below[3].has_value());
    EXPECT_EQ(below[1], "12 >> 501 >> 50102 >> 5010201");
    EXPECT_EQ(below[2], "");
    EXPECT_EQ(levels_.levelTotals(grants), (std::array<QString, 4>{"750,00", "50,00", "0,00", "750,00"}));

    // Back on 50101: the emptied level 4 is read anew and filtered again.
    m0.movePrevious();
    levels_.filterLevels(0, "12");
    EXPECT_EQ(current(2), "12/501010101");
}

TEST_F(AccountLevelsTest, NothingToFollow)
{
    struct Case {
        const char *what;
        const char *filtrGrant; // the user's grant filter
        bool levelOneAtEnd;     // level 1 moved past its last row first
        const char *key;
        const char *drawn;      // txtCelkem 3
        const char *grantTerm;  // of the level filters
    };
    const Case cases[] = {
        {"empty grant list", "999", false, " ", "0,00", "Grant like ' '"},
        {"level 1 at its end", "12", true, "12", "750,00", "Grant = '12'"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Recordset grants = openGrantList(conn_, c.filtrGrant);
        const QString key = AccountLevels::grantKey(grants);
        EXPECT_EQ(key, c.key);
        levels_.filterLevelOne(key);
        if (c.levelOneAtEnd) {
            Recordset m3 = levels_.member(3);
            m3.moveLast();
            m3.moveNext();
        }
        levels_.filterLevels(AccountLevels::LevelOne, key);
        EXPECT_EQ(levels_.member(0).filter(), QString(" (") + c.grantTerm + " and Ucet like ' %')");
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(levels_.member(k).recordCount(), 0) << "member " << k;
        EXPECT_EQ(levels_.accountPath(3), (std::array<std::optional<QString>, 4>{"", "", "", ""}));
        EXPECT_EQ(levels_.levelTotals(grants), (std::array<QString, 4>{"0,00", "0,00", "0,00", c.drawn}));
    }
}

TEST_F(AccountLevelsTest, GrantNumberWithAQuote)
{
    Recordset grants = showGrant("0", "7'A");
    EXPECT_EQ(levels_.member(3).filter(), "Grant = '7''A'");
    EXPECT_EQ(current(3), "7'A/601");
    EXPECT_EQ(current(0), "7'A/60101");
    EXPECT_EQ(current(1), "7'A/6010101");
    EXPECT_EQ(current(2), "<end>");
    EXPECT_EQ(levels_.accountPath(3)[1], "7'A >> 601 >> 60101 >> 6010101");
    EXPECT_EQ(levelFilter("7'A", "60,6' Or 1=1"),
              " (Grant = '7''A' and Ucet like '60%') Or (Grant = '7''A' and Ucet like '6'' Or 1=1%')");
}

TEST_F(AccountLevelsTest, NullPlanIsStoredAsZero)
{
    Recordset grants = showGrant("0", "13");
    // Plan 0 less balance -250,00; reading the totals writes nothing.
    EXPECT_EQ(levels_.levelTotals(grants)[3], "250,00");
    EXPECT_TRUE(grants.isNull("Castka1"));
    EXPECT_TRUE(conn_.scalar("SELECT Castka1 FROM GrantyPlan WHERE _grant = '13'").isNull());
    // The repair is a write of its own.
    EXPECT_TRUE(repairNullPlan(grants));
    EXPECT_EQ(grants.text("Castka1"), "0,00");
    EXPECT_EQ(conn_.scalar("SELECT Castka1 FROM GrantyPlan WHERE _grant = '13'").toString(), "0,00");
    EXPECT_FALSE(repairNullPlan(grants));
    EXPECT_EQ(levels_.levelTotals(grants)[3], "250,00");
}

TEST_F(AccountLevelsTest, DatabaseErrorsReachTheWindow)
{
    showGrant("0", "12");
    EXPECT_TRUE(levels_.takeErrors().isEmpty());
    conn_.execute("DROP TABLE Grant_devize_2");
    // A level left empty by the filter of grant 13 is read anew on the next
    // row change, and that fails for the dropped table.
    showGrant("0", "13");
    showGrant("0", "13");
    const QStringList errors = levels_.takeErrors();
    ASSERT_FALSE(errors.isEmpty());
    EXPECT_TRUE(errors.join('\n').contains("grant_devize_2", Qt::CaseInsensitive)) << errors.join('\n').toStdString();
    EXPECT_TRUE(levels_.takeErrors().isEmpty()); // handed over once
}

// A tree build writes only what differs: an account that a later list adds
// goes to the end of its table. The deeper levels still show the accounts in
// the list's order (here neither the order of the accounts nor of the rows'
// keys), a row that no list holds last.
TEST_F(AccountLevelsTest, DeeperLevelsFollowTheAccountListAfterATreeBuild)
{
    auto build = [&](const char *rows) {
        conn_.execute("DELETE FROM memImport");
        conn_.execute(QStringLiteral("INSERT INTO memImport (`Grant`, Ucet, Nazev, Castka) VALUES ") + rows);
        tv::import::ImportProgress progress;
        tv::import::BuildGrantTree(conn_, progress);
    };
    build("('12', '5', 'Náklady', '10'), ('12', '50', 'Spotřeba', '10'), ('12', '501', 'Materiál', '6'), "
          "('12', '502', 'Energie', '4'), ('12', '5021', 'Elektřina', '4')");
    build("('12', '5', 'Náklady', '10'), ('12', '50', 'Spotřeba', '10'), ('12', '502', 'Energie', '4'), "
          "('12', '5020', 'Plyn', '0'), ('12', '5021', 'Elektřina', '4'), ('12', '500', 'Nové', '0'), "
          "('12', '501', 'Materiál', '6')");
    ASSERT_EQ(conn_.scalar("SELECT GROUP_CONCAT(Ucet ORDER BY id) FROM Grant_devize_2").toString(), "501,502,500")
        << "the build wrote the difference";
    conn_.execute("INSERT INTO Grant_devize_2 (`Grant`, Ucet, Castka) VALUES ('12', '503', '0,00')");

    levels_.open(cs_);
    showGrant("0", "12");
    auto accounts = [&](int member) {
        Recordset rs = levels_.member(member);
        QStringList shown;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            shown << rs.text("Ucet");
        return shown.join(u',');
    };
    EXPECT_EQ(current(3), "12/5");
    EXPECT_EQ(current(0), "12/50");
    EXPECT_EQ(current(1), "12/502") << "the list's first account of level 3";
    EXPECT_EQ(current(2), "12/5020");
    EXPECT_EQ(accounts(1), "502,500,501,503");
    EXPECT_EQ(accounts(2), "5020,5021");
}
