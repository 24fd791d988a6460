// Recordset editing written back by key, cursor positions, data control and
// grid model, against the real server.
#include "platform/db/Connection.h"
#include "platform/db/DataControl.h"
#include "platform/db/DbError.h"
#include "platform/db/RecordsetModel.h"
#include "tests/platform/db/OtherPc.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

using namespace tv::db;

// Gives each test a database with three keyed rows in documents and one row in nokey, a table
// without a primary key. Tests edit through a recordset and then ask the server through count()
// and serverValue(), which open connections of their own, so a change held only in the recordset
// does not pass for a stored one.
class RecordsetEdit : public tv::test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A fatal assertion leaves only the function it stands in, so a failure inside the base
        // SetUp() comes back here as a normal return; this one has to stop by itself.
        if (HasFatalFailure())
            return;
        cs = createTestDatabase(QStringLiteral("tvdb_edit"));
        Connection c(cs);
        // RefusedValuesRaiseAndKeepTheEdit depends on size holding three characters; a wider
        // column would let its "1234" through.
        c.execute(QStringLiteral("CREATE TABLE documents (`id_grant` INT AUTO_INCREMENT PRIMARY KEY, "
                                 "`_grant` VARCHAR(50), `param1` VARCHAR(50), `oleWord` LONGBLOB, "
                                 "`Datum` DATE, `stamp` DATETIME, `size` VARCHAR(3))"));
        c.execute(QStringLiteral("CREATE TABLE nokey (a VARCHAR(5), b VARCHAR(5))"));
        c.execute(QStringLiteral("INSERT INTO nokey VALUES ('1','x')"));
        // Keys as the server gives them (a cluster steps them).
        for (const char *g : {"10", "20", "30"}) {
            // Only _grant and param1 are filled, with pairs such as "20" and "p20". The walk in
            // MovingOffAnEditedRowSavesIt needs size to start as NULL in all three rows.
            c.execute(QStringLiteral("INSERT INTO documents (`_grant`, param1) VALUES (?, ?)"),
                      {QString::fromUtf8(g), QStringLiteral("p") + QString::fromUtf8(g)});
            keys << c.lastInsertId();
        }
    }

    int count(const QString &where = QString())
    {
        Connection c(cs);
        return c.scalar(QStringLiteral("SELECT COUNT(*) FROM documents ") + where).toInt();
    }

    QVariant serverValue(const QString &column, qint64 key)
    {
        Connection c(cs);
        return c.scalar(QStringLiteral("SELECT %1 FROM documents WHERE id_grant = ?").arg(quoteIdent(column)), {key});
    }

    QString cs;
    QList<qint64> keys; // of the rows "10", "20", "30"
};

TEST_F(RecordsetEdit, AddNewUpdateDeleteByKey)
{
    Connection c(cs);
    Recordset rs = c.openRecordset(QStringLiteral("SELECT * FROM documents ORDER BY id_grant"));
    c.close(); // the recordset keeps working on its own
    EXPECT_EQ(rs.tableName(), QStringLiteral("documents"));
    rs.addNew();
    EXPECT_EQ(rs.editMode(), Recordset::EditMode::AddNew);
    // The column is created as _grant: field names are found without regard to case. The date on
    // the next line comes without leading zeros and reads back as 05.03.2024.
    rs.setValue(QStringLiteral("_GRANT"), QStringLiteral("40"));
    rs.setValue(QStringLiteral("Datum"), QStringLiteral("5.3.2024"));
    rs.setValue(QStringLiteral("stamp"), QStringLiteral("2026-03-05 14:07:09"));
    rs.update();
    const qint64 newKey = rs.value(QStringLiteral("id_grant")).toLongLong(); // server-assigned key at once
    EXPECT_GT(newKey, keys[2]);
    EXPECT_EQ(rs.text(QStringLiteral("Datum")), QStringLiteral("05.03.2024"));
    EXPECT_EQ(rs.text(QStringLiteral("stamp")), QStringLiteral("05.03.2026 14:07:09"));
    // A stamp written back as the layer shows it reads back the same after a
    // requery and in a fresh recordset.
    rs.setValue(QStringLiteral("stamp"), QStringLiteral("14.12.2026 10:54:59"));
    rs.update();
    EXPECT_EQ(rs.text(QStringLiteral("stamp")), QStringLiteral("14.12.2026 10:54:59"));
    rs.requery();
    ASSERT_TRUE(rs.find(QStringLiteral("_grant = '40'")));
    EXPECT_EQ(rs.text(QStringLiteral("stamp")), QStringLiteral("14.12.2026 10:54:59"));
    {
        Connection again(cs);
        EXPECT_EQ(again.openRecordset(QStringLiteral("SELECT stamp FROM documents WHERE id_grant = ?"), {newKey})
                      .text(QStringLiteral("stamp")),
                  QStringLiteral("14.12.2026 10:54:59"));
    }
    EXPECT_EQ(rs.recordCount(), 4);
    EXPECT_EQ(serverValue(QStringLiteral("_grant"), newKey).toString(), QStringLiteral("40"));

    rs.moveFirst();
    rs.setValue(QStringLiteral("param1"), QStringLiteral("změna"));
    rs.update();
    EXPECT_EQ(serverValue(QStringLiteral("param1"), keys[0]).toString(), QStringLiteral("změna"));
    rs.setValue(QStringLiteral("param1"), QStringLiteral("změna")); // unchanged value: still fine
    rs.update();

    rs.moveNext();
    // The cursor has gone from "10" to "20", so "20" is deleted and four rows become three, on the
    // server and in the recordset. The cursor stays at the deleted place, where reading a value
    // raises until the next move.
    rs.deleteCurrent();
    EXPECT_EQ(count(), 3);
    EXPECT_EQ(rs.recordCount(), 3);
    EXPECT_THROW(rs.value(QStringLiteral("_grant")), DbError);
    rs.moveNext(); // the row after the deleted one
    EXPECT_EQ(rs.text(QStringLiteral("_grant")), QStringLiteral("30"));

    // CancelUpdate drops a new row and an edit.
    rs.addNew();
    rs.setValue(QStringLiteral("_grant"), QStringLiteral("99"));
    // Cancelling a new row puts the cursor back on the row it came from, "30". As close() would
    // save a pending edit, the counts after it show that neither cancelled change was still
    // waiting.
    rs.cancelUpdate();
    EXPECT_EQ(rs.text(QStringLiteral("_grant")), QStringLiteral("30"));
    rs.setValue(QStringLiteral("_grant"), QStringLiteral("31"));
    rs.cancelUpdate();
    EXPECT_EQ(rs.text(QStringLiteral("_grant")), QStringLiteral("30"));
    rs.close();
    EXPECT_EQ(count(), 3);
    EXPECT_EQ(count(QStringLiteral("WHERE _grant = '30'")), 1);
}

TEST_F(RecordsetEdit, MovingOffAnEditedRowSavesIt)
{
    Connection c(cs);
    Recordset rs = c.openTable(QStringLiteral("documents"));
    // The NULL-repair walk: assign, move on, no explicit Update.
    while (!rs.eof()) {
        if (rs.isNull(QStringLiteral("size")))
            rs.setValue(QStringLiteral("size"), QStringLiteral("0"));
        // The pending edit is written before the cursor leaves the row. From the last row the step
        // goes to the end of the set and saves as well, hence three rows with '0' and not two.
        rs.moveNext();
    }
    EXPECT_EQ(count(QStringLiteral("WHERE size = '0'")), 3);
    // Filter, Sort and Requery save too; so does close().
    rs.moveFirst();
    rs.setValue(QStringLiteral("param1"), QStringLiteral("f"));
    // The filter hides only "20", so the recordset stands on "10" afterwards: the next setValue()
    // edits keys[0] again, and close() is what stores the "g".
    rs.setFilter(QStringLiteral("_grant <> '20'"));
    EXPECT_EQ(serverValue(QStringLiteral("param1"), keys[0]).toString(), QStringLiteral("f"));
    rs.setValue(QStringLiteral("param1"), QStringLiteral("g"));
    rs.close();
    EXPECT_EQ(serverValue(QStringLiteral("param1"), keys[0]).toString(), QStringLiteral("g"));
}

TEST_F(RecordsetEdit, RefusedValuesRaiseAndKeepTheEdit)
{
    Connection c(cs);
    Recordset rs = c.openTable(QStringLiteral("documents"));
    // The assignment itself is accepted; the refusal comes when moveNext() tries to write the four
    // characters. The failed move leaves the edit open, so the field can be corrected and the same
    // edit saved later, as happens below with "12".
    rs.setValue(QStringLiteral("size"), QStringLiteral("1234")); // VARCHAR(3), strict mode
    EXPECT_THROW(rs.moveNext(), DbError);
    EXPECT_EQ(rs.absolutePosition(), 1); // the cursor stayed
    EXPECT_EQ(rs.editMode(), Recordset::EditMode::Edit);
    rs.setValue(QStringLiteral("size"), QStringLiteral("12"));
    rs.setValue(QStringLiteral("Datum"), QStringLiteral("31.02.2024"));
    try {
        rs.update();
        ADD_FAILURE();
    } catch (const DbError &e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Value);
        EXPECT_TRUE(e.message().contains(QLatin1String("31.02.2024")));
    }
    rs.setValue(QStringLiteral("Datum"), QStringLiteral(" ")); // blank date text stores NULL
    rs.update();
    EXPECT_TRUE(serverValue(QStringLiteral("Datum"), keys[0]).isNull());
    EXPECT_EQ(serverValue(QStringLiteral("size"), keys[0]).toString(), QStringLiteral("12"));

    Recordset nk = c.openTable(QStringLiteral("nokey"));
    try {
        // Without a key there is nothing to find the row by again, so the assignment itself
        // raises, unlike a bad value, which is refused only at the write.
        nk.setValue(QStringLiteral("b"), QStringLiteral("y"));
        ADD_FAILURE();
    } catch (const DbError &e) {
        EXPECT_EQ(e.kind(), DbError::Kind::NoKey);
        EXPECT_TRUE(e.message().contains(QLatin1String("nokey"))) << e.what();
    }
    EXPECT_THROW(nk.deleteCurrent(), DbError);
    EXPECT_THROW(c.openRecordset(QStringLiteral("SELECT COUNT(*) AS n FROM documents")).addNew(), DbError);
}

TEST_F(RecordsetEdit, NullEmptyCzechTextAndBlobRoundTrip)
{
    Connection c(cs);
    Recordset rs = c.openTable(QStringLiteral("documents"));
    const QString czech = QStringLiteral("Příliš žluťoučký kůň ÚŮ");
    // The length is given because the first byte is zero: read as a plain C string, the literal
    // would end there and give an empty array.
    QByteArray bytes("\x00\x0a\x0d\xff", 4);
    rs.setValue(QStringLiteral("param1"), czech);
    // QString("") is empty but not null and has to be stored as ''. The second row gets
    // QVariant(), which has to be stored as NULL; the reads further down tell the two apart.
    rs.setValue(QStringLiteral("_grant"), QString(""));
    rs.appendChunk(QStringLiteral("oleWord"), bytes.left(2));
    rs.appendChunk(QStringLiteral("oleWord"), bytes.mid(2));
    rs.moveNext();
    rs.setValue(QStringLiteral("_grant"), QVariant());
    rs.update();

    Recordset back = c.openRecordset(QStringLiteral("SELECT * FROM documents ORDER BY id_grant"));
    EXPECT_EQ(back.text(QStringLiteral("param1")), czech);
    EXPECT_FALSE(back.isNull(QStringLiteral("_grant")));
    EXPECT_EQ(back.value(QStringLiteral("_grant")).toString(), QString(""));
    EXPECT_EQ(back.actualSize(QStringLiteral("oleWord")), 4);
    EXPECT_EQ(back.getChunk(QStringLiteral("oleWord"), 3), bytes.left(3));
    // getChunk() goes on from where the previous call ended and gives no more than is left: after
    // three of the four bytes, a request for ten returns the last one.
    EXPECT_EQ(back.getChunk(QStringLiteral("oleWord"), 10), bytes.mid(3));
    back.moveNext();
    EXPECT_TRUE(back.isNull(QStringLiteral("_grant")));
    EXPECT_TRUE(back.isNull(QStringLiteral("oleWord")));
    back.setFilter(QStringLiteral("_grant = null"));
    EXPECT_EQ(back.recordCount(), 1);
    back.setFilter(QStringLiteral("_grant = ''"));
    EXPECT_EQ(back.recordCount(), 2); // "" and NULL compare alike, except with "= null"
    // A larger BLOB goes and comes in one piece.
    QByteArray big(300000, '\0');
    for (int i = 0; i < big.size(); ++i)
        big[i] = char(i * 7);
    c.execute(QStringLiteral("UPDATE documents SET oleWord = ? WHERE id_grant = ?"), {big, keys[2]});
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT oleWord FROM documents WHERE id_grant = ?"), {keys[2]}).toByteArray(), big);
}

TEST_F(RecordsetEdit, PositionsBookmarksAndRequery)
{
    Connection c(cs);
    Recordset rs = c.openTable(QStringLiteral("documents"));
    EXPECT_EQ(rs.absolutePosition(), 1);
    // One step off either end is allowed and lands on BOF or EOF, with a marker for a position.
    // Another moveNext() from EOF raises, while an absolute position within the row count leads
    // back to a row.
    rs.movePrevious();
    EXPECT_TRUE(rs.bof());
    EXPECT_EQ(rs.absolutePosition(), Recordset::PosBOF);
    rs.moveLast();
    const Bookmark last = rs.bookmark();
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    EXPECT_EQ(rs.absolutePosition(), Recordset::PosEOF);
    EXPECT_THROW(rs.moveNext(), DbError);
    rs.setAbsolutePosition(2);
    EXPECT_EQ(rs.text(QStringLiteral("_grant")), QStringLiteral("20"));
    EXPECT_THROW(rs.setAbsolutePosition(4), DbError);
    rs.setSort(QStringLiteral("_grant DESC"));
    rs.setBookmark(last); // bookmarks survive a sort
    EXPECT_EQ(rs.text(QStringLiteral("_grant")), QStringLiteral("30"));
    // Descending order puts "30" first, so the bookmark taken at position 3 now leads to position
    // 1.
    EXPECT_EQ(rs.absolutePosition(), 1);
    rs.setFilter(QStringLiteral("_grant = '10'"));
    EXPECT_THROW(rs.setBookmark(last), DbError);
    EXPECT_EQ(rs.recordCount(), 1);
    c.execute(QStringLiteral("INSERT INTO documents (_grant) VALUES ('50')"));
    // The row inserted through the connection shows up only now. With the filter and sort dropped,
    // 3 + 1 rows are visible and the first one, "10", is current.
    rs.requery();
    EXPECT_EQ(rs.filter(), QString());
    EXPECT_EQ(rs.sort(), QString());
    EXPECT_EQ(rs.recordCount(), 4);
    EXPECT_EQ(rs.text(QStringLiteral("_grant")), QStringLiteral("10"));
    rs.setFilter(QStringLiteral("_grant = 'none'"));
    EXPECT_TRUE(rs.bof() && rs.eof());
    EXPECT_EQ(rs.absolutePosition(), Recordset::PosUnknown);
    EXPECT_THROW(rs.bookmark(), DbError);
}

TEST_F(RecordsetEdit, DataControlAndModelShareTheRecordset)
{
    DataControl dc;
    dc.setConnectionString(cs);
    dc.setRecordSource(QStringLiteral("documents"));
    RecordsetModel model;
    // The model is attached before the data control has opened anything, so it has no rows yet;
    // refresh() fills this same recordset and the model follows without being attached again.
    model.setRecordset(dc.recordset());
    // Each entry gives the field, its heading, whether it can be edited and a display formatter.
    // An empty heading falls back to the field name, and the formatter turns "p20" into "<p20>".
    model.setColumns({{QStringLiteral("_GRANT"), QStringLiteral(" Grant"), false, {}},
                      {QStringLiteral("param1"), QString(), true,
                       [](const QVariant &v) { return QStringLiteral("<%1>").arg(v.toString()); }}});
    EXPECT_EQ(model.rowCount(), 0);
    dc.refresh();
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral(" Grant"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("param1"));
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), QStringLiteral("<p20>"));
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    // An edit through the model moves the shared cursor to that row. The model counts from 0 and
    // the recordset from 1, so model row 2 is position 3.
    EXPECT_TRUE(model.setData(model.index(2, 1), QStringLiteral("nové")));
    EXPECT_EQ(dc.recordset().absolutePosition(), 3);
    // Leaving the row saves it.
    dc.recordset().setSort(QStringLiteral("_grant DESC"));
    EXPECT_EQ(model.data(model.index(0, 1), Qt::EditRole).toString(), QStringLiteral("nové"));
    EXPECT_EQ(serverValue(QStringLiteral("param1"), keys[2]).toString(), QStringLiteral("nové"));
    dc.recordset().setFilter(QStringLiteral("_grant = '10'"));
    EXPECT_EQ(model.rowCount(), 1);
    dc.refresh(); // drops filter and sort
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(dc.recordset().sort(), QString());
    dc.recordset().addNew();
    EXPECT_EQ(model.rowCount(), 4);
    dc.recordset().cancelUpdate();
    EXPECT_EQ(model.rowCount(), 3);
    dc.recordset().moveFirst();
    dc.recordset().deleteCurrent();
    EXPECT_EQ(model.rowCount(), 2);
    dc.setRecordSource(QStringLiteral("documents; DROP TABLE nokey"));
    EXPECT_THROW(dc.refresh(), DbError);
    dc.close();
}

// A checked write that the server refuses as a deadlock (a real one with
// another PC) is run again; refused every time, it reports a Czech message
// with the driver's text as its detail and stores nothing.
TEST_F(RecordsetEdit, CheckedWritesAreRunAgainAfterAConflict)
{
    Connection c(cs);
    tv::test::makeDeadlockTables(c);
    const struct {
        const char *what;
        int refusals; // runs refused before one goes through
        bool stored;
    } cases[] = {{"once", 1, true}, {"every time", 1000, false}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        int runs = 0;
        Recordset rs = c.openRecordset(QStringLiteral("SELECT * FROM documents ORDER BY id_grant"));
        // The check runs in each attempt, so runs counts the attempts. It captures runs by
        // reference, and runs is declared before rs, so it outlives the recordset that was given
        // the check.
        rs.setWriteCheck([&](Connection &x) {
            if (++runs <= k.refusals)
                tv::test::refuseByADeadlock(cs, x);
        });
        // Gives "ronce" and "rever". The two must differ, because the second case starts with the
        // first one's value already stored in the row.
        const QString value = QStringLiteral("r") + QString::fromUtf8(k.what).left(4);
        rs.setValue(QStringLiteral("param1"), value);
        try {
            rs.update();
            EXPECT_TRUE(k.stored);
        } catch (const DbError &e) {
            EXPECT_FALSE(k.stored) << e.what();
            EXPECT_EQ(e.text(), writeConflictMessage()) << e.what();
            EXPECT_TRUE(e.detail().contains(QLatin1String("Deadlock found"))) << "the detail is kept";
            rs.cancelUpdate();
        }
        EXPECT_EQ(runs, k.stored ? 2 : kWriteRetry.attempts);
        EXPECT_EQ(serverValue(QStringLiteral("param1"), keys[0]).toString() == value, k.stored);
        // An insert and a deletion take the same path.
        if (k.stored) {
            // Back at 0, the check refuses once more, so the insert takes two runs, and after the
            // next reset so does the deletion. update() leaves the new row current, so
            // deleteCurrent() removes "77" and not a seeded row.
            runs = 0;
            rs.addNew();
            rs.setValue(QStringLiteral("_grant"), QStringLiteral("77"));
            rs.update();
            EXPECT_EQ(runs, 2);
            runs = 0;
            rs.deleteCurrent();
            EXPECT_EQ(runs, 2);
            EXPECT_EQ(count(QStringLiteral("WHERE _grant = '77'")), 0);
        }
    }
}
