// Text column limits as the schema files declare them and as the server
// counts them, and the Czech message that replaces the driver's report of a
// text too long for its column or a lock wait that ran out.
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

TEST(ColumnLimitTest, CountsAsTheServerCounts)
{
    const QString czech = QStringLiteral("Žluťoučký kůň");   // 13 characters, 19 bytes
    const QString emoji = QStringLiteral("a\U0001F600b");    // 3 characters, 4 UTF-16 units, 6 bytes
    const struct {
        const char *what;
        ColumnLimit limit;
        QString text;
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
        EXPECT_TRUE(ColumnLimit(r.limit.unit(), r.measured).fits(r.text)) << r.what;
        if (r.measured > 0)
            EXPECT_FALSE(ColumnLimit(r.limit.unit(), r.measured - 1).fits(r.text)) << r.what;
    }
}

TEST(ColumnLimitTest, DescribesTheLimitInCzech)
{
    EXPECT_EQ(ColumnLimit::characters(1).describe(), QStringLiteral("1 znak"));
    EXPECT_EQ(ColumnLimit::characters(3).describe(), QStringLiteral("3 znaky"));
    EXPECT_EQ(ColumnLimit::characters(255).describe(), QStringLiteral("255 znaků"));
    EXPECT_EQ(ColumnLimit::bytes(65535).describe(), QStringLiteral("65 535 bajtů"));
    EXPECT_EQ(ColumnLimit::bytes(16777215).describe(), QStringLiteral("16 777 215 bajtů"));
    EXPECT_EQ(ColumnLimit::characters(255).less(8), ColumnLimit::characters(247));
    EXPECT_EQ(ColumnLimit::characters(5).less(8), ColumnLimit::characters(0));
    EXPECT_EQ(tooLongForBoxMessage(QStringLiteral("Název zboží"), ColumnLimit::characters(255)),
              QStringLiteral("Pole „Název zboží“ pojme nejvýše 255 znaků. Delší text nelze zapsat."));
    EXPECT_EQ(tooLongForBoxMessage(QStringLiteral("Poznámka"), ColumnLimit::bytes(65535)),
              QStringLiteral("Pole „Poznámka“ pojme nejvýše 65 535 bajtů textu (písmeno s diakritikou zabírá 2 "
                             "bajty). Delší text nelze zapsat."));
}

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
    for (const auto &r : rows)
        EXPECT_EQ(columnLimit(r.schema, QString::fromUtf8(r.table), QString::fromUtf8(r.column)), r.limit)
            << r.table << "." << r.column;
    // Not text, not there, or in another database: no limit, and a name that
    // is not there throws.
    EXPECT_FALSE(findColumnLimit(Schema::Work, u"ArchObj", u"coml"));
    EXPECT_FALSE(findColumnLimit(Schema::Work, u"ArchObj", u"cis_counter"));
    EXPECT_FALSE(findColumnLimit(Schema::Work, u"GrantyPlan", u"_grant"));
    EXPECT_FALSE(findColumnLimit(Schema::System, u"sys_paticky_html", u"html")); // a BLOB
    EXPECT_THROW(columnLimit(Schema::Work, u"PLASTY", u"Nazvev"), std::invalid_argument);
}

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
    EXPECT_GT(n, 150);
    EXPECT_EQ(limitOfTableColumn(u"pacients_prot", u"rc"), ColumnLimit::characters(20)); // a view
    EXPECT_EQ(limitOfTableColumn(u"Skl12122026210507", u"KATAL"), ColumnLimit::characters(255)); // a store
    EXPECT_FALSE(limitOfTableColumn(u"PLASTY", u"KUS_VY"));
    EXPECT_FALSE(limitOfTableColumn(u"sys_users", u"KATAL"));
}

TEST(ColumnLimitTest, ParsesTheSchemaFilesForms)
{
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
    QStringList got;
    for (const SchemaTextColumn &c : parseSchemaTextColumns(sql))
        got << c.table + u'.' + c.column + u' ' + c.type + u' ' + c.limit.describe();
    EXPECT_EQ(got, QStringList({"a.x VARCHAR(10) 10 znaků", "a.y CHAR(2) 2 znaky", "a.z MEDIUMTEXT 16 777 215 bajtů",
                                "a.t TINYTEXT 255 bajtů", "b.x VARCHAR(10) 10 znaků", "b.y CHAR(2) 2 znaky",
                                "b.z MEDIUMTEXT 16 777 215 bajtů", "b.t TINYTEXT 255 bajtů"}));
}

TEST(DbErrorTest, TooLongValueGetsACzechMessageWithoutTheDriversWords)
{
    const QString driver = QStringLiteral(
        "[ma-3.1.15][10.11.19-MariaDB-0+deb12u1]Data too long for column 'Nazev' at row 1");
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
    };
    for (const auto &r : rows) {
        EXPECT_EQ(r.error.message(), QString::fromUtf8(r.message)) << r.what;
        EXPECT_FALSE(r.error.text().contains(QLatin1String("Data too long"))) << r.what;
        EXPECT_FALSE(r.error.text().contains(QLatin1String("SQLSTATE"))) << r.what;
        EXPECT_FALSE(QString::fromUtf8(r.error.what()).contains(QLatin1String("MariaDB"))) << r.what;
        EXPECT_FALSE(r.error.detail().isEmpty()) << r.what;
    }
    EXPECT_EQ(rows[1].error.text(), QStringLiteral("Provedení příkazu (tvt): ") + QString::fromUtf8(rows[1].message));
    EXPECT_EQ(rows[1].error.tooLongColumn(), QStringLiteral("Nazev"));
    EXPECT_EQ(rows[1].error.detail(), driver);

    // Every other error keeps its words and its SQLSTATE, and so does a
    // message of the layer's own built around a refused value.
    const DbError other(DbError::Kind::Driver, "x", "[ma-3.1.15]Duplicate entry '1' for key 'PRIMARY'", "23000", 1062);
    EXPECT_EQ(other.text(), QStringLiteral("x: [ma-3.1.15]Duplicate entry '1' for key 'PRIMARY' (SQLSTATE 23000)"));
    EXPECT_TRUE(other.detail().isEmpty());
    const DbError layer(DbError::Kind::Driver, "x", QStringLiteral("Server odmítl 3. řádek: ") + rows[1].error.message(),
                        "22001", 1406);
    EXPECT_EQ(layer.message(), QStringLiteral("Server odmítl 3. řádek: ") + rows[1].error.message());
    EXPECT_EQ(DbError(DbError::Kind::Usage, "x", "Data too long for column 'a'", "22001", 1406).message(),
              QStringLiteral("Data too long for column 'a'"));
}

TEST(DbErrorTest, LockWaitThatRanOutSaysAnotherPcIsChangingTheData)
{
    const QString inUse =
        QStringLiteral("Data, která se mají změnit, právě mění jiný počítač. Zkuste to prosím za chvíli znovu.");
    const QString odbc = QStringLiteral("[ma-3.1.15][10.11.19-MariaDB-0+deb12u1]Lock wait timeout exceeded; "
                                        "try restarting transaction");
    const QString reader = QStringLiteral("Lock wait timeout exceeded; try restarting transaction");
    const struct {
        const char *what;
        DbError error;
    } replaced[] = {
        {"the ODBC driver's words", DbError(DbError::Kind::Driver, "Provedení příkazu (tvt)", odbc, "HY000", 1205)},
        {"the streaming reader's words", DbError(DbError::Kind::Driver, "Provedení příkazu (tvt)", reader, "HY000", 1205)},
        {"named with a table", DbError(DbError::Kind::Driver, "Provedení příkazu (tvt)", odbc, "HY000", 1205).inTable("PLASTY")},
    };
    for (const auto &r : replaced) {
        EXPECT_EQ(r.error.message(), inUse) << r.what;
        EXPECT_EQ(r.error.text(), QStringLiteral("Provedení příkazu (tvt): ") + inUse) << r.what;
        EXPECT_FALSE(QString::fromUtf8(r.error.what()).contains(QLatin1String("Lock wait"))) << r.what;
        EXPECT_EQ(r.error.nativeError(), 1205) << r.what;
        EXPECT_TRUE(r.error.detail().endsWith(reader)) << r.what;
    }

    // The layer's own messages that carry the code keep their words: a
    // reservation's, and a write that ran into the wait on every run.
    const DbError own(DbError::Kind::Driver, "Rezervace čísla objednávky",
                      "Číslo objednávky 0001/02012026 právě drží jiný počítač.", "HY000", 1205);
    EXPECT_EQ(own.message(), QStringLiteral("Číslo objednávky 0001/02012026 právě drží jiný počítač."));
    EXPECT_TRUE(own.detail().isEmpty());
    const DbError persisted = conflictPersisted(replaced[0].error, 5);
    EXPECT_TRUE(persisted.message().startsWith(QStringLiteral("Zápis se 5krát střetl"))) << persisted.what();
    EXPECT_EQ(persisted.nativeError(), 1205);
    // A deadlock or a refused commit: Czech, the driver's words as detail
    // and, after every run of a retried write, in its details.
    const QString deadlock = QStringLiteral("[ma-3.1.15][10.11.19-MariaDB-0+deb12u1]Deadlock found when trying to "
                                            "get lock; try restarting transaction");
    for (const DbError &conflict : {DbError(DbError::Kind::Driver, "Provedení příkazu (tvt)", deadlock, "40001", 1213),
                                    DbError(DbError::Kind::Driver, "Provedení příkazu (tvt)", deadlock.mid(39), "40001", 1213)}) {
        EXPECT_EQ(conflict.message(), QStringLiteral("Zápis se střetl se současným zápisem z jiného počítače; nic "
                                                     "nebylo uloženo. Zkuste to prosím znovu."));
        EXPECT_FALSE(QString::fromUtf8(conflict.what()).contains(QLatin1String("Deadlock")));
        EXPECT_TRUE(isTransactionConflict(conflict));
        EXPECT_TRUE(conflictPersisted(conflict, 5).message().endsWith(QStringLiteral("(Podrobnosti: %1)").arg(conflict.detail())));
    }
    // Another code with the same words is not a lock wait.
    EXPECT_EQ(DbError(DbError::Kind::Driver, "x", reader, "HY000", 1213).message(), reader);
    EXPECT_EQ(DbError(DbError::Kind::Usage, "x", reader, "HY000", 1205).message(), reader);
}
