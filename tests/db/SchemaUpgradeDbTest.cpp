// The upgrade scripts of db/schema/ against the private server: tables made
// by the earlier schema (tests/db/fixtures/) become what the current schema
// creates, the scripts may run twice and on a current database, and the rows
// stored before keep their values.
#include "tests/orders/archive/StoredStateCheck.h"
#include "tests/support/TestDb.h"

#include "platform/db/DbError.h"

#include <QFile>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using tv::test::runScript;
using tv::test::uniqueDatabaseName;

// A missing file throws with its path, so a wrong name ends the test there instead of running on
// as an empty script that changes nothing.
QString readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("file missing: " + path.toStdString());
    return QString::fromUtf8(f.readAll());
}

// UPGRADE_FIXTURE_DIR has to be defined as a string literal, since the compiler joins it with "/"
// before QStringLiteral sees it.
QString fixture(const QString &name) { return readFile(QStringLiteral(UPGRADE_FIXTURE_DIR "/") + name); }
QString schemaScript(const QString &name) { return readFile(tv::test::schemaPath(name)); }

// The tests use two kinds of connection. The one held here reads information_schema and the guard
// rows, with the database named in each query; tests that store rows open their own connection to
// the database they upgrade.
class SchemaUpgrade : public tv::test::DbTest {
protected:
    // Opened on first use and kept for the rest of the test, so a helper may call it without
    // caring about order.
    tv::db::Connection &server()
    {
        if (!m_server.isOpen())
            m_server.open(tv::test::testConnectionString(QString()));
        return m_server;
    }

    QString text(const QString &sql, const tv::db::Params &params = {})
    {
        return server().scalar(sql, params).toString();
    }

    // Creates an empty database under the name made of `prefix`, dropped
    // after the test, and returns that name.
    QString emptyDatabase(const QString &prefix)
    {
        // The name is worked out a second time from the prefix. This needs uniqueDatabaseName to
        // give the same name for the same prefix throughout one test, and two databases of one
        // test to have different prefixes.
        createTestDatabase(prefix);
        return uniqueDatabaseName(prefix);
    }

    QStringList tableNames(const QString &database)
    {
        // GROUP_CONCAT over no rows gives NULL, which arrives here as an empty text. That is the
        // normal result for a database just created.
        const QString names = text(QStringLiteral("SELECT GROUP_CONCAT(TABLE_NAME ORDER BY TABLE_NAME) "
                                                  "FROM information_schema.TABLES WHERE TABLE_SCHEMA = ?"),
                                   {database});
        // Splitting an empty text would give a list holding one empty name, and shape would then
        // look for a table without a name.
        QStringList list = names.isEmpty() ? QStringList() : names.split(QLatin1Char(','));
        // The server sorts by its collation. One that compares letters as upper case puts '_'
        // (0x5F) after 'T' (0x54), so granttabl_main before grant_devize_1; here '_' comes before
        // 't' (0x74).
        list.sort(); // in byte order, as the cases list them
        return list;
    }

    // What information_schema says of each table: its options, its columns
    // in order (type, null, default, extra, generation, character set,
    // collation) and its indexes by name, a line each, so that a difference
    // shows as the line that differs.
    std::string shape(const QString &database, const QStringList &tables)
    {
        QString all;
        for (const QString &table : tables) {
            // The lookup is in lower case, like the lists in kCases, while the statements of the
            // tests write names such as ImportUctyCastky.
            const tv::db::Params where{database, table.toLower()};
            all += QStringLiteral("== ") + table + QLatin1Char('\n');
            // Row counts and the AUTO_INCREMENT counter are not read, so stored rows alone do not
            // make two shapes differ.
            all += text(QStringLiteral("SELECT CONCAT_WS(' ', ENGINE, ROW_FORMAT, TABLE_COLLATION, CREATE_OPTIONS) "
                                       "FROM information_schema.TABLES WHERE TABLE_SCHEMA = ? AND TABLE_NAME = ?"),
                        where)
                   + QLatin1Char('\n');
            // CONCAT_WS skips NULL arguments. Without the IFNULL marks a column with no default
            // would lose that field and the later ones would move up, so two different columns
            // could read alike. Ordering by position makes a column added in another place count
            // as a difference.
            all += text(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS(' | ', COLUMN_NAME, COLUMN_TYPE, IS_NULLABLE, "
                                       "IFNULL(COLUMN_DEFAULT, '-'), EXTRA, IFNULL(GENERATION_EXPRESSION, '-'), "
                                       "IFNULL(CHARACTER_SET_NAME, '-'), IFNULL(COLLATION_NAME, '-')) "
                                       "ORDER BY ORDINAL_POSITION SEPARATOR '\\n') "
                                       "FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = ? AND TABLE_NAME = ?"),
                        where)
                   + QLatin1Char('\n');
            // An index over two columns gives two lines, numbered by SEQ_IN_INDEX. Sorting by
            // index name keeps the order of creation out of the comparison, as an upgrade may add
            // indexes in another order than the schema; SUB_PART is NULL where the whole column is
            // indexed.
            all += text(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS(' | ', INDEX_NAME, NON_UNIQUE, SEQ_IN_INDEX, "
                                       "COLUMN_NAME, IFNULL(SUB_PART, '-'), INDEX_TYPE) "
                                       "ORDER BY INDEX_NAME, SEQ_IN_INDEX SEPARATOR '\\n') "
                                       "FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = ? AND TABLE_NAME = ?"),
                        where)
                   + QLatin1Char('\n');
        }
        return all.toStdString();
    }

private:
    tv::db::Connection m_server;
};

// Ties an upgrade script to its starting point (the fixture) and its goal (the current schema
// file). A new upgrade script is covered by adding an entry to kCases.
struct UpgradeCase {
    const char *what;
    const char *schema;  // the current schema file
    const char *fixture; // the changed tables as the earlier schema made them; none for a new table only
    const char *upgrade;
    // Has to be lower case and in byte order, because it is compared as one joined text with what
    // tableNames returns. It may name fewer tables than the schema file creates.
    QStringList tables;  // what the old database holds after the upgrade
};

const UpgradeCase kCases[] = {
    {"system database: the guard table is new", "tarvido_sys.sql", "", "upgrade_sys.sql", {"sys_guard"}},
    {"grants database: the export texts and the import tables' keys are widened, the import guard table is new",
     "tarvido_granty.sql", "granty_64237db.sql", "upgrade_granty.sql",
     {"grant_devize_1", "grant_devize_2", "grant_devize_3", "granttabl_main", "grantyseznam", "import_guard",
      "importuctycastky", "memimport", "rozpocetfakt"}},
    {"working database: the order counter column, the list's state columns and their indexes", "workdb.sql",
     "workdb_64237db.sql",
     "upgrade_workdb.sql", {"archobj"}},
};

// Each case builds two databases. The one made from the current schema gives the shape to reach
// and must not change under the script; the one made from the fixture must reach that shape.
TEST_F(SchemaUpgrade, EarlierTablesBecomeTheCurrentOnesAndCurrentOnesStay)
{
    // Numbers the databases, so that each case works on a pair of its own within the one test.
    int n = 0;
    for (const UpgradeCase &c : kCases) {
        SCOPED_TRACE(c.what);
        const QString upgrade = schemaScript(QString::fromLatin1(c.upgrade));

        const QString fresh = uniqueDatabaseName(QStringLiteral("tvt_upg_new%1").arg(n));
        createTestDatabase(QStringLiteral("tvt_upg_new%1").arg(n), {QString::fromLatin1(c.schema)});
        // Taken before the script runs, so that the comparison after it shows whatever the script
        // altered.
        const std::string current = shape(fresh, tableNames(fresh));
        runScript(fresh, upgrade);
        EXPECT_EQ(shape(fresh, tableNames(fresh)), current) << "a current database stays as it is";

        const QString old = emptyDatabase(QStringLiteral("tvt_upg_old%1").arg(n));
        // Tests the first character: an empty fixture name leaves the old database without tables,
        // as for the system database, where the script has to create the guard table itself.
        if (*c.fixture)
            runScript(old, fixture(QString::fromLatin1(c.fixture)));
        // If the fixture already had the current shape, the comparisons below would pass with a
        // script that does nothing. With no fixture the old shape is an empty text, which differs
        // from that of sys_guard. A failure here ends the test, so later cases do not run.
        ASSERT_NE(shape(old, tableNames(old)), shape(fresh, c.tables)) << "the fixture differs before the upgrade";
        runScript(old, upgrade);
        runScript(old, upgrade);
        // shape looks at the listed tables alone, so a table the script left behind or made in
        // addition shows up here and not in the next check.
        EXPECT_EQ(tableNames(old).join(QLatin1Char(' ')).toStdString(), c.tables.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(shape(old, c.tables), shape(fresh, c.tables));
        ++n;
    }
}

// The fixture's tables get rows first and the script after, so the test covers both the values
// already stored and the room gained for new ones.
TEST_F(SchemaUpgrade, ExportTextsKeepTheirRowsAndTakeWholeLines)
{
    const QString db = emptyDatabase(QStringLiteral("tvt_upg_granty"));
    runScript(db, fixture(QStringLiteral("granty_64237db.sql")));
    tv::db::Connection c(tv::test::testConnectionString(db));
    c.execute(QStringLiteral("INSERT INTO ImportUctyCastky (`Datum`, `Doklad`, `Text`, `Castka`, `Ucet`, `Grant`, "
                             "`NazevUctu`, `MD/DAL`) VALUES ('2026-03-01', 'FV-2026/001', 'Nájem laboratoře', "
                             "'1 200,00', '518100', '1001', 'Služby', 'MD')"));
    c.execute(QStringLiteral("INSERT INTO GrantTabl_Main (`Grant`, `Ucet`, `Nazev`) "
                             "VALUES ('1001', '501100', 'Laboratorní materiál')"));

    // 70,000 characters of two bytes each: more than a TEXT column holds.
    const QString whole(70000, QChar(0x0158));
    // The text takes 140,000 bytes and a TEXT column holds 65,535. The server refuses it in strict
    // SQL mode; without that mode it would cut the value with a warning and this expectation would
    // fail. The refused insert leaves no row behind, which the reading after the upgrade relies
    // on.
    EXPECT_THROW(c.execute(QStringLiteral("INSERT INTO ImportUctyCastky (`Text`) VALUES (?)"), {whole}),
                 tv::db::DbError)
        << "the earlier column refuses a whole line";

    runScript(db, schemaScript(QStringLiteral("upgrade_granty.sql")));
    runScript(db, schemaScript(QStringLiteral("upgrade_granty.sql")));

    // Needs no WHERE because the table holds one row at this point; the loop further down adds
    // more, so this check has to stay before it. CONCAT_WS skips NULL, so a value lost in the
    // upgrade would leave a part out of the text.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT CONCAT_WS('|', `Datum`, `Doklad`, `Text`, `Castka`, `Ucet`, `Grant`, "
                                      "`NazevUctu`, `MD/DAL`) FROM ImportUctyCastky"))
                  .toString(),
              QStringLiteral("2026-03-01|FV-2026/001|Nájem laboratoře|1 200,00|518100|1001|Služby|MD"));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT `Nazev` FROM GrantTabl_Main")).toString(),
              QStringLiteral("Laboratorní materiál"));

    const struct {
        const char *table;
        const char *column;
    } widened[] = {
        {"GrantTabl_Main", "Nazev"},   {"Grant_devize_1", "Nazev"},     {"Grant_devize_2", "Nazev"},
        {"Grant_devize_3", "Nazev"},   {"memImport", "Nazev"},          {"ImportUctyCastky", "Doklad"},
        {"ImportUctyCastky", "Text"},  {"ImportUctyCastky", "NazevUctu"}, {"RozpocetFakt", "Doklad"},
        {"RozpocetFakt", "Text"},      {"RozpocetFakt", "NazevUctu"},
    };
    for (const auto &w : widened) {
        SCOPED_TRACE(std::string(w.table) + "." + w.column);
        const QString table = QString::fromLatin1(w.table);
        const QString column = QStringLiteral("`%1`").arg(QString::fromLatin1(w.column));
        // Table and column names cannot be bound as parameters and are put into the text; the
        // value is bound. The insert fills one column, so the others have to take NULL or have a
        // default.
        c.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(table, column), {whole});
        // Some of these tables already hold rows, and ImportUctyCastky gets three in this loop, so
        // the row is read back by its own key.
        const qint64 id = c.lastInsertId();
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT %2 FROM %1 WHERE `id` = ?").arg(table, column), {id}).toString(),
                  whole);
    }
}

// Emptying keeps an import table's AUTO_INCREMENT counter: after the
// upgrade the stored rows keep their keys and the next keys run past 32
// bits, where the earlier key refuses them.
TEST_F(SchemaUpgrade, ImportTablesKeepTheirKeysAndTakeKeysPast32Bits)
{
    const QString db = emptyDatabase(QStringLiteral("tvt_upg_keys"));
    runScript(db, fixture(QStringLiteral("granty_64237db.sql")));
    tv::db::Connection c(tv::test::testConnectionString(db));
    const char *const tables[] = {"GrantTabl_Main", "Grant_devize_1", "Grant_devize_2", "Grant_devize_3",
                                  "GrantySeznam",   "memImport",      "ImportUctyCastky", "RozpocetFakt"};
    // Above both 32-bit limits, 2,147,483,647 signed and 4,294,967,295 unsigned, so a key column
    // merely made unsigned would still fail.
    const qint64 past = 5'000'000'000;
    for (const char *t : tables) {
        const QString table = QString::fromLatin1(t);
        // The largest signed 32-bit key, given explicitly, stands for a table whose counter has
        // used up the earlier range.
        c.execute(QStringLiteral("INSERT INTO %1 (`id`, `Grant`) VALUES (2147483647, 'stará')").arg(table));
        EXPECT_THROW(c.execute(QStringLiteral("INSERT INTO %1 (`id`, `Grant`) VALUES (?, 'nová')").arg(table), {past}),
                     tv::db::DbError)
            << t << ": the earlier key refuses it";
    }

    runScript(db, schemaScript(QStringLiteral("upgrade_granty.sql")));
    runScript(db, schemaScript(QStringLiteral("upgrade_granty.sql")));

    for (const char *t : tables) {
        SCOPED_TRACE(t);
        const QString table = QString::fromLatin1(t);
        // Moves the counter forward without storing billions of rows; the insert after it gives no
        // key and so takes the next one from the counter.
        c.execute(QStringLiteral("ALTER TABLE %1 AUTO_INCREMENT = %2").arg(table, QString::number(past)));
        c.execute(QStringLiteral("INSERT INTO %1 (`Grant`) VALUES ('nová')").arg(table));
        const qint64 id = c.lastInsertId();
        // Not an exact match, since the server's auto-increment step and offset settings may go
        // past the counter's value. The text below is therefore built with the key really given,
        // for example "2147483647=stará,5000000000=nová".
        EXPECT_GE(id, past);
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(`id`, '=', `Grant`) ORDER BY `id`) FROM %1")
                               .arg(table))
                      .toString(),
                  QStringLiteral("2147483647=stará,%1=nová").arg(id));
    }
}

TEST_F(SchemaUpgrade, StoredOrdersGetTheirCounter)
{
    const QString db = emptyDatabase(QStringLiteral("tvt_upg_work"));
    runScript(db, fixture(QStringLiteral("workdb_64237db.sql")));
    tv::db::Connection c(tv::test::testConnectionString(db));

    // The cases stand on both sides of each limit: four and nine digits before the slash give a
    // counter, three and ten do not. Leading zeros drop out, so 0042 gives 42.
    const struct {
        const char *number;
        const char *counter; // "" for none
    } orders[] = {
        {"0042/20260101", "42"},
        {"123456789/20261231", "123456789"},
        {"1234567890/20261231", ""}, // ten digits
        {"042/20260101", ""},        // three digits
        {"0043/2026010", ""},        // a short date part
        {"0044/20260101\n", ""},     // a line end after it
        {"V-17", ""},
    };
    for (const auto &o : orders)
        c.execute(QStringLiteral("INSERT INTO ArchObj (`Cis_obj`) VALUES (?)"), {QString::fromLatin1(o.number)});
    // An order without a number cannot be found with "=", as NULL equals nothing, so it is checked
    // by the separate count below.
    c.execute(QStringLiteral("INSERT INTO ArchObj (`Text`) VALUES ('bez čísla')"));

    runScript(db, schemaScript(QStringLiteral("upgrade_workdb.sql")));
    runScript(db, schemaScript(QStringLiteral("upgrade_workdb.sql")));

    for (const auto &o : orders) {
        SCOPED_TRACE(o.number);
        // IFNULL turns a missing counter into the empty text that the list above uses for "none",
        // so one comparison serves both kinds of case.
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT IFNULL(`cis_counter`, '') FROM ArchObj WHERE `Cis_obj` = ?"),
                           {QString::fromLatin1(o.number)})
                      .toString(),
                  QString::fromLatin1(o.counter));
    }
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM ArchObj WHERE `Cis_obj` IS NULL AND `cis_counter` IS NULL"))
                  .toLongLong(),
              1);
    // The highest counter is read from the index.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT MAX(`cis_counter`) FROM ArchObj FORCE INDEX (`ix_cis_counter`)"))
                  .toLongLong(),
              123456789);
    // Stored after the upgrade and without naming the counter, so the column has to fill itself
    // for new orders too, not just for those the script found.
    c.execute(QStringLiteral("INSERT INTO ArchObj (`Cis_obj`) VALUES ('0045/20260102')"));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT `cis_counter` FROM ArchObj WHERE `Cis_obj` = '0045/20260102'"))
                  .toLongLong(),
              45);
}

// Orders stored before the upgrade get the list's state of the rule: their
// year, colour, clause and shares of the totals, each state's list read
// through its index.
TEST_F(SchemaUpgrade, StoredOrdersGetTheListsState)
{
    const QString db = emptyDatabase(QStringLiteral("tvt_upg_state"));
    runScript(db, fixture(QStringLiteral("workdb_64237db.sql")));
    tv::db::Connection c(tv::test::testConnectionString(db));
    // The same year goes into the making of the orders, the expected lists and the queries; with
    // different years the lists would not match.
    const int year = 2026;
    const tv::test::OrderRows orders = tv::test::awkwardOrders(year);
    // Stored while the table still has the earlier shape, so the state columns of these rows come
    // from the upgrade.
    tv::test::insertOrders(c, orders);

    runScript(db, schemaScript(QStringLiteral("upgrade_workdb.sql")));
    runScript(db, schemaScript(QStringLiteral("upgrade_workdb.sql")));

    const QStringList wrong = tv::test::wrongStoredStates(c);
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char('\n')).toStdString();
    // Shows that the upgrade neither dropped nor doubled a row, which a check of the states alone
    // might not tell.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM ArchObj")).toLongLong(), orders.rows.size());
    for (int index = 1; index <= 4; ++index) {
        SCOPED_TRACE(index);
        const QSet<qint64> expected = tv::test::listedByRules(c, index, year);
        // An empty expectation would equal an empty listing and prove nothing, so awkwardOrders
        // has to supply at least one listed order for each of the four colours.
        EXPECT_FALSE(expected.isEmpty());
        QSet<qint64> listed;
        // The server reports an error when FORCE INDEX names an index that does not exist, so this
        // also proves that the upgrade made it. No order is asked for, hence the comparison as
        // sets.
        tv::db::Recordset rs = c.openRecordset(
            QStringLiteral("SELECT `nom` FROM ArchObj FORCE INDEX (`ix_list_page`) "
                           "WHERE `list_colour` = ? AND `list_clause` = 1 AND `obj_year` = ?"),
            {index, year});
        for (; !rs.eof(); rs.moveNext())
            listed.insert(rs.value(0).toLongLong());
        EXPECT_EQ(listed, expected);
        // Counts through the second index. A plain count would also show a row listed twice, which
        // the set above hides.
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM ArchObj FORCE INDEX (`ix_list_totals`) "
                                          "WHERE `list_colour` = ? AND `list_clause` = 1 AND `obj_year` = ?"),
                           {index, year})
                      .toLongLong(),
                  expected.size());
    }
}

TEST_F(SchemaUpgrade, GuardRowsAreAddedAndCountedOnesKept)
{
    const QString fresh = uniqueDatabaseName(QStringLiteral("tvt_upg_sysnew"));
    createTestDatabase(QStringLiteral("tvt_upg_sysnew"), {QStringLiteral("tarvido_sys.sql")});
    // The database is part of the table name because the connection of server() is shared by the
    // databases of this test. The rules are sorted, so the whole table compares as one text.
    const QString rows = QStringLiteral("SELECT GROUP_CONCAT(CONCAT(`rule`, '=', `n`) ORDER BY `rule`) FROM `%1`.sys_guard");
    // The current schema creates the five rules at 0 itself; the upgrade of a database without the
    // table has to end with the same text.
    EXPECT_EQ(text(rows.arg(fresh)), QStringLiteral("administrators=0,centre_list=0,footers=0,logins=0,protocol_locks=0"));

    // In the second case the table exists with logins at 5. The script has to add the four missing
    // rules at 0 and leave the 5 alone.
    const struct {
        const char *what;
        const char *before; // statements before the upgrade, ";"-ended lines
        const char *rows;
    } cases[] = {
        {"no guard table", "", "administrators=0,centre_list=0,footers=0,logins=0,protocol_locks=0"},
        {"a table made by hand where the program counted logins",
         "CREATE TABLE sys_guard (`id` INT NOT NULL AUTO_INCREMENT PRIMARY KEY, `rule` VARCHAR(64) NOT NULL,\n"
         "`n` BIGINT NOT NULL DEFAULT 0, UNIQUE KEY `ux_guard_rule` (`rule`)) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;\n"
         "INSERT INTO sys_guard (`rule`, `n`) VALUES ('logins', 5);",
         "administrators=0,centre_list=0,footers=0,logins=5,protocol_locks=0"},
    };
    int n = 0;
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        const QString db = emptyDatabase(QStringLiteral("tvt_upg_sys%1").arg(n++));
        runScript(db, QString::fromLatin1(k.before));
        runScript(db, schemaScript(QStringLiteral("upgrade_sys.sql")));
        // A second run that added the rules again or set them back to 0 would change the text
        // compared below.
        runScript(db, schemaScript(QStringLiteral("upgrade_sys.sql")));
        EXPECT_EQ(text(rows.arg(db)), QString::fromLatin1(k.rows));
    }
}

} // namespace
