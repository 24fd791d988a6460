// Two windows on one row against the real server: a save writes only the
// columns and "#"-parts it changed, each guarded by the value it showed; an
// edit of the same column meanwhile refuses it and nothing is lost silently.
// The recordset's write-back follows the same rule.
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/RowChanges.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

using namespace tv::db;

namespace {

class RowChangesTest : public tv::test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (HasFatalFailure())
            return;
        cs = createTestDatabase(QStringLiteral("tvdb_rowchanges"));
        Connection c(cs);
        c.execute(QStringLiteral("CREATE TABLE t (`nom` INT AUTO_INCREMENT PRIMARY KEY, `a` VARCHAR(20), "
                                 "`b` VARCHAR(20), `Castka` VARCHAR(60), `n` INT, `d` DATE)"));
        c.execute(QStringLiteral("INSERT INTO t (a, b, Castka, n, d) VALUES ('a0', NULL, '1,00#0,00#Lab', 5, "
                                 "'2026-02-01')"));
        key = c.lastInsertId();
    }

    QVariant stored(const char *column)
    {
        Connection c(cs);
        return c.scalar(QStringLiteral("SELECT %1 FROM t WHERE nom = ?").arg(quoteIdent(QLatin1String(column))),
                        {key});
    }

    RowSave save(const RowChanges &changes, qint64 row = 0)
    {
        Connection c(cs);
        return saveRowChanges(c, {QStringLiteral("t"), QStringLiteral("nom"), row ? row : key}, changes);
    }

    static RowChanges column(const char *name, const QVariant &shown, const QVariant &value,
                             Shown compare = Shown::Exact)
    {
        RowChanges r;
        r.columns.push_back({QLatin1String(name), shown, value, compare});
        return r;
    }

    static RowChanges part(int index, const QString &shown, const QString &value)
    {
        RowChanges r;
        r.parts.push_back({QStringLiteral("Castka"), index, shown, value, QLatin1Char('#'), 3});
        return r;
    }

    QString cs;
    qint64 key = 0;
};

} // namespace

TEST_F(RowChangesTest, TwoWindowsOnOneRow)
{
    // Both showed a0 / NULL. Different columns: both kept.
    EXPECT_EQ(save(column("a", "a0", "A")), RowSave::Saved);
    EXPECT_EQ(save(column("b", QVariant(), "B")), RowSave::Saved);
    EXPECT_EQ(stored("a").toString(), "A");
    EXPECT_EQ(stored("b").toString(), "B");
    // The same column: the second is refused, the first's value stays.
    EXPECT_EQ(save(column("a", "a0", "second")), RowSave::Changed);
    EXPECT_EQ(stored("a").toString(), "A");
    // NULL is not "" for an exact guard; a text box's guard takes NULL as "".
    EXPECT_EQ(save(column("b", "", "x")), RowSave::Changed);
    Connection(cs).execute("UPDATE t SET b = NULL, a = 'A  '");
    EXPECT_EQ(save(column("b", "", "x", Shown::Text)), RowSave::Saved);
    EXPECT_EQ(save(column("a", "A", "y", Shown::Text)), RowSave::Saved);
    EXPECT_EQ(stored("a").toString(), "y");
    // A guard compares exactly: another PC's change of case or accents counts.
    Connection(cs).execute("UPDATE t SET a = 'Novák'");
    EXPECT_EQ(save(column("a", "Novak", "z")), RowSave::Changed);
    EXPECT_EQ(save(column("a", "novák", "z", Shown::Text)), RowSave::Changed);
    EXPECT_EQ(stored("a").toString(), "Novák");
    // The row already holds the new value: nothing to refuse.
    EXPECT_EQ(save(column("a", "old", "Novák")), RowSave::Saved);
    // Numbers and dates compare as the layer reads them.
    EXPECT_EQ(save(column("n", qlonglong(5), 6)), RowSave::Saved);
    EXPECT_EQ(save(column("n", qlonglong(5), 7)), RowSave::Changed);
    EXPECT_EQ(save(column("d", "01.02.2026", QStringLiteral("2026-03-04"))), RowSave::Saved);
    EXPECT_EQ(stored("d").toString(), "04.03.2026");
    EXPECT_EQ(stored("n").toInt(), 6);
}

TEST_F(RowChangesTest, PartsOfACompositeColumn)
{
    // Two windows showed "1,00#0,00#Lab": the actual price and the booked sum.
    EXPECT_EQ(save(part(0, "1,00", "250,00")), RowSave::Saved);
    EXPECT_EQ(save(part(1, "0,00", "100,00")), RowSave::Saved);
    EXPECT_EQ(stored("Castka").toString(), "250,00#100,00#Lab");
    EXPECT_EQ(save(part(1, "0,00", "5,00")), RowSave::Changed);
    EXPECT_EQ(stored("Castka").toString(), "250,00#100,00#Lab");
    // A part and a column of one save go together or not at all.
    RowChanges both = part(2, "Lab", "Sklad");
    both.columns.push_back({QStringLiteral("a"), QStringLiteral("a0"), QStringLiteral("nové")});
    EXPECT_EQ(save(both), RowSave::Saved);
    EXPECT_EQ(stored("Castka").toString(), "250,00#100,00#Sklad");
    both = part(2, "Sklad", "X");
    both.columns.push_back({QStringLiteral("a"), QStringLiteral("a0"), QStringLiteral("jiné")});
    EXPECT_EQ(save(both), RowSave::Changed);
    EXPECT_EQ(stored("Castka").toString(), "250,00#100,00#Sklad");
    EXPECT_EQ(stored("a").toString(), "nové");
    // An empty composite gets its parts padded.
    Connection(cs).execute("UPDATE t SET Castka = NULL");
    EXPECT_EQ(save(part(1, "", "12,00")), RowSave::Saved);
    EXPECT_EQ(stored("Castka").toString(), "#12,00#");
}

TEST_F(RowChangesTest, GoneRowsAndTransactions)
{
    EXPECT_EQ(save(column("a", "a0", "x"), key + 1000), RowSave::Gone);
    EXPECT_EQ(save({}, key + 1000), RowSave::Gone);
    EXPECT_EQ(save({}), RowSave::Saved);
    Connection c(cs);
    EXPECT_THROW(writeRowChanges(c, {QStringLiteral("t"), QStringLiteral("nom"), key}, column("a", "a0", "x")),
                 DbError);
    // Inside the caller's transaction: its rollback takes the write back.
    c.beginTransaction();
    EXPECT_EQ(writeRowChanges(c, {QStringLiteral("t"), QStringLiteral("nom"), key}, column("a", "a0", "x")),
              RowSave::Saved);
    c.rollback();
    EXPECT_EQ(stored("a").toString(), "a0");
    // A refused value is an error, nothing written.
    EXPECT_THROW(save(column("a", "a0", QString(30, 'x'))), DbError);
    EXPECT_EQ(stored("a").toString(), "a0");
}

TEST_F(RowChangesTest, RecordsetWriteBackGuardsWhatItShowed)
{
    Connection c1(cs), c2(cs);
    Recordset first = c1.openRecordset(QStringLiteral("SELECT * FROM t"));
    Recordset second = c2.openRecordset(QStringLiteral("SELECT * FROM t"));
    // Different fields: both kept; the unchanged field assigned again is not written.
    first.setValue(QStringLiteral("a"), QStringLiteral("A"));
    first.update();
    second.setValue(QStringLiteral("b"), QStringLiteral("B"));
    second.setValue(QStringLiteral("a"), QStringLiteral("a0"));
    second.update();
    EXPECT_EQ(stored("a").toString(), "A");
    EXPECT_EQ(stored("b").toString(), "B");
    EXPECT_EQ(second.text(QStringLiteral("b")), "B");
    EXPECT_EQ(second.text(QStringLiteral("a")), "a0") << "a column it did not write keeps what it showed";
    // A later edit of that column is refused: the window never showed the other's value.
    second.setValue(QStringLiteral("a"), QStringLiteral("a2"));
    EXPECT_THROW(second.update(), DbError);
    EXPECT_EQ(stored("a").toString(), "A");
    EXPECT_EQ(second.text(QStringLiteral("a")), "A") << "the refused row is read anew";
    // The same field: refused, the edit dropped, the row shows the other's value.
    second.setValue(QStringLiteral("Castka"), QStringLiteral("druhý"));
    first.setValue(QStringLiteral("Castka"), QStringLiteral("první"));
    first.update();
    try {
        second.update();
        ADD_FAILURE() << "written over the other's edit";
    } catch (const DbError &e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Changed);
        EXPECT_EQ(e.message(), rowChangedMessage());
    }
    EXPECT_EQ(second.editMode(), Recordset::EditMode::None);
    EXPECT_EQ(second.text(QStringLiteral("Castka")), "první");
    EXPECT_EQ(stored("Castka").toString(), "první");
    // After the reload the next edit goes through.
    second.setValue(QStringLiteral("Castka"), QStringLiteral("druhý"));
    second.update();
    EXPECT_EQ(stored("Castka").toString(), "druhý");
}
