// Text column limits as the schema files declare them and as the server
// counts them, and the one Czech wording of each kind of failure that
// replaces the driver's words (a text too long for its column among them).
#include "platform/db/ColumnLimits.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/RetryPolicy.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>

using namespace tv::db;

namespace tv::db {
// Limits read as the messages say them in test failures.
void PrintTo(const ColumnLimit &limit, std::ostream *os) { *os << limit.describe().toStdString(); }
} // namespace tv::db

// Each row is checked twice over: the size measured for the text, then that very size used as the
// limit. A text as long as its limit fits and one unit less refuses it, so the bound is inclusive.
TEST(ColumnLimitTest, CountsAsTheServerCounts)
{
    // Seven of the characters take one byte in UTF-8 and the six accented letters two each: 7 + 12
    // = 19.
    const QString czech = QStringLiteral("Žluťoučký kůň");   // 13 characters, 19 bytes
    // QString holds the middle character as a surrogate pair, so its size() is 4 while the rows
    // below expect 3 characters. Counting UTF-16 units would therefore fail here, and in bytes the
    // text is 1 + 4 + 1 = 6.
    const QString emoji = QStringLiteral("a\U0001F600b");    // 3 characters, 4 UTF-16 units, 6 bytes
    const struct {
        const char *what;
        ColumnLimit limit;
        QString text;
        // The expected size in the unit of `limit`; the loop also uses it as the tightest limit
        // the text still fits.
        qint64 measured;
    } rows[] = {
        {"characters, not bytes", ColumnLimit::characters(13), czech, 13},
        {"a character outside the BMP is one", ColumnLimit::characters(3), emoji, 3},
        {"UTF-8 bytes of a TEXT column", ColumnLimit::bytes(65535), czech, 19},
        {"four bytes outside the BMP", ColumnLimit::bytes(65535), emoji, 6},
        {"empty", ColumnLimit::characters(5), QString(), 0},
    };
    for (const auto &r : rows) {
        EXPECT_EQ(r.limit.measure(r.text), r.measured) << r.what;
        // Only the unit is taken from the row's limit, its size is replaced: the Czech text must
        // fit 19 bytes and fail 18, though the row itself says 65535.
        EXPECT_TRUE(ColumnLimit(r.limit.unit(), r.measured).fits(r.text)) << r.what;
        // The empty text is left out, as one less than its size would be a limit of -1.
        if (r.measured > 0)
            EXPECT_FALSE(ColumnLimit(r.limit.unit(), r.measured - 1).fits(r.text)) << r.what;
    }
}

// The wording has to be exact because the messages to the user are built from it: the Czech noun
// changes with the number and large numbers are grouped by thousands.
TEST(ColumnLimitTest, DescribesTheLimitInCzech)
{
    // Three forms of the noun are covered, for one, for a few and for many: 1 znak, 3 znaky, 255
    // znaků.
    EXPECT_EQ(ColumnLimit::characters(1).describe(), QStringLiteral("1 znak"));
    EXPECT_EQ(ColumnLimit::characters(3).describe(), QStringLiteral("3 znaky"));
    EXPECT_EQ(ColumnLimit::characters(255).describe(), QStringLiteral("255 znaků"));
    EXPECT_EQ(ColumnLimit::bytes(65535).describe(), QStringLiteral("65 535 bajtů"));
    EXPECT_EQ(ColumnLimit::bytes(16777215).describe(), QStringLiteral("16 777 215 bajtů"));
    // less() takes room off a limit and keeps its unit: 255 - 8 leaves 247 characters.
    EXPECT_EQ(ColumnLimit::characters(255).less(8), ColumnLimit::characters(247));
    // 5 - 8 would be -3; the result stops at 0, so a limit reduced this way does not turn
    // negative.
    EXPECT_EQ(ColumnLimit::characters(5).less(8), ColumnLimit::characters(0));
    EXPECT_EQ(tooLongForBoxMessage(QStringLiteral("Název zboží"), ColumnLimit::characters(255)),
              QStringLiteral("Pole „Název zboží“ pojme nejvýše 255 znaků. Delší text nelze zapsat."));
    // A limit in bytes brings an extra explanation that a limit in characters does not, since the
    // user counts letters: 65 535 bytes hold only 32 767 letters of two bytes.
    EXPECT_EQ(tooLongForBoxMessage(QStringLiteral("Poznámka"), ColumnLimit::bytes(65535)),
              QStringLiteral("Pole „Poznámka“ pojme nejvýše 65 535 bajtů textu (písmeno s diakritikou zabírá 2 "
                             "bajty). Delší text nelze zapsat."));
}

// The schema is part of the key, not just the table and the column: `documents` is looked up in
// both System and Grants, with a different column in each. The rows also cover the forms a
// declaration takes in the schema files, so a change of the parser that loses one of them shows
// here.
TEST(ColumnLimitTest, ReadsTheSchemaFilesColumns)
{
    const struct {
        Schema schema;
        const char *table;
        const char *column;
        ColumnLimit limit;
    } rows[] = {
        {Schema::Work, "PLASTY", "Nazev", ColumnLimit::characters(255)},
        {Schema::Work, "plasty", "NAZEV", ColumnLimit::characters(255)}, // names without regard to case
        {Schema::Work, "ArchObj", "Firma", ColumnLimit::characters(255)},
        {Schema::Work, "ArchObj", "Poc9", ColumnLimit::characters(255)}, // the second column of a line
        {Schema::Work, "ArchObj", "Text1", ColumnLimit::bytes(65535)},
        {Schema::Work, "ArchObj", "file_html_text", ColumnLimit::bytes(16777215)},
        {Schema::Work, "adrfirm", "Firma", ColumnLimit::characters(100)},
        {Schema::Work, "pacients", "rc", ColumnLimit::characters(20)},        // a view of the system table
        {Schema::System, "pacients", "poznamka", ColumnLimit::bytes(65535)},
        {Schema::System, "documents", "name", ColumnLimit::characters(255)},  // the protocols' table
        {Schema::Grants, "documents", "param2", ColumnLimit::characters(50)}, // the grants' table of that name
        {Schema::Grants, "GrantyPlan", "_grant", ColumnLimit::characters(50)},
        {Schema::Grants, "Grant_devize_3", "Nazev", ColumnLimit::bytes(16777215)}, // made LIKE another
        {Schema::System, "sys_nastaveni", "Cislo uctu", ColumnLimit::characters(50)}, // a blank in the name
        {Schema::System, "sys_nastaveni", "Kod-filtr", ColumnLimit::characters(100)},
    };
    // columnLimit() throws for a name it does not find, so a lost column ends the test at its row
    // instead of being reported as a wrong limit, and the rows after it are not reached.
    for (const auto &r : rows)
        EXPECT_EQ(columnLimit(r.schema, QString::fromUtf8(r.table), QString::fromUtf8(r.column)), r.limit)
            << r.table << "." << r.column;
    // Not text, not there, or in another database: no limit, and a name that
    // is not there throws.
    EXPECT_FALSE(findColumnLimit(Schema::Work, u"ArchObj", u"coml"));
    EXPECT_FALSE(findColumnLimit(Schema::Work, u"ArchObj", u"cis_counter"));
    // The same table and column have a limit of 50 characters under Grants in the rows above; a
    // lookup in Work must not fall back to another schema.
    EXPECT_FALSE(findColumnLimit(Schema::Work, u"GrantyPlan", u"_grant"));
    EXPECT_FALSE(findColumnLimit(Schema::System, u"sys_paticky_html", u"html")); // a BLOB
    // A misspelt `Nazev`. findColumnLimit() answers an absent name with an empty result,
    // columnLimit() with an exception, so a caller's typing error cannot pass for a column without
    // a limit.
    EXPECT_THROW(columnLimit(Schema::Work, u"PLASTY", u"Nazvev"), std::invalid_argument);
}

// limitOfTableColumn() gets no schema. If two schemas held the same table and column with
// different limits, it could answer for only one of them and the loop would fail on the other.
TEST(ColumnLimitTest, ATableAndItsColumnNameTheLimitInEverySchema)
{
    // What the layer knows of a refused write or a grid's field is the table
    // and the column: each names one limit.
    int n = 0;
    for (Schema s : {Schema::System, Schema::Grants, Schema::Work})
        for (const SchemaTextColumn &c : schemaTextColumns(s)) {
            EXPECT_EQ(limitOfTableColumn(c.table, c.column), c.limit) << (c.table + u'.' + c.column).toStdString();
            ++n;
        }
    // Guards the loop itself: with empty column lists it would compare nothing and still pass.
    EXPECT_GT(n, 150);
    EXPECT_EQ(limitOfTableColumn(u"pacients_prot", u"rc"), ColumnLimit::characters(20)); // a view
    // The table name carries a run of digits and still finds a limit, which a refused write to
    // such a table needs for its message.
    EXPECT_EQ(limitOfTableColumn(u"Skl12122026210507", u"KATAL"), ColumnLimit::characters(255)); // a store
    EXPECT_FALSE(limitOfTableColumn(u"PLASTY", u"KUS_VY"));
    // The column name found just above gives nothing for this table, so the table has to match too
    // and the column alone does not decide.
    EXPECT_FALSE(limitOfTableColumn(u"sys_users", u"KATAL"));
}

// The script mixes declarations the parser must take with look-alikes it must pass over, and the
// comparison is exact, so one column too many fails as surely as one missing.
TEST(ColumnLimitTest, ParsesTheSchemaFilesForms)
{
    // The traps are quoted names inside comments, two columns on one line, a type in lower case,
    // an expression with its own commas and parentheses, a key that names a column, and an INSERT
    // that does so too.
    const QString sql = QStringLiteral(
        "-- `Komentar` VARCHAR(9) in a comment line\n"
        "CREATE TABLE a (\n"
        "  `id` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,\n"
        "  `x` VARCHAR(10) NULL, `y` char(2) NULL,\n"
        "  `z` MEDIUMTEXT NULL, -- `w` TEXT in a comment\n"
        "  `t` TINYTEXT NULL,\n"
        "  `g` INT AS (IF(`x` REGEXP '^[0-9]{4}', 1, NULL)) VIRTUAL,\n"
        "  KEY `ix_x` (`x`)\n"
        ") ENGINE=InnoDB;\n"
        "CREATE TABLE b LIKE a;\n"
        "INSERT INTO a (`x`) VALUES ('y');\n");
    // Not sorted before the comparison, so the order of declaration is checked as well.
    QStringList got;
    for (const SchemaTextColumn &c : parseSchemaTextColumns(sql))
        got << c.table + u'.' + c.column + u' ' + c.type + u' ' + c.limit.describe();
    // `char(2)` comes back as CHAR(2), and `b` repeats the four text columns of `a` under its own
    // name because it is made LIKE it. Nothing comes from `id`, `g`, the key, the INSERT or the
    // two commented names.
    EXPECT_EQ(got, QStringList({"a.x VARCHAR(10) 10 znaků", "a.y CHAR(2) 2 znaky", "a.z MEDIUMTEXT 16 777 215 bajtů",
                                "a.t TINYTEXT 255 bajtů", "b.x VARCHAR(10) 10 znaků", "b.y CHAR(2) 2 znaky",
                                "b.z MEDIUMTEXT 16 777 215 bajtů", "b.t TINYTEXT 255 bajtů"}));
}

TEST(DbErrorTest, TooLongValueGetsACzechMessageWithoutTheDriversWords)
{
    // The column is known only from these words: the name between the quotes is what the message
    // and tooLongColumn() give back.
    const QString driver = QStringLiteral(
        "[ma-3.1.15][10.11.19-MariaDB-0+deb12u1]Data too long for column 'Nazev' at row 1");
    // Without a table the number can be told only when the column name has a single limit. `Nazev`
    // has 255 characters in PLASTY but 16 777 215 bytes in Grant_devize_3, so the first row names
    // no limit, and inTable() settles it in the second. `rc` needs no table for its 20 characters.
    const struct {
        const char *what;
        DbError error;
        const char *message;
    } rows[] = {
        {"a name of one limit", DbError(DbError::Kind::Driver, "Provedení příkazu (tvt)", driver, "22001", 1406),
         "Text pro sloupec „Nazev“ je delší, než databáze dovolí. Zkraťte jej a uložte znovu."},
        {"the table names the limit",
         DbError(DbError::Kind::Driver, "Provedení příkazu (tvt)", driver, "22001", 1406).inTable("PLASTY"),
         "Text pro sloupec „Nazev“ je delší, než databáze dovolí (nejvýše 255 znaků). Zkraťte jej a uložte znovu."},
        {"a store table has the columns of PLASTY",
         DbError(DbError::Kind::Driver, "x", driver, "22001", 1406).inTable("Skl12122026210507"),
         "Text pro sloupec „Nazev“ je delší, než databáze dovolí (nejvýše 255 znaků). Zkraťte jej a uložte znovu."},
        {"a column name of one limit everywhere",
         DbError(DbError::Kind::Driver, "x", "Data too long for column 'rc' at row 1", "22001", 1406),
         "Text pro sloupec „rc“ je delší, než databáze dovolí (nejvýše 20 znaků). Zkraťte jej a uložte znovu."},
        {"the driver's own truncation report",
         DbError(DbError::Kind::Driver, "x", "[ma-3.1.15]String data, right truncated", "22001", 0),
         "Text je delší, než databáze dovolí. Zkraťte jej a uložte znovu."},
        {"a bulk insert's refused row",
         DbError(DbError::Kind::Driver, "Hromadný zápis", QStringLiteral("Server odmítl 3. řádek: ") + driver, "22001",
                 1406).inTable("PLASTY"),
         "Text pro sloupec „Nazev“ je delší, než databáze dovolí (nejvýše 255 znaků). Zkraťte jej a uložte znovu."},
    };
    for (const auto &r : rows) {
        // The row with native code 0 shows that SQLSTATE 22001 is enough for this kind; its words
        // name no column, so its message has none either.
        EXPECT_EQ(r.error.failure(), Failure::TooLong) << r.what;
        EXPECT_EQ(r.error.message(), QString::fromUtf8(r.message)) << r.what;
        // text() adds neither the context nor the SQLSTATE here, unlike for the errors that keep
        // their words, so "x" or "22001" must not appear.
        EXPECT_EQ(r.error.text(), QString::fromUtf8(r.message)) << r.what;
        EXPECT_EQ(QString::fromUtf8(r.error.what()), QString::fromUtf8(r.message)) << r.what;
        EXPECT_FALSE(r.error.detail().isEmpty()) << r.what;
    }
    // Row 1 is the one that went through inTable(): naming the table must leave the column, the
    // driver's words and the context as they were.
    EXPECT_EQ(rows[1].error.tooLongColumn(), QStringLiteral("Nazev"));
    EXPECT_EQ(rows[1].error.detail(), driver);
    EXPECT_EQ(rows[1].error.context(), QStringLiteral("Provedení příkazu (tvt)"));
}

// Each kind of failure is told by its codes, whatever words the driver, the
// streaming reader or the layer raised it with: one Czech wording, the words
// kept as the detail. Other errors, and the layer's own kinds, keep their
// words, context and SQLSTATE.
TEST(DbErrorTest, EachKindOfFailureHasOneWordingWhateverItsWords)
{
    // The wordings are taken from the functions that make them, so this test holds which failure
    // gets which wording and does not fix the Czech text itself.
    const QString conflict = writeConflictMessage();
    const QString inUse = rowsInUseMessage();
    const QString lost = connectionLostMessage();
    const QString unreachable = serverUnreachableMessage();
    const QString noMore = noMoreConnectionsMessage();
    const QString stopped = statementInterruptedMessage();
    // Neither code is enough alone. HY000 comes with a lock wait, a lost connection and an
    // unreachable server, and 70100 with both a killed connection (1927) and an interrupted
    // statement (1317), so there the native code decides. Where it is 0, as with 40001, 08003 and
    // 08001, the state must do.
    const struct {
        const char *what;
        const char *words;
        const char *state;
        int native;
        Failure failure;
        QString wording;
    } rows[] = {
        {"a deadlock, ODBC", "[ma-3.1.15][10.11.19-MariaDB]Deadlock found when trying to get lock; try restarting "
                             "transaction", "40001", 1213, Failure::WriteConflict, conflict},
        {"a deadlock, streaming reader", "Deadlock found when trying to get lock", "40001", 1213,
         Failure::WriteConflict, conflict},
        {"a cluster's refused commit", "Transakci mezitím zrušil zápis jiného uzlu clusteru.", "40001", 1213,
         Failure::WriteConflict, conflict},
        {"a certification failure by its state only", "WSREP detected deadlock/conflict", "40001", 0,
         Failure::WriteConflict, conflict},
        {"a lock wait, ODBC", "[ma-3.1.15][10.11.19-MariaDB]Lock wait timeout exceeded; try restarting transaction",
         "HY000", 1205, Failure::LockWait, inUse},
        {"a lock wait, streaming reader", "Lock wait timeout exceeded; try restarting transaction", "HY000", 1205,
         Failure::LockWait, inUse},
        {"a lock wait, the layer's words", "Číslo objednávky 0001/02012026 právě drží jiný počítač.", "HY000", 1205,
         Failure::LockWait, inUse},
        {"gone away at a commit", "[ma-3.1.15]Server has gone away", "08S01", 2006, Failure::ConnectionLost, lost},
        {"lost during a read", "Lost connection to server during query", "HY000", 2013, Failure::ConnectionLost,
         lost},
        {"lost, extended", "Lost connection to server at 'handshake'", "HY000", 2055, Failure::ConnectionLost, lost},
        {"killed", "Connection was killed", "70100", 1927, Failure::ConnectionLost, lost},
        {"killed while idle, the next statement's write", "[ma-3.1.15][10.11.19-MariaDB]Write error: Broken pipe (32)",
         "HY000", 5014, Failure::ConnectionLost, lost},
        {"killed while idle, the next result's read", "Read error: Connection reset by peer (104)", "HY000", 5013,
         Failure::ConnectionLost, lost},
        {"server shutting down", "Server shutdown in progress", "08S01", 1053, Failure::ConnectionLost, lost},
        {"a connection no longer open", "[unixODBC]Connection not open", "08003", 0, Failure::ConnectionLost, lost},
        {"no server at the port", "[ma-3.1.15]Can't connect to server on '127.0.0.1' (111)", "HY000", 2002,
         Failure::Unreachable, unreachable},
        {"no server at the address", "Can't connect to MariaDB server on 'x' (113)", "HY000", 2003,
         Failure::Unreachable, unreachable},
        {"an unknown host", "Unknown server host 'x'", "HY000", 2005, Failure::Unreachable, unreachable},
        {"a connection refused by its state", "[unixODBC]Client unable to establish connection", "08001", 0,
         Failure::Unreachable, unreachable},
        {"the account's connections", "[ma-3.1.15]User 'u' has exceeded the 'max_user_connections' resource "
                                      "(current value: 2)", "42000", 1226, Failure::NoMoreConnections, noMore},
        {"the server's connections", "Too many connections", "08004", 1040, Failure::NoMoreConnections, noMore},
        {"a statement ended by KILL QUERY", "[ma-3.1.15][10.11.19-MariaDB]Query execution was interrupted", "70100",
         1317, Failure::Interrupted, stopped},
        {"a statement over the server's time", "Query execution was interrupted (max_statement_time exceeded)",
         "70100", 1969, Failure::Interrupted, stopped},
    };
    for (const auto &r : rows) {
        // The context quotes a statement, which must not reach the user: the checks below expect
        // the wording alone.
        const DbError e(DbError::Kind::Driver, QStringLiteral("Načtení dat (SELECT @@max_allowed_packet)"),
                        QString::fromUtf8(r.words), QString::fromLatin1(r.state), r.native);
        EXPECT_EQ(e.failure(), r.failure) << r.what;
        EXPECT_EQ(e.message(), r.wording) << r.what;
        EXPECT_EQ(e.text(), r.wording) << r.what;
        EXPECT_EQ(QString::fromUtf8(e.what()), r.wording) << r.what;
        EXPECT_EQ(e.detail(), QString::fromUtf8(r.words)) << r.what;
        // reported() gives the original words whether or not they were replaced: here it equals
        // the detail, for the kept errors further down it equals the message.
        EXPECT_EQ(e.reported(), QString::fromUtf8(r.words)) << r.what;
        EXPECT_EQ(e.nativeError(), r.native) << r.what;
        EXPECT_EQ(e.sqlState(), QString::fromLatin1(r.state)) << r.what;
        // Raised anew elsewhere, or after every run of a retried write: the same wording.
        EXPECT_EQ(e.inContext(QStringLiteral("Hromadný zápis")).text(), r.wording) << r.what;
        EXPECT_EQ(e.inContext(QStringLiteral("Hromadný zápis")).detail(), e.detail()) << r.what;
        // Stands for a write given up after five runs. The number of runs goes in front of the
        // detail, as "Pokusů: 5. ", and not into the text the user reads.
        const DbError persisted = conflictPersisted(e, 5);
        EXPECT_EQ(persisted.text(), r.wording) << r.what;
        EXPECT_EQ(persisted.detail(), QStringLiteral("Pokusů: 5. ") + e.detail()) << r.what;
        // Wrapping the error must not quote the driver's words a second time.
        EXPECT_EQ(persisted.detail().count(QString::fromUtf8(r.words)), 1) << r.what;
    }
    // A deadlock rolls back the whole transaction, a lock wait by default only its statement, so
    // 1205 does not count as a transaction conflict, though both may be retried.
    EXPECT_TRUE(isTransactionConflict(DbError(DbError::Kind::Driver, "x", "d", "40001", 1213)));
    EXPECT_FALSE(isTransactionConflict(DbError(DbError::Kind::Driver, "x", "d", "HY000", 1205)));
    // A lock wait is retried only where the caller's policy asks for it; the default policy lets
    // it through as an error.
    EXPECT_TRUE(isRetryable(DbError(DbError::Kind::Driver, "x", "d", "HY000", 1205), {.lockWaitTimeouts = true}));
    EXPECT_FALSE(isRetryable(DbError(DbError::Kind::Driver, "x", "d", "HY000", 1205), {}));

    // Every other error keeps its words, context and SQLSTATE.
    const struct {
        const char *what;
        // Two of these carry codes that would be a conflict or a too-long text from the driver.
        // Their kinds are Usage and Value, so the codes are not looked at: the layer's own words
        // already say what happened.
        DbError error;
        const char *text;
    } kept[] = {
        {"a foreign key", DbError(DbError::Kind::Driver, "x", "Cannot add or update a child row", "23000", 1452),
         "x: Cannot add or update a child row (SQLSTATE 23000)"},
        {"a missing data source",
         DbError(DbError::Kind::Driver, "Připojení k x", "[unixODBC]Data source name not found", "IM002", 0),
         "Připojení k x: [unixODBC]Data source name not found (SQLSTATE IM002)"},
        {"a missing table", DbError(DbError::Kind::Driver, "x", "Table 'd.t' doesn't exist", "42S02", 1146),
         "x: Table 'd.t' doesn't exist (SQLSTATE 42S02)"},
        {"the layer's usage error with a conflict's code",
         DbError(DbError::Kind::Usage, "x", "Deadlock found", "40001", 1213), "x: Deadlock found (SQLSTATE 40001)"},
        {"a value the layer refuses with a too-long code",
         DbError(DbError::Kind::Value, "x", "Data too long for column 'a'", "22001", 1406),
         "x: Data too long for column 'a' (SQLSTATE 22001)"},
        {"a row changed meanwhile", DbError(DbError::Kind::Changed, "x", "Záznam mezitím změnil jiný počítač."),
         "x: Záznam mezitím změnil jiný počítač."},
    };
    for (const auto &k : kept) {
        EXPECT_EQ(k.error.failure(), Failure::Other) << k.what;
        // The form is context, colon, words, then the SQLSTATE in brackets; the last row has no
        // state and so no brackets.
        EXPECT_EQ(k.error.text(), QString::fromUtf8(k.text)) << k.what;
        EXPECT_EQ(QString::fromUtf8(k.error.what()), QString::fromUtf8(k.text)) << k.what;
        // A detail exists only where a wording took the place of the original words; here they are
        // still in the message.
        EXPECT_TRUE(k.error.detail().isEmpty()) << k.what;
        EXPECT_EQ(k.error.reported(), k.error.message()) << k.what;
    }
}
