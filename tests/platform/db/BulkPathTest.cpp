// The bulk path against the real server: block fetch through the recordset
// and the streaming reader, and the bulk inserter.
#include "platform/db/BulkInserter.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/RowStream.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

using namespace tv::db;

class BulkPath : public tv::test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (HasFatalFailure())
            return;
        cs = createTestDatabase(QStringLiteral("tvdb_bulk"));
        Connection c(cs);
        // 1,001 rows numbered by k: s NULL on odd ones and "" on even ones;
        // Czech text; a date.
        c.execute(QStringLiteral(
            "CREATE TABLE t (id INT AUTO_INCREMENT PRIMARY KEY, k INT, s VARCHAR(10), c VARCHAR(20), "
            "d DATE, m DATETIME, n DECIMAL(12,2))"));
        c.execute(QStringLiteral(
            "INSERT INTO t (k, s, c, d, m, n) SELECT seq, IF(seq % 2, NULL, ''), CONCAT('Úč', seq), "
            "DATE('2024-01-01') + INTERVAL seq DAY, TIMESTAMP('2024-03-15 08:30:05') + INTERVAL seq HOUR, "
            "seq / 4 FROM seq_1_to_1001"));
        c.execute(QStringLiteral(
            "CREATE TABLE p (id INT AUTO_INCREMENT PRIMARY KEY, `Grant` VARCHAR(10) NOT NULL, "
            "`Castka` VARCHAR(12), `MD/DAL` VARCHAR(3), `Datum` DATE, `b` BLOB)"));
    }

    QString cs;
};

TEST_F(BulkPath, BlockBoundariesReadEveryRowOnceThroughRecordsetAndStream)
{
    Connection c(cs);
    const QString sql = QStringLiteral("SELECT k, s, c, d, m, n FROM t WHERE k <= ? ORDER BY k");
    for (int rows : {0, 1, 999, 1000, 1001}) {
        SCOPED_TRACE(rows);
        Recordset rs = c.openRecordset(sql, {rows});
        ASSERT_EQ(rs.recordCount(), rows);
        RowStream stream(c, sql, {rows});
        ASSERT_EQ(stream.fieldCount(), 6);
        int seen = 0;
        for (; stream.next(); rs.moveNext()) {
            ++seen;
            ASSERT_FALSE(rs.eof());
            EXPECT_EQ(stream.value(0).toLongLong(), seen);
            EXPECT_EQ(rs.value(0).toLongLong(), seen);
            // NULL stays apart from "".
            EXPECT_EQ(stream.isNull(1), seen % 2 == 1);
            EXPECT_EQ(rs.isNull(QStringLiteral("s")), seen % 2 == 1);
            EXPECT_EQ(stream.text(1), QString());
            const QString czech = QStringLiteral("Úč%1").arg(seen);
            EXPECT_EQ(stream.text(2), czech);
            EXPECT_EQ(rs.text(QStringLiteral("c")), czech);
            EXPECT_EQ(stream.bytes(2), czech.toUtf8());
            EXPECT_EQ(stream.value(5).toDouble(), seen / 4.0);
        }
        EXPECT_EQ(seen, rows);
        EXPECT_EQ(stream.rowNumber(), rows);
        EXPECT_TRUE(rs.eof());
        EXPECT_FALSE(stream.next());
        EXPECT_THROW(stream.text(0), DbError);
    }
}

TEST_F(BulkPath, DatesReadAsTheLayersText)
{
    Connection c(cs);
    RowStream s(c, QStringLiteral("SELECT d, m, DATE(m) FROM t WHERE k IN (1, 16) ORDER BY k"));
    ASSERT_TRUE(s.next());
    EXPECT_EQ(s.text(0), QStringLiteral("02.01.2024"));
    EXPECT_EQ(s.value(0).toString(), QStringLiteral("02.01.2024"));
    EXPECT_EQ(s.bytes(0), QByteArrayView("2024-01-02"));
    EXPECT_EQ(s.text(1), QStringLiteral("15.03.2024 09:30:05"));
    ASSERT_TRUE(s.next());
    EXPECT_EQ(s.text(1), QStringLiteral("16.03.2024 00:30:05"));
    EXPECT_EQ(s.text(2), QStringLiteral("16.03.2024"));
}

TEST_F(BulkPath, LongTextAndBlobColumnsBesideShortOnes)
{
    Connection c(cs);
    c.execute(QStringLiteral("CREATE TABLE l (id INT AUTO_INCREMENT PRIMARY KEY, a VARCHAR(5), "
                             "t MEDIUMTEXT, b LONGBLOB, z VARCHAR(5))"));
    const QString longText = QStringLiteral("Žluťoučký kůň Ú ").repeated(5000);
    QByteArray blob(100000, '\0');
    for (int i = 0; i < blob.size(); ++i)
        blob[i] = char(i * 13);
    for (int i = 1; i <= 1002; ++i) {
        const bool filled = i % 500 == 1;
        c.execute(QStringLiteral("INSERT INTO l (a, t, b, z) VALUES (?, ?, ?, ?)"),
                  {i % 3 ? QVariant(QStringLiteral("Ú%1").arg(i % 100)) : QVariant(),
                   filled ? QVariant(longText) : i % 2 ? QVariant() : QVariant(QStringLiteral("")),
                   filled ? QVariant(blob) : QVariant(), QStringLiteral("k%1").arg(i % 1000)});
    }
    const QString sql = QStringLiteral("SELECT a, t, b, z FROM l ORDER BY id");
    Recordset rs = c.openRecordset(sql);
    ASSERT_EQ(rs.recordCount(), 1002);
    RowStream s(c, sql);
    for (int i = 1; s.next(); ++i, rs.moveNext()) {
        SCOPED_TRACE(i);
        const bool filled = i % 500 == 1;
        EXPECT_EQ(s.isNull(0), i % 3 == 0);
        EXPECT_EQ(rs.isNull(QStringLiteral("a")), i % 3 == 0);
        EXPECT_EQ(s.text(0), i % 3 ? QStringLiteral("Ú%1").arg(i % 100) : QString());
        EXPECT_EQ(s.text(1), filled ? longText : QString());
        EXPECT_EQ(s.text(1), s.text(1)); // a long cell reads twice alike
        EXPECT_EQ(rs.text(QStringLiteral("t")), filled ? longText : QString());
        EXPECT_EQ(rs.isNull(QStringLiteral("t")), !filled && i % 2);
        EXPECT_EQ(s.isNull(1), !filled && i % 2);
        EXPECT_EQ(s.value(2).toByteArray(), filled ? blob : QByteArray());
        EXPECT_EQ(rs.value(QStringLiteral("b")).toByteArray(), filled ? blob : QByteArray());
        EXPECT_EQ(s.text(3), QStringLiteral("k%1").arg(i % 1000));
        EXPECT_EQ(rs.text(QStringLiteral("z")), QStringLiteral("k%1").arg(i % 1000));
    }
    EXPECT_EQ(s.rowNumber(), 1002);
}

// bytes(col, isNull) gives in one look what bytes(col) and isNull(col) give,
// on every road a read takes: streamed on the reader as text and, with a
// value, through a prepared statement (a cell longer than its first buffer
// read again), in blocks on the session (a locking read in a transaction),
// and a row at a time where a long column is read whole; NULL, "", text and
// binary bytes (zeros, 0xFF, line ends) in short and long columns.
TEST_F(BulkPath, OneLookGivesTheBytesAndWhetherTheyAreNullOnEveryRoad)
{
    Connection c(cs);
    c.execute(QStringLiteral("CREATE TABLE o (id INT PRIMARY KEY, a VARCHAR(5), t MEDIUMTEXT, v VARBINARY(8), "
                             "b LONGBLOB)"));
    const QString longText = QStringLiteral("Žluťoučký kůň ").repeated(1000);
    QByteArray blob(20000, '\0');
    for (qsizetype i = 0; i < blob.size(); ++i)
        blob[i] = char(i * 7);
    const QByteArray binary("\x00\xFF\x0A\x0D\x00", 5);
    const QVariant null;
    const QList<QList<QVariant>> cells{
        {null, null, null, null},
        {QString(""), QString(""), QByteArray(""), QByteArray("")},
        {QStringLiteral("Úč"), longText, binary, blob},
        {QStringLiteral("Úč"), null, QByteArray(1, '\0'), null},
        {null, QString(""), null, QByteArray(1, '\xFF')},
        {QString(""), QStringLiteral("x"), QByteArray(2, '\0'), QByteArray("")},
    };
    for (qsizetype i = 0; i < cells.size(); ++i)
        c.execute(QStringLiteral("INSERT INTO o VALUES (?, ?, ?, ?, ?)"),
                  {int(i), cells[i][0], cells[i][1], cells[i][2], cells[i][3]});
    const struct {
        const char *road;
        QString sql;
        Params params;
        bool inTransaction;
        int cut; // the bytes a long column is cut to, or 0
    } roads[] = {
        {"streamed as text", QStringLiteral("SELECT a, t, v, b FROM o ORDER BY id"), {}, false, 0},
        {"streamed, prepared", QStringLiteral("SELECT a, t, v, b FROM o WHERE id >= ? ORDER BY id"), {0}, false, 0},
        {"locked, a row at a time", QStringLiteral("SELECT a, t, v, b FROM o ORDER BY id FOR UPDATE"), {}, true, 0},
        {"locked, in blocks",
         QStringLiteral("SELECT a, CAST(LEFT(t, 20) AS CHAR(20)), v, CAST(LEFT(b, 20) AS BINARY(20)) FROM o "
                        "ORDER BY id FOR UPDATE"),
         {}, true, 20},
    };
    for (const auto &road : roads) {
        SCOPED_TRACE(road.road);
        std::optional<Transaction> tx;
        if (road.inTransaction)
            tx.emplace(c);
        RowStream s(c, road.sql, road.params);
        bool null = false;
        EXPECT_THROW(s.bytes(0, null), DbError);
        int row = 0;
        for (; s.next(); ++row) {
            SCOPED_TRACE(row);
            for (int col = 0; col < 4; ++col) {
                SCOPED_TRACE(col);
                const QVariant &want = cells[row][col];
                null = !want.isNull(); // the look sets it either way
                const QByteArrayView bytes = s.bytes(col, null);
                EXPECT_EQ(null, want.isNull());
                EXPECT_EQ(null, s.isNull(col));
                EXPECT_EQ(bytes, s.bytes(col));
                QByteArray wanted = want.typeId() == QMetaType::QByteArray ? want.toByteArray()
                                                                            : want.toString().toUtf8();
                if (road.cut && col % 2 == 1) {
                    // A text cut at a character, bytes at a byte; CAST(... AS BINARY(n)) fills to n with zeros.
                    wanted = col == 1 ? want.toString().left(road.cut).toUtf8() : wanted.left(road.cut);
                    if (col == 3 && !want.isNull())
                        wanted.resize(road.cut, '\0');
                }
                EXPECT_EQ(bytes, wanted);
            }
        }
        EXPECT_EQ(row, cells.size());
        EXPECT_THROW(s.bytes(0, null), DbError);
    }
}

TEST_F(BulkPath, WideRowsComeInSmallerBlocksAndWhole)
{
    // Seven columns of 2,000 characters: a block of 1,000 such rows would take
    // 56 MB, so blocks hold fewer rows; every row still comes once and whole.
    Connection c(cs);
    QStringList columns;
    for (int i = 0; i < 7; ++i)
        columns << QStringLiteral("v%1 VARCHAR(2000)").arg(i);
    c.execute(QStringLiteral("CREATE TABLE wide (id INT AUTO_INCREMENT PRIMARY KEY, %1)").arg(columns.join(u',')));
    c.execute(QStringLiteral("INSERT INTO wide (v0, v6) SELECT REPEAT('Ú', seq % 2000), seq FROM seq_1_to_250"));
    RowStream s(c, QStringLiteral("SELECT * FROM wide ORDER BY id"));
    Recordset rs = c.openRecordset(QStringLiteral("SELECT * FROM wide ORDER BY id"));
    for (int i = 1; s.next(); ++i, rs.moveNext()) {
        EXPECT_EQ(s.text(1), QStringLiteral("Ú").repeated(i % 2000)) << i;
        EXPECT_EQ(rs.text(QStringLiteral("v0")), QStringLiteral("Ú").repeated(i % 2000)) << i;
        EXPECT_EQ(s.text(7), QString::number(i));
        EXPECT_TRUE(s.isNull(4));
    }
    EXPECT_EQ(s.rowNumber(), 250);
    EXPECT_TRUE(rs.eof());
}

namespace {

// The wide table of the tests below: columns of a day's width beside seven
// of 2,000 characters, close to the server's row limit.
struct WideColumn
{
    const char *name;
    int length; // declared, in characters
    const char *unit;
};

const WideColumn wideColumns[] = {
    {"nazev", 700, "Žluťoučký kůň úpěl ďábelské ódy, příliš "},
    {"kod", 20, "😀"},
    {"poznamka", 400, "€ů"},
    {"p1", 2000, "Ř"},
    {"p2", 2000, "😀ž"},
    {"p3", 2000, "€"},
    {"p4", 2000, "Úč "},
    {"p5", 2000, "𝄞"},
    {"p6", 2000, "ďť"},
    {"p7", 2000, "😀"},
};

const WideColumn &wideColumn(const QString &name)
{
    for (const WideColumn &w : wideColumns)
        if (name == QLatin1String(w.name))
            return w;
    throw std::invalid_argument(name.toStdString());
}

// Exactly `chars` characters: a mark of row k as long in UTF-8 as the
// unit's first character, then unit over and over (a unit of 4-byte
// characters fills the column's every byte).
QString atLength(int k, const char *unit, int chars)
{
    const std::u32string u = QString::fromUtf8(unit).toStdU32String();
    const char32_t mark = u[0] >= 0x10000 ? 0x1F300 + k : u[0] >= 0x800 ? 0x4E00 + k : 0x400 + k;
    std::u32string text(1, mark);
    for (size_t i = 0; text.size() < size_t(chars); ++i)
        text += u[i % u.size()];
    return QString::fromStdU32String(text);
}

// Column `name` of row k: NULL, "" and a value at the full declared length
// take turns, shifted from column to column, so that every block boundary
// has each of them on both sides.
QVariant wideValue(const QString &name, int k)
{
    const WideColumn &w = wideColumn(name);
    switch ((k + int(&w - wideColumns)) % 3) {
    case 0:
        return QVariant();
    case 1:
        return QStringLiteral("");
    default:
        return atLength(k, w.unit, w.length);
    }
}

QStringList allWideColumns()
{
    QStringList names;
    for (const WideColumn &w : wideColumns)
        names << QLatin1String(w.name);
    return names;
}

// Rows k = 1..rows of the wide table.
void createWideTable(Connection &c, int rows)
{
    const QStringList names = allWideColumns();
    QStringList columns;
    for (const WideColumn &w : wideColumns)
        columns << QStringLiteral("%1 VARCHAR(%2)").arg(QLatin1String(w.name)).arg(w.length);
    c.execute(QStringLiteral("CREATE TABLE wide (id INT AUTO_INCREMENT PRIMARY KEY, k INT NOT NULL, %1)")
                  .arg(columns.join(u',')));
    const QString insert = QStringLiteral("INSERT INTO wide (k, %1) VALUES (?%2)")
                               .arg(names.join(u','), QStringLiteral(",?").repeated(names.size()));
    Transaction tx(c);
    for (int k = 1; k <= rows; ++k) {
        Params values{k};
        for (const QString &name : names)
            values << wideValue(name, k);
        c.execute(insert, values);
    }
    tx.commit();
}

} // namespace

TEST_F(BulkPath, WideRowsOnTheSessionEndWholeAtEveryBlockEnd)
{
    // Reads in a transaction or locking rows run on the session in blocks;
    // the wider the row, the fewer rows a block. Each shape is read for every
    // row count up to several of its blocks, so a result ends on a block's
    // last row, one before and one after it.
    Connection c(cs);
    createWideTable(c, 120);
    const QStringList all = allWideColumns();
    struct Shape
    {
        const char *what;
        QStringList columns;
        int upTo;
    };
    const Shape shapes[] = {
        {"a day's columns, some 4.6 kB a row", {QStringLiteral("nazev"), QStringLiteral("kod"), QStringLiteral("poznamka")}, 120},
        {"every column, some 60 kB a row", all, 12},
        {"every column twice", all + all, 8},
        {"over 128 kB a row", all + all + QStringList{QStringLiteral("nazev"), QStringLiteral("p1"), QStringLiteral("p2")}, 4},
    };
    for (const Shape &shape : shapes) {
        SCOPED_TRACE(shape.what);
        QStringList select;
        for (qsizetype i = 0; i < shape.columns.size(); ++i)
            select << QStringLiteral("%1 AS c%2").arg(shape.columns[i]).arg(i);
        const QString sql = QStringLiteral("SELECT k, %1 FROM wide WHERE k <= ? ORDER BY k").arg(select.join(u','));
        // Checks the current row of either reader against row k.
        auto expectRow = [&](int k, auto &&isNull, auto &&text) {
            for (qsizetype i = 0; i < shape.columns.size(); ++i) {
                const QVariant expected = wideValue(shape.columns[i], k);
                ASSERT_EQ(isNull(int(i) + 1), expected.isNull()) << "row " << k << ", " << shape.columns[i].toStdString();
                ASSERT_EQ(text(int(i) + 1), expected.toString()) << "row " << k << ", " << shape.columns[i].toStdString();
            }
        };
        for (int rows = 0; rows <= shape.upTo; ++rows) {
            SCOPED_TRACE(rows);
            RowStream locking(c, sql + QStringLiteral(" FOR UPDATE"), {rows});
            ASSERT_EQ(locking.fieldCount(), shape.columns.size() + 1);
            int k = 0;
            while (locking.next()) {
                ++k;
                ASSERT_EQ(locking.value(0).toInt(), k);
                expectRow(k, [&](int col) { return locking.isNull(col); }, [&](int col) { return locking.text(col); });
                if (HasFatalFailure())
                    return;
            }
            EXPECT_EQ(k, rows);
            EXPECT_EQ(locking.rowNumber(), rows);
            EXPECT_FALSE(locking.next());

            Transaction tx(c);
            Recordset rs = c.openRecordset(sql, {rows});
            ASSERT_EQ(rs.recordCount(), rows);
            // From the last row back: every row where it belongs.
            if (rows > 0)
                rs.moveLast();
            for (k = rows; k >= 1; --k, rs.movePrevious()) {
                ASSERT_EQ(rs.value(0).toInt(), k);
                expectRow(k, [&](int col) { return rs.value(col).isNull(); },
                          [&](int col) { return rs.value(col).toString(); });
                if (HasFatalFailure())
                    return;
            }
            EXPECT_TRUE(rs.bof());
        }
    }
}

TEST_F(BulkPath, RecordsetOfWideRowsEditedOnEitherSideOfABlockEnd)
{
    // A recordset read in a transaction: rows of some 60 kB come a few to a
    // block. Rows 3 to 6 (across a block's end) are edited out of order; the
    // server holds what was saved after the commit, the other rows as they
    // were.
    Connection c(cs);
    createWideTable(c, 9);
    auto editedName = [&](int k) { return atLength(k, "ŽŠČŘĎŤŇ ", 700); };
    const QString fullP7 = QStringLiteral("😀").repeated(2000);
    {
        Transaction tx(c);
        Recordset rs = c.openRecordset(QStringLiteral("SELECT * FROM wide ORDER BY k"));
        ASSERT_EQ(rs.recordCount(), 9);
        for (int k : {6, 3, 5, 4}) {
            SCOPED_TRACE(k);
            rs.setAbsolutePosition(k);
            ASSERT_EQ(rs.value(QStringLiteral("k")).toInt(), k);
            EXPECT_EQ(rs.text(QStringLiteral("p3")), wideValue(QStringLiteral("p3"), k).toString());
            rs.setValue(QStringLiteral("nazev"), editedName(k));
            rs.setValue(QStringLiteral("kod"), QVariant());
            rs.setValue(QStringLiteral("p7"), k % 2 ? QVariant(fullP7) : QVariant(QStringLiteral("")));
            rs.update();
            EXPECT_EQ(rs.text(QStringLiteral("nazev")), editedName(k));
        }
        rs.moveLast();
        for (int k = 9; k >= 1; --k, rs.movePrevious()) {
            SCOPED_TRACE(k);
            ASSERT_EQ(rs.value(QStringLiteral("k")).toInt(), k);
            const bool changed = k >= 3 && k <= 6;
            EXPECT_EQ(rs.text(QStringLiteral("nazev")), changed ? editedName(k) : wideValue(QStringLiteral("nazev"), k).toString());
            EXPECT_EQ(rs.isNull(QStringLiteral("kod")), changed || wideValue(QStringLiteral("kod"), k).isNull());
            EXPECT_EQ(rs.isNull(QStringLiteral("p7")), !changed && wideValue(QStringLiteral("p7"), k).isNull());
        }
        tx.commit();
    }
    Connection other(cs);
    RowStream s(other, QStringLiteral("SELECT k, nazev, kod, p7, p1, p5 FROM wide ORDER BY k"));
    for (int k = 1; s.next(); ++k) {
        SCOPED_TRACE(k);
        ASSERT_EQ(s.value(0).toInt(), k);
        const bool changed = k >= 3 && k <= 6;
        EXPECT_EQ(s.text(1), changed ? editedName(k) : wideValue(QStringLiteral("nazev"), k).toString());
        EXPECT_EQ(s.isNull(1), !changed && wideValue(QStringLiteral("nazev"), k).isNull());
        EXPECT_EQ(s.isNull(2), changed || wideValue(QStringLiteral("kod"), k).isNull());
        EXPECT_EQ(s.text(2), changed ? QString() : wideValue(QStringLiteral("kod"), k).toString());
        EXPECT_EQ(s.isNull(3), !changed && wideValue(QStringLiteral("p7"), k).isNull());
        EXPECT_EQ(s.text(3), changed ? (k % 2 ? fullP7 : QString()) : wideValue(QStringLiteral("p7"), k).toString());
        EXPECT_EQ(s.text(4), wideValue(QStringLiteral("p1"), k).toString());
        EXPECT_EQ(s.text(5), wideValue(QStringLiteral("p5"), k).toString());
    }
    EXPECT_EQ(s.rowNumber(), 9);
}

TEST_F(BulkPath, BulkInsertWritesEveryRowAcrossStatements)
{
    Connection c(cs);
    for (int rows : {0, 1, 6, 7, 8}) {
        SCOPED_TRACE(rows);
        c.execute(QStringLiteral("DELETE FROM p"));
        Transaction tx(c);
        BulkInserter ins(c, QStringLiteral("p"), {QStringLiteral("Grant"), QStringLiteral("Castka"),
                                                 QStringLiteral("MD/DAL"), QStringLiteral("Datum"),
                                                 QStringLiteral("b")},
                         {.suffix = {}, .maxRows = 7});
        for (int i = 1; i <= rows; ++i)
            ins.add({QStringLiteral("Ú%1").arg(i), i % 2 ? QVariant() : QVariant(QStringLiteral("")),
                     QStringLiteral("DAL"), QStringLiteral("2024-02-%1").arg(i, 2, 10, QLatin1Char('0')),
                     QByteArray("\x00\xff", 2)});
        EXPECT_EQ(ins.rowsWritten(), rows < 7 ? 0 : 7);
        ins.flush();
        EXPECT_EQ(ins.rowsWritten(), rows);
        tx.commit();
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM p")).toInt(), rows);
        if (rows == 0)
            continue;
        Recordset rs = c.openRecordset(QStringLiteral("SELECT * FROM p ORDER BY id"));
        rs.moveLast();
        EXPECT_EQ(rs.text(QStringLiteral("Grant")), QStringLiteral("Ú%1").arg(rows));
        EXPECT_EQ(rs.isNull(QStringLiteral("Castka")), rows % 2 == 1);
        EXPECT_EQ(rs.text(QStringLiteral("Datum")), QStringLiteral("%1.02.2024").arg(rows, 2, 10, QLatin1Char('0')));
        EXPECT_EQ(rs.value(QStringLiteral("b")).toByteArray(), QByteArray("\x00\xff", 2));
    }
}

TEST_F(BulkPath, BulkInsertWidensItsBindingAndSendsLargeValuesWhole)
{
    Connection c(cs);
    c.execute(QStringLiteral("CREATE TABLE w (id INT AUTO_INCREMENT PRIMARY KEY, s TEXT, n INT, "
                             "x DOUBLE, b MEDIUMBLOB)"));
    QByteArray big(300000, '\0');
    for (int i = 0; i < big.size(); ++i)
        big[i] = char(i * 31);
    // Texts grow from batch to batch, a batch takes more rows than the one
    // before (a flush after two rows) and a later batch brings bytes into a
    // column that had only NULL; then one batch of 120 rows holds a value too
    // large for slots of its width.
    auto row = [&](int i) {
        return Params{QStringLiteral("Ú").repeated(i % 40 * 7), i, i / 8.0,
                      i == 100 ? QVariant(big) : i > 10 ? QVariant(QByteArray::number(i)) : QVariant()};
    };
    const QStringList columns{QStringLiteral("s"), QStringLiteral("n"), QStringLiteral("x"), QStringLiteral("b")};
    {
        Transaction tx(c);
        BulkInserter growing(c, QStringLiteral("w"), columns, {.suffix = {}, .maxRows = 4});
        for (int i = 1; i <= 30; ++i) {
            growing.add(row(i));
            if (i == 2)
                growing.flush();
        }
        growing.flush();
        EXPECT_EQ(growing.rowsWritten(), 30);
        BulkInserter large(c, QStringLiteral("w"), columns, {.suffix = {}, .maxRows = 200});
        for (int i = 31; i <= 150; ++i)
            large.add(row(i));
        large.flush();
        EXPECT_EQ(large.rowsWritten(), 120);
        tx.commit();
    }
    RowStream s(c, QStringLiteral("SELECT s, n, x, b FROM w ORDER BY id"));
    for (int i = 1; s.next(); ++i) {
        SCOPED_TRACE(i);
        const Params expected = row(i);
        EXPECT_EQ(s.text(0), expected[0].toString());
        EXPECT_EQ(s.value(1).toLongLong(), i);
        EXPECT_EQ(s.value(2).toDouble(), i / 8.0);
        EXPECT_EQ(s.isNull(3), i <= 10);
        EXPECT_EQ(s.value(3).toByteArray(), expected[3].toByteArray());
    }
    EXPECT_EQ(s.rowNumber(), 150);
}

TEST_F(BulkPath, RefusedRowNamesItselfAndNothingStays)
{
    Connection c(cs);
    // Row 12 is too long for its column, row 9 has no grant: each refused in its turn.
    struct Case {
        const char *what;
        int badRow;
        QVariant grant;
        QVariant castka;
        const char *serverText;
    };
    const Case cases[] = {
        {"value too long", 12, QStringLiteral("G"), QStringLiteral("1234567890123"),
         "Text pro sloupec „Castka“ je delší, než databáze dovolí"},
        {"NULL into NOT NULL", 9, QVariant(), QStringLiteral("1,00"), "cannot be null"},
    };
    // In batches of 5 rows, and as the one batch of a short write.
    for (const Case &k : cases)
        for (const int maxRows : {5, 50}) {
            SCOPED_TRACE(k.what);
            SCOPED_TRACE(maxRows);
            try {
                Transaction tx(c);
                BulkInserter ins(c, QStringLiteral("p"), {QStringLiteral("Grant"), QStringLiteral("Castka")},
                                 {.suffix = {}, .maxRows = maxRows});
                for (int i = 1; i <= 20; ++i)
                    ins.add(i == k.badRow ? Params{k.grant, k.castka}
                                          : Params{QStringLiteral("G%1").arg(i), QStringLiteral("1,00")});
                ins.flush();
                tx.commit();
                ADD_FAILURE() << "accepted";
            } catch (const RowRefused &e) {
                EXPECT_EQ(e.row(), k.badRow);
                // The row named in the words it was raised with (the detail of a
                // too-long value, whose message is the one wording).
                EXPECT_TRUE(e.reported().startsWith(QStringLiteral("Server odmítl %1. řádek: ").arg(k.badRow)))
                    << e.reported().toStdString();
                EXPECT_TRUE(e.message().contains(QString::fromUtf8(k.serverText), Qt::CaseInsensitive)) << e.what();
                EXPECT_TRUE(e.context().contains(QLatin1String("p")));
            }
            EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM p")).toInt(), 0);
        }
    // Outside a transaction each statement commits on its own: the rows
    // before the refused statement stay, the refused one is named all the same.
    try {
        BulkInserter ins(c, QStringLiteral("p"), {QStringLiteral("Grant")}, {.suffix = {}, .maxRows = 2});
        for (const QVariant &g : {QVariant(QStringLiteral("a")), QVariant(QStringLiteral("b")),
                                  QVariant(QStringLiteral("c")), QVariant()})
            ins.add({g});
        ADD_FAILURE() << "accepted";
    } catch (const RowRefused &e) {
        EXPECT_EQ(e.row(), 4);
        EXPECT_TRUE(e.serverError().message().contains(QLatin1String("cannot be null"))) << e.what();
    }
    EXPECT_FALSE(c.inTransaction());
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM p")).toInt(), 2);
    // Misuse: a row of the wrong length, a table name from data.
    Transaction tx(c);
    BulkInserter ins(c, QStringLiteral("p"), {QStringLiteral("Grant")});
    EXPECT_THROW(ins.add({QStringLiteral("a"), QStringLiteral("b")}), DbError);
    EXPECT_THROW(BulkInserter(c, QStringLiteral("p; DROP TABLE t"), {QStringLiteral("Grant")}), DbError);
}

// The only batch of a write, short (one statement of its markers) or
// longer (one array execution): a duplicate key names its row and nothing
// of the batch stays, in the caller's transaction or outside one; a lock
// wait or a read-only transaction is the server's error without a row.
TEST_F(BulkPath, OnlyBatchRefusedNamesItsRowAndWritesNothing)
{
    Connection c(cs);
    c.execute(QStringLiteral("CREATE TABLE u (id INT AUTO_INCREMENT PRIMARY KEY, k VARCHAR(8) NOT NULL, "
                             "n VARCHAR(5), x VARCHAR(5), UNIQUE KEY (k))"));
    c.execute(QStringLiteral("INSERT INTO u (k) VALUES ('držím')"));
    const QStringList columns{QStringLiteral("k"), QStringLiteral("n"), QStringLiteral("x")};
    // Rows of the first `width` values: Czech texts at their columns' limits, NULLs.
    const auto row = [](int i, bool bad, qsizetype width = 3) {
        return Params{bad ? QStringLiteral("držím") : QStringLiteral("Řž%1").arg(i, 6, 10, QLatin1Char('0')),
                      i % 3 ? QVariant(QStringLiteral("ďťňúů")) : QVariant(), QStringLiteral("Ž")}
            .first(width);
    };
    const auto stored = [&] { return c.scalar(QStringLiteral("SELECT COUNT(*) FROM u")).toInt(); };
    // 1, 128 and 129 values either side of a short write; 2,100.
    const struct {
        qsizetype width;
        int rows;
    } writes[] = {{1, 1}, {2, 64}, {3, 43}, {3, 700}};
    for (const auto &[width, rows] : writes)
        for (const bool inTransaction : {true, false}) {
            SCOPED_TRACE(rows);
            SCOPED_TRACE(inTransaction);
            const int bad = (rows + 1) / 2;
            try {
                std::optional<Transaction> tx;
                if (inTransaction)
                    tx.emplace(c);
                BulkInserter ins(c, QStringLiteral("u"), columns.first(width));
                for (int i = 1; i <= rows; ++i)
                    ins.add(row(i, i == bad, width));
                ins.flush();
                ADD_FAILURE() << "accepted";
            } catch (const RowRefused &e) {
                EXPECT_EQ(e.row(), bad);
                EXPECT_EQ(e.serverError().failure(), Failure::Duplicate) << e.what();
            }
            EXPECT_EQ(stored(), 1);
            // The same rows without the duplicate are written whole.
            {
                Transaction tx(c);
                BulkInserter ins(c, QStringLiteral("u"), columns.first(width));
                for (int i = 1; i <= rows; ++i)
                    ins.add(row(i, false, width));
                ins.flush();
                tx.commit();
            }
            EXPECT_EQ(stored(), rows + 1);
            EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM u WHERE k LIKE 'Řž%' AND n = 'ďťňúů'")).toInt(),
                      width > 1 ? rows - rows / 3 : 0);
            EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM u WHERE n IS NULL")).toInt(),
                      width > 1 ? rows / 3 + 1 : rows + 1);
            c.execute(QStringLiteral("DELETE FROM u WHERE k <> 'držím'"));
        }
    // Refusals of the statement, not of a row: the server's own error.
    Connection other(cs);
    Transaction holding(other);
    other.execute(QStringLiteral("INSERT INTO u (k) VALUES ('drženo')"));
    c.execute(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 0"));
    for (const int rows : {1, 700}) {
        SCOPED_TRACE(rows);
        const auto refusal = [&](bool readOnly) -> std::optional<Failure> {
            try {
                if (readOnly)
                    c.execute(QStringLiteral("SET SESSION TRANSACTION READ ONLY"));
                Transaction tx(c);
                BulkInserter ins(c, QStringLiteral("u"), columns);
                for (int i = 1; i <= rows; ++i)
                    ins.add(i == rows ? Params{QStringLiteral("drženo"), QVariant(), QVariant()} : row(i, false));
                ins.flush();
            } catch (const RowRefused &e) {
                ADD_FAILURE() << "refused as a row: " << e.what();
            } catch (const DbError &e) {
                return e.failure();
            }
            return std::nullopt;
        };
        EXPECT_EQ(refusal(false), Failure::LockWait);
        EXPECT_EQ(refusal(true), Failure::ReadOnly);
        c.execute(QStringLiteral("SET SESSION TRANSACTION READ WRITE"));
        EXPECT_EQ(stored(), 1);
    }
    c.execute(QStringLiteral("SET SESSION innodb_lock_wait_timeout = DEFAULT"));
}

TEST_F(BulkPath, BrokenConnectionMidInsertRaisesAndNothingStays)
{
    Connection c(cs);
    Connection killer(cs);
    const qint64 id = c.scalar(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong();
    {
        Transaction tx(c);
        BulkInserter ins(c, QStringLiteral("p"), {QStringLiteral("Grant")}, {.suffix = {}, .maxRows = 2});
        ins.add({QStringLiteral("a")});
        ins.add({QStringLiteral("b")});
        ASSERT_EQ(ins.rowsWritten(), 2);
        killer.execute(QStringLiteral("KILL CONNECTION ?"), {id});
        ins.add({QStringLiteral("c")});
        EXPECT_THROW(ins.add({QStringLiteral("d")}), DbError);
    }
    EXPECT_EQ(killer.scalar(QStringLiteral("SELECT COUNT(*) FROM p")).toInt(), 0);
}
