// The tree build, the update of the imported amounts, Castka3 of the plans
// and the deletion of one side's postings of a period, against the server.
#include "ImportFixture.h"

#include "core/JobSteps.h"
#include "platform/db/DbError.h"

#include "import/AccountListImport.h"
#include "import/ImportGuard.h"
#include "import/PostingsStore.h"
#include "platform/db/WritesByKey.h"
#include "import/AccountListRows.h"
#include "import/tree/AmountUpdate.h"
#include "import/PostingSums.h"
#include "import/PostingsDrawing.h"
#include "import/PostingsRead.h"
#include "import/tree/TreeBuild.h"

#include <algorithm>
#include <iostream>
#include <list>
#include <optional>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace tv::import;

namespace {

// Progress that a test stops from a hook.
struct Stopping : ImportProgress {
    std::atomic<bool> stop = false;
    bool stopRequested() override { return stop; }
};

class TreeAndAmountsTest : public tv::test::ImportDbTest {
protected:
    void posting(const char *grant, const char *ucet, const char *castka, const char *side,
                 const char *name = "Název", const char *date = "2023-02-01")
    {
        conn_.execute("INSERT INTO ImportUctyCastky (Datum, Castka, Ucet, `Grant`, NazevUctu, `MD/DAL`) "
                      "VALUES (?, ?, ?, ?, ?, ?)",
                      {QString(date), QString(castka), QString(ucet), QString(grant), QString(name), QString(side)});
    }
    void account(const char *grant, const char *ucet, const char *nazev = "  Účet", const char *castka = "0,00")
    {
        conn_.execute("INSERT INTO memImport (`Grant`, Ucet, Nazev, Castka) VALUES (?, ?, ?, ?)",
                      {QString(grant), QString(ucet), QString(nazev), QString(castka)});
    }
    // Grant 1234's list (5, 501, 502) and postings whose keys span a split
    // read: 1 to 3000 (1,00 each, 501 and 502 in turn) and 400000 (0,50 on 501).
    void splitSpanningPostings()
    {
        account("1234", "5", "  Náklady");
        account("1234", "501", "  Tři");
        account("1234", "502", "  Dva");
        exec("INSERT INTO ImportUctyCastky (id, Castka, Ucet, `Grant`, NazevUctu, `MD/DAL`) "
             "SELECT seq, '1,00', CONCAT('50', 1 + seq % 2), '1234', 'N', 'MD' FROM seq_1_to_3000");
        exec("INSERT INTO ImportUctyCastky (id, Castka, Ucet, `Grant`, NazevUctu, `MD/DAL`) "
             "VALUES (400000, '0,50', '501', '1234', 'N', 'MD')");
    }
    QStringList table(const char *name)
    {
        return rows(QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(name)).replaceInStrings(QRegularExpression("^\\d+\\|"), "");
    }

    // A build in an import job, as the progress window runs it: its rows.
    qint64 buildInJob()
    {
        qint64 rows = 0;
        runImportJob(conn_, ImportGuard::Tree, [&] {
            rows = BuildGrantTree(conn_, bars_).rows;
            return true;
        });
        return rows;
    }
    // The amount update and the tree build in one import job, as the progress
    // window runs them.
    void updateAndBuildInJob(tv::db::Connection &c, ImportProgress &progress,
                             const tv::db::RetryPolicy &policy = tv::db::kWriteRetry)
    {
        runImportJob(
            c, ImportGuard::Tree,
            [&] {
                updateImportedAmounts(c, progress);
                BuildGrantTree(c, progress);
                return true;
            },
            policy);
    }
    void updateAndBuildInJob() { updateAndBuildInJob(conn_, bars_); }
    // The server's own sum of each account's postings, as the program writes
    // an amount ("Ucet|sum", then `more` columns), by account.
    QStringList serverSumsByAccount(const QString &more = {})
    {
        return rows("SELECT CONCAT_WS('|', Ucet, REPLACE(REPLACE(FORMAT(SUM(CAST(REPLACE(Castka, ',', '.') "
                    "AS DECIMAL(12,2))), 2), ',', ' '), '.', ',')"
                    + more + ") FROM ImportUctyCastky GROUP BY Ucet ORDER BY Ucet");
    }
    // The amount update in an import job of its own.
    void updateInJob()
    {
        runImportJob(conn_, ImportGuard::Tree, [&] {
            updateImportedAmounts(conn_, bars_);
            return true;
        });
    }
    // `sql` written by another PC's import job.
    void otherPcsJob(const QString &sql)
    {
        tv::db::Connection other(cs_);
        runImportJob(other, ImportGuard::Tree, [&] {
            other.execute(sql);
            return true;
        });
    }

    struct Bars : ImportProgress {
        QList<float> bar1;
        QStringList captions;
        void setBar(int bar, float v) override
        {
            if (bar == 1)
                bar1.append(v);
        }
        void setCaption(const QString &t) override { captions << t; }
    } bars_;
};

} // namespace

TEST_F(TreeAndAmountsTest, TreeLevelsAndAmounts)
{
    EXPECT_EQ(treeLevel("501,502"), 3);
    EXPECT_EQ(treeLevel(" 5 "), 1);
    EXPECT_EQ(treeLevel(""), 0);
    for (const char *zero : {"", "   ", "0", " 0 "})
        EXPECT_EQ(treeAmount(zero), "0,00") << zero;
    EXPECT_EQ(treeAmount("0,0"), "0,0");
    EXPECT_EQ(treeAmount(" 0.00 "), " 0.00 ");

    exec("INSERT INTO GrantTabl_Main (`Grant`, Ucet) VALUES ('old', '9')");
    exec("INSERT INTO GrantySeznam (`Grant`) VALUES ('old')");
    account("1234", "5", "  Costs  ", "1 000,00");
    account("1234", "50", "  Fifty", "10,00");
    account(" 1234 ", "501,502", "  List", "0");
    account("1234", " 5 ", "  Blank", "");
    account("1234", "5011", "  Long", "3,00");
    account("1234", "", "  None", "4,00");
    account("1234", "5011", "  Long", "3,00");
    account("1234", "501", "  Three", "2,00");
    posting("1234", "501", "1,00", "MD");

    const TreeBuildResult r = BuildGrantTree(conn_, bars_);
    EXPECT_FALSE(r.reported());
    EXPECT_EQ(r.rows, 8);
    EXPECT_EQ(table("GrantTabl_Main"), QStringList({"1234|5|Costs|0,00|1 000,00|0,00|", "1234| 5 |Blank|0,00|0,00|0,00|"}));
    EXPECT_EQ(table("Grant_devize_1"), QStringList({"1234|50|Fifty|10,00"}));
    EXPECT_EQ(table("Grant_devize_2"), QStringList({" 1234 |501,502|List|0,00", "1234|501|Three|2,00"}));
    EXPECT_EQ(table("Grant_devize_3"), QStringList({"1234|5011|Long|3,00", "1234||None|4,00", "1234|5011|Long|3,00"}));
    EXPECT_EQ(table("GrantySeznam"), QStringList{});
    EXPECT_EQ(bars_.bar1.size(), 8); // 13.5 ... 88.5, then 0 (the 8th step is 101)
    EXPECT_EQ(bars_.bar1.last(), 0);
}

// After a re-import the postings' keys have gaps: the walk's bar steps by
// the rows it reads (100 / 4 here, not 100 / the span of twelve keys) and
// reaches its end before it goes back to 0.
TEST_F(TreeAndAmountsTest, PostingsWalkBarCountsTheRowsWalkedWhateverGapsTheKeysHave)
{
    for (int i = 0; i < 12; ++i)
        posting("1234", "501", "1,00", i % 2 ? "DAL" : "MD", "Materiál");
    // The side re-imported twice: most of the keys are gone.
    exec("DELETE FROM ImportUctyCastky ORDER BY id LIMIT 5");
    exec("DELETE FROM ImportUctyCastky ORDER BY id DESC LIMIT 1");
    exec("DELETE FROM ImportUctyCastky WHERE id IN (SELECT id FROM (SELECT id FROM ImportUctyCastky ORDER BY id "
         "LIMIT 2 OFFSET 1) AS k)");
    ASSERT_EQ(rows("SELECT COUNT(*) FROM ImportUctyCastky"), QStringList{"4"});
    const PostingsScan scan = scanPostings(conn_, bars_, PostingsHeld::No);
    EXPECT_EQ(scan.count, 4);
    EXPECT_EQ(bars_.bar1, (QList<float>{0, 25, 50, 75, 100, 0}));

    // No postings: the bar stays at 0.
    exec("DELETE FROM ImportUctyCastky");
    bars_.bar1.clear();
    EXPECT_EQ(scanPostings(conn_, bars_, PostingsHeld::No).count, 0);
    EXPECT_EQ(bars_.bar1, QList<float>{0});
}

TEST_F(TreeAndAmountsTest, RebuiltTreeEqualsAFreshBuildAndKeepsTheRowsThatStay)
{
    account("1234", "5", "  Costs  ", "1 000,00");
    account("1234", "50", "  Fifty", "10,00");
    account("1234", "501", "  Three", "2,00");
    account("1234", "5011", "  Long", "3,00");
    account("1234", "5011", "  Long", "3,00");
    posting("1234", "501", "1,00", "MD");
    const auto build = [&] { return buildInJob(); };
    ASSERT_EQ(build(), 5);
    const auto idOf = [&](const char *table, const char *ucet) {
        return rows(QStringLiteral("SELECT MIN(id) FROM %1 WHERE Ucet = '%2'").arg(table, ucet)).value(0);
    };
    const QString costs = idOf("GrantTabl_Main", "5");
    const QString three = idOf("Grant_devize_2", "501");
    const QString firstLong = idOf("Grant_devize_3", "5011");

    // The list changes: an amount, a row gone, a row new, one of two equal
    // rows gone; the tree meanwhile holds a stray row, a row without a grant
    // and a cleared column the build writes.
    exec("UPDATE memImport SET Castka = '1 100,00' WHERE Ucet = '5'");
    exec("DELETE FROM memImport WHERE Ucet = '50'");
    account("1234", "51", "  New", "5,00");
    exec("DELETE FROM memImport WHERE Ucet = '5011' ORDER BY id DESC LIMIT 1");
    exec("UPDATE GrantTabl_Main SET Procent = NULL");
    exec("INSERT INTO Grant_devize_2 (`Grant`, Ucet, Nazev, Castka) VALUES ('x', '999', 'Stray', '1'), (NULL, '501', 'Three', '2,00')");
    ASSERT_EQ(build(), 4);

    // What emptying and refilling gives, row for row.
    EXPECT_EQ(table("GrantTabl_Main"), QStringList({"1234|5|Costs|0,00|1 100,00|0,00|"}));
    EXPECT_EQ(table("Grant_devize_1"), QStringList({"1234|51|New|5,00"}));
    EXPECT_EQ(table("Grant_devize_2"), QStringList({"1234|501|Three|2,00"}));
    EXPECT_EQ(table("Grant_devize_3"), QStringList({"1234|5011|Long|3,00"}));
    // The rows that stay keep their keys: nothing else was written.
    EXPECT_EQ(idOf("GrantTabl_Main", "5"), costs);
    EXPECT_EQ(idOf("Grant_devize_2", "501"), three);
    EXPECT_EQ(idOf("Grant_devize_3", "5011"), firstLong);
}

// A second build of an unchanged list sends no row to the level tables,
// whatever their amounts hold (NULL beside "", a column the build clears),
// and a change of one amount, or a stored NULL the build does not write,
// sends that row alone: triggers note each row a statement brings.
TEST_F(TreeAndAmountsTest, RebuildSendsOnlyTheRowsThatChanged)
{
    account("1234", "5", "  Costs", "1 000,00");
    account("1234", "50", "  Fifty", "");
    exec("INSERT INTO memImport (`Grant`, Ucet, Nazev, Castka) VALUES ('1234', '501', '  Three', NULL), "
         "('1234', '5011', '  Four', '0'), ('1234', '502', '  Two', '2,00'), ('1234', '6', '', '0,00')");
    posting("1234", "501", "1,00", "MD");
    buildInJob();
    exec("CREATE TABLE sent (t VARCHAR(20), u VARCHAR(50))");
    for (const char *table : {"GrantTabl_Main", "Grant_devize_1", "Grant_devize_2", "Grant_devize_3"})
        for (const auto &[when, row] : {std::pair{"INSERT", "NEW"}, {"UPDATE", "NEW"}, {"DELETE", "OLD"}})
            exec(QStringLiteral("CREATE TRIGGER sent_%1_%2 BEFORE %2 ON %1 FOR EACH ROW "
                                "INSERT INTO sent VALUES ('%1', %3.Ucet)")
                     .arg(table, when, row));
    const auto sent = [&] {
        // An update by key brings a row of its key and amounts first (no account).
        const QStringList out = rows("SELECT DISTINCT CONCAT(t, ' ', u) FROM sent WHERE u IS NOT NULL ORDER BY 1");
        exec("DELETE FROM sent");
        return out;
    };
    buildInJob();
    EXPECT_EQ(sent(), QStringList());
    exec("UPDATE memImport SET Castka = '3,00' WHERE Ucet = '502'");
    buildInJob();
    EXPECT_EQ(sent(), QStringList({"Grant_devize_2 502"}));
    buildInJob();
    EXPECT_EQ(sent(), QStringList());
    // A column the build writes cleared to NULL, an amount cleared to "".
    exec("UPDATE GrantTabl_Main SET Procent = NULL");
    exec("UPDATE Grant_devize_3 SET Castka = '' WHERE Ucet = '5011'");
    buildInJob();
    EXPECT_EQ(sent(), QStringList({"GrantTabl_Main 5", "GrantTabl_Main 6", "Grant_devize_3 5011"}));
    EXPECT_EQ(rows("SELECT CONCAT_WS('|', HEX(Procent), HEX(Castka_zustatek)) FROM GrantTabl_Main"),
              QStringList({"|302C3030", "|302C3030"}));
    buildInJob();
    EXPECT_EQ(sent(), QStringList());
    // A name NULL where the list's is "": the build writes no NULL.
    exec("UPDATE GrantTabl_Main SET Nazev = NULL WHERE Ucet = '6'");
    buildInJob();
    EXPECT_EQ(sent(), QStringList({"GrantTabl_Main 6"}));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM GrantTabl_Main WHERE Nazev IS NULL"), QStringList({"0"}));
}

// Names of every length: the list keeps them exactly (blanks, empty, NULL,
// at and past the length read with the other columns, a 10,000-letter one),
// and a second build of the same list writes nothing: every tree row keeps
// its key, two equal rows with a long name included.
TEST_F(TreeAndAmountsTest, NamesOfAnyLengthKeepTheirRowsAndTexts)
{
    const QString at = QString(255, u'ř');
    const QString past = QStringLiteral("Ř") + QString(255, u'ř');
    const QString huge = QStringLiteral("  ") + QString(10000, u'x') + QStringLiteral(" ");
    const QList<QVariant> names{QString(""), QStringLiteral("  Účet 😀  "), at, past, huge, past, QVariant()};
    for (qsizetype i = 0; i < names.size(); ++i)
        conn_.execute("INSERT INTO memImport (`Grant`, Ucet, Nazev, Castka) VALUES ('1234', ?, ?, '1,00')",
                      {QStringLiteral("5%1").arg(i % 3), names[i]});
    posting("1234", "50", "1,00", "MD");
    {
        tv::db::Transaction tx(conn_);
        const QList<AccountListRow> list = lockAccountList(conn_);
        ASSERT_EQ(list.size(), names.size());
        for (qsizetype i = 0; i < names.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(list[i].nazev.isNull(), names[i].isNull());
            EXPECT_EQ(list[i].nazev, names[i].toString());
            EXPECT_EQ(list[i].castka, QStringLiteral("1,00"));
        }
    }
    const auto build = [&] {
        buildInJob();
        return rows("SELECT id, Nazev, Castka FROM Grant_devize_1 ORDER BY id");
    };
    const QStringList first = build();
    ASSERT_EQ(first.size(), names.size());
    for (qsizetype i = 0; i < names.size(); ++i)
        EXPECT_TRUE(first[i].endsWith(u'|' + names[i].toString().trimmed() + QStringLiteral("|1,00"))) << i;
    EXPECT_EQ(build(), first);
}

// Names as the server holds them, byte for byte, through the list and two
// builds of the tree: letters of one to four bytes at and around the length
// read with the other columns, blanks and tabs, NUL, names the collation
// holds equal, and a name of megabytes.
TEST_F(TreeAndAmountsTest, NamesKeepEveryByteThroughTheListAndTheTree)
{
    QList<QVariant> names{QString(""), QVariant(), QStringLiteral("   "), QStringLiteral("\t Účet\t "),
                          QStringLiteral("Účet"), QStringLiteral("účet"), QStringLiteral("Ucet"), QStringLiteral("Účet  "),
                          QStringLiteral("a") + QChar(0) + QStringLiteral("b"),
                          QStringLiteral(" ") + QString(255, u'x'), // 255 letters in the tree
                          QStringLiteral(" ") + QString(256, u'ř') + QStringLiteral("\t"),
                          QString(150, u'x') + QChar(0) + QString(150, u'y'), QString(1'500'000, u'ř')};
    for (const QString &letter : {QStringLiteral("x"), QStringLiteral("ř"), QStringLiteral("€"), QStringLiteral("😀")})
        for (int n : {254, 255, 256})
            names << letter.repeated(n);
    QStringList ucets;
    for (qsizetype i = 0; i < names.size(); ++i)
        ucets << QStringList{"5", "51", "511", "5111"}[i % 4];
    // Names the collation holds equal, under one account: short and long.
    for (const QString &prefix : {QString(), QString(300, u'ř')})
        for (const QString &name : {QStringLiteral("Účet"), QStringLiteral("účet"), QStringLiteral("Ucet"),
                                    QStringLiteral("UCET"), QStringLiteral("Účet")}) {
            names << prefix + name;
            ucets << QStringLiteral("52");
        }
    for (qsizetype i = 0; i < names.size(); ++i)
        conn_.execute("INSERT INTO memImport (`Grant`, Ucet, Nazev, Castka) VALUES ('1234', ?, ?, '1,00')",
                      {ucets[i], names[i]});
    posting("1234", "5", "1,00", "MD");

    const QStringList stored = rows("SELECT IFNULL(HEX(Nazev), 'NULL') FROM memImport ORDER BY id");
    ASSERT_EQ(stored.size(), names.size());
    {
        tv::db::Transaction tx(conn_);
        const QList<AccountListRow> list = lockAccountList(conn_);
        ASSERT_EQ(list.size(), names.size());
        for (qsizetype i = 0; i < names.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(list[i].nazev.isNull(), names[i].isNull());
            EXPECT_TRUE(list[i].nazev == names[i].toString());
            if (!names[i].isNull()) {
                EXPECT_EQ(list[i].nazev.toUtf8().toHex().toUpper(), stored[i].toLatin1());
            }
        }
    }

    // Each table's rows as (id, account, the name's bytes).
    const auto tree = [&] {
        QStringList out;
        for (const char *t : {"GrantTabl_Main", "Grant_devize_1", "Grant_devize_2", "Grant_devize_3"})
            out += rows(QStringLiteral("SELECT id, Ucet, IFNULL(HEX(Nazev), 'NULL') FROM %1 ORDER BY id").arg(t));
        return out;
    };
    const auto build = [&] {
        buildInJob();
        return tree();
    };
    const QStringList first = build();
    QStringList wanted;
    for (qsizetype i = 0; i < names.size(); ++i)
        wanted << ucets[i] + u'|' + QString::fromLatin1(names[i].toString().trimmed().toUtf8().toHex().toUpper());
    QStringList got = first;
    got.replaceInStrings(QRegularExpression("^\\d+\\|"), "");
    std::sort(wanted.begin(), wanted.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, wanted);
    EXPECT_EQ(build(), first); // nothing written: the same keys
}

// Over 50,000 rows: long names on both sides of a page of the locked read,
// and more of them than one statement reads by key.
TEST_F(TreeAndAmountsTest, LongNamesAcrossPagesOfTheLockedRead)
{
    exec("INSERT INTO memImport (id, `Grant`, Ucet, Nazev, Castka) SELECT seq, '1234', '5', "
         "IF(seq BETWEEN 49701 AND 50300, CONCAT(REPEAT('ř', 300), seq), CONCAT('n', seq)), '1,00' "
         "FROM seq_1_to_50100");
    tv::db::Transaction tx(conn_);
    const QList<AccountListRow> list = lockAccountList(conn_);
    ASSERT_EQ(list.size(), 50100);
    for (int i = 0; i < 50100; ++i) {
        const int id = i + 1;
        const QString name = (id >= 49701 && id <= 50300 ? QString(300, u'ř') : QStringLiteral("n")) + QString::number(id);
        ASSERT_EQ(list[i].id, id);
        ASSERT_EQ(list[i].nazev, name) << id;
    }
}

// Amounts through the locked read as the server holds them, over two pages
// and more distinct amounts than are shared: texts the server compares
// equal (a trailing blank, a letter's case), "0" beside "0,00", NULL beside
// "", Czech commas, blanks and a no-break space between thousands.
TEST_F(TreeAndAmountsTest, AmountsKeepEveryByteThroughTheLockedRead)
{
    const QList<QVariant> amounts{QVariant(), QString(""), QStringLiteral("0"), QStringLiteral("0,00"),
                                  QStringLiteral("0,00 "), QStringLiteral(" 0,00"), QStringLiteral("0.00"),
                                  QStringLiteral("1 234,50"), QStringLiteral("1") + QChar(0xA0) + QStringLiteral("234,50"),
                                  QStringLiteral("1 234,5"), QStringLiteral("-0,01"), QStringLiteral("5,00 Kč"),
                                  QStringLiteral("5,00 KČ")};
    const int rowCount = 50100;
    // Every third row a distinct amount (more of them than are shared), the
    // others the amounts above in turn.
    const auto amountOf = [&](int id) {
        return id % 3 == 0 ? QVariant(QStringLiteral("%1,%2").arg(id).arg(id % 100, 2, 10, QChar(u'0')))
                           : amounts[id % amounts.size()];
    };
    exec(QStringLiteral("INSERT INTO memImport (id, `Grant`, Ucet, Nazev, Castka) SELECT seq, '1234', '5', 'n', "
                        "CONCAT(seq, ',', LPAD(seq MOD 100, 2, '0')) FROM seq_1_to_%1")
             .arg(rowCount));
    for (qsizetype k = 0; k < amounts.size(); ++k)
        conn_.execute(QStringLiteral("UPDATE memImport SET Castka = ? WHERE id % 3 <> 0 AND id % %1 = %2")
                          .arg(amounts.size())
                          .arg(k),
                      {amounts[k]});
    tv::db::Transaction tx(conn_);
    const QList<AccountListRow> list = lockAccountList(conn_);
    ASSERT_EQ(list.size(), rowCount);
    for (int i = 0; i < rowCount; ++i) {
        const int id = i + 1;
        const QVariant want = amountOf(id);
        ASSERT_EQ(list[i].id, id);
        ASSERT_EQ(list[i].castka.has_value(), !want.isNull()) << id;
        ASSERT_EQ(list[i].castka.value_or(QString()).toUtf8(), want.toString().toUtf8()) << id;
    }
}

// A list's columns hold runs of one text (a grant's accounts one after
// another, "0,00" in many rows), broken by NULL, "", texts that differ only
// in case or a trailing blank: every row reads as stored, in every column.
TEST_F(TreeAndAmountsTest, RunsOfEqualTextsReadAsStoredInEveryColumn)
{
    const QList<QVariant> cells{QStringLiteral("Účet"), QStringLiteral("Účet"), QStringLiteral("Účet"), QVariant(),
                                QStringLiteral("Účet"), QString(""), QString(""), QVariant(), QVariant(),
                                QStringLiteral("účet"), QStringLiteral("Účet "), QStringLiteral("Účet"),
                                QStringLiteral("0,00"), QStringLiteral("0,00"), QStringLiteral(" 0,00"),
                                QStringLiteral("0,00")};
    // Each column walks the runs from its own start, so no two break together.
    const auto cell = [&](int row, int column) { return cells[(row + 5 * column) % cells.size()]; };
    const int rowCount = 3 * int(cells.size()) + 1;
    for (int row = 0; row < rowCount; ++row)
        conn_.execute("INSERT INTO memImport (id, `Grant`, Ucet, Nazev, Castka) VALUES (?, ?, ?, ?, ?)",
                      {row + 1, cell(row, 0), cell(row, 1), cell(row, 2), cell(row, 3)});
    tv::db::Transaction tx(conn_);
    const QList<AccountListRow> list = lockAccountList(conn_);
    ASSERT_EQ(list.size(), rowCount);
    for (int row = 0; row < rowCount; ++row) {
        SCOPED_TRACE(row);
        const AccountListRow &r = list[row];
        EXPECT_EQ(r.id, row + 1);
        // NULL reads as "" in the texts, as no amount in the amount.
        EXPECT_EQ(r.grant.toUtf8(), cell(row, 0).toString().toUtf8());
        EXPECT_EQ(r.ucet.toUtf8(), cell(row, 1).toString().toUtf8());
        EXPECT_EQ(r.nazev.toUtf8(), cell(row, 2).toString().toUtf8());
        ASSERT_EQ(r.castka.has_value(), !cell(row, 3).isNull());
        EXPECT_EQ(r.castka.value_or(QString()).toUtf8(), cell(row, 3).toString().toUtf8());
    }
}

// The class rows the update adds take their keys in the order of their
// grants' texts, wherever the grants' rows lie in the list: a few grants in
// turn, and more grants than the read shares texts of (the later ones each
// row's own), their rows far apart and in falling order of their texts.
TEST_F(TreeAndAmountsTest, AddedClassRowsComeInTheOrderOfTheirGrants)
{
    const struct {
        const char *what;
        int grants;
        int rowsAGrant;
    } lists[] = {{"a few grants in turn", 7, 3}, {"more grants than shared texts", 5000, 2}};
    for (const auto &list : lists) {
        SCOPED_TRACE(list.what);
        exec("DELETE FROM memImport");
        exec("DELETE FROM ImportUctyCastky");
        // Grant texts of unequal lengths ("G1", "G10", "G100" ...), so that
        // their order as texts is not the order of their numbers.
        exec(QStringLiteral("INSERT INTO memImport (`Grant`, Ucet, Nazev, Castka) "
                            "SELECT CONCAT('G', %1 - seq MOD %1), CONCAT('5', 1 + seq DIV %1), '  Účet', '0,00' "
                            "FROM seq_0_to_%2 ORDER BY seq")
                 .arg(list.grants)
                 .arg(list.grants * list.rowsAGrant - 1));
        exec(QStringLiteral("INSERT INTO ImportUctyCastky (Datum, Castka, Ucet, `Grant`, NazevUctu, `MD/DAL`) "
                            "SELECT '2023-02-01', '1,00', '511', CONCAT('G', seq), 'Název', 'MD' FROM seq_1_to_%1")
                 .arg(list.grants));
        const QStringList before = rows("SELECT MAX(id) FROM memImport");
        updateInJob();
        QStringList expected;
        for (int g = 1; g <= list.grants; ++g)
            expected << QStringLiteral("G%1").arg(g);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(rows(QStringLiteral("SELECT `Grant` FROM memImport WHERE id > %1 AND Ucet = '5' ORDER BY id")
                           .arg(before.value(0))),
                  expected);
    }
}

// Over several pages of the list's locked read: more grants than the read
// shares texts of, whose texts differ in one Czech letter at an equal length
// ("Grant-ř-7", "Grant-š-7", "Grant-Ř-7", "Grant-r-7"), one a prefix of
// another ("Grant-ř-1", "Grant-ř-10"), "" and NULL; each grant's rows two at
// a time all over the list. Every row's amount is the server's sum of its
// postings, and the class rows added are the server's, in the order of their
// grants' texts: no two grants' rows are taken for one, no grant's rows for two.
TEST_F(TreeAndAmountsTest, GrantsOfNearlyEqualTextsOverPagesOfTheListSumApartAsTheServer)
{
    constexpr int Grants = 4400; // then "" and NULL
    constexpr int ListRows = 110000;
    exec(QStringLiteral("CREATE TABLE tg (n INT PRIMARY KEY, t VARCHAR(50) NULL)"));
    exec(QStringLiteral("INSERT INTO tg SELECT seq, CASE WHEN seq < %1 THEN CONCAT('Grant-', "
                        "ELT(1 + seq MOD 4, 'ř', 'š', 'r', 'Ř'), '-', seq DIV 4 + 1) WHEN seq = %1 THEN '' END "
                        "FROM seq_0_to_%2")
             .arg(Grants)
             .arg(Grants + 1));
    exec(QStringLiteral("INSERT INTO memImport (`Grant`, Ucet, Nazev, Castka) "
                        "SELECT tg.t, ELT(1 + s.seq MOD 8, '51', '52,61', '', '9', '99', '91', '9', '5199'), "
                        "'  Účet', '0,00' FROM seq_0_to_%1 s JOIN tg ON tg.n = (s.seq DIV 2) MOD %2 ORDER BY s.seq")
             .arg(ListRows - 1)
             .arg(Grants + 2));
    // Five postings of each grant but NULL (a blank after every fifth grant's
    // text): classes 7 and 8 first in turns, then 5 (51x and 52x) and 6.
    exec(QStringLiteral(
             "INSERT INTO ImportUctyCastky (id, Datum, Castka, Ucet, `Grant`, NazevUctu, `MD/DAL`) "
             "SELECT 1 + k.seq * %1 + tg.n, '2023-02-01', "
             "CONCAT((tg.n * 7 + k.seq) MOD 997, ',', LPAD((tg.n + k.seq * 13) MOD 100, 2, '0')), "
             "ELT(1 + k.seq, IF(tg.n MOD 2, '81', '71'), IF(tg.n MOD 2, '71', '81'), CONCAT('51', tg.n MOD 10), "
             "CONCAT('61', tg.n MOD 7), CONCAT('52', tg.n MOD 3)), "
             "CONCAT(tg.t, IF(tg.n MOD 5 = 0, ' ', '')), CONCAT('Účet ', k.seq), IF(k.seq = 4, 'DAL', 'MD') "
             "FROM seq_0_to_4 k JOIN tg ON tg.n <= %2")
             .arg(Grants + 1)
             .arg(Grants));
    // The server's sums in hundredths by grant (as its bytes) and account.
    exec(QStringLiteral(
        "CREATE TABLE tps (KEY (g)) SELECT CAST(TRIM(`Grant`) AS CHAR(50)) COLLATE utf8mb4_bin AS g, Ucet AS u, "
        "NazevUctu AS name, IF(`MD/DAL` = 'DAL', -1, 1) * CAST(REPLACE(Castka, ',', '.') AS DECIMAL(18,2)) * 100 AS h "
        "FROM ImportUctyCastky"));
    const QStringList expectedList = rows(QStringLiteral(
        "SELECT m.id, CAST(COALESCE(SUM(p.h), 0) AS SIGNED) FROM memImport m LEFT JOIN tps p "
        "ON p.g = IFNULL(m.`Grant`, '') COLLATE utf8mb4_bin AND CASE m.Ucet WHEN '' THEN 1 "
        "WHEN '52,61' THEN p.u LIKE '52%' OR p.u LIKE '61%' ELSE p.u LIKE CONCAT(m.Ucet, '%') END "
        "GROUP BY m.id ORDER BY m.id"));
    ASSERT_EQ(expectedList.size(), ListRows);
    // The grant "" takes no class rows; a class row is named by its class's first posting.
    QStringList expectedClasses = rows(QStringLiteral(
        "SELECT g, LEFT(u, 1), CONCAT('* ', MIN(name)), CAST(SUM(h) AS SIGNED) FROM tps WHERE g <> '' "
        "GROUP BY g, LEFT(u, 1)"));
    ASSERT_EQ(expectedClasses.size(), 4 * Grants);
    const QString before = rows(QStringLiteral("SELECT MAX(id) FROM memImport")).value(0);

    updateInJob();

    QStringList list;
    for (const QString &r : rows(QStringLiteral("SELECT id, Castka FROM memImport WHERE id <= %1 ORDER BY id")
                                     .arg(before))) {
        const QStringList f = r.split(u'|');
        const std::optional<tv::core::Castka> amount = postingAmount(f[1]);
        list << f[0] + u'|' + (amount ? QString::number(amount->hundredths()) : QStringLiteral("?") + f[1]);
    }
    EXPECT_EQ(list, expectedList);
    QStringList added;
    QStringList addedGrants;
    for (const QString &r : rows(QStringLiteral("SELECT `Grant`, Ucet, Nazev, Castka FROM memImport WHERE id > %1 "
                                                "ORDER BY id")
                                     .arg(before))) {
        QStringList f = r.split(u'|');
        const std::optional<tv::core::Castka> amount = postingAmount(f[3]);
        f[3] = amount ? QString::number(amount->hundredths()) : QStringLiteral("?") + f[3];
        addedGrants << f[0];
        added << f.join(u'|');
    }
    EXPECT_TRUE(std::is_sorted(addedGrants.cbegin(), addedGrants.cend()));
    added.sort();
    expectedClasses.sort();
    EXPECT_EQ(added, expectedClasses);
}

// Many rows with long names, hundreds of them equal: a second build keeps
// every key, and of equal rows the ones with the lowest keys stay.
TEST_F(TreeAndAmountsTest, ManyLongNamedRowsKeepTheirKeys)
{
    exec("INSERT INTO memImport (`Grant`, Ucet, Nazev, Castka) SELECT '1234', IF(seq % 2, '5011', '501'), "
         "IF(seq % 2, REPEAT('€', 400), CONCAT(seq, REPEAT('x', 300))), '2,00' FROM seq_1_to_1300");
    posting("1234", "501", "1,00", "MD");
    const auto build = [&] {
        buildInJob();
        return rows("SELECT id FROM Grant_devize_3 ORDER BY id") + rows("SELECT id FROM Grant_devize_2 ORDER BY id");
    };
    QStringList first = build();
    ASSERT_EQ(first.size(), 1300);
    EXPECT_EQ(build(), first);

    // One of the equal rows goes from the list: the tree's last one goes.
    exec("DELETE FROM memImport WHERE Ucet = '5011' LIMIT 1");
    const QStringList equal = rows("SELECT id FROM Grant_devize_3 ORDER BY id");
    ASSERT_EQ(equal.size(), 650);
    first.removeOne(equal.last());
    EXPECT_EQ(build(), first);
}

// Another PC changes names between a plain read of the transaction and the
// locked read: the list holds the names as locked, not those of the
// transaction's first read.
TEST_F(TreeAndAmountsTest, LockedListReadsTheNamesItLocked)
{
    account("1234", "5", "short");
    conn_.execute("INSERT INTO memImport (`Grant`, Ucet, Nazev) VALUES ('1234', '51', ?)", {QString(300, u'a')});
    tv::db::Connection other;
    other.open(cs_);
    tv::db::Transaction tx(conn_);
    ASSERT_EQ(rows("SELECT COUNT(*) FROM memImport"), QStringList{"2"});
    other.execute("UPDATE memImport SET Nazev = ? WHERE Ucet = '5'", {QString(300, u'b')});
    other.execute("UPDATE memImport SET Nazev = ? WHERE Ucet = '51'", {QString(400, u'c')});
    const QList<AccountListRow> list = lockAccountList(conn_);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].nazev, QString(300, u'b'));
    EXPECT_EQ(list[1].nazev, QString(400, u'c'));
}

TEST_F(TreeAndAmountsTest, TreeEarlyExits)
{
    exec("INSERT INTO Grant_devize_1 (`Grant`, Ucet) VALUES ('old', '50')");
    TreeBuildResult r = BuildGrantTree(conn_, bars_);
    EXPECT_TRUE(r.emptyList);
    EXPECT_EQ(table("Grant_devize_1").size(), 1);

    account("1", "50");
    r = BuildGrantTree(conn_, bars_);
    EXPECT_TRUE(r.emptyPostings);
    EXPECT_TRUE(r.reported());
    EXPECT_EQ(table("Grant_devize_1"), QStringList{"1|50|Účet|0,00"});
}

TEST_F(TreeAndAmountsTest, WorkedExampleWithClassRowsAndCastka3)
{
    posting("1234", "501", "1 000,00  ", "MD", "Materiál");
    posting("1234", "501", "200,50  ", "DAL", "Materiál");
    posting("1234", "502", "50", "MD", "Energie");
    posting("1234", "601", "abc", "MD", "Tržby");
    posting("0", "501", "5,00", "MD");
    posting("77", "", "5,00", "MD");
    account("1234", "501");
    account("1234", "50");
    account("1234", "501,502");
    account("1234", "");
    account("1234", "501, ");
    account("99", "5");

    EXPECT_EQ(AddMissingClassRows(conn_, bars_), 2);
    ASSERT_GE(bars_.bar1.size(), 7); // 0, a step per posting (while at most 100), 0
    EXPECT_EQ(bars_.bar1.first(), 0);
    EXPECT_NEAR(bars_.bar1[1], 16.67, 0.01);
    EXPECT_EQ(bars_.bar1.last(), 0);
    EXPECT_EQ(AddMissingClassRows(conn_, bars_), 0);
    EXPECT_EQ(rows("SELECT `Grant`, Ucet, Nazev, Castka FROM memImport WHERE CHAR_LENGTH(Ucet) = 1 ORDER BY id"),
              QStringList({"99|5|  Účet|0,00", "1234|5|* Materiál|0,00", "1234|6|* Tržby|0,00"}));

    bars_.bar1.clear();
    EXPECT_EQ(UpdateImportAmounts(conn_, bars_), 8);
    EXPECT_EQ(rows("SELECT `Grant`, Ucet, Castka FROM memImport ORDER BY id"),
              QStringList({"1234|501|799,50", "1234|50|849,50", "1234|501,502|849,50", "1234||849,50",
                           "1234|501, |799,50", "99|5|0,00", "1234|5|849,50", "1234|6|0,00"}));
    EXPECT_TRUE(bars_.captions.contains("1234 - 501,502"));

    // Castka3: plan less the level-1 drawing; the plan alone without level 1.
    exec("INSERT INTO GrantyPlan (_grant, Castka1, Castka3) VALUES ('1234', '10 000,00', 'x'), "
         "('55', '300,00', 'x'), ('', '1,00', 'keep')");
    ASSERT_FALSE(BuildGrantTree(conn_, bars_).reported());
    EXPECT_EQ(SetCastka3FromTree(conn_), 2);
    EXPECT_EQ(rows("SELECT _grant, Castka3 FROM GrantyPlan ORDER BY id"),
              QStringList({"1234|9 150,50", "55|300,00", "|keep"}));
}

// Emptying with DELETE keeps the tables' AUTO_INCREMENT counters: keys past
// 32 bits go through the reads and writes by key of the class rows, the
// amount update, the tree build, the postings' first rows and a grid.
TEST_F(TreeAndAmountsTest, KeysPast32BitsGoThroughTheReadsAndWritesByKey)
{
    constexpr qint64 kFirst = 5'000'000'000;
    for (const char *t : {"memImport", "ImportUctyCastky", "GrantTabl_Main", "Grant_devize_1", "Grant_devize_2",
                          "Grant_devize_3", "GrantySeznam", "RozpocetFakt"})
        exec(QStringLiteral("ALTER TABLE %1 AUTO_INCREMENT = %2").arg(QLatin1String(t), QString::number(kFirst)));
    posting("1234", "501", "1 000,00", "MD", "Materiál");
    posting("1234", "501", "200,50", "DAL", "Materiál");
    posting("1234", "601", "50,00", "MD", "Tržby");
    account("1234", "501");
    account("1234", "50");
    account("1234", "5011");
    exec("INSERT INTO GrantySeznam (`Grant`) VALUES ('old')");
    exec("INSERT INTO RozpocetFakt (`Grant`) VALUES ('1234')");
    for (const char *t : {"memImport", "ImportUctyCastky", "GrantySeznam", "RozpocetFakt"})
        ASSERT_GE(conn_.scalar(QStringLiteral("SELECT MIN(id) FROM %1").arg(QLatin1String(t))).toLongLong(), kFirst)
            << t;

    // The classes' first postings, by key.
    const PostingsScan scan = scanPostings(conn_, bars_, PostingsHeld::No);
    ASSERT_EQ(scan.classFirsts.size(), 2);
    for (const PostingsScan::ClassFirst &c : scan.classFirsts)
        EXPECT_EQ(c.id, conn_.scalar("SELECT MIN(id) FROM ImportUctyCastky WHERE Ucet LIKE ?", {c.cls + u'%'})
                            .toLongLong())
            << c.cls.toStdString();

    EXPECT_EQ(AddMissingClassRows(conn_, bars_), 2);
    EXPECT_EQ(UpdateImportAmounts(conn_, bars_), 5);
    EXPECT_EQ(rows("SELECT `Grant`, Ucet, Nazev, Castka FROM memImport ORDER BY id"),
              QStringList({"1234|501|  Účet|799,50", "1234|50|  Účet|799,50", "1234|5011|  Účet|0,00",
                           "1234|5|* Materiál|799,50", "1234|6|* Tržby|50,00"}));

    ASSERT_FALSE(BuildGrantTree(conn_, bars_).reported());
    EXPECT_EQ(table("GrantTabl_Main"),
              QStringList({"1234|5|* Materiál|0,00|799,50|0,00|", "1234|6|* Tržby|0,00|50,00|0,00|"}));
    EXPECT_EQ(table("Grant_devize_3"), QStringList({"1234|5011|Účet|0,00"}));
    EXPECT_EQ(table("GrantySeznam"), QStringList{});
    const qint64 materialRow = conn_.scalar("SELECT id FROM GrantTabl_Main WHERE Ucet = '5'").toLongLong();
    EXPECT_GE(materialRow, kFirst);

    // A rebuild changes a row by its key, deletes one by its key and keeps
    // the others.
    exec("UPDATE memImport SET Castka = '1,00' WHERE Ucet = '6'");
    exec("DELETE FROM memImport WHERE Ucet = '5011'");
    ASSERT_FALSE(BuildGrantTree(conn_, bars_).reported());
    EXPECT_EQ(table("GrantTabl_Main"),
              QStringList({"1234|5|* Materiál|0,00|799,50|0,00|", "1234|6|* Tržby|0,00|1,00|0,00|"}));
    EXPECT_EQ(table("Grant_devize_3"), QStringList{});
    EXPECT_EQ(conn_.scalar("SELECT id FROM GrantTabl_Main WHERE Ucet = '5'").toLongLong(), materialRow);

    // A grid writes its row back by the key it read.
    tv::db::Recordset grid = conn_.openRecordset("SELECT * FROM GrantTabl_Main ORDER BY id");
    ASSERT_FALSE(grid.eof());
    EXPECT_EQ(grid.value("id").toLongLong(), materialRow);
    grid.setValue("Procent", "12,5");
    grid.update();
    EXPECT_EQ(rows("SELECT Ucet, Procent FROM GrantTabl_Main ORDER BY id"), QStringList({"5|12,5", "6|"}));
}

// The class rows' first postings named by their keys, read in parts of
// one shape: each named once by its own posting, however many there are
// (below, at and past a part; the last part short).
TEST_F(TreeAndAmountsTest, ClassFirstsNamedWhateverTheirCount)
{
    exec("INSERT INTO ImportUctyCastky (Castka, Ucet, `Grant`, NazevUctu, `MD/DAL`) "
         "SELECT '1,00', '501', CONCAT('G', seq), CONCAT(' Název č. ', seq, ' žluť '), 'MD' FROM seq_1_to_2333");
    const QStringList ids = rows("SELECT id FROM ImportUctyCastky ORDER BY id");
    ASSERT_EQ(ids.size(), 2333);
    for (const int n : {1, 499, 500, 501, 1000, 2333}) {
        SCOPED_TRACE(n);
        QList<PostingsScan::ClassFirst> firsts;
        for (int i = n; i >= 1; --i) // the keys in no order of theirs
            firsts.append({QStringLiteral("G%1").arg(i), QStringLiteral("5"), QString(), ids[i - 1].toLongLong()});
        tv::db::Snapshot snapshot(conn_);
        nameClasses(snapshot, firsts);
        ASSERT_EQ(firsts.size(), n);
        for (const PostingsScan::ClassFirst &f : firsts)
            EXPECT_EQ(f.name, QStringLiteral("Název č. %1 žluť").arg(f.grant.mid(1))) << f.grant.toStdString();
    }
}

TEST_F(TreeAndAmountsTest, GrantInBlanksSumsOnceAndClassesIgnoreCase)
{
    // One grant written with blanks and a no-break space; classes "a" and "A"
    // are one class, named by its first posting.
    posting(" 1234", "501", "100,00", "MD", "Materiál");
    posting("1234 ", "501", "10,00", "DAL");
    posting("1234\u00a0", "502", "5,00", "MD");
    posting("1234", "a1", "1,00", "MD", "Malé");
    posting("1234", "A2", "2,00", "MD", "Velké");
    account("1234", "50");
    account("1234", "a1");
    EXPECT_EQ(AddMissingClassRows(conn_, bars_), 2);
    UpdateImportAmounts(conn_, bars_);
    EXPECT_EQ(rows("SELECT `Grant`, Ucet, Nazev, Castka FROM memImport ORDER BY id"),
              QStringList({"1234|50|  Účet|95,00", "1234|a1|  Účet|1,00", "1234|5|* Materiál|95,00",
                           "1234|a|* Malé|1,00"}));
}

TEST_F(TreeAndAmountsTest, TheImportsRoadSumsIntoTheListAsTheScanOfEveryAccountDoes)
{
    // The import's road sums the postings straight into the list's rows and
    // the class rows they call for; the scan of every account of every grant
    // must give the same rows and amounts, on lists and accounts of every
    // shape.
    struct Posting {
        const char *grant, *ucet, *castka, *side, *name;
    };
    const Posting postings[] = {
        {" 1234", "501", "100,00", "MD", "Materiál"},
        {"1234 ", "501", "10,00", "DAL", "Název"},
        {"1234\u00a0", "502", "5,00", "MD", "Název"},
        {"1234\t", "5021", "0,50", "MD", "Název"},
        {"1234", "a1", "1,00", "MD", "Malé"},
        {"1234", "A2", "2,00", "MD", "Velké"},
        {"1234", " 601", "7,00", "MD", "Odsazený"},
        {"1234", "\u00a0701", "3,00", "MD", "Nezlomitelná mezera"},
        {"1234", "Č1", "4,00", "DAL", "Čeština"},
        {"1234", "čx", "1,00", "MD", "Název"},
        {"1234", "801", "   Find error !   ", "MD", "Chyba"},
        {"1234", "802", "20,00", "dal", "Název"},
        {"1234", "", "9,00", "MD", "Název"},
        {"1234", "   ", "9,00", "MD", "Název"},
        {"0", "501", "5,00", "MD", "Název"},
        {"", "501", "6,00", "MD", "Název"},
        {"77", "501", "-1,00", "MD", "Název"},
    };
    for (const Posting &p : postings)
        posting(p.grant, p.ucet, p.castka, p.side, p.name);
    for (const char *ucet : {"50", "501,50", "502, 5021", "", "501, ", " ", ",", "a", "A", "Č", " 6", "7", "8", "5,,9"})
        account("1234", ucet);
    account("", "5");
    account("0", "501");
    account("99", "5");
    account("1234", "5", "  Třída", "1,00");

    const QStringList list = rows("SELECT `Grant`, Ucet, Nazev, Castka FROM memImport ORDER BY id");
    const auto restore = [&] {
        exec("DELETE FROM memImport");
        for (const QString &r : list) {
            const QStringList f = r.split(u'|');
            conn_.execute("INSERT INTO memImport (`Grant`, Ucet, Nazev, Castka) VALUES (?, ?, ?, ?)",
                          {f[0], f[1], f[2], f[3]});
        }
    };
    EXPECT_EQ(AddMissingClassRows(conn_, bars_), 2); // 1234's "6" and 77's "5"
    UpdateImportAmounts(conn_, bars_);
    const QStringList byScan = rows("SELECT `Grant`, Ucet, Nazev, Castka FROM memImport ORDER BY id");
    restore();
    tv::db::Connection road(cs_);
    updateImportedAmounts(road, bars_);
    const QStringList byList = rows("SELECT `Grant`, Ucet, Nazev, Castka FROM memImport ORDER BY id");
    EXPECT_EQ(byList, byScan);
    // Some of them worked by hand: the grant in its blanks, overlapping
    // items once, an empty item every account, an item of blanks none, an
    // account compared as stored (" 601" is not under "6", "dal" is not "DAL").
    for (const QString &row : {QString("1234|50|  Účet|95,50"), QString("1234|501,50|  Účet|95,50"),
                               QString("1234||  Účet|143,50"), QString("1234| |  Účet|0,00"),
                               QString("1234|,|  Účet|143,50"), QString("1234|8|  Účet|20,00"),
                               QString("1234|6|* Odsazený|0,00"), QString("77|5|* Název|-1,00"), QString("1234|Č|  Účet|-4,00"),
                               QString("1234|a|  Účet|1,00"), QString("1234| 6|  Účet|0,00"),
                               QString("0|501|  Účet|5,00"), QString("|5|  Účet|6,00")})
        EXPECT_TRUE(byList.contains(row)) << row.toStdString();
}

// The tree built in one job right after the amount update holds what the
// update wrote (amounts and the class rows it added), as a tree built in a
// job of its own from the stored list does. The update locks and reads the
// tree on the job's connection while the postings stream on others; where
// the job has written before it, the postings are read in its transaction,
// on that connection, and the build reads the tree itself.
TEST_F(TreeAndAmountsTest, TreeAfterTheUpdateInOneJobHoldsWhatTheUpdateWrote)
{
    const QString longName = QString(300, u'ř');
    const auto tree = [&] {
        QList<QStringList> levels{rows("SELECT `Grant`, Ucet, Nazev, Castka_import FROM GrantTabl_Main ORDER BY id")};
        for (const char *t : {"Grant_devize_1", "Grant_devize_2", "Grant_devize_3"})
            levels << rows(QStringLiteral("SELECT `Grant`, Ucet, Nazev, Castka FROM %1 ORDER BY id").arg(t));
        return levels;
    };
    const QList<QStringList> expected{
        {"1234|5|Náklady|1 010,50", "1234|6|* Výnosy|-2,00", "77|5|* Název|1,25"},
        {"1234|50|Padesát|1 010,50"},
        {"1234|502|" + longName + "|0,00", "1234|501|Tři|1 010,50"},
        {"77|5011|Dlouhý|1,25"},
    };
    for (const bool writtenFirst : {false, true}) {
        SCOPED_TRACE(writtenFirst ? "the job has written a posting" : "the job has written nothing");
        for (const char *t : {"memImport", "ImportUctyCastky", "GrantTabl_Main", "Grant_devize_1", "Grant_devize_2",
                              "Grant_devize_3"})
            exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
        account("1234", "5", "  Náklady", "0,00");
        account("1234", "50", "  Padesát", "9,99");
        account("1234", "501", "  Tři", "0,00");
        account("1234", "502", qPrintable("  " + longName), "0,00");
        account("77", "5011", "  Dlouhý", "1,00");
        posting("1234", "6011", "2,00", "DAL", "Výnosy");
        posting("77", "5011", "1,25", "MD");
        // The tree of an earlier build: rows that stay, change and go.
        exec("INSERT INTO Grant_devize_2 (`Grant`, Ucet, Nazev, Castka) VALUES ('1234', '502', '" + longName
             + "', '0,00'), ('1234', '501', 'Tři', '3,00'), ('1234', '503', 'Pryč', '1,00')");
        if (!writtenFirst)
            posting("1234", "5011", "1 010,50", "MD");
        std::thread::id plansLockedOn;
        tv::core::setJobStepHook([&](tv::core::JobStep step) {
            if (step == tv::core::JobStep::PlansLocked)
                plansLockedOn = std::this_thread::get_id();
        });
        runImportJob(conn_, ImportGuard::Tree, [&] {
            if (writtenFirst)
                posting("1234", "5011", "1 010,50", "MD");
            updateImportedAmounts(conn_, bars_);
            BuildGrantTree(conn_, bars_);
            return true;
        });
        tv::core::setJobStepHook({});
        EXPECT_EQ(plansLockedOn == std::this_thread::get_id(), writtenFirst);
        const QList<QStringList> inOneJob = tree();
        EXPECT_EQ(inOneJob, expected);
        BuildGrantTree(conn_, bars_); // from the stored list alone
        EXPECT_EQ(tree(), inOneJob);
    }
}

// A list the update kept ends with its job: another PC's list written
// after it is what the next job's tree is built from, on the same connection.
TEST_F(TreeAndAmountsTest, TreeOfALaterJobReadsTheListAnotherPcWroteAfterTheUpdate)
{
    account("1234", "5", "  Náklady", "0,00");
    account("1234", "50", "  Padesát", "0,00");
    posting("1234", "501", "3,00", "MD");
    updateInJob();
    otherPcsJob("UPDATE memImport SET Nazev = '  Jiný název', Castka = '7,00' WHERE Ucet = '50'");
    BuildGrantTree(conn_, bars_);
    EXPECT_EQ(rows("SELECT `Grant`, Ucet, Nazev, Castka FROM Grant_devize_1 ORDER BY id"),
              QStringList{"1234|50|Jiný název|7,00"});
}

// A build brings the tree to the list whatever another PC added to it after
// the last job; a job whose build cannot lock the plans or the tree ends
// with nothing written.
TEST_F(TreeAndAmountsTest, TreeBuildTakesTheTreeAsItStandsAndWritesNothingWithoutThePlansOrTheTree)
{
    account("1234", "50", "  Padesát", "0,00");
    posting("1234", "501", "3,00", "MD");
    buildInJob();
    updateInJob();
    otherPcsJob("INSERT INTO Grant_devize_1 (`Grant`, Ucet, Nazev, Castka) VALUES ('1234', '50', 'Padesát', '3,00')");
    buildInJob();
    EXPECT_EQ(rows("SELECT `Grant`, Ucet, Nazev, Castka FROM Grant_devize_1 ORDER BY id"),
              QStringList{"1234|50|Padesát|3,00"});

    exec("INSERT INTO GrantyPlan (_grant, Castka1, Castka3) VALUES ('1234', '10,00', '')");
    posting("1234", "501", "4,00", "MD");
    // Another PC holds the plans, or a level table's rows.
    for (const char *held : {"SELECT id FROM GrantyPlan FOR UPDATE", "SELECT id FROM Grant_devize_1 FOR UPDATE"}) {
        SCOPED_TRACE(held);
        tv::db::Connection other(cs_);
        tv::db::Transaction holding(other);
        other.openRecordset(held);
        QString error;
        try {
            updateAndBuildInJob(conn_, bars_, {.attempts = 1, .lockWait = std::chrono::seconds(1)});
        } catch (const tv::db::DbError &e) {
            error = e.reported();
        }
        holding.commit(); // it wrote nothing
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(rows("SELECT CONCAT_WS('|', Castka, (SELECT Castka FROM Grant_devize_1), "
                       "(SELECT Castka3 FROM GrantyPlan)) FROM memImport WHERE Ucet = '50'"),
                  QStringList{"3,00|3,00|"});
    }
}

TEST_F(TreeAndAmountsTest, NegativeAmountsAndRejectedTexts)
{
    posting("1", "501", "-100,00", "MD");
    posting("1", "501", "-100,00", "DAL");
    posting("1", "501", "1.234,56", "MD");
    posting("1", "501", "1 234,56  ", "MD");
    posting("1", "501", "   Find error !   ", "MD");
    posting("1", "501", "10,00", "dal");
    account("1", "501");
    account("2", "501");
    UpdateImportAmounts(conn_, bars_);
    EXPECT_EQ(rows("SELECT Castka FROM memImport ORDER BY id"), QStringList({"1 244,56", "0,00"}));
}

TEST_F(TreeAndAmountsTest, DeletionSparesTheOtherSideAndOtherDays)
{
    posting("1", "501", "1", "MD", "a", "2023-01-01");
    posting("1", "501", "1", "MD", "b", "2023-03-31");
    posting("1", "501", "1", "MD", "c", "2022-12-31");
    posting("1", "501", "1", "MD", "d", "2023-04-01");
    posting("1", "501", "1", "DAL", "e", "2023-02-01");
    EXPECT_EQ(deleteSidePeriod(conn_, "md", QDate(2023, 1, 1), QDate(2023, 3, 31)), 2);
    EXPECT_EQ(rows("SELECT NazevUctu FROM ImportUctyCastky ORDER BY id"), QStringList({"c", "d", "e"}));
    EXPECT_EQ(deleteSidePeriod(conn_, "Dal", QDate(2023, 1, 1), QDate(2023, 3, 31)), 1);
    EXPECT_EQ(postingsCount(conn_), 2);
    const PostingsPeriod p = postingsPeriod(conn_);
    EXPECT_EQ(p.first, "31.12.2022");
    EXPECT_EQ(p.last, "01.04.2023");
}

TEST_F(TreeAndAmountsTest, WriteBackByKeyNeedsTheCallersTransaction)
{
    // Outside a transaction the upsert would re-create a row deleted meanwhile.
    account("1234", "5");
    const qint64 id = conn_.scalar("SELECT id FROM memImport").toLongLong();
    EXPECT_THROW(tv::db::updateByKey(conn_, "memImport", "id", "Castka", {{id, "1,00"}}), std::logic_error);
    EXPECT_EQ(conn_.scalar("SELECT Castka FROM memImport").toString(), "0,00");
    tv::db::Transaction t(conn_);
    tv::db::updateByKey(conn_, "memImport", "id", "Castka", {{id, "1,00"}});
    t.commit();
    EXPECT_EQ(conn_.scalar("SELECT Castka FROM memImport").toString(), "1,00");
}

namespace {

// The scan as text: count, every grant's accounts with their nets, the classes' first postings.
QStringList scanText(const PostingsScan &s)
{
    QStringList out{QString::number(s.count)};
    for (auto it = s.grants.cbegin(); it != s.grants.cend(); ++it)
        for (size_t i = 0; i < it->accounts.size(); ++i)
            out << it.key() + u'|' + QString::fromUtf8(it->accounts[i].data(), qsizetype(it->accounts[i].size())) + u'|'
                       + (it->running[i + 1] - it->running[i]).text();
    for (const PostingsScan::ClassFirst &c : s.classFirsts)
        out << c.grant + u'|' + c.cls + u'|' + c.name + u'|' + QString::number(c.id);
    out.sort();
    return out;
}

} // namespace

TEST(PostingSumsTest, TheLowestIdIsTheFirstPostingWhateverTheRowsOrder)
{
    // A full batch of later postings reaches the worker before the earlier
    // rows, which come only at finish(); the class's first posting is still
    // the lowest id of the account.
    PostingSums sums(1);
    for (qint64 id = 1000; id < 1000 + 4096; ++id)
        sums.add("7", "5x", "1,00", "MD", id);
    sums.add("7", "5x", "1,00", "MD", 5);
    sums.add("7", "6y", "2,00", "DAL", 9);
    PostingsScan scan;
    sums.finish(scan);
    ASSERT_EQ(scan.classFirsts.size(), 2);
    QStringList firsts;
    for (const PostingsScan::ClassFirst &c : scan.classFirsts)
        firsts << c.cls + u'|' + QString::number(c.id);
    firsts.sort();
    EXPECT_EQ(firsts, QStringList({"5|5", "6|9"}));
    const PostingsScan::GrantAccounts &g = scan.grants.value("7");
    EXPECT_EQ(g.running.back().text(), "4 095,00");
}

TEST_F(TreeAndAmountsTest, LargeScanStreamedOrReadInPagesSumsAlike)
{
    // Over 200,000 postings: streamed in parts read at once where they are
    // held, in one statement where not, or in pages once this connection's
    // transaction has written, whose rows only it sees. Grants in blanks meet
    // across the workers.
    exec("INSERT INTO ImportUctyCastky (Castka, Ucet, `Grant`, NazevUctu, `MD/DAL`) "
         "SELECT CONCAT(seq % 997, ',', LPAD(seq % 100, 2, '0')), CONCAT(IF(seq % 3, '5', 'a'), seq % 37), "
         "IF(seq % 5, seq % 11, CONCAT(' ', seq % 11)), CONCAT('N', seq), IF(seq % 4, 'MD', 'DAL') "
         "FROM seq_1_to_200100");
    const PostingsScan split = scanPostings(conn_, bars_, PostingsHeld::ByCaller);
    EXPECT_EQ(split.count, 200100);
    EXPECT_EQ(split.grants.size(), 11);
    EXPECT_EQ(split.classFirsts.size(), 2 * 10); // grant "0" gives no class
    // Counted beside the walk: from when the count comes, a step per posting
    // while at most 100, up to the last; between the first and last 0. A
    // count that comes after the walk's end (a loaded machine) leaves it at 0.
    ASSERT_GE(bars_.bar1.size(), 2);
    EXPECT_EQ(bars_.bar1.first(), 0);
    EXPECT_EQ(bars_.bar1.last(), 0);
    if (bars_.bar1.size() > 2) {
        EXPECT_TRUE(std::is_sorted(bars_.bar1.cbegin() + 1, bars_.bar1.cend() - 1));
        EXPECT_GT(bars_.bar1[bars_.bar1.size() - 2], 99.9);
        EXPECT_LE(bars_.bar1[bars_.bar1.size() - 2], 100);
    }
    EXPECT_EQ(scanText(scanPostings(conn_, bars_, PostingsHeld::No)), scanText(split));

    tv::db::Transaction tx(conn_);
    exec("UPDATE GrantyPlan SET Castka3 = '' WHERE 1 = 0");
    EXPECT_EQ(scanText(scanPostings(conn_, bars_, PostingsHeld::ByCaller)), scanText(split));
    posting("3", "a1", "1,00", "MD");
    const QStringList own = scanText(scanPostings(conn_, bars_, PostingsHeld::ByCaller));
    EXPECT_TRUE(own.contains("200101"));
    EXPECT_EQ(own.size(), scanText(split).size());
    EXPECT_NE(own, scanText(split)); // grant 3's account a1 moved by 1,00
}

TEST_F(TreeAndAmountsTest, AmountsComeFromOneCommittedStateWhateverIsCommittedDuringTheRead)
{
    // More postings than one page of the driver's path: there the read takes several statements.
    exec("INSERT INTO ImportUctyCastky (Castka, Ucet, `Grant`, NazevUctu, `MD/DAL`) "
         "SELECT '1,00', '518', '12', 'N', 'MD' FROM seq_1_to_201000");
    account("12", "518");
    account("12", "5");
    const QString sum = "SELECT CAST(SUM(CAST(REPLACE(REPLACE(Castka, ' ', ''), ',', '.') AS DECIMAL(18,2))) * 100 AS SIGNED) "
                        "FROM ImportUctyCastky WHERE `Grant` = '12'";
    // Another PC re-imports a period and runs the road: the 1,000
    // lowest-keyed postings go, 1,000 of 2,00 come, the amounts follow.
    const auto reimport = [this] {
        tv::db::Connection other(cs_);
        ImportProgress progress;
        runImportJob(
            other, ImportGuard::Tree,
            [&] {
                other.execute("DELETE FROM ImportUctyCastky ORDER BY id LIMIT 1000");
                other.execute("INSERT INTO ImportUctyCastky (Castka, Ucet, `Grant`, NazevUctu, `MD/DAL`) "
                              "SELECT '2,00', '518', '12', 'N', 'MD' FROM seq_1_to_1000");
                updateImportedAmounts(other, progress);
                return true;
            },
            tv::db::RetryPolicy{});
    };
    // Streamed, and on the driver's path (options the streaming reader does not take), in pages.
    QString paged = cs_;
    paged.replace("OPTION=165932", "OPTION=166444");
    ASSERT_NE(paged, cs_);
    for (const QString &cs : {cs_, paged}) {
        for (const qint64 moment : {0, 1024, 200704}) { // the last one in the driver path's second page
            SCOPED_TRACE(moment);
            SCOPED_TRACE(cs.toStdString());
            const QString before = conn_.scalar(sum).toString();
            std::thread otherPc;
            std::atomic<bool> otherStarted = false, otherDone = false;
            bool otherWaited = false;
            setPostingsReadHook([&](qint64 rows) {
                if (rows != moment || otherStarted.exchange(true))
                    return;
                otherPc = std::thread([&] {
                    reimport();
                    otherDone = true;
                });
                // The other PC waits for this job's guard while the read goes on.
                otherWaited = tv::test::seenRunning(conn_, "%import_guard%FOR UPDATE%") && !otherDone;
            });
            tv::db::Connection reading(cs);
            updateImportedAmounts(reading, bars_);
            setPostingsReadHook({});
            ASSERT_TRUE(otherStarted);
            otherPc.join();
            EXPECT_TRUE(otherWaited);
            const QString after = conn_.scalar(sum).toString();
            EXPECT_NE(before, after);
            // One job after the other: the amounts of the postings as the later one left them.
            for (const QString &amount : rows("SELECT Castka FROM memImport WHERE `Grant` = '12' AND Ucet IN ('518', '5')"))
                EXPECT_EQ(QString::number(postingAmount(amount)->hundredths()), after);
        }
    }
}

// Over 100,000 postings with gaps in their keys, many grants (some in
// blanks), Czech first characters, amounts that are not numbers: the
// amounts of the list as the server sums them; the bar from 0 up to 100
// and back to 0. A stop or a lost reader in the middle of the postings
// writes nothing, and the next update gives the same amounts.
TEST_F(TreeAndAmountsTest, LargeUpdateSumsAsTheServerAndAStopOrALostReaderWritesNothing)
{
    exec("INSERT INTO ImportUctyCastky (id, Castka, Ucet, `Grant`, NazevUctu, `MD/DAL`) "
         "SELECT seq * 3, IF(seq % 101 = 0, 'chyba', CONCAT(seq % 997, ',', LPAD(seq % 100, 2, '0'))), "
         "CONCAT(ELT(1 + seq % 4, '5', '51', 'č', '6'), seq % 37), "
         "IF(seq % 7, seq % 23, CONCAT(' ', seq % 23, ' ')), 'N', IF(seq % 4, 'MD', 'DAL') "
         "FROM seq_1_to_300000");
    const char *lists[] = {"5", "51,52", "č", "", "6,,", "7"};
    for (int g = 0; g < 23; ++g)
        for (const char *ucet : lists)
            account(QByteArray::number(g).constData(), ucet);
    // The server's sums in hundredths, by grant and list.
    const QString amount = "IF(p.`MD/DAL` = 'DAL', -1, 1) * CAST(REPLACE(p.Castka, ',', '.') AS DECIMAL(18,2))";
    const QString matches =
        "CASE m.Ucet WHEN '5' THEN p.Ucet LIKE '5%' WHEN '51,52' THEN p.Ucet LIKE '51%' OR p.Ucet LIKE '52%' "
        "WHEN 'č' THEN p.Ucet LIKE 'č%' WHEN '7' THEN p.Ucet LIKE '7%' ELSE 1 END";
    const QStringList expected = rows(
        "SELECT m.`Grant`, m.Ucet, CAST(COALESCE(SUM(IF(p.Castka = 'chyba', 0, " + amount + ")), 0) * 100 AS SIGNED) "
        "FROM memImport m LEFT JOIN ImportUctyCastky p ON TRIM(p.`Grant`) = m.`Grant` AND " + matches +
        " GROUP BY m.id ORDER BY m.id");
    ASSERT_EQ(expected.size(), 23 * 6);
    EXPECT_TRUE(expected.contains("3|7|0"));
    const QString listRows = "SELECT `Grant`, Ucet, Castka FROM memImport WHERE Nazev = '  Účet' ORDER BY id";
    const auto inHundredths = [&] {
        QStringList got;
        for (const QString &r : rows(listRows)) {
            QStringList f = r.split(u'|');
            f[2] = QString::number(postingAmount(f[2])->hundredths());
            got << f.join(u'|');
        }
        return got;
    };
    const QStringList all = rows("SELECT * FROM memImport ORDER BY id");

    // A stop in the walk, before and after the count came; a reader lost.
    for (const qint64 moment : {1024, 150528, 299008}) {
        SCOPED_TRACE(moment);
        Stopping stopping;
        setPostingsReadHook([&](qint64 walked) {
            if (walked == moment)
                stopping.stop = true;
        });
        tv::db::Connection c(cs_);
        EXPECT_THROW(updateImportedAmounts(c, stopping), ImportCancelled);
        setPostingsReadHook({});
        EXPECT_EQ(rows("SELECT * FROM memImport ORDER BY id"), all);
    }
    {
        std::atomic<int> killed = 0;
        setPostingsReadHook([&](qint64 walked) {
            if (walked != 2048 || killed)
                return;
            const qint64 reader = conn_.scalar("SELECT ID FROM information_schema.PROCESSLIST "
                                               "WHERE INFO LIKE '%`MD/DAL` FROM `ImportUctyCastky`%'")
                                      .toLongLong();
            ASSERT_GT(reader, 0);
            conn_.execute("KILL CONNECTION ?", {reader});
            ++killed;
        });
        tv::db::Connection c(cs_);
        try {
            updateImportedAmounts(c, bars_);
            // Run again as a whole after the lost connection: the amounts are whole.
            EXPECT_EQ(inHundredths(), expected);
        } catch (const tv::db::DbError &e) {
            EXPECT_EQ(e.text(), tv::db::readerLostMessage());
            EXPECT_EQ(rows("SELECT * FROM memImport ORDER BY id"), all);
        }
        setPostingsReadHook({});
        EXPECT_EQ(killed, 1);
    }

    bars_.bar1.clear();
    tv::db::Connection c(cs_);
    updateImportedAmounts(c, bars_);
    EXPECT_EQ(inHundredths(), expected);
    // The class the list lacks ("6"), added to each grant but "0" with its sum.
    QStringList classes;
    for (const QString &r : rows("SELECT `Grant`, Ucet, Nazev, Castka FROM memImport WHERE Nazev <> '  Účet'")) {
        const QStringList f = r.split(u'|');
        classes << f[0] + u'|' + f[1] + u'|' + f[2] + u'|' + QString::number(postingAmount(f[3])->hundredths());
    }
    classes.sort();
    QStringList expectedClasses = rows(
        "SELECT TRIM(p.`Grant`), '6', '* N', CAST(SUM(IF(p.Castka = 'chyba', 0, " + amount + ")) * 100 AS SIGNED) "
        "FROM ImportUctyCastky p WHERE p.Ucet LIKE '6%' AND TRIM(p.`Grant`) <> '0' GROUP BY TRIM(p.`Grant`)");
    expectedClasses.sort();
    ASSERT_EQ(expectedClasses.size(), 22);
    EXPECT_EQ(classes, expectedClasses);
    // The postings' walk: up to its 0 (the rows' walk comes after).
    ASSERT_GE(bars_.bar1.size(), 3);
    const auto walkEnd = std::find(bars_.bar1.cbegin() + 1, bars_.bar1.cend(), 0.0f);
    ASSERT_NE(walkEnd, bars_.bar1.cend());
    const QList<float> walk(bars_.bar1.cbegin(), walkEnd + 1);
    EXPECT_EQ(walk.first(), 0);
    // A count that comes after the walk's end (a loaded machine) leaves it at 0.
    if (walk.size() > 2) {
        EXPECT_GT(walk.size(), 1000);
        EXPECT_TRUE(std::is_sorted(walk.cbegin() + 1, walk.cend() - 1));
        EXPECT_GT(walk[walk.size() - 2], 99.9);
        EXPECT_LE(*std::max_element(walk.cbegin(), walk.cend()), 100);
    }
    // The scan of every account gives the same list.
    const QStringList byRoad = rows("SELECT * FROM memImport ORDER BY id");
    UpdateImportAmounts(c, bars_);
    EXPECT_EQ(rows("SELECT * FROM memImport ORDER BY id"), byRoad);
}

namespace {

// Every cell of the list and the tree, NULL told from empty and each text
// as its bytes, in key order; `keys` adds the keys.
QString byteCells(const QStringList &columns)
{
    QStringList cells;
    for (const QString &c : columns)
        cells << QStringLiteral("IFNULL(HEX(`%1`), 'NULL')").arg(c);
    return QStringLiteral("CONCAT_WS('|', ") + cells.join(QStringLiteral(", ")) + u')';
}

} // namespace

// The update and the build in one job (with the postings streamed, or read
// in the job's own transaction where it wrote first) leave the list and the
// tree as an update job and a build job after it do, byte for byte, and
// keep the same stored rows, on a list and a tree full of awkward rows.
TEST_F(TreeAndAmountsTest, UpdateAndBuildInOneJobEqualTwoJobsWhateverTheRows)
{
    const QString longName = QString(300, u'ř');
    const QByteArray longUtf8 = ("  " + longName).toUtf8();
    const QByteArray longOther = ("  " + longName.left(299) + u'Ř').toUtf8();
    // The list: two equal rows, NULL in each column, names past the short
    // read, names that differ in case, trailing blanks or bytes alone, a
    // 4-byte letter; a class (6) the list lacks.
    account("1234", "5", "  Náklady", "0,00");
    account("1234", "501", "  Tři", "0,00");
    account("1234", "501", "  Tři", "0,00");
    account("1234", "502", "  Účet a");
    account("1234", "503", "  ÚČET A");
    account("1234", "504", "  Pád ");
    account("1234", "505", "  Pád");
    account("1234", "506", "  Café");
    account("1234", "507", "  Cafe\xCC\x81");
    account("1234", "5011", "  Smích \xF0\x9F\x98\x80");
    account("1234", "5012", longUtf8.constData());
    account("1234", "5013", longOther.constData());
    account("77", "50", "  Padesát", "1,00");
    exec("INSERT INTO memImport (`Grant`, Ucet, Nazev, Castka) VALUES (NULL, '51', '  Bez grantu', '1,00'), "
         "('1234', NULL, '  Bez účtu', '1,00'), ('1234', '52', NULL, '1,00'), ('1234', '53', '  Bez částky', NULL)");
    for (const char *ucet : {"501", "502", "503", "504", "505", "506", "507", "5011", "5012", "5013", "52", "53"})
        posting("1234", ucet, "10,00", "MD");
    posting("1234", "6011", "4,00", "DAL", "Výnosy");
    posting("77", "501", "2,50", "MD");
    // The tree before: rows that stay, rows with wrong amounts or names,
    // strays, NULL in each column, a row twice.
    exec("INSERT INTO GrantTabl_Main (`Grant`, Ucet, Nazev, Castka, Castka_import) VALUES "
         "('1234', '5', 'Náklady', '0,00', '0,00'), ('1234', '9', 'Stray', '1', '1'), (NULL, '5', 'Náklady', '0', '0')");
    exec("INSERT INTO Grant_devize_2 (`Grant`, Ucet, Nazev, Castka) VALUES ('1234', '501', 'Tři', '20,00'), "
         "('1234', '501', 'Tři', '20,00'), ('1234', '501', 'Tři', '20,00'), ('1234', '502', 'ÚČET A', '10,00'), "
         "('1234', '504', 'Pád ', '10,00'), ('1234', '999', 'Stray', '1'), ('1234', NULL, 'x', '1'), "
         "('1234', '506', NULL, '10,00'), ('1234', '507', 'Cafe\xCC\x81', NULL)");
    exec(QStringLiteral("INSERT INTO Grant_devize_3 (`Grant`, Ucet, Nazev, Castka) VALUES ('1234', '5012', '%1', '10,00'), "
                        "('1234', '5013', '%1', '10,00'), ('1234', '5011', 'Smích 😀', '0,00')")
             .arg(longName));
    const QStringList tables = {"memImport", "GrantTabl_Main", "Grant_devize_1", "Grant_devize_2", "Grant_devize_3",
                                "ImportUctyCastky", "GrantySeznam"};
    for (const QString &t : tables)
        exec(QStringLiteral("CREATE TABLE before_%1 AS SELECT * FROM %1").arg(t));
    const auto restore = [&] {
        for (const QString &t : tables) {
            exec(QStringLiteral("DELETE FROM %1").arg(t));
            exec(QStringLiteral("INSERT INTO %1 SELECT * FROM before_%1").arg(t));
        }
    };
    const QString oldKeys = QStringLiteral(" WHERE id IN (SELECT id FROM before_%1) ORDER BY id");
    const auto state = [&] {
        QList<QStringList> s;
        s << rows("SELECT " + byteCells({"Grant", "Ucet", "Nazev", "Castka"}) + " FROM memImport ORDER BY id");
        s << rows("SELECT " + byteCells({"Grant", "Ucet", "Nazev", "Castka", "Castka_import", "Castka_zustatek",
                                         "Procent"})
                  + " FROM GrantTabl_Main ORDER BY id");
        for (const char *t : {"Grant_devize_1", "Grant_devize_2", "Grant_devize_3"})
            s << rows("SELECT " + byteCells({"Grant", "Ucet", "Nazev", "Castka"}) + " FROM " + t + " ORDER BY id");
        for (const char *t : {"GrantTabl_Main", "Grant_devize_2", "Grant_devize_3"})
            s << rows(QStringLiteral("SELECT id FROM %1").arg(t) + oldKeys.arg(t)); // the rows that stayed
        return s;
    };
    // The last posting, stored by the job itself on the postings' road.
    const auto lastPosting = [&](tv::db::Connection &c) {
        c.execute("INSERT INTO ImportUctyCastky (Datum, Castka, Ucet, `Grant`, NazevUctu, `MD/DAL`) "
                  "VALUES ('2023-02-01', '0,50', '5', '1234', 'Název', 'MD')");
    };

    lastPosting(conn_);
    updateInJob();
    EXPECT_EQ(buildInJob(), 19);
    const QList<QStringList> twoJobs = state();
    // Every tree row a list row gives (grant, account and trimmed name the
    // same bytes, NULL written as empty).
    for (const char *t : {"GrantTabl_Main", "Grant_devize_1", "Grant_devize_2", "Grant_devize_3"}) {
        SCOPED_TRACE(t);
        EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM %1 d WHERE NOT EXISTS (SELECT 1 FROM memImport m WHERE "
                                      "BINARY IFNULL(m.`Grant`, '') = BINARY d.`Grant` AND BINARY IFNULL(m.Ucet, '') = "
                                      "BINARY d.Ucet AND BINARY TRIM(IFNULL(m.Nazev, '')) = BINARY d.Nazev)")
                          .arg(t)),
                  QStringList{"0"});
    }
    EXPECT_EQ(rows("SELECT Ucet, HEX(Nazev), Castka FROM Grant_devize_2 WHERE Ucet IN ('501', '502', '503', '504', "
                   "'505', '506', '507') ORDER BY Ucet, id"),
              QStringList({"501|" + QString::fromLatin1(QByteArray("Tři").toHex().toUpper()) + "|40,00",
                           "501|" + QString::fromLatin1(QByteArray("Tři").toHex().toUpper()) + "|40,00",
                           "502|" + QString::fromLatin1(QByteArray("Účet a").toHex().toUpper()) + "|10,00",
                           "503|" + QString::fromLatin1(QByteArray("ÚČET A").toHex().toUpper()) + "|10,00",
                           "504|" + QString::fromLatin1(QByteArray("Pád").toHex().toUpper()) + "|10,00",
                           "505|" + QString::fromLatin1(QByteArray("Pád").toHex().toUpper()) + "|10,00",
                           "506|" + QString::fromLatin1(QByteArray("Café").toHex().toUpper()) + "|10,00",
                           "507|" + QString::fromLatin1(QByteArray("Cafe\xCC\x81").toHex().toUpper()) + "|10,00"}));
    EXPECT_EQ(rows("SELECT CONCAT_WS('|', Ucet, CHAR_LENGTH(Nazev), Castka) FROM Grant_devize_3 ORDER BY Ucet"),
              QStringList({"|8|116,50", "5011|7|10,00", "5012|300|10,00", "5013|300|10,00"}));
    EXPECT_EQ(rows("SELECT CONCAT_WS('|', `Grant`, Ucet, Nazev, Castka_import) FROM GrantTabl_Main ORDER BY `Grant`, Ucet"),
              QStringList({"1234|5|Náklady|120,50", "1234|6|* Výnosy|-4,00", "77|5|* Název|2,50"}));

    const struct {
        const char *name;
        bool jobWritesFirst; // the postings' road: the tree read after the postings
    } roads[] = {{"the tree read while the postings stream", false}, {"the job wrote first", true}};
    for (const auto &road : roads) {
        SCOPED_TRACE(road.name);
        restore();
        if (!road.jobWritesFirst)
            lastPosting(conn_);
        runImportJob(conn_, ImportGuard::Tree, [&] {
            if (road.jobWritesFirst)
                lastPosting(conn_);
            updateImportedAmounts(conn_, bars_);
            EXPECT_EQ(BuildGrantTree(conn_, bars_).rows, 19);
            return true;
        });
        EXPECT_EQ(state(), twoJobs);
    }
}

// The locked list gives every row's texts as stored, each column on its
// own: NULL apart from empty, the same bytes in another column, a text
// repeated, one of many thousands of distinct texts, names past the short
// read among them.
TEST_F(TreeAndAmountsTest, LockedListKeepsEachRowsTextsWhateverTheOtherRowsHold)
{
    exec("INSERT INTO memImport (`Grant`, Ucet, Nazev, Castka) VALUES "
         "(NULL, '', NULL, NULL), ('', NULL, '', ''), ('5', '5', '5', '5'), ('5', '5', '5', '5'), "
         "('Ab', 'ab', 'AB ', '1,00'), ('ab', 'Ab', 'ab', '1,00'), ('\xF0\x9F\x98\x80', '\xF0\x9F\x98\x80', "
         "'\xF0\x9F\x98\x80', NULL)");
    // 6,000 distinct names and accounts, each twice; grants of 7 texts.
    exec("INSERT INTO memImport (`Grant`, Ucet, Nazev, Castka) "
         "SELECT seq % 7, CONCAT('5', seq % 6000), IF(seq % 6000 = 4999, REPEAT('ř', 300), "
         "CONCAT('  Účet ', seq % 6000)), '0,00' FROM seq_1_to_12000");
    const QString null = QStringLiteral("<NULL>");
    const QStringList expected =
        rows(QStringLiteral("SELECT CONCAT_WS('|', id, IFNULL(`Grant`, '%1'), IFNULL(Ucet, '%1'), IFNULL(Nazev, '%1'), "
                            "IFNULL(Castka, '%1')) FROM memImport ORDER BY id")
                 .arg(null));
    ASSERT_EQ(expected.size(), 12007);
    tv::db::Transaction tx(conn_);
    QStringList got;
    const auto orNull = [&](const QString &s) { return s.isNull() ? null : s; };
    for (const AccountListRow &r : lockAccountList(conn_))
        got << QString::number(r.id) + u'|' + orNull(r.grant) + u'|' + orNull(r.ucet) + u'|' + orNull(r.nazev) + u'|'
                   + r.castka.value_or(null);
    EXPECT_EQ(got, expected);
}

// Rows that hold the same texts hold them each on its own: a change to one
// row's grant, account or name leaves every other row's as stored.
TEST_F(TreeAndAmountsTest, AChangeToOneRowsTextLeavesTheOtherRowsAlone)
{
    for (int i = 0; i < 3; ++i)
        account("1234", "501", "  Tři", "1,00");
    tv::db::Transaction tx(conn_);
    QList<AccountListRow> list = lockAccountList(conn_);
    ASSERT_EQ(list.size(), 3);
    list[0].grant[0] = u'9';
    list[0].ucet.append(u'1');
    list[1].nazev.replace(u'T', u'X');
    list[1].grant.data()[3] = u'5';
    list[1].ucet.chop(1);
    const auto texts = [](const AccountListRow &r) { return QStringList{r.grant, r.ucet, r.nazev}; };
    EXPECT_EQ(texts(list[0]), QStringList({"9234", "5011", "  Tři"}));
    EXPECT_EQ(texts(list[1]), QStringList({"1235", "50", "  Xři"}));
    EXPECT_EQ(texts(list[2]), QStringList({"1234", "501", "  Tři"}));
}

// Every form of a list row's amount, on the first level and a deeper one:
// empty, blanks, NULL and 0 give 0,00, any other text stays as it is; the
// stored rows of the same grant, account and trimmed name keep their keys
// and take the amounts, and of equal rows the list's order meets the keys'.
TEST_F(TreeAndAmountsTest, EveryFormOfAnAmountOnEachLevelAndTheRowsThatStay)
{
    const struct {
        QVariant castka;
        QString tree;
    } forms[] = {{QVariant(), "0,00"},         {QString(""), "0,00"},       {QString("   "), "0,00"},
                 {QString("\t"), "0,00"},      {QString("0"), "0,00"},      {QString(" 0 "), "0,00"},
                 {QString("0,00"), "0,00"},    {QString("00"), "00"},       {QString("0.00"), "0.00"},
                 {QString(" 7,50 "), " 7,50 "}, {QString("-3,00"), "-3,00"}};
    const auto name = [](qsizetype i) { return QStringLiteral("Účet %1").arg(i); };
    QStringList main, level2;
    for (qsizetype i = 0; i < std::ssize(forms); ++i) {
        // The tree before: the row with its amounts right (even) or stale.
        const bool right = i % 2 == 0;
        const QString tree = forms[i].tree;
        conn_.execute("INSERT INTO GrantTabl_Main (`Grant`, Ucet, Nazev, Castka, Castka_import, Castka_zustatek, "
                      "Procent) VALUES ('1234', '5', ?, ?, ?, ?, ?)",
                      {name(i), right ? QVariant("0,00") : QVariant(), right ? tree : QString("9,99"),
                       right ? "0,00" : " 0,00", right ? "" : "1"});
        conn_.execute("INSERT INTO Grant_devize_1 (`Grant`, Ucet, Nazev, Castka) VALUES ('1234', '50', ?, ?)",
                      {name(i), right ? QVariant(tree) : QVariant()});
        main << rows("SELECT MAX(id) FROM GrantTabl_Main").value(0) + "|1234|5|" + name(i) + "|0,00|" + tree + "|0,00|";
        level2 << rows("SELECT MAX(id) FROM Grant_devize_1").value(0) + "|1234|50|" + name(i) + u'|' + tree;
    }
    // Two equal rows, stored with each other's amounts.
    exec("INSERT INTO Grant_devize_1 (`Grant`, Ucet, Nazev, Castka) VALUES ('1234', '50', 'Dvojí', '2,00'), "
         "('1234', '50', 'Dvojí', '1,00')");
    const QStringList twice = rows("SELECT id FROM Grant_devize_1 WHERE Nazev = 'Dvojí' ORDER BY id");
    level2 << twice.value(0) + "|1234|50|Dvojí|1,00" << twice.value(1) + "|1234|50|Dvojí|2,00";

    for (const char *ucet : {"5", "50"})
        for (qsizetype i = 0; i < std::ssize(forms); ++i)
            conn_.execute("INSERT INTO memImport (`Grant`, Ucet, Nazev, Castka) VALUES ('1234', ?, ?, ?)",
                          {QString(ucet), QStringLiteral(" \t") + name(i) + QStringLiteral("  "), forms[i].castka});
    account("1234", "50", "Dvojí ", "1,00");
    account("1234", "50", " Dvojí", "2,00");
    posting("1234", "50", "1,00", "MD");

    const auto tree = [&] {
        return QList<QStringList>{
            rows("SELECT CONCAT_WS('|', id, `Grant`, Ucet, Nazev, IFNULL(Castka, 'NULL'), IFNULL(Castka_import, 'NULL'), "
                 "IFNULL(Castka_zustatek, 'NULL'), IFNULL(Procent, 'NULL')) FROM GrantTabl_Main ORDER BY id"),
            rows("SELECT CONCAT_WS('|', id, `Grant`, Ucet, Nazev, IFNULL(Castka, 'NULL')) FROM Grant_devize_1 "
                 "ORDER BY id")};
    };
    EXPECT_EQ(buildInJob(), 2 * qint64(std::size(forms)) + 2);
    const QList<QStringList> first = tree();
    EXPECT_EQ(first, (QList<QStringList>{main, level2}));
    buildInJob();
    EXPECT_EQ(tree(), first);
}

// A first-level row whose imported amount the update leaves as stored but
// whose other amounts (0,00, 0,00 and empty whatever the amount) are stale,
// one column at a time: the job rewrites that column and nothing else, the
// row keeping its key; a row right in every column stays; a row the list
// lacks goes and a row the tree lacks comes with every column written.
TEST_F(TreeAndAmountsTest, AStaleAmountBesideAnImportedAmountThatStaysIsRewritten)
{
    const QString longName = QStringLiteral("Dlouhý ") + QString(300, u'ř');
    const struct {
        const char *column; // the stale one, or nullptr
        QVariant stored;
        QString name;
    } cases[] = {
        {"Castka", QVariant(), "Náklady"},          {"Castka", QString("1"), "Náklady"},
        {"Castka", QString(" 0,00"), "Náklady"},    {"Castka", QString("9,99"), "Náklady"},
        {"Castka", QString("0,00 "), "Náklady"},    {"Castka", QString(""), "Náklady"},
        {"Castka_zustatek", QVariant(), "Zůstatek"}, {"Castka_zustatek", QString("1"), "Zůstatek"},
        {"Castka_zustatek", QString(" 0,00"), "Zůstatek"}, {"Castka_zustatek", QString("9,99"), "Zůstatek"},
        {"Procent", QVariant(), "Procento"},        {"Procent", QString("1"), "Procento"},
        {"Procent", QString("0,00"), "Procento"},   {"Procent", QString(" "), "Procento"},
        {"Procent", QVariant(), longName},          {nullptr, QVariant(), "Správně"},
    };
    QStringList expected;
    for (qsizetype i = 0; i < std::ssize(cases); ++i) {
        const QString grant = QStringLiteral("G%1").arg(i, 2, 10, QChar(u'0'));
        const QStringList columns{"Castka", "Castka_import", "Castka_zustatek", "Procent"};
        QList<QVariant> stored{QString("0,00"), QString("12,50"), QString("0,00"), QString("")};
        if (cases[i].column)
            stored[columns.indexOf(cases[i].column)] = cases[i].stored;
        conn_.execute("INSERT INTO GrantTabl_Main (`Grant`, Ucet, Nazev, Castka, Castka_import, Castka_zustatek, "
                      "Procent) VALUES (?, '5', ?, ?, ?, ?, ?)",
                      {grant, cases[i].name, stored[0], stored[1], stored[2], stored[3]});
        expected << rows("SELECT MAX(id) FROM GrantTabl_Main").value(0) + u'|' + grant + "|5|" + cases[i].name
                        + "|0,00|12,50|0,00|";
        conn_.execute("INSERT INTO memImport (`Grant`, Ucet, Nazev, Castka) VALUES (?, '5', ?, '0,00')",
                      {grant, QStringLiteral("  ") + cases[i].name});
        conn_.execute("INSERT INTO ImportUctyCastky (Datum, Castka, Ucet, `Grant`, NazevUctu, `MD/DAL`) "
                      "VALUES ('2023-02-01', '12,50', '501', ?, 'Materiál', 'MD')",
                      {grant});
    }
    // A row the list lacks; a row the tree lacks.
    exec("INSERT INTO GrantTabl_Main (`Grant`, Ucet, Nazev, Castka, Castka_import, Castka_zustatek, Procent) "
         "VALUES ('G00', '5', 'Zrušený', '0,00', '12,50', '0,00', '')");
    const QString before = rows("SELECT MAX(id) FROM GrantTabl_Main").value(0);
    account("G90", "5", "  Nový", "0,00");
    posting("G90", "501", "3,00", "MD");

    updateAndBuildInJob();
    const QString cells = QStringLiteral("`Grant`, Ucet, Nazev, IFNULL(Castka, 'NULL'), IFNULL(Castka_import, "
                                         "'NULL'), IFNULL(Castka_zustatek, 'NULL'), IFNULL(Procent, 'NULL')");
    EXPECT_EQ(rows("SELECT CONCAT_WS('|', id, " + cells + ") FROM GrantTabl_Main WHERE id <= " + before
                   + " ORDER BY id"),
              expected);
    EXPECT_EQ(rows("SELECT CONCAT_WS('|', " + cells + ") FROM GrantTabl_Main WHERE id > " + before),
              QStringList{"G90|5|Nový|0,00|3,00|0,00|"});
}

// The empty ends of the update and the build in one job: what the build
// says and what stays equal two jobs' (the tree before: a stray row and a
// row the list gives).
TEST_F(TreeAndAmountsTest, UpdateAndBuildInOneJobOnAnEmptyListOrNoPostings)
{
    const struct {
        const char *name;
        bool list, postings;
        bool emptyList, emptyPostings;
        QStringList level2; // after
    } cases[] = {
        {"no list, no postings", false, false, true, false, {"1234|501|Tři|1,00", "1234|999|Stray|1"}},
        // The update adds the postings' class to the list.
        {"postings but no list", false, true, false, false, {}},
        {"a list but no postings", true, false, false, true, {"1234|501|Tři|7,00"}},
        {"a list and postings", true, true, false, false, {"1234|501|Tři|2,50"}},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        QList<QList<QStringList>> states;
        for (const bool oneJob : {false, true}) {
            for (const char *t : {"memImport", "ImportUctyCastky", "GrantTabl_Main", "Grant_devize_2"})
                exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
            exec("INSERT INTO Grant_devize_2 (`Grant`, Ucet, Nazev, Castka) VALUES ('1234', '501', 'Tři', '1,00'), "
                 "('1234', '999', 'Stray', '1')");
            if (k.list)
                account("1234", "501", "  Tři", "7,00");
            if (k.postings)
                posting("1234", "501", "2,50", "MD");
            TreeBuildResult built;
            const auto update = [&] { updateImportedAmounts(conn_, bars_); };
            const auto build = [&] { built = BuildGrantTree(conn_, bars_); };
            if (oneJob) {
                runImportJob(conn_, ImportGuard::Tree, [&] {
                    update();
                    build();
                    return true;
                });
            } else {
                runImportJob(conn_, ImportGuard::Tree, [&] {
                    update();
                    return true;
                });
                runImportJob(conn_, ImportGuard::Tree, [&] {
                    build();
                    return true;
                });
            }
            EXPECT_EQ(built.emptyList, k.emptyList);
            EXPECT_EQ(built.emptyPostings, k.emptyPostings);
            EXPECT_EQ(rows("SELECT CONCAT_WS('|', `Grant`, Ucet, Nazev, Castka) FROM Grant_devize_2 ORDER BY id"),
                      k.level2);
            states << QList<QStringList>{
                rows("SELECT " + byteCells({"id", "Grant", "Ucet", "Nazev", "Castka"}) + " FROM memImport ORDER BY id"),
                rows("SELECT " + byteCells({"Grant", "Ucet", "Nazev", "Castka_import"})
                     + " FROM GrantTabl_Main ORDER BY id")};
        }
        EXPECT_EQ(states[1][1], states[0][1]);
        EXPECT_EQ(states[1][0].size(), states[0][0].size());
    }
}

// An update that no build of its job can follow (outside an import job that
// holds the guard) locks neither the plans nor the tree: another PC that
// holds them does not hold it up.
TEST_F(TreeAndAmountsTest, UpdateOutsideAJobLocksNeitherThePlansNorTheTree)
{
    account("1234", "501", "  Tři");
    posting("1234", "501", "2,50", "MD");
    buildInJob();
    exec("INSERT INTO GrantyPlan (_grant, Castka1, Castka3) VALUES ('1234', '10,00', '')");
    posting("1234", "501", "1,00", "MD");
    tv::db::Connection other(cs_);
    tv::db::Transaction holding(other);
    other.openRecordset("SELECT id FROM GrantyPlan FOR UPDATE");
    other.openRecordset("SELECT id FROM Grant_devize_2 FOR UPDATE");
    tv::db::Connection c(cs_);
    c.execute("SET SESSION innodb_lock_wait_timeout = 1"); // a wait in the caller's transaction fails at once
    const struct {
        const char *name;
        bool inTransaction; // the caller's own, at READ COMMITTED
    } roads[] = {{"a job of its own", false}, {"in the caller's transaction", true}};
    for (const auto &road : roads) {
        SCOPED_TRACE(road.name);
        QString error;
        try {
            if (road.inTransaction) {
                const tv::db::ReadCommitted level(c);
                tv::db::Transaction t(c);
                updateImportedAmounts(c, bars_);
                t.commit();
            } else {
                updateImportedAmounts(c, bars_);
            }
        } catch (const tv::db::DbError &e) {
            error = e.text();
        }
        EXPECT_EQ(error, QString());
        EXPECT_EQ(rows("SELECT CONCAT_WS('|', Ucet, Castka) FROM memImport ORDER BY id"),
                  QStringList({"501|3,50", "5|3,50"}));
    }
    holding.commit();
}

// A stop at any moment of the postings' walk of a job that builds the tree
// after the update ends the job with nothing written; the next run is whole.
TEST_F(TreeAndAmountsTest, StopDuringTheWalkOfAnUpdateAndBuildJobWritesNothing)
{
    exec("INSERT INTO ImportUctyCastky (Castka, Ucet, `Grant`, NazevUctu, `MD/DAL`) "
         "SELECT CONCAT(seq % 50, ',', LPAD(seq % 100, 2, '0')), CONCAT('50', seq % 3), '1234', 'N', 'MD' "
         "FROM seq_1_to_6000");
    for (const char *ucet : {"500", "501", "502"})
        account("1234", ucet, "  Účet");
    buildInJob();
    const QString all = "SELECT CONCAT_WS('|', (SELECT GROUP_CONCAT(CONCAT_WS(',', id, Ucet, Castka) ORDER BY id) "
                        "FROM memImport), (SELECT GROUP_CONCAT(CONCAT_WS(',', id, Ucet, Castka) ORDER BY id) "
                        "FROM Grant_devize_2))";
    const QStringList before = rows(all);
    for (const qint64 moment : {0, 1024, 3072, 5120}) {
        SCOPED_TRACE(moment);
        Stopping stopping;
        setPostingsReadHook([&](qint64 walked) {
            if (walked == moment)
                stopping.stop = true;
        });
        EXPECT_THROW(updateAndBuildInJob(conn_, stopping), ImportCancelled);
        setPostingsReadHook({});
        EXPECT_EQ(rows(all), before);
    }
    updateAndBuildInJob();
    const QStringList sums = serverSumsByAccount();
    ASSERT_EQ(sums.size(), 3);
    EXPECT_EQ(rows("SELECT CONCAT_WS('|', Ucet, Castka) FROM Grant_devize_2 ORDER BY Ucet"), sums);
}

// A list imported in the job after the update empties the tree: the build
// of the same job writes the new list's tree.
TEST_F(TreeAndAmountsTest, ListImportedAfterTheUpdateInOneJobGivesTheTreeOfTheNewList)
{
    account("1234", "501", "  Tři");
    account("1234", "502", "  Dva");
    posting("1234", "501", "2,50", "MD");
    buildInJob();
    exec("INSERT INTO SkupUctu (Ucet, Nazev) VALUES ('50', 'Spotřeba')"); // the accounts a list keeps
    const QString file = bytesFile(tv::cp1250::encode(QStringLiteral("Účet\tNázev účtu\tGRANT\r\n"
                                                                 "501\tTři\t1234\r\n"
                                                                 "503\tNový\t1234\r\n")));
    runImportJob(conn_, ImportGuard::Tree, [&] {
        updateImportedAmounts(conn_, bars_);
        importAccountList(conn_, file, bars_, dir_.path());
        BuildGrantTree(conn_, bars_);
        return true;
    });
    EXPECT_EQ(rows("SELECT CONCAT_WS('|', `Grant`, Ucet, TRIM(Nazev)) FROM memImport ORDER BY Ucet"),
              QStringList({"1234|501|Tři", "1234|503|Nový"}));
    EXPECT_EQ(rows("SELECT CONCAT_WS('|', `Grant`, Ucet, Nazev) FROM Grant_devize_2 ORDER BY Ucet"),
              QStringList({"1234|501|Tři", "1234|503|Nový"}));
}

// An update and build job over a tree of 12,000 rows with long names and
// equal rows: a stop, the job's connection or the reader's killed while the
// postings are walked ends the job with nothing written, the user told of
// the lost connection; the next run keeps every stored row and sets the sums.
TEST_F(TreeAndAmountsTest, StopOrLostConnectionDuringTheWalkOfALargeUpdateAndBuildEndsTheJobWhole)
{
    // 12,000 rows of accounts 500 to 502: names of 300 letters and three
    // equal rows about the 5,000th.
    exec("INSERT INTO memImport (id, `Grant`, Ucet, Nazev, Castka) SELECT seq, '1234', CONCAT('50', seq % 3), "
         "IF(seq BETWEEN 4990 AND 5010, CONCAT('  ', REPEAT('ř', 300), IF(seq BETWEEN 4999 AND 5001, 0, seq)), "
         "CONCAT('  Účet ', seq)), '0,00' FROM seq_1_to_12000");
    buildInJob();
    ASSERT_EQ(rows("SELECT COUNT(*) FROM Grant_devize_2"), QStringList{"12000"});
    exec("INSERT INTO ImportUctyCastky (Castka, Ucet, `Grant`, NazevUctu, `MD/DAL`) "
         "SELECT CONCAT(seq % 50, ',', LPAD(seq % 100, 2, '0')), CONCAT('50', seq % 3), '1234', 'N', 'MD' "
         "FROM seq_1_to_6000");
    const QString state = "SELECT CONCAT_WS('|', (SELECT SUM(CRC32(CONCAT_WS(',', id, Ucet, Nazev, Castka))) FROM "
                          "memImport), (SELECT SUM(CRC32(CONCAT_WS(',', id, Ucet, Nazev, Castka))) FROM Grant_devize_2), "
                          "(SELECT COUNT(*) FROM Grant_devize_2))";
    const QStringList before = rows(state);
    const QStringList keys = rows("SELECT id FROM Grant_devize_2 ORDER BY id");

    enum End { Stop, JobsConnectionKilled, ReaderKilled, JobsConnectionKilledLate };
    const struct {
        const char *name;
        End end;
    } cases[] = {
        {"a stop", Stop},
        {"the job's connection killed", JobsConnectionKilled},
        {"the reader's connection killed", ReaderKilled},
        {"the job's connection killed late in the walk", JobsConnectionKilledLate},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        Stopping progress;
        tv::db::Connection c(cs_);
        const qint64 jobsConnection = c.scalar("SELECT CONNECTION_ID()").toLongLong();
        std::atomic<bool> ended = false;
        setPostingsReadHook([&](qint64 walked) {
            if (walked != (k.end == JobsConnectionKilledLate ? 5120 : 1024))
                return;
            ended = true;
            tv::db::Connection killer(cs_);
            if (k.end == Stop)
                progress.stop = true;
            else if (k.end == ReaderKilled)
                killer.execute("KILL CONNECTION ?", {killer.scalar("SELECT trx_mysql_thread_id FROM "
                                                                   "information_schema.INNODB_TRX WHERE "
                                                                   "trx_is_read_only = 1")
                                                         .toLongLong()});
            else
                killer.execute("KILL CONNECTION ?", {jobsConnection});
        });
        QString error;
        bool stopped = false;
        try {
            updateAndBuildInJob(c, progress, {.attempts = 1});
        } catch (const ImportCancelled &) {
            stopped = true;
        } catch (const tv::db::DbError &e) {
            error = e.text();
        }
        setPostingsReadHook({});
        EXPECT_TRUE(ended);
        EXPECT_EQ(stopped, k.end == Stop);
        EXPECT_EQ(error, k.end == Stop           ? QString()
                         : k.end == ReaderKilled ? tv::db::readerLostMessage()
                                                 : tv::db::connectionLostMessage());
        EXPECT_EQ(rows(state), before);
    }

    updateAndBuildInJob();
    // Every stored row stays; each takes its account's sum as the server makes it.
    EXPECT_EQ(rows("SELECT id FROM Grant_devize_2 ORDER BY id"), keys);
    const QStringList sums = serverSumsByAccount(", 4000");
    ASSERT_EQ(sums.size(), 3);
    EXPECT_EQ(rows("SELECT CONCAT_WS('|', Ucet, GROUP_CONCAT(DISTINCT Castka), COUNT(*)) FROM Grant_devize_2 "
                   "GROUP BY Ucet ORDER BY Ucet"),
              sums);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM Grant_devize_2 WHERE CHAR_LENGTH(Nazev) > 300"), QStringList{"21"});
}

// Another PC holds the plans or a level table: the job of the update and the
// build fails whole with the same words on either road (the tree read while
// the postings stream, or read by the build after the job wrote), a stop
// ends it as a stop; the job's connection serves the next job, which is
// whole.
TEST_F(TreeAndAmountsTest, AnotherPcHoldingThePlansOrTheTreeEndsTheJobWholeOnEitherRoad)
{
    exec("INSERT INTO GrantyPlan (_grant, Castka1, Castka3) VALUES ('1234', '10,00', '')");
    account("1234", "5", "  Náklady");
    account("1234", "501", "  Tři");
    posting("1234", "501", "2,50", "MD");
    updateAndBuildInJob();
    posting("1234", "501", "1,00", "MD");
    const QStringList tables{"memImport", "GrantTabl_Main", "Grant_devize_1", "Grant_devize_2"};
    for (const QString &t : tables)
        exec(QStringLiteral("CREATE TABLE before_%1 AS SELECT * FROM %1").arg(t));
    const QString state = "SELECT CONCAT_WS('|', (SELECT GROUP_CONCAT(CONCAT_WS(',', id, Ucet, Castka) ORDER BY id) "
                          "FROM memImport), (SELECT GROUP_CONCAT(CONCAT_WS(',', id, Ucet, Castka_import) ORDER BY id) "
                          "FROM GrantTabl_Main), (SELECT GROUP_CONCAT(CONCAT_WS(',', id, Ucet, Castka) ORDER BY id) "
                          "FROM Grant_devize_2))";
    const QStringList before = rows(state);
    ASSERT_EQ(rows("SELECT CONCAT_WS('|', Ucet, Castka) FROM Grant_devize_2"), QStringList{"501|2,50"});
    const struct {
        const char *held;
        bool stop; // the user stops the walk
    } cases[] = {{"GrantyPlan", false}, {"GrantTabl_Main", false}, {"Grant_devize_2", false}, {"GrantyPlan", true}};
    for (const auto &k : cases) {
        QStringList errors;
        for (const bool jobWritesFirst : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1 held%2, %3")
                             .arg(k.held, k.stop ? QStringLiteral(", a stop") : QString(),
                                  jobWritesFirst ? QStringLiteral("the job wrote first") : QStringLiteral("ahead"))
                             .toStdString());
            tv::db::Connection other(cs_);
            std::optional<tv::db::Transaction> holding(std::in_place, other);
            other.openRecordset(QStringLiteral("SELECT id FROM %1 FOR UPDATE").arg(k.held));
            tv::db::Connection c(cs_);
            Stopping progress;
            setPostingsReadHook([&](qint64 walked) {
                if (walked == 0 && k.stop)
                    progress.stop = true;
            });
            QString error;
            bool stopped = false;
            try {
                runImportJob(
                    c, ImportGuard::Tree,
                    [&] {
                        if (jobWritesFirst)
                            c.execute("UPDATE ImportUctyCastky SET Castka = Castka WHERE id < 0");
                        updateImportedAmounts(c, progress);
                        BuildGrantTree(c, progress);
                        return true;
                    },
                    {.attempts = 1, .lockWait = std::chrono::seconds(1)});
            } catch (const ImportCancelled &) {
                stopped = true;
            } catch (const tv::db::DbError &e) {
                error = e.text();
            }
            setPostingsReadHook({});
            EXPECT_EQ(stopped, k.stop);
            EXPECT_EQ(error.isEmpty(), k.stop) << error.toStdString();
            errors << error;
            EXPECT_EQ(rows(state), before);
            holding->commit();
            holding.reset();
            EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM GrantyPlan").toInt(), 1);
            updateAndBuildInJob(c, bars_);
            EXPECT_EQ(rows("SELECT CONCAT_WS('|', Ucet, Castka) FROM Grant_devize_2"), QStringList{"501|3,50"});
            for (const QString &t : tables) {
                exec(QStringLiteral("DELETE FROM %1").arg(t));
                exec(QStringLiteral("INSERT INTO %1 SELECT * FROM before_%1").arg(t));
            }
        }
        EXPECT_EQ(errors[0], errors[1]);
    }
}

// Another PC that holds the plans waits for the list the job holds while
// the job's connection waits for the plans: the server ends one of the two,
// and the job's tree is whole either way (run again where it was ended).
TEST_F(TreeAndAmountsTest, AnotherPcWaitingForTheListWhileItHoldsThePlansLeavesTheJobWhole)
{
    exec("INSERT INTO GrantyPlan (_grant, Castka1, Castka3) VALUES ('1234', '10,00', '')");
    account("1234", "5", "  Náklady");
    account("1234", "501", "  Tři");
    posting("1234", "501", "2,50", "MD");
    for (const bool otherWritesMuch : {false, true}) {
        SCOPED_TRACE(otherWritesMuch ? "the other PC has written much" : "the other PC has written nothing");
        exec("CREATE TABLE IF NOT EXISTS ballast (id INT PRIMARY KEY, v INT)");
        exec("DELETE FROM ballast");
        exec("INSERT INTO ballast SELECT seq, 0 FROM seq_1_to_5000");
        tv::db::Connection other(cs_);
        other.execute("SET SESSION innodb_lock_wait_timeout = 20");
        std::optional<tv::db::Transaction> holding(std::in_place, other);
        other.openRecordset("SELECT id FROM GrantyPlan FOR UPDATE");
        if (otherWritesMuch)
            other.execute("UPDATE ballast SET v = v + 1");
        std::thread waiting;
        setPostingsReadHook([&](qint64 walked) {
            if (walked != 0 || waiting.joinable())
                return;
            waiting = std::thread([&] {
                try {
                    other.openRecordset("SELECT id FROM memImport FOR UPDATE");
                    holding->commit();
                } catch (const tv::db::DbError &) {
                    // Ended by the server (a deadlock's victim): rolled back.
                }
            });
        });
        QString error;
        try {
            updateAndBuildInJob(conn_, bars_, {.lockWait = std::chrono::seconds(20)});
        } catch (const tv::db::DbError &e) {
            error = e.text();
        }
        setPostingsReadHook({});
        if (waiting.joinable())
            waiting.join();
        holding.reset();
        EXPECT_EQ(error, QString());
        EXPECT_EQ(rows("SELECT CONCAT_WS('|', Ucet, Castka) FROM Grant_devize_2"), QStringList{"501|2,50"});
        exec("DELETE FROM Grant_devize_2");
    }
}

// At each limit of the account's connections, on a connection fresh or one
// that has read: the update and the build of one job over postings whose
// keys span a split read give the tree, or fail whole with the limit's
// words; the connection serves a read after.
TEST_F(TreeAndAmountsTest, UpdateAndBuildJobAtEachLimitOfConnectionsIsWholeOrSaysTheLimit)
{
    splitSpanningPostings();
    exec("INSERT INTO Grant_devize_2 (`Grant`, Ucet, Nazev, Castka) VALUES ('1234', '501', 'Tři', '9,00'), "
         "('1234', '509', 'Pryč', '1,00')");
    const QString database = conn_.scalar("SELECT DATABASE()").toString();
    const QString state = "SELECT CONCAT_WS('|', (SELECT GROUP_CONCAT(CONCAT_WS(',', id, Ucet, Castka) ORDER BY id) "
                          "FROM memImport), (SELECT GROUP_CONCAT(CONCAT_WS(',', id, Ucet, Castka_import) ORDER BY id) "
                          "FROM GrantTabl_Main), (SELECT GROUP_CONCAT(CONCAT_WS(',', id, Ucet, Castka) ORDER BY id) "
                          "FROM Grant_devize_2))";
    const QStringList before = rows(state);
    for (const QString &t : {QStringLiteral("memImport"), QStringLiteral("GrantTabl_Main"),
                             QStringLiteral("Grant_devize_1"), QStringLiteral("Grant_devize_2")})
        exec(QStringLiteral("CREATE TABLE before_%1 AS SELECT * FROM %1").arg(t));
    const QStringList level2{"1234|501|1 500,50", "1234|502|1 500,00"};
    int n = 0;
    for (const int limit : {1, 2, 3, 4}) {
        for (const bool readBefore : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1 connections%2").arg(limit).arg(readBefore ? ", read before" : "").toStdString());
            const tv::test::TestAccount few(
                QStringLiteral("tvt_lim%1").arg(++n),
                {QStringLiteral("GRANT ALL ON `") + database + QStringLiteral("`.* TO %1"),
                 QStringLiteral("ALTER USER %1 WITH MAX_USER_CONNECTIONS ") + QString::number(limit)});
            tv::db::Connection c(few.connectionString(database));
            if (readBefore)
                c.scalar("SELECT 1");
            QString error;
            try {
                updateAndBuildInJob(c, bars_);
            } catch (const tv::db::DbError &e) {
                error = e.text();
            }
            EXPECT_EQ(error.isEmpty(), limit > 1) << error.toStdString();
            if (error.isEmpty()) {
                EXPECT_EQ(rows("SELECT CONCAT_WS('|', `Grant`, Ucet, Castka) FROM Grant_devize_2 ORDER BY Ucet"),
                          level2);
            } else {
                EXPECT_EQ(error, tv::db::noMoreConnectionsMessage());
                EXPECT_EQ(rows(state), before);
            }
            EXPECT_GE(c.scalar("SELECT COUNT(*) FROM memImport").toInt(), 3); // the connection reads on
            c.close();
            for (const QString &t : {QStringLiteral("memImport"), QStringLiteral("GrantTabl_Main"),
                                     QStringLiteral("Grant_devize_1"), QStringLiteral("Grant_devize_2")}) {
                exec(QStringLiteral("DELETE FROM %1").arg(t));
                exec(QStringLiteral("INSERT INTO %1 SELECT * FROM before_%1").arg(t));
            }
        }
    }
}

// The update of an import job over postings whose keys span a split read:
// read in two parts, each on a connection of its own, whether or not the
// tree is read ahead beside it and whether its setting of the lock wait
// comes before the second part begins, where the account allows the
// connections; in one part where it allows one connection less; after a
// write of the job, in its own transaction (which alone sees the write).
// The amounts are right in each case.
TEST_F(TreeAndAmountsTest, UpdateInAJobReadsInTwoPartsWhateverTheReadAheadSetsFirst)
{
    splitSpanningPostings();
    const QString database = conn_.scalar("SELECT DATABASE()").toString();
    // Waits in the walk's first bar until the read ahead has set its lock
    // wait and locked the plans.
    struct AfterTheSetting : ImportProgress {
        std::mutex mutex;
        std::condition_variable changed;
        bool plansLocked = false;
        bool waited = false;
        bool gate = false;
        void setBar(int bar, float) override
        {
            std::unique_lock lock(mutex);
            if (!gate || bar != 1 || waited)
                return;
            waited = changed.wait_for(lock, std::chrono::seconds(60), [this] { return plansLocked; });
        }
    };
    struct Case {
        const char *what;
        bool build;        // in one job with the build: the tree read ahead beside the postings
        bool settingFirst; // its setting before the second part begins
        bool wroteFirst;   // the job writes a posting before the update
        int allowed;       // the account's connections at most (0: any)
        qint64 reading;    // the account's connections when the walk begins
        QStringList level2;
    };
    const QStringList level2{"1234|501|1 500,50", "1234|502|1 500,00"};
    const Case cases[] = {
        {"update alone", false, false, false, 0, 3, level2},
        {"update and build", true, false, false, 0, 3, level2},
        {"update and build, the read ahead's setting first", true, true, false, 0, 3, level2},
        {"the same, 3 connections allowed", true, true, false, 3, 3, level2},
        {"the same, 2 connections allowed: in one part", true, true, false, 2, 2, level2},
        {"update and build after a write of the job", true, false, true, 0, 1, {"1234|501|1 500,50", "1234|502|1 500,25"}},
    };
    int n = 0;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        exec("DELETE FROM Grant_devize_2");
        QStringList grants{QStringLiteral("GRANT ALL ON `") + database + QStringLiteral("`.* TO %1")};
        if (k.allowed)
            grants << QStringLiteral("ALTER USER %1 WITH MAX_USER_CONNECTIONS ") + QString::number(k.allowed);
        const tv::test::TestAccount account(QStringLiteral("tvt_parts%1").arg(++n), grants);
        AfterTheSetting progress;
        progress.gate = k.settingFirst;
        tv::core::setJobStepHook([&](tv::core::JobStep step) {
            if (step != tv::core::JobStep::PlansLocked)
                return;
            std::lock_guard lock(progress.mutex);
            progress.plansLocked = true;
            progress.changed.notify_all();
        });
        std::atomic<qint64> reading = -1;
        setPostingsReadHook([&](qint64 rows) {
            if (rows == 0)
                reading = conn_.scalar("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE USER = ?",
                                       {account.name()})
                              .toLongLong();
        });
        tv::db::Connection c(account.connectionString(database));
        QString error;
        try {
            if (!k.build) // a job of its own: no build follows, nothing read ahead
                updateImportedAmounts(c, progress);
            else
                runImportJob(c, ImportGuard::Tree, [&] {
                    if (k.wroteFirst)
                        c.execute("INSERT INTO ImportUctyCastky (id, Castka, Ucet, `Grant`, NazevUctu, `MD/DAL`) "
                                  "VALUES (400003, '0,25', '502', '1234', 'N', 'MD')");
                    updateImportedAmounts(c, progress);
                    BuildGrantTree(c, progress);
                    return true;
                });
        } catch (const tv::db::DbError &e) {
            error = e.text();
        }
        setPostingsReadHook({});
        tv::core::setJobStepHook({});
        EXPECT_EQ(error, QString());
        EXPECT_EQ(progress.waited, k.settingFirst);
        EXPECT_EQ(reading, k.reading);
        if (k.build) {
            EXPECT_EQ(rows("SELECT CONCAT_WS('|', `Grant`, Ucet, Castka) FROM Grant_devize_2 ORDER BY Ucet"), k.level2);
        }
        EXPECT_EQ(rows("SELECT CONCAT_WS('|', `Grant`, Ucet, Castka) FROM memImport WHERE Ucet <> '5' ORDER BY Ucet"),
                  k.level2);
        exec("DELETE FROM ImportUctyCastky WHERE id = 400003");
    }
}

// Another PC holds the plans while the postings are read and lets them go
// before the build: the update waits for none of their rows, and the build
// takes them, at the job's own lock wait again.
// A read split over two snapshots takes its parts from one committed state:
// where a job that changes the postings committed between the snapshots'
// begins (another node of a cluster, which the caller's locks do not hold
// off), the guard's count tells the states apart and the read goes in one
// part, from the state it began in. A write that no job counted is not told
// apart: the parts are read from two states (what the guard keeps out).
TEST_F(TreeAndAmountsTest, SplitReadGoesInOnePartWhereAJobCommittedBetweenItsSnapshots)
{
    splitSpanningPostings();
    struct Case {
        const char *what;
        bool counted;      // the other PC's write is a job counted in the guard's row
        qint64 read;       // postings the walk reads
        qint64 hundredths; // their sum
    };
    const Case cases[] = {
        {"a job committed: one part, the first state", true, 3001, 300050},
        {"a write no job counted: two parts, two states", false, 3002, 300750},
    };
    qint64 key = 300000;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        tv::db::Snapshot snapshot(conn_);
        {
            tv::db::Connection other(cs_);
            tv::db::Transaction t(other);
            other.execute("INSERT INTO ImportUctyCastky (id, Castka, Ucet, `Grant`, NazevUctu, `MD/DAL`) "
                          "VALUES (?, '7,00', '501', '1234', 'N', 'MD')",
                          {++key});
            if (c.counted)
                markImportGuard(other, ImportGuard::Tree);
            t.commit();
        }
        qint64 read = 0;
        qint64 hundredths = 0;
        walkPostings(snapshot, bars_, PostingsHeld::ByCaller, [&](const PostingCells &posting, qint64) {
            ++read;
            hundredths += postingAmount(QString::fromUtf8(posting.castka))->hundredths();
        });
        EXPECT_EQ(read, c.read);
        EXPECT_EQ(hundredths, c.hundredths);
        exec("DELETE FROM ImportUctyCastky WHERE id > 400000 OR id BETWEEN 300000 AND 399999");
    }
}

TEST_F(TreeAndAmountsTest, PlansHeldWhileThePostingsAreReadAreTakenByTheBuild)
{
    if (conn_.scalar("SELECT @@GLOBAL.innodb_rollback_on_timeout").toInt() != 0)
        GTEST_SKIP() << "innodb_rollback_on_timeout is ON: the read ahead waits";
    exec("INSERT INTO GrantyPlan (_grant, Castka1, Castka3) VALUES ('1234', '10,00', '')");
    account("1234", "5", "  Náklady");
    account("1234", "501", "  Tři");
    posting("1234", "501", "2,50", "MD");
    tv::db::Connection other(cs_);
    std::optional<tv::db::Transaction> holding(std::in_place, other);
    other.openRecordset("SELECT id FROM GrantyPlan FOR UPDATE");
    int listLocked = 0;
    QString waitAtTheBuild;
    std::thread::id plansLockedOn;
    tv::core::setJobStepHook([&](tv::core::JobStep step) {
        if (step == tv::core::JobStep::PlansLocked)
            plansLockedOn = std::this_thread::get_id();
        if (step == tv::core::JobStep::MemImportLocked && ++listLocked == 2) { // the build's
            waitAtTheBuild = conn_.scalar("SELECT @@SESSION.innodb_lock_wait_timeout").toString();
            holding->commit();
        }
    });
    QString error;
    try {
        updateAndBuildInJob(conn_, bars_, {.attempts = 1, .lockWait = std::chrono::seconds(5)});
    } catch (const tv::db::DbError &e) {
        error = e.text();
    }
    tv::core::setJobStepHook({});
    EXPECT_EQ(error, QString());
    EXPECT_EQ(waitAtTheBuild, "5");
    EXPECT_EQ(plansLockedOn, std::this_thread::get_id());
    EXPECT_EQ(rows("SELECT CONCAT_WS('|', Ucet, Castka) FROM Grant_devize_2"), QStringList{"501|2,50"});
}

namespace {

// The list, the plans and the tree as a job leaves them, without the keys.
const char *const kJobState =
    "SELECT CONCAT_WS('|', (SELECT GROUP_CONCAT(CONCAT_WS(',', Ucet, Castka) ORDER BY Ucet, id) FROM memImport), "
    "(SELECT GROUP_CONCAT(CONCAT_WS(',', Ucet, Castka_import) ORDER BY Ucet, id) FROM GrantTabl_Main), "
    "(SELECT GROUP_CONCAT(CONCAT_WS(',', Ucet, Castka) ORDER BY Ucet, id) FROM Grant_devize_1), "
    "(SELECT GROUP_CONCAT(CONCAT_WS(',', Ucet, Castka) ORDER BY Ucet, id) FROM Grant_devize_2), "
    "(SELECT GROUP_CONCAT(CONCAT_WS(',', Ucet, Castka) ORDER BY Ucet, id) FROM Grant_devize_3), "
    "(SELECT GROUP_CONCAT(CONCAT_WS(',', _grant, Castka3) ORDER BY id) FROM GrantyPlan))";

const char *const kJobTables[] = {"memImport", "GrantTabl_Main", "Grant_devize_1", "Grant_devize_2",
                                  "Grant_devize_3", "GrantyPlan"};

class TreeReadAheadTest : public TreeAndAmountsTest {
protected:
    // The update and the build in one job of one attempt at a lock wait of
    // `seconds`: its error's words (empty: none).
    QString jobError(int seconds)
    {
        try {
            updateAndBuildInJob(conn_, bars_, {.attempts = 1, .lockWait = std::chrono::seconds(seconds)});
        } catch (const tv::db::DbError &e) {
            return e.text();
        }
        return {};
    }
    // The job's end: with the other PC's rows let go, no error and the
    // clean job's state; held on, the other PC's words and nothing changed.
    void expectOutcome(bool letGo, const QString &error)
    {
        EXPECT_EQ(error, letGo ? QString() : tv::db::rowsInUseMessage());
        EXPECT_EQ(rows(kJobState), letGo ? expected_ : before_);
    }
    // A list of all four levels whose tree was built; then a posting more.
    void SetUp() override
    {
        TreeAndAmountsTest::SetUp();
        exec("INSERT INTO GrantyPlan (_grant, Castka1, Castka3) VALUES ('1234', '10,00', '')");
        account("1234", "5", "  Náklady");
        account("1234", "50", "  Padesát");
        account("1234", "501", "  Tři");
        account("1234", "5011", "  Dlouhý");
        posting("1234", "501", "2,50", "MD");
        posting("1234", "5011", "1,25", "MD");
        updateAndBuildInJob();
        posting("1234", "501", "1,00", "MD");
        for (const char *t : kJobTables)
            exec(QStringLiteral("CREATE TABLE before_%1 AS SELECT * FROM %1").arg(t));
        before_ = rows(kJobState);
        updateAndBuildInJob();
        expected_ = rows(kJobState);
        restore();
        ASSERT_NE(before_, expected_);
    }
    void restore()
    {
        for (const char *t : kJobTables) {
            exec(QStringLiteral("DELETE FROM %1").arg(t));
            exec(QStringLiteral("INSERT INTO %1 SELECT * FROM before_%1").arg(t));
        }
    }
    // Whether a write of `sql` by another PC has to wait for a row another
    // session holds (it is refused at once instead).
    bool waitsForAnother(const QString &sql)
    {
        tv::db::Connection probe(cs_);
        tv::db::Transaction t(probe);
        try {
            probe.execute("SET STATEMENT innodb_lock_wait_timeout = 0 FOR " + sql);
        } catch (const tv::db::DbError &e) {
            EXPECT_EQ(e.failure(), tv::db::Failure::LockWait) << e.text().toStdString();
            return true;
        }
        return false;
    }
    bool rollsBackOnTimeout() { return conn_.scalar("SELECT @@GLOBAL.innodb_rollback_on_timeout").toInt() != 0; }
    QString key(const char *table) { return conn_.scalar(QStringLiteral("SELECT MIN(id) FROM %1").arg(table)).toString(); }

    QStringList before_;
    QStringList expected_;
};

} // namespace

// The update and the build in one job while another PC holds the plans or
// one level table: let go before the build, the build takes them at the
// job's lock wait and the list and the tree come out as without the other
// PC; held on, the job ends whole with the other PC's wording.
TEST_F(TreeReadAheadTest, UpdateAndBuildJobWithTheReadAheadRefusedAtEachTable)
{
    if (rollsBackOnTimeout())
        GTEST_SKIP() << "innodb_rollback_on_timeout is ON: the read ahead waits";
    for (const char *held : {"GrantyPlan", "GrantTabl_Main", "Grant_devize_1", "Grant_devize_2", "Grant_devize_3"}) {
        for (const bool oneRow : {false, true}) {
            for (const bool letGo : {true, false}) {
                if (oneRow && !letGo)
                    continue; // held on, one row fails as the whole table does
                SCOPED_TRACE(QStringLiteral("%1 held%2, %3")
                                 .arg(held, oneRow ? " (one row changed)" : "",
                                      letGo ? "let go before the build" : "held on")
                                 .toStdString());
                tv::db::Connection other(cs_);
                std::optional<tv::db::Transaction> holding(std::in_place, other);
                if (oneRow)
                    other.execute(QStringLiteral("UPDATE %1 SET id = id WHERE id = %2").arg(held, key(held)));
                else
                    other.openRecordset(QStringLiteral("SELECT id FROM %1 FOR UPDATE").arg(held));
                int listLocked = 0;
                int plansLocked = 0;
                bool listHeld = false;
                QString waitAtTheBuild;
                tv::core::setJobStepHook([&](tv::core::JobStep step) {
                    if (step == tv::core::JobStep::PlansLocked)
                        ++plansLocked;
                    if (step == tv::core::JobStep::MemImportLocked && ++listLocked == 2) { // the build's
                        waitAtTheBuild = conn_.scalar("SELECT @@SESSION.innodb_lock_wait_timeout").toString();
                        listHeld = waitsForAnother("UPDATE memImport SET Nazev = Nazev");
                        if (letGo) {
                            holding->commit();
                            holding.reset();
                        }
                    }
                });
                const QString error = jobError(letGo ? 5 : 1);
                tv::core::setJobStepHook({});
                if (holding)
                    holding->commit();
                EXPECT_EQ(waitAtTheBuild, letGo ? "5" : "1");
                EXPECT_TRUE(listHeld);
                // The read ahead locked the plans where the plans were free; the build locks them again.
                EXPECT_EQ(plansLocked, qstrcmp(held, "GrantyPlan") == 0 ? int(letGo) : 2);
                expectOutcome(letGo, error);
                EXPECT_EQ(conn_.scalar("SELECT @@SESSION.innodb_lock_wait_timeout = @@GLOBAL.innodb_lock_wait_timeout")
                              .toInt(),
                          1);
                restore();
            }
        }
    }
}

// The job's lock wait is put back after the read ahead, whether it read,
// was refused or lost its connection (killed by the administrator meanwhile),
// and the next user of the pool's connection meets the server's own wait.
TEST_F(TreeReadAheadTest, TheReadAheadPutsBackTheLockWaitWhateverEndsIt)
{
    const bool rollsBack = rollsBackOnTimeout();
    enum class End { Read, Refused, Killed };
    for (const End end : {End::Read, End::Refused, End::Killed}) {
        if (end == End::Refused && rollsBack)
            continue;
        SCOPED_TRACE(int(end));
        std::optional<tv::db::Connection> other;
        std::optional<tv::db::Transaction> holding;
        if (end == End::Refused) {
            other.emplace(cs_);
            holding.emplace(*other);
            other->openRecordset("SELECT id FROM Grant_devize_3 FOR UPDATE");
        }
        QString error;
        QString waitAtTheBuild;
        {
            tv::db::Connection c(cs_);
            const QString id = c.scalar("SELECT CONNECTION_ID()").toString();
            const std::thread::id job = std::this_thread::get_id();
            tv::core::setJobStepHook([&](tv::core::JobStep step) {
                if (step == tv::core::JobStep::PlansLocked && std::this_thread::get_id() != job
                    && end == End::Killed) {
                    tv::db::Connection admin(cs_);
                    admin.execute("KILL " + id);
                }
                if (step == tv::core::JobStep::TreeWritten)
                    waitAtTheBuild = c.scalar("SELECT @@SESSION.innodb_lock_wait_timeout").toString();
            });
            try {
                runImportJob(
                    c, ImportGuard::Tree,
                    [&] {
                        updateImportedAmounts(c, bars_);
                        if (holding) {
                            holding->commit();
                            holding.reset();
                        }
                        BuildGrantTree(c, bars_);
                        return true;
                    },
                    {.attempts = 1, .lockWait = std::chrono::seconds(3)});
            } catch (const tv::db::DbError &e) {
                error = e.text();
            }
            tv::core::setJobStepHook({});
        }
        if (end == End::Killed) {
            EXPECT_FALSE(error.isEmpty());
            EXPECT_EQ(rows(kJobState), before_);
        } else {
            EXPECT_EQ(error, QString());
            EXPECT_EQ(waitAtTheBuild, "3");
            EXPECT_EQ(rows(kJobState), expected_);
        }
        // The next users of the connection string.
        std::list<tv::db::Connection> next;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(next.emplace_back(cs_)
                          .scalar("SELECT @@SESSION.innodb_lock_wait_timeout = @@GLOBAL.innodb_lock_wait_timeout")
                          .toInt(),
                      1);
        restore();
    }
}

// On a server that ends the whole transaction at the end of a lock wait
// (innodb_rollback_on_timeout ON) the read ahead waits for the rows another
// PC holds, as the build would: let go meanwhile, it reads them; held on,
// the job ends whole with the other PC's wording.
TEST_F(TreeReadAheadTest, WhereALockWaitEndsTheTransactionTheReadAheadWaits)
{
    if (!rollsBackOnTimeout())
        GTEST_SKIP() << "innodb_rollback_on_timeout is OFF";
    for (const bool letGo : {true, false}) {
        SCOPED_TRACE(letGo ? "let go during the read ahead" : "held on");
        tv::db::Connection other(cs_);
        std::optional<tv::db::Transaction> holding(std::in_place, other);
        other.openRecordset("SELECT id FROM Grant_devize_1 FOR UPDATE");
        tv::db::Connection probe(cs_);
        const QString jobId = conn_.scalar("SELECT CONNECTION_ID()").toString();
        const std::thread::id job = std::this_thread::get_id();
        std::thread letting;
        int plansLocked = 0;
        tv::core::setJobStepHook([&](tv::core::JobStep step) {
            if (step != tv::core::JobStep::PlansLocked)
                return;
            ++plansLocked;
            if (std::this_thread::get_id() != job && letGo)
                letting = std::thread([&] {
                    while (probe.scalar("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = ? "
                                        "AND INFO LIKE '%Grant_devize_1%FOR UPDATE'",
                                        {jobId})
                               .toInt()
                           == 0) {
                    }
                    holding->commit();
                });
        });
        const QString error = jobError(letGo ? 20 : 1);
        tv::core::setJobStepHook({});
        if (letting.joinable())
            letting.join();
        holding.reset();
        EXPECT_EQ(plansLocked, 1);
        expectOutcome(letGo, error);
        restore();
    }
}
