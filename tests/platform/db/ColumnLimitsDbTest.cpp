// The column limits the program knows against the live server: databases
// made from the schema files hold exactly those text columns with exactly
// those limits, and a value the server still refuses as too long reaches the
// caller as the Czech message with the limit, never the driver's words.
#include "platform/db/ColumnLimits.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

using namespace tv::db;

namespace {

class ColumnLimitsDb : public tv::test::DbTest {
protected:
    // "table.column TYPE" of every text column of the base tables, as the
    // server reports them, sorted.
    static QStringList liveTextColumns(const QString &connectionString)
    {
        Connection c(connectionString);
        Recordset rs = c.openRecordset(QStringLiteral(
            "SELECT LOWER(c.TABLE_NAME) AS t, c.COLUMN_NAME AS col, UPPER(c.COLUMN_TYPE) AS ty "
            "FROM information_schema.COLUMNS c JOIN information_schema.TABLES t "
            "ON t.TABLE_SCHEMA = c.TABLE_SCHEMA AND t.TABLE_NAME = c.TABLE_NAME "
            "WHERE c.TABLE_SCHEMA = DATABASE() AND t.TABLE_TYPE = 'BASE TABLE' "
            "AND c.DATA_TYPE IN ('char', 'varchar', 'tinytext', 'text', 'mediumtext', 'longtext')"));
        QStringList out;
        for (; !rs.eof(); rs.moveNext())
            out << rs.text(QStringLiteral("t")) + u'.' + rs.text(QStringLiteral("col")) + u' '
                       + rs.text(QStringLiteral("ty"));
        out.sort();
        return out;
    }

    static QStringList knownTextColumns(Schema schema)
    {
        QStringList out;
        for (const SchemaTextColumn &c : schemaTextColumns(schema))
            out << c.table.toLower() + u'.' + c.column + u' ' + c.type;
        out.sort();
        return out;
    }

    // The limit the server enforces: the longest value it stores whole.
    static void expectServerLimit(Connection &c, const QString &table, const SchemaTextColumn &col)
    {
        SCOPED_TRACE((table + u'.' + col.column).toStdString());
        const qint64 n = col.limit.size();
        const QString czech = col.limit.unit() == ColumnLimit::Unit::Characters ? QString(int(n), u'ž')
                                                                                 : QString(int(n / 2), u'ž');
        c.execute(QStringLiteral("UPDATE `%1` SET `%2` = ?").arg(table, col.column), {czech});
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT `%2` FROM `%1`").arg(table, col.column)).toString(), czech);
        try {
            c.execute(QStringLiteral("UPDATE `%1` SET `%2` = ?").arg(table, col.column), {czech + u'a' + u'b'});
            ADD_FAILURE() << "accepted";
        } catch (const DbError &e) {
            EXPECT_EQ(e.tooLongColumn(), col.column);
            EXPECT_TRUE(e.message().contains(col.limit.describe())) << e.what();
        }
    }
};

} // namespace

TEST_F(ColumnLimitsDb, SchemaFilesAndTheLiveServerAgree)
{
    const struct {
        Schema schema;
        const char *file;
    } schemas[] = {{Schema::System, "tarvido_sys.sql"}, {Schema::Grants, "tarvido_granty.sql"},
                   {Schema::Work, "workdb.sql"}};
    for (const auto &s : schemas) {
        SCOPED_TRACE(s.file);
        const QString file = QString::fromUtf8(s.file);
        const QString cs = createTestDatabase(QStringLiteral("tvdb_lim_") + file.section(u'.', 0, 0), {file});
        const QStringList live = liveTextColumns(cs);
        EXPECT_GT(live.size(), 10);
        EXPECT_EQ(knownTextColumns(s.schema), live);
    }
}

TEST_F(ColumnLimitsDb, TheServerRefusesJustBeyondTheKnownLimit)
{
    const QString cs = createTestDatabase(QStringLiteral("tvdb_limits"), {QStringLiteral("workdb.sql")});
    Connection c(cs);
    c.execute(QStringLiteral("INSERT INTO PLASTY (`Nazev`) VALUES ('x')"));
    c.execute(QStringLiteral("INSERT INTO ArchObj (`Cis_obj`) VALUES ('1/2')"));
    for (const SchemaTextColumn &col : schemaTextColumns(Schema::Work)) {
        if (col.table == QLatin1String("PLASTY") && col.limit.unit() == ColumnLimit::Unit::Characters)
            expectServerLimit(c, col.table, col);
    }
    // A TEXT column counts bytes: 32 767 two-byte letters fit, one more does not.
    expectServerLimit(c, QStringLiteral("ArchObj"), {"ArchObj", "Text1", "TEXT", ColumnLimit::bytes(65535)});
}

TEST_F(ColumnLimitsDb, RefusedWriteNamesTheColumnAndItsLimit)
{
    const QString cs = createTestDatabase(QStringLiteral("tvdb_limits"), {QStringLiteral("workdb.sql")});
    Connection c(cs);
    c.execute(QStringLiteral("INSERT INTO adrfirm (`Firma`) VALUES ('Lach-Ner')"));
    const QString firm101(101, u'F');
    const QString expected = QStringLiteral(
        "Text pro sloupec „Firma“ je delší, než databáze dovolí (nejvýše 100 znaků). Zkraťte jej a uložte znovu.");
    // A direct statement: the table it writes names the limit.
    try {
        c.execute(QStringLiteral("UPDATE adrfirm SET `Firma` = ?"), {firm101});
        ADD_FAILURE() << "accepted";
    } catch (const DbError &e) {
        EXPECT_EQ(e.message(), expected);
        EXPECT_TRUE(e.detail().contains(QLatin1String("Data too long"))) << e.detail().toStdString();
        EXPECT_FALSE(e.text().contains(QLatin1String("MariaDB")));
    }
    // A recordset's guarded update of its row.
    Recordset rs = c.openRecordset(QStringLiteral("SELECT * FROM adrfirm"));
    rs.setValue(QStringLiteral("Firma"), firm101);
    try {
        rs.update();
        ADD_FAILURE() << "accepted";
    } catch (const DbError &e) {
        EXPECT_EQ(e.message(), expected);
    }
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT `Firma` FROM adrfirm")).toString(), QStringLiteral("Lach-Ner"));
}
