// Every Filter, Sort and Find expression the program writes, run against a
// small table on the real server: which rows come back, in which order.
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

using namespace tv::db;

namespace {

// The tests below expect ids from exactly these rows, so changing a value can alter several
// expected lists at once. Rows hold near misses on purpose: row 6 has `_grant` 100A but `Grant`
// 100, row 4 has a leading space in `Grant`, and row 5 is mostly NULL with a quote inside its key.
// The INSERT names no columns, so a new column needs a value in each row, in table order.
const char *kFixture = R"SQL(
CREATE TABLE fx (
  `id` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `_grant` VARCHAR(20) NULL, `Grant` VARCHAR(20) NULL, `Ucet` VARCHAR(20) NULL,
  `Nazev` VARCHAR(50) NULL, `archiv` VARCHAR(5) NULL, `castka` VARCHAR(30) NULL,
  `objWF` VARCHAR(20) NULL, `dat_vyriz` VARCHAR(20) NULL, `objZauct` VARCHAR(20) NULL,
  `Datum` DATE NULL, `dat_obj` DATETIME NULL, `nom` INT NULL, `stredisko` VARCHAR(10) NULL,
  `Firma` VARCHAR(50) NULL, `Vyrizuje` VARCHAR(50) NULL, `Cislo uctu` VARCHAR(20) NULL
);
INSERT INTO fx VALUES
 (1,'100','100','501100','Materiál',NULL,'0,00','W1','',' ','2023-03-15','2024-01-01 00:00:00',10,'B','Alfa s.r.o.','Novák','123/0100'),
 (2,'101','101','501200','Energie','','0,00##','W2','','','2023-03-16','2024-12-31 15:30:00',5,'A','Beta','Dvořák',NULL),
 (3,'200','200','521000','Mzdy','1','','W3','',NULL,'2023-02-01','2025-01-01 00:00:00',7,'A','čistírna','Černý',NULL),
 (4,'2001',' 201','501100','materiál kancelářský','0','12,00#5#X','W4','01.05.2024','02.05.2024','2022-12-31','2023-06-30 08:00:00',3,'C','Chata','Cihla',NULL),
 (5,'x''y','x''y',NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,'Hrad',NULL,NULL),
 (6,'100A','100','501','Příliš žluťoučký kůň','1','0,00','','03.03.2024','','2023-03-15','2024-06-01 12:00:00',1,'B','Cesta','novák',NULL);
)SQL";

// GoogleTest builds a new fixture object and runs SetUp for each test, so a filter, sort or cursor
// position set in one test doesn't carry over into the next.
class RecordsetConformance : public tv::test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so it has to be checked
        // here before the database is used.
        if (HasFatalFailure())
            return;
        connStr = createTestDatabase(QStringLiteral("tvdb_conf"));
        // The prefix must match the one given to createTestDatabase, because the script has to
        // create fx in the database that connStr opens.
        tv::test::runScript(tv::test::uniqueDatabaseName(QStringLiteral("tvdb_conf")), QString::fromUtf8(kFixture));
        Connection conn(connStr);
        // conn goes out of scope at the end of SetUp while rs stays in use, so the tests also
        // depend on a recordset outliving the Connection object that opened it.
        rs = conn.openTable(QStringLiteral("fx"));
    }

    // ids of the visible rows, in order
    std::vector<int> ids()
    {
        std::vector<int> out;
        // An empty result returns before the cursor is touched; otherwise the walk leaves the
        // recordset at EOF.
        if (rs.recordCount() == 0)
            return out;
        rs.moveFirst();
        while (!rs.eof()) {
            out.push_back(rs.value(QStringLiteral("id")).toInt());
            rs.moveNext();
        }
        return out;
    }

    QString connStr;
    Recordset rs;
};

struct Case
{
    const char *expression;
    // Compared as a whole vector, so the order of ids counts as well as which ones are present.
    std::vector<int> expected;
};

} // namespace

TEST_F(RecordsetConformance, FiltersSelectTheExpectedRows)
{
    // Comparisons with text treat NULL as an empty string: archiv<>'1' keeps row 1, whose archiv
    // is NULL, where plain SQL would drop it. The null keyword still tells them apart, so archiv =
    // null gives 1 and 5 but not row 2, which holds ''. LIKE without a wildcard must match the
    // whole value, ignoring case: Nazev LIKE 'Materiál' leaves out row 4. In the year clause, row
    // 2 at 15:30 on 31 December is in, and row 3 at midnight on 1 January is out.
    const std::vector<Case> cases = {
        // grant register and its lists
        {"archiv='' or archiv=null or archiv='0'", {1, 2, 4, 5}},
        {"(_GRANT = '100' AND archiv<>'1') or (_GRANT = '200' AND archiv<>'1')", {1}},
        {"_GRANT like '10%' or _GRANT like '20%'", {1, 2, 3, 4, 6}},
        {"Grant like '10%'", {1, 2, 6}},
        {"Grant like ' %'", {4}},
        {" (Grant like '10%' and Ucet like '5011%') Or (Grant like '200' and Ucet like '52%')", {1, 3}},
        {"Grant like '100'", {1, 6}},
        {"GRANT = '100'", {1, 6}},
        {"_grant='100'", {1}},
        {"(ucet LIKE '5011%' AND GRANT='100') OR (ucet LIKE '52%' AND GRANT='200')", {1, 3}},
        {"NAZEV LIKE 'materiál' AND Grant = '100' AND Ucet = '501100'", {1}},
        {"UCET = '501100' AND NAZEV like 'MATERIÁL%'", {1, 4}},
        {"UCET LIKE '501100' AND Nazev LIKE 'Materiál'", {1}},
        {"Grant = '100' AND Ucet LIKE '501'", {6}},
        {"UCET = '501100'", {1, 4}},
        {"Grant like '%0%'", {1, 2, 3, 4, 6}},
        {"_Grant like 'x''y%'", {5}},
        // order archive states (" " counts as empty, NULL as "")
        {"(castka = '0,00' AND objWF <> '' AND dat_vyriz = '') OR (castka = '0,00##' AND objWF <> '' "
         "AND dat_vyriz = '') OR (castka = '' AND objWF <> '' AND dat_vyriz = '')", {1, 2, 3}},
        {"(dat_vyriz <> '' AND castka = '0,00##') OR (dat_vyriz <> '' AND castka = '0,00') OR "
         "(dat_vyriz <> '' AND castka = '')", {6}},
        {"(dat_vyriz <> '' AND objWF <> '' AND (castka <> '' AND castka <> '0,00' AND castka <> '0,00##'))", {4}},
        {"(objZauct <> '' )", {4}},
        // dates: the year clause takes the whole last day
        {"dat_obj >= 2024-01-01 AND dat_obj <= 2024-12-31", {1, 2, 6}},
        {"Datum >= '15.03.2023'", {1, 2, 6}},
        {"Datum = #03/15/2023#", {1, 6}},
        {"Datum < #2023-03-01#", {3, 4}},
        // numbers, keys, nulls, odd names
        {"nom=5", {2}},
        {"id=1", {1}},
        {"nom >= 5", {1, 2, 3}},
        {"nom <= 3 AND nom > 1", {4}},
        {"archiv = null", {1, 5}},
        {"archiv <> NULL", {2, 3, 4, 6}},
        {"[Cislo uctu] = '123/0100'", {1}},
        {"`Cislo uctu` <> null", {1}},
        {"Firma LIKE '%ch%'", {4}},
        {"stredisko > 'a'", {1, 4, 6}},
        {"", {1, 2, 3, 4, 5, 6}},
    };
    for (const Case &c : cases) {
        // Adds the expression to any failure reported in this pass, since all cases share the same
        // assertions.
        SCOPED_TRACE(c.expression);
        rs.setFilter(QString::fromUtf8(c.expression));
        // The text must read back exactly as it was set, with case, spacing and accents unchanged.
        EXPECT_EQ(rs.filter(), QString::fromUtf8(c.expression));
        // The count is checked before ids() moves the cursor, so it must be right straight after
        // the filter is set.
        EXPECT_EQ(rs.recordCount(), int(c.expected.size()));
        EXPECT_EQ(ids(), c.expected);
    }
}

TEST_F(RecordsetConformance, SortsOrderRowsAndReadBack)
{
    // NULL sorts first ascending and last descending. Rows with equal keys stay in id order even
    // under DESC: Datum DESC gives 2, 1, 6, 3, 4, 5, with 1 and 6 sharing a date. In "grant,
    // nazev" row 4 leads because its Grant starts with a space, then Nazev puts 1 before 6. The
    // empty sort at the end must bring back id order after the sorts before it.
    const std::vector<Case> cases = {
        {"stredisko ASC, _grant ASC", {5, 2, 3, 1, 6, 4}},
        {"stredisko, _grant ASC", {5, 2, 3, 1, 6, 4}},
        {"grant, nazev", {4, 1, 6, 2, 3, 5}},
        {"Ucet", {5, 6, 1, 4, 2, 3}},
        {"Datum", {5, 4, 3, 1, 6, 2}},
        {"Datum DESC", {2, 1, 6, 3, 4, 5}},
        {"_Grant", {1, 6, 2, 3, 4, 5}},
        {"GRANT", {4, 1, 6, 2, 3, 5}},
        {"nom DESC", {1, 3, 2, 4, 6, 5}},
        {"Firma", {1, 2, 6, 3, 5, 4}},          // Czech: č after c, ch after h
        {"Vyrizuje", {5, 4, 3, 2, 1, 6}},
        {"dat_obj DESC", {3, 2, 6, 1, 4, 5}},
        {"`Cislo uctu` DESC, id DESC", {1, 6, 5, 4, 3, 2}},
        {"", {1, 2, 3, 4, 5, 6}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expression);
        rs.setSort(QString::fromUtf8(c.expression));
        EXPECT_EQ(rs.sort(), QString::fromUtf8(c.expression));
        EXPECT_EQ(ids(), c.expected);
    }
    // Filter and sort together; the sort text is what a caller tests for "DESC".
    rs.setFilter(QStringLiteral("Grant like '10%'"));
    rs.setSort(QStringLiteral("firma DESC"));
    EXPECT_TRUE(rs.sort().contains(QLatin1String("DESC")));
    // The filter leaves rows 1, 2 and 6, and their Firma values Alfa, Beta and Cesta come out
    // reversed.
    EXPECT_EQ(ids(), (std::vector<int>{6, 2, 1}));
}

TEST_F(RecordsetConformance, FindWalksForwardFromTheCurrentRow)
{
    // Find accepts * as well as % as a wildcard. "GRANT LIKE '2*'" finds only row 3, because the
    // 201 in row 4 has a space in front.
    const std::vector<Case> cases = {
        {"_GRANT LIKE '10*'", {1, 2, 6}},
        {"GRANT LIKE '2*'", {3}},
        {"Datum >= '16.03.2023'", {2}},
        {"Vyrizuje LIKE 'nov*'", {1, 6}},
        {"Grant = '101'", {2}},
        {"Nazev LIKE 'mat%'", {1, 4}},
        {"NAZEV like 'energie'", {2}},
        {"Firma LIKE '%a%'", {1, 2, 3, 4, 5, 6}},
        {"nom=7", {3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expression);
        // The previous case ended at EOF, so each search has to start again from the first row.
        rs.moveFirst();
        std::vector<int> found;
        // The first search includes the current row; later ones skip it.
        for (bool ok = rs.find(QString::fromUtf8(c.expression)); ok;
             ok = rs.find(QString::fromUtf8(c.expression), 1))
            found.push_back(rs.value(QStringLiteral("id")).toInt());
        EXPECT_EQ(found, c.expected);
        // A failed search must leave the cursor past the last row, not on the last match.
        EXPECT_TRUE(rs.eof());
    }
    // Backward from the last row, ending at BOF.
    rs.moveLast();
    std::vector<int> found;
    // Skip 0 lets row 6, the current one, match first; skip 1 then steps off it and reaches row 1.
    // With skip 0 throughout, the loop would find row 6 forever.
    for (bool ok = rs.find(QStringLiteral("Grant = '100'"), 0, Recordset::Direction::Backward); ok;
         ok = rs.find(QStringLiteral("Grant = '100'"), 1, Recordset::Direction::Backward))
        found.push_back(rs.value(QStringLiteral("id")).toInt());
    EXPECT_EQ(found, (std::vector<int>{6, 1}));
    EXPECT_TRUE(rs.bof());
}

TEST_F(RecordsetConformance, BadExpressionsRaiseNamingTheText)
{
    // One case for each kind of mistake: missing operand, open parenthesis, unknown column, open
    // quote, unreadable date, dangling AND and unknown operator.
    const char *filters[] = {"Grant like", "(Grant = '1'", "Neni = '1'", "Grant = 'abc",
                             "Datum >= 'abc'", "Grant = '1' AND", "nom >< 1"};
    // A valid filter is set first so that each rejected one has something to leave in place.
    rs.setFilter(QStringLiteral("nom=5"));
    for (const char *f : filters) {
        SCOPED_TRACE(f);
        try {
            rs.setFilter(QString::fromUtf8(f));
            // Reached only if setFilter accepted the text. The failure is recorded without
            // stopping the test, so the remaining expressions still run.
            ADD_FAILURE() << "no error";
        } catch (const DbError &e) {
            EXPECT_EQ(e.kind(), DbError::Kind::Expression);
            // The message must quote the rejected expression in full, so an error can be traced
            // back to its text.
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(f))) << e.what();
        }
        EXPECT_EQ(rs.filter(), QStringLiteral("nom=5")); // the old filter stays
    }
    // An unknown direction word, an unknown column and a trailing comma.
    for (const char *s : {"Grant UP", "Neexistuje", "Grant,"}) {
        SCOPED_TRACE(s);
        try {
            rs.setSort(QString::fromUtf8(s));
            ADD_FAILURE() << "no error";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(s))) << e.what();
        }
    }
    // A malformed search must throw; returning false is how find reports that no row matched, and
    // the loops above end on it.
    EXPECT_THROW(rs.find(QStringLiteral("Grant LIKE")), DbError);
}
