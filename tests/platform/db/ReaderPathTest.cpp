// Plain reads stream on a reader connection of their own (Connector/C)
// against the real server: which reads go there, that they give what the
// session itself gives, cell for cell, and that a server gone mid-read is a
// Czech error.
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/ReadAhead.h"
#include "platform/db/RowStream.h"
#include "platform/db/SessionSetting.h"
#include "platform/db/Snapshot.h"
#include "tests/platform/db/OtherPc.h"
#include "tests/support/TestDb.h"

#include <QCoreApplication>
#include <QMap>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <latch>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace tv::db;
using tv::test::largeStream;
using tv::test::threadRunning;

namespace {

// Prepared statements the session's own connection has run so far (this
// query counted). The ODBC driver prepares every statement on the server.
qint64 sessionExecutes(Connection &c)
{
    return c.scalar(QStringLiteral("SELECT VARIABLE_VALUE FROM information_schema.SESSION_STATUS "
                                   "WHERE VARIABLE_NAME = 'COM_STMT_EXECUTE' AND CONNECTION_ID() > 0"))
        .toLongLong();
}

// True when `read` ran its query on the session's own connection.
bool ranOnSession(Connection &c, const std::function<void()> &read)
{
    const qint64 before = sessionExecutes(c);
    read();
    return sessionExecutes(c) - before == 2;
}

void readAll(Connection &c, const QString &sql, const Params &params = {})
{
    RowStream s(c, sql, params);
    while (s.next()) {
    }
}

// True when the next read of the three rows of v streams on the reader.
bool nextReadStreams(Connection &c)
{
    return !ranOnSession(c, [&] { EXPECT_EQ(c.openRecordset(QStringLiteral("SELECT s FROM v")).recordCount(), 3); });
}

// The cells of every row `sql` reads from `from` (a connection or a
// snapshot), as text, NULL as a null QVariant.
template <class Source>
QList<QVariant> cellsRead(Source &from, const QString &sql, const Params &params)
{
    QList<QVariant> cells;
    RowStream s(from, sql, params);
    while (s.next())
        for (int col = 0; col < s.fieldCount(); ++col)
            cells << (s.isNull(col) ? QVariant() : QVariant(s.text(col)));
    return cells;
}

// Kills the connection whose query holds `marker` while `ahead` reads: the
// rest of the read is the Czech error for a read's connection lost.
void expectLostWhenKilled(ReadAhead &ahead, Connection &killer, const QString &marker)
{
    killer.execute(QStringLiteral("KILL CONNECTION ?"), {threadRunning(killer, marker)});
    try {
        qint64 read = 1;
        while (ahead.next())
            ++read;
        ADD_FAILURE() << "read to the end: " << read;
    } catch (const DbError &e) {
        EXPECT_EQ(e.text(), readerLostMessage());
    }
}

// True once the server's side of the connection running the query that
// holds `marker` finds this side's window shut: the stream's socket is full
// and the server sends nothing until it is read. In /proc/net/tcp its zero
// window probe timer (4) then waits longer than the retransmission timeout
// (a probe found the window shut, and the next one is put off). At most 20 s.
bool serverWaitsForTheReader(Connection &watcher, const QString &marker)
{
    const uint server = watcher.scalar(QStringLiteral("SELECT @@port")).toUInt();
    const uint client = watcher
                            .scalar(QStringLiteral("SELECT SUBSTRING_INDEX(HOST, ':', -1) FROM "
                                                   "information_schema.PROCESSLIST WHERE INFO LIKE ? "
                                                   "AND ID <> CONNECTION_ID()"),
                                    {QStringLiteral("%") + marker + QStringLiteral("%")})
                            .toUInt();
    const auto port = [](const QString &address) { return address.section(u':', -1).toUInt(nullptr, 16); };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
        for (const char *table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
            std::ifstream in(table);
            std::string line;
            std::getline(in, line); // the heading
            // sl local rem st tx_queue:rx_queue tr:when retrnsmt uid timeout inode ref pointer rto ...
            while (std::getline(in, line)) {
                const QStringList f = QString::fromLatin1(line).simplified().split(u' ');
                if (f.size() < 13 || port(f[1]) != server || port(f[2]) != client)
                    continue;
                const uint timer = f[5].section(u':', 0, 0).toUInt(nullptr, 16);
                const uint when = f[5].section(u':', 1).toUInt(nullptr, 16); // in 1/100 s, as the rto
                if (timer == 4 && when > std::max(f[12].toUInt(), 20u))
                    return true;
            }
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::yield();
    }
}

} // namespace

class ReaderPath : public tv::test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (HasFatalFailure())
            return;
        cs = createTestDatabase(QStringLiteral("tvdb_reader"));
        Connection c(cs);
        c.execute(QStringLiteral(
            "CREATE TABLE v (id INT AUTO_INCREMENT PRIMARY KEY, s VARCHAR(20), c CHAR(3), t MEDIUMTEXT, "
            "b LONGBLOB, vb VARBINARY(8), d DATE, m DATETIME, tm TIME, n DECIMAL(12,2), i INT NOT NULL, "
            "bi BIGINT, x DOUBLE, e ENUM('ano','ne'))"));
        longText = QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy. Ú").repeated(8000);
        blob.resize(2 * 1024 * 1024);
        for (int i = 0; i < blob.size(); ++i)
            blob[i] = char(i * 7 + i / 256);
        const QString insert = QStringLiteral(
            "INSERT INTO v (s, c, t, b, vb, d, m, tm, n, i, bi, x, e) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // NULLs beside empty values; Czech text; a long text and blob; the
        // ends of the number types; dates and times.
        c.execute(insert, {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                           QVariant(), QVariant(), 0, QVariant(), QVariant(), QVariant()});
        c.execute(insert, {QString(""), QString(""), QString(""), QByteArray(""), QByteArray(""),
                           QStringLiteral("2024-02-29"), QStringLiteral("2024-03-15 09:30:05"),
                           QStringLiteral("-12:34:56"), QStringLiteral("-12.50"), -2147483647 - 1,
                           std::numeric_limits<qint64>::min(), 0.1, QStringLiteral("ano")});
        c.execute(insert, {QStringLiteral("Úča ŘŽ ďť"), QStringLiteral("Žoř"), longText, blob,
                           QByteArray("\x00\xff\x01", 3), QStringLiteral("1999-12-31"),
                           QStringLiteral("2000-01-01 00:00:00"), QStringLiteral("838:59:59"),
                           QStringLiteral("9999999999.99"), 2147483647, std::numeric_limits<qint64>::max(),
                           1.0 / 3, QStringLiteral("ne")});
    }

    QString cs;
    QString longText;
    QByteArray blob;
};

TEST_F(ReaderPath, ReadsGoToTheReaderOnlyWhereTheySeeWhatTheSessionSees)
{
    Connection c(cs);
    const QString plain = QStringLiteral("SELECT s, i FROM v WHERE i >= ?");
    struct Case {
        const char *what;
        QString sql;
        bool onSession;
    };
    const Case outside[] = {
        {"plain read", plain, false},
        {"recordset", QString(), false},
        {"session function", QStringLiteral("SELECT LAST_INSERT_ID(), s FROM v WHERE i >= ?"), true},
        {"session variable", QStringLiteral("SELECT @@max_allowed_packet, s FROM v WHERE i >= ?"), true},
        {"lock in share mode", plain + QStringLiteral(" LOCK IN SHARE MODE"), true},
        {"not a SELECT", QStringLiteral("SHOW TABLES"), true},
    };
    for (const Case &k : outside) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(ranOnSession(c, [&] {
                      if (k.sql.isEmpty())
                          EXPECT_EQ(c.openRecordset(plain, {0}).recordCount(), 2);
                      else
                          readAll(c, k.sql, k.sql.contains(u'?') ? Params{0} : Params{});
                  }),
                  k.onSession);
    }

    // In a transaction: every read on the session, in the transaction (one
    // state, its own rows); locking reads lock there.
    {
        Transaction tx(c);
        EXPECT_TRUE(ranOnSession(c, [&] { readAll(c, plain, {0}); }));
        EXPECT_TRUE(ranOnSession(c, [&] { EXPECT_EQ(c.openRecordset(plain, {0}).recordCount(), 2); }));
        EXPECT_TRUE(ranOnSession(c, [&] { readAll(c, plain + QStringLiteral(" FOR UPDATE"), {0}); }));
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT trx_rows_locked > 0 FROM information_schema.INNODB_TRX "
                                          "WHERE trx_mysql_thread_id = CONNECTION_ID()"))
                      .toInt(),
                  1);
        c.execute(QStringLiteral("INSERT INTO v (s, i) VALUES ('vlastní', 5)"));
        EXPECT_TRUE(ranOnSession(c, [&] {
            RowStream s(c, QStringLiteral("SELECT s FROM v WHERE i = 5"));
            ASSERT_TRUE(s.next());
            EXPECT_EQ(s.text(0), QStringLiteral("vlastní"));
        }));
        EXPECT_TRUE(ranOnSession(c, [&] {
            EXPECT_EQ(c.openRecordset(QStringLiteral("SELECT s FROM v WHERE i = 5")).recordCount(), 1);
        }));
    }
    // Rolled back; the next transaction starts clean.
    {
        Transaction tx(c);
        EXPECT_TRUE(ranOnSession(c, [&] {
            EXPECT_EQ(c.openRecordset(QStringLiteral("SELECT s FROM v WHERE i = 5")).recordCount(), 0);
        }));
    }
    // Out of the transaction, on the reader again.
    EXPECT_FALSE(ranOnSession(c, [&] { readAll(c, plain, {0}); }));
    // A second read while the first still streams runs on the session.
    RowStream first(c, plain, {0});
    ASSERT_TRUE(first.next());
    EXPECT_TRUE(ranOnSession(c, [&] { readAll(c, plain, {0}); }));
    EXPECT_TRUE(first.next());
}

// A transaction reads one state, whatever another connection commits
// meanwhile, by each kind of read, before and after its first write.
TEST_F(ReaderPath, TransactionReadsOneStateOnItsOwnConnection)
{
    Connection c(cs);
    c.execute(QStringLiteral("CREATE TABLE counter (id INT PRIMARY KEY, n INT NOT NULL)"));
    c.execute(QStringLiteral("INSERT INTO counter (id, n) VALUES (1, 10), (2, 0)"));
    Connection other(cs);
    const QString read = QStringLiteral("SELECT n FROM counter WHERE id = 1");
    std::vector<int> seen;
    inTransaction(c, [&] {
        seen.clear();
        seen.push_back(c.scalar(read).toInt());
        other.execute(QStringLiteral("UPDATE counter SET n = n + 1 WHERE id = 1"));
        seen.push_back(c.scalar(read).toInt());
        RowStream s(c, read);
        EXPECT_TRUE(s.next());
        seen.push_back(s.value(0).toInt());
        seen.push_back(c.openRecordset(read).value(0).toInt());
        c.execute(QStringLiteral("UPDATE counter SET n = 5 WHERE id = 2"));
        other.execute(QStringLiteral("UPDATE counter SET n = n + 1 WHERE id = 1"));
        seen.push_back(c.scalar(read).toInt());
    });
    EXPECT_EQ(seen, (std::vector<int>{10, 10, 10, 10, 10}));
    EXPECT_EQ(c.scalar(read).toInt(), 12);
}

TEST_F(ReaderPath, ReaderAndSessionGiveTheSameColumnsAndCells)
{
    Connection c(cs);
    struct Query {
        const char *what;
        QString sql;
        Params params;
    };
    const Query queries[] = {
        {"every type", QStringLiteral("SELECT * FROM v ORDER BY id"), {}},
        {"alias and expressions",
         QStringLiteral("SELECT a.s AS nazev, a.id + 1, COUNT(*) AS pocet, SUM(a.n), AVG(a.i), NULL AS nic, "
                        "CONCAT(a.s, ?) AS spojeno FROM v AS a WHERE a.s = ? OR a.i = ? OR a.b = ? "
                        "GROUP BY a.id ORDER BY a.id"),
         {QStringLiteral("–ů"), QStringLiteral("Úča ŘŽ ďť"), 0, QByteArray("")}},
        {"NULL parameter", QStringLiteral("SELECT id, s FROM v WHERE s <=> ? ORDER BY id"), {QVariant()}},
    };
    for (const Query &q : queries) {
        SCOPED_TRACE(q.what);
        Recordset viaReader = c.openRecordset(q.sql, q.params);
        RowStream streamed(c, q.sql, q.params);
        // The same reads inside a transaction that has written: on the session.
        Transaction tx(c);
        c.execute(QStringLiteral("UPDATE v SET s = s WHERE id = 0"));
        Recordset viaSession = c.openRecordset(q.sql, q.params);
        RowStream sessionStream(c, q.sql, q.params);
        ASSERT_EQ(viaReader.fieldCount(), viaSession.fieldCount());
        ASSERT_EQ(streamed.fieldCount(), viaSession.fieldCount());
        ASSERT_GT(viaSession.recordCount(), 0);
        ASSERT_EQ(viaReader.recordCount(), viaSession.recordCount());
        for (int f = 0; f < viaSession.fieldCount(); ++f) {
            const FieldInfo &a = viaReader.fieldInfo(f);
            const FieldInfo &b = viaSession.fieldInfo(f);
            SCOPED_TRACE(b.name.toStdString());
            EXPECT_EQ(a.name, b.name);
            EXPECT_EQ(int(a.kind), int(b.kind));
            EXPECT_EQ(a.baseTable, b.baseTable);
            EXPECT_EQ(a.baseColumn, b.baseColumn);
            EXPECT_EQ(a.nullable, b.nullable);
            EXPECT_EQ(a.autoIncrement, b.autoIncrement);
            EXPECT_EQ(int(streamed.fieldInfo(f).kind), int(b.kind));
        }
        for (int row = 0; !viaSession.eof(); ++row, viaSession.moveNext(), viaReader.moveNext()) {
            ASSERT_TRUE(streamed.next());
            ASSERT_TRUE(sessionStream.next());
            for (int f = 0; f < viaSession.fieldCount(); ++f) {
                SCOPED_TRACE(QStringLiteral("row %1, %2").arg(row).arg(viaSession.fieldInfo(f).name).toStdString());
                const QVariant expected = viaSession.value(f);
                EXPECT_EQ(viaReader.value(f), expected);
                EXPECT_EQ(viaReader.value(f).isNull(), expected.isNull());
                EXPECT_EQ(streamed.value(f), sessionStream.value(f));
                EXPECT_EQ(streamed.isNull(f), sessionStream.isNull(f));
                EXPECT_EQ(streamed.bytes(f), sessionStream.bytes(f));
                EXPECT_EQ(streamed.text(f), sessionStream.text(f));
            }
        }
        EXPECT_FALSE(streamed.next());
        EXPECT_FALSE(sessionStream.next());
    }
    // The values themselves, as the layer gives them.
    RowStream s(c, QStringLiteral("SELECT s, c, t, b, vb, d, m, tm, n, i, bi, x FROM v ORDER BY id"));
    ASSERT_TRUE(s.next());
    for (int f = 0; f < 12; ++f)
        EXPECT_EQ(s.isNull(f), f != 9) << f;
    ASSERT_TRUE(s.next());
    EXPECT_FALSE(s.isNull(0));
    EXPECT_EQ(s.text(0), QString());
    EXPECT_EQ(s.text(5), QStringLiteral("29.02.2024"));
    EXPECT_EQ(s.text(6), QStringLiteral("15.03.2024 09:30:05"));
    EXPECT_EQ(s.text(7), QStringLiteral("-12:34:56"));
    EXPECT_EQ(s.value(8).toDouble(), -12.5);
    EXPECT_EQ(s.value(9).toLongLong(), -2147483648LL);
    EXPECT_EQ(s.value(10).toLongLong(), std::numeric_limits<qint64>::min());
    EXPECT_EQ(s.value(11).toDouble(), 0.1);
    ASSERT_TRUE(s.next());
    EXPECT_EQ(s.text(0), QStringLiteral("Úča ŘŽ ďť"));
    EXPECT_EQ(s.text(1), QStringLiteral("Žoř"));
    EXPECT_EQ(s.text(2), longText);
    EXPECT_EQ(s.value(3).toByteArray(), blob);
    EXPECT_EQ(s.bytes(4), QByteArrayView("\x00\xff\x01", 3));
    EXPECT_EQ(s.value(10).toLongLong(), std::numeric_limits<qint64>::max());
    EXPECT_EQ(s.value(11).toDouble(), 1.0 / 3);
    EXPECT_FALSE(s.next());
}

TEST_F(ReaderPath, OptionsTheReaderCannotReproduceKeepReadsOnTheSession)
{
    // Space padding of CHAR columns (option bit 512) is the driver's own.
    QString padded = cs;
    padded.replace(QStringLiteral("OPTION=165932"), QStringLiteral("OPTION=166444"));
    ASSERT_NE(padded, cs);
    Connection c(padded);
    EXPECT_TRUE(ranOnSession(c, [&] { readAll(c, QStringLiteral("SELECT s FROM v")); }));
    EXPECT_EQ(c.openRecordset(QStringLiteral("SELECT s FROM v")).recordCount(), 3);
}

TEST_F(ReaderPath, ServerGoneMidReadIsACzechErrorAndTheNextReadWorks)
{
    Connection c(cs);
    Connection killer(cs);
    const QString marker = QStringLiteral("tv-reader-kill-%1").arg(QCoreApplication::applicationPid());
    {
        RowStream s = largeStream(c, marker);
        const qint64 reader = threadRunning(killer, marker);
        ASSERT_GT(reader, 0);
        EXPECT_NE(reader, c.scalar(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong());
        killer.execute(QStringLiteral("KILL CONNECTION ?"), {reader});
        try {
            while (s.next()) {
            }
            ADD_FAILURE() << "read to the end";
        } catch (const DbError &e) {
            EXPECT_EQ(e.kind(), DbError::Kind::Driver);
            EXPECT_EQ(e.text(), readerLostMessage());
            EXPECT_FALSE(e.detail().isEmpty());
            EXPECT_TRUE(e.context().startsWith(QStringLiteral("Čtení dat"))) << e.what();
        }
        EXPECT_LT(s.rowNumber(), 2000000);
    }
    // The connection itself is fine, and the next read gets a new reader.
    EXPECT_TRUE(nextReadStreams(c));
}

TEST_F(ReaderPath, StreamLeftEarlyLeavesTheReaderFreeForTheNextRead)
{
    Connection c(cs);
    Connection watcher(cs);
    const QString marker = QStringLiteral("tv-reader-left-%1").arg(QCoreApplication::applicationPid());
    {
        RowStream s = largeStream(c, marker);
        ASSERT_GT(threadRunning(watcher, marker), 0);
    }
    EXPECT_TRUE(nextReadStreams(c));
}

// A text read again (its statement kept prepared on the reader) reads by
// the values it is given now: after a read of other values, after another
// text, after a read left before its end, after values the text refused.
TEST_F(ReaderPath, OneTextReadAgainReadsByItsNewValues)
{
    Connection c(cs);
    const QString byKeys = QStringLiteral("SELECT id, i FROM v WHERE id IN (?, ?) ORDER BY id");
    const auto keys = [&](const QString &sql, const Params &params, int leaveAfter = -1) {
        QList<qint64> read;
        RowStream s(c, sql, params);
        while (read.size() != leaveAfter && s.next())
            read << s.value(0).toLongLong();
        return read;
    };
    const QList<qint64> k = keys(QStringLiteral("SELECT id FROM v ORDER BY id"), {}); // the three rows' keys
    ASSERT_EQ(k.size(), 3);
    ASSERT_TRUE(nextReadStreams(c));
    EXPECT_EQ(keys(byKeys, {k[0], k[1]}), (QList<qint64>{k[0], k[1]}));
    EXPECT_EQ(keys(byKeys, {k[2], k[2]}), (QList<qint64>{k[2]}));
    EXPECT_EQ(keys(QStringLiteral("SELECT id FROM v WHERE id = ?"), {k[1]}), (QList<qint64>{k[1]}));
    EXPECT_EQ(keys(byKeys, {k[1], k[2]}), (QList<qint64>{k[1], k[2]}));
    EXPECT_EQ(keys(byKeys, {k[0], k[2]}, 1), (QList<qint64>{k[0]}));
    EXPECT_EQ(keys(byKeys, {k[2], k[0]}), (QList<qint64>{k[0], k[2]}));
    EXPECT_THROW(keys(byKeys, {k[0]}), DbError);
    EXPECT_EQ(keys(byKeys, {k[1], k[0]}), (QList<qint64>{k[0], k[1]}));
    // The same within a snapshot, whose reader keeps the statement as well.
    Snapshot snapshot(c);
    for (const auto &[a, b] : {std::pair{0, 2}, std::pair{1, 1}, std::pair{2, 0}}) {
        QList<qint64> read;
        RowStream s(snapshot, byKeys, {k[a], k[b]});
        while (s.next())
            read << s.value(0).toLongLong();
        const QList<qint64> expected = a == b ? QList<qint64>{k[a]} : QList<qint64>{k[std::min(a, b)], k[std::max(a, b)]};
        EXPECT_EQ(read, expected);
    }
}

// A text kept prepared on the reader: values of another type or NULL in
// the same marker read as given (the result's column follows them), and
// a reader the server dropped while it kept the text is replaced for a
// plain read, said lost in a snapshot, and a statement the server ended
// leaves the text readable again.
TEST_F(ReaderPath, KeptTextReadsAnyValueAndOutlivesItsReader)
{
    Connection c(cs);
    Connection killer(cs);
    const QString echo = QStringLiteral("SELECT ?, s FROM v WHERE id = ?");
    const qint64 czech = c.scalar(QStringLiteral("SELECT id FROM v WHERE i = 2147483647")).toLongLong();
    const auto read = [](auto &from, const QString &sql, const Params &params) { return cellsRead(from, sql, params); };
    ASSERT_TRUE(nextReadStreams(c));
    const QString text = longText.left(70000);
    const struct {
        QVariant value;
        QVariant read;
    } values[] = {
        {7, QStringLiteral("7")},
        {text, text},
        {QVariant(), QVariant()},
        {QStringLiteral("Úč"), QStringLiteral("Úč")},
        {-9007199254740993LL, QStringLiteral("-9007199254740993")},
        {QStringLiteral("Ř").repeated(3), QStringLiteral("ŘŘŘ")},
    };
    for (const auto &v : values) {
        SCOPED_TRACE(v.read.toString().left(20).toStdString());
        EXPECT_EQ(read(c, echo, {v.value, czech}), (QList<QVariant>{v.read, QStringLiteral("Úča ŘŽ ďť")}));
    }
    // Values the kept text fails with (a subquery of two rows), then good ones again.
    const QString oneAbove = QStringLiteral("SELECT (SELECT id FROM v WHERE id > ? ORDER BY id LIMIT 2) AS k");
    for (const qint64 above : {czech - 1, qint64(0), czech - 1}) {
        SCOPED_TRACE(above);
        if (above == 0)
            EXPECT_THROW(read(c, oneAbove, {above}), DbError);
        else
            EXPECT_EQ(read(c, oneAbove, {above}).value(0), QVariant(QString::number(czech)));
    }
    // The reader's own id, read on it (the text holds what it looks for).
    const QString self = QStringLiteral("SELECT ID FROM information_schema.PROCESSLIST WHERE INFO LIKE '%tv-self-%1%'")
                             .arg(QCoreApplication::applicationPid());
    const auto readerId = [&](auto &from) { return read(from, self, {}).value(0).toLongLong(); };
    // Dropped while it kept the text: the next read of it runs on a new reader.
    EXPECT_EQ(read(c, echo, {1, czech}).value(0), QVariant(QStringLiteral("1")));
    const qint64 dropped = readerId(c);
    ASSERT_GT(dropped, 0);
    killer.execute(QStringLiteral("KILL CONNECTION ?"), {dropped});
    EXPECT_EQ(read(c, echo, {2, czech}).value(0), QVariant(QStringLiteral("2")));
    EXPECT_NE(readerId(c), dropped);
    // A statement of the text that the server ends mid-stream, then the text again.
    const QString many = QStringLiteral("SELECT seq, ? FROM seq_1_to_2000000 WHERE seq > ?");
    {
        RowStream s(c, many, {QStringLiteral("tv-kept-killed"), 0});
        ASSERT_TRUE(s.next());
        killer.execute(QStringLiteral("KILL QUERY ?"), {threadRunning(killer, QStringLiteral("FROM seq_1_to_2000000"))});
        EXPECT_THROW(
            while (s.next()) {},
            DbError);
    }
    EXPECT_EQ(read(c, QStringLiteral("SELECT seq FROM seq_1_to_3 WHERE seq > ?"), {1}).size(), 2);
    EXPECT_EQ(read(c, many, {QStringLiteral("x"), 1999998}).size(), 4);
    EXPECT_EQ(read(c, many, {QStringLiteral("x"), 1999999}).size(), 2);
    // In a snapshot: its reader dropped while it kept the text is said lost, in Czech.
    Snapshot snapshot(c);
    EXPECT_EQ(read(snapshot, echo, {3, czech}).value(0), QVariant(QStringLiteral("3")));
    killer.execute(QStringLiteral("KILL CONNECTION ?"), {readerId(snapshot)});
    try {
        read(snapshot, echo, {4, czech});
        ADD_FAILURE() << "read on a dropped reader";
    } catch (const DbError &e) {
        EXPECT_EQ(e.text(), readerLostMessage()) << e.what();
    }
}

// A table another PC changes between two reads of one kept text (columns
// renamed, moved, added, the table made anew): each read gives the columns
// the table has now, by their names, on the session's reader and in a
// snapshot.
TEST_F(ReaderPath, KeptTextReadsTheColumnsItsTableHasNow)
{
    Connection c(cs);
    Connection other(cs);
    ASSERT_TRUE(nextReadStreams(c));
    const QString star = QStringLiteral("SELECT * FROM w WHERE id >= ? ORDER BY id");
    other.execute(QStringLiteral("CREATE TABLE w (id INT PRIMARY KEY, a VARCHAR(3))"));
    other.execute(QStringLiteral("INSERT INTO w SELECT seq, IF(seq = 1, 'áb', 'x') FROM seq_1_to_3000"));
    const auto firstRowAndCount = [&](auto &from) {
        RowStream s(from, star, {1});
        QMap<QString, QString> first;
        while (s.next())
            for (int col = 0; s.rowNumber() == 1 && col < s.fieldCount(); ++col)
                first.insert(s.fieldInfo(col).name, s.isNull(col) ? QStringLiteral("NULL") : s.text(col));
        first.insert(QStringLiteral("rows"), QString::number(s.rowNumber()));
        return first;
    };
    using Row = QMap<QString, QString>;
    const struct {
        const char *change;
        Row first;
    } changes[] = {
        {"", {{"id", "1"}, {"a", "áb"}, {"rows", "3000"}}},
        {"ALTER TABLE w CHANGE a b VARCHAR(3) FIRST", {{"b", "áb"}, {"id", "1"}, {"rows", "3000"}}},
        {"ALTER TABLE w ADD COLUMN z TEXT DEFAULT 'Příliš žluťoučký kůň' FIRST, MODIFY b MEDIUMTEXT",
         {{"z", "Příliš žluťoučký kůň"}, {"b", "áb"}, {"id", "1"}, {"rows", "3000"}}},
        {"ALTER TABLE w DROP COLUMN b", {{"z", "Příliš žluťoučký kůň"}, {"id", "1"}, {"rows", "3000"}}},
    };
    for (const auto &k : changes) {
        SCOPED_TRACE(k.change);
        if (*k.change)
            other.execute(QString::fromUtf8(k.change));
        EXPECT_EQ(firstRowAndCount(c), k.first);
        EXPECT_EQ(firstRowAndCount(c), k.first); // its statement kept now
    }
    {
        Snapshot snapshot(c);
        EXPECT_EQ(firstRowAndCount(snapshot), (Row{{"z", "Příliš žluťoučký kůň"}, {"id", "1"}, {"rows", "3000"}}));
    }
    other.execute(QStringLiteral("DROP TABLE w"));
    other.execute(QStringLiteral("CREATE TABLE w (id BIGINT PRIMARY KEY, n DECIMAL(5,2))"));
    other.execute(QStringLiteral("INSERT INTO w VALUES (5, 1.5)"));
    EXPECT_EQ(firstRowAndCount(c), (Row{{"id", "5"}, {"n", "1.50"}, {"rows", "1"}}));
}

// Threads that connect at the same moment each get a working session and
// reader (the connects themselves take turns); more threads than the pool
// keeps, twice, so that sessions and snapshot readers close while others
// connect.
TEST_F(ReaderPath, ThreadsConnectingAtOnceAllRead)
{
    constexpr int kThreads = 12;
    constexpr int kRounds = 2;
    std::latch start(kThreads);
    std::vector<QString> errors(kThreads);
    std::vector<int> rows(kThreads, 0);
    std::vector<qint64> counted(kThreads, 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            try {
                for (int round = 0; round < kRounds; ++round) {
                    Connection c(cs);
                    RowStream s(c, QStringLiteral("SELECT s FROM v ORDER BY id"));
                    while (s.next())
                        ++rows[size_t(i)];
                    Snapshot snapshot(c);
                    counted[size_t(i)] += snapshot.scalar(QStringLiteral("SELECT COUNT(*) FROM v")).toLongLong();
                }
            } catch (const std::exception &e) {
                errors[size_t(i)] = QString::fromUtf8(e.what());
            }
        });
    for (std::thread &t : threads)
        t.join();
    for (int i = 0; i < kThreads; ++i) {
        EXPECT_EQ(errors[size_t(i)], QString()) << i;
        EXPECT_EQ(rows[size_t(i)], 3 * kRounds) << i;
        EXPECT_EQ(counted[size_t(i)], 3 * kRounds) << i;
    }
}

TEST_F(ReaderPath, SnapshotReadsOneCommittedStateOnEitherPath)
{
    // Streamed on the reader, or on the driver's path where the reader
    // cannot reproduce the options: what another connection commits after
    // the snapshot began is not seen, by any of its statements.
    QString padded = cs;
    padded.replace(QStringLiteral("OPTION=165932"), QStringLiteral("OPTION=166444"));
    for (const QString &connectionString : {cs, padded}) {
        Connection c(connectionString);
        Snapshot snapshot(c);
        EXPECT_EQ(snapshot.streams(), connectionString == cs);
        const qint64 before = snapshot.scalar(QStringLiteral("SELECT COUNT(*) FROM v")).toLongLong();
        Connection other(cs);
        other.execute(QStringLiteral("INSERT INTO v (i) VALUES (7)"));
        RowStream rows(snapshot, QStringLiteral("SELECT i FROM v"));
        qint64 seen = 0;
        while (rows.next())
            ++seen;
        EXPECT_EQ(seen, before);
        EXPECT_EQ(snapshot.scalar(QStringLiteral("SELECT COUNT(*) FROM v")).toLongLong(), before);
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM v")).toLongLong(), before + 1);
    }
    // A transaction that has written reads in itself, its own rows too.
    Connection c(cs);
    Transaction t(c);
    c.execute(QStringLiteral("INSERT INTO v (i) VALUES (8)"));
    const qint64 own = c.scalar(QStringLiteral("SELECT COUNT(*) FROM v")).toLongLong();
    Snapshot snapshot(c);
    EXPECT_FALSE(snapshot.streams());
    EXPECT_EQ(snapshot.scalar(QStringLiteral("SELECT COUNT(*) FROM v")).toLongLong(), own);
}

// A part of a split read begins on a streaming connection of its own, from
// the first snapshot's data source alone: what the caller's transaction
// writes or sets meanwhile neither shows in it nor keeps it from streaming.
// Where the first does not stream, or the account allows no further
// connection, there is none. A setting of the session is no write: a
// snapshot begun after it still streams.
TEST_F(ReaderPath, SplitPartReadsTheCommittedStateWhateverTheCallerDoesMeanwhile)
{
    const QString count = QStringLiteral("SELECT COUNT(*) FROM v");
    {
        Connection c(cs);
        Transaction t(c);
        {
            const SessionSetting wait(c, QStringLiteral("SET SESSION innodb_lock_wait_timeout = 0"),
                                      QStringLiteral("SET SESSION innodb_lock_wait_timeout = 7"));
            EXPECT_FALSE(c.transactionWrote());
        }
        EXPECT_FALSE(c.transactionWrote());
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT @@SESSION.innodb_lock_wait_timeout")).toInt(), 7);
        Snapshot first(c);
        ASSERT_TRUE(first.streams());
        const qint64 committed = first.scalar(count).toLongLong();
        c.execute(QStringLiteral("INSERT INTO v (i) VALUES (10)"));
        ASSERT_TRUE(c.transactionWrote());
        const std::unique_ptr<Snapshot> part = first.splitPart();
        ASSERT_TRUE(part);
        EXPECT_TRUE(part->streams());
        EXPECT_FALSE(part->readsOnCaller());
        EXPECT_EQ(part->scalar(count).toLongLong(), committed);
        EXPECT_EQ(first.scalar(count).toLongLong(), committed);
        EXPECT_EQ(c.scalar(count).toLongLong(), committed + 1);
    }
    QString padded = cs;
    padded.replace(QStringLiteral("OPTION=165932"), QStringLiteral("OPTION=166444"));
    Connection onDriver(padded);
    Snapshot notStreaming(onDriver);
    EXPECT_FALSE(notStreaming.splitPart());

    const QString database = Connection(cs).scalar(QStringLiteral("SELECT DATABASE()")).toString();
    const tv::test::TestAccount two(QStringLiteral("tvt_split2"),
                                    {QStringLiteral("GRANT ALL ON `") + database + QStringLiteral("`.* TO %1"),
                                     QStringLiteral("ALTER USER %1 WITH MAX_USER_CONNECTIONS 2")});
    Connection c(two.connectionString(database));
    Transaction t(c);
    Snapshot first(c);
    ASSERT_TRUE(first.streams());
    EXPECT_FALSE(first.splitPart());
    EXPECT_EQ(first.scalar(count).toLongLong(), c.scalar(count).toLongLong());
}

// Where the account may open no further connection, the caller's own
// connection holds the snapshot between its transactions: whatever level
// its next transactions would begin at, every statement of the snapshot
// sees the state it began with; after it the connection is out of a
// transaction at its level.
TEST_F(ReaderPath, SnapshotOnTheCallersConnectionReadsOneStateAtAnyLevel)
{
    const QString database = Connection(cs).scalar(QStringLiteral("SELECT DATABASE()")).toString();
    const struct {
        const char *what;
        const char *sessionLevel; // set on the session first, or none
        bool scope;               // in a ReadCommitted scope
        const char *after;        // the session's level afterwards
    } cases[] = {
        {"the session's own level", nullptr, false, "REPEATABLE-READ"},
        {"the session at READ COMMITTED", "READ COMMITTED", false, "READ-COMMITTED"},
        {"a ReadCommitted scope", nullptr, true, "REPEATABLE-READ"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        const tv::test::TestAccount account(
            QStringLiteral("tvt_one%1").arg(&k - cases),
            {QStringLiteral("GRANT ALL ON `") + database + QStringLiteral("`.* TO %1"),
             QStringLiteral("ALTER USER %1 WITH MAX_USER_CONNECTIONS 1")});
        Connection c(account.connectionString(database));
        if (k.sessionLevel)
            c.execute(QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL ") + QLatin1String(k.sessionLevel));
        std::optional<ReadCommitted> scope;
        if (k.scope)
            scope.emplace(c);
        {
            Snapshot snapshot(c);
            EXPECT_FALSE(snapshot.streams());
            EXPECT_TRUE(c.inTransaction());
            const qint64 before = snapshot.scalar(QStringLiteral("SELECT COUNT(*) FROM v")).toLongLong();
            Connection(cs).execute(QStringLiteral("INSERT INTO v (i) VALUES (9)"));
            EXPECT_EQ(snapshot.scalar(QStringLiteral("SELECT COUNT(*) FROM v")).toLongLong(), before);
        }
        EXPECT_FALSE(c.inTransaction());
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT CONCAT(@@tx_isolation, ' ', @@in_transaction)")).toString(),
                  QLatin1String(k.after) + QStringLiteral(" 0"));
        // Only the scope's transactions are taken for READ COMMITTED, whatever the session's level.
        EXPECT_EQ(readsCommitted(c), k.scope);
    }
}

// The rows of a whole result, where the session's driver holds it: a read
// in a transaction or a locking one gives the server's count before its
// first row and after it (none, a few, more than a block of the driver's
// fetch); a read that streams, on the reader or in a snapshot, says -1,
// as every read does after its last row.
TEST_F(ReaderPath, RowsHeldAreTheServersCountWhereTheSessionHoldsTheResult)
{
    Connection c(cs);
    // Before the first row, checked again at it; none said after the last.
    const auto held = [](RowStream &s) {
        const qint64 before = s.rowsHeld();
        if (s.next()) {
            EXPECT_EQ(s.rowsHeld(), before) << "at the first row";
        }
        while (s.next()) {
        }
        EXPECT_EQ(s.rowsHeld(), -1) << "after the last row";
        return before;
    };
    const struct {
        const char *what;
        QString sql;
        qint64 rows;
    } cases[] = {
        {"none", QStringLiteral("SELECT s FROM v WHERE i = 12345 FOR UPDATE"), 0},
        {"the table", QStringLiteral("SELECT s, t, b FROM v ORDER BY id FOR UPDATE"), 3},
        {"past a block", QStringLiteral("SELECT seq, REPEAT('ř', 300) FROM seq_1_to_2500"), 2500},
        {"a page of many", QStringLiteral("SELECT seq FROM seq_1_to_50000"), 50000},
    };
    {
        Transaction tx(c);
        for (const auto &k : cases) {
            SCOPED_TRACE(k.what);
            RowStream s(c, k.sql);
            EXPECT_EQ(held(s), k.rows);
        }
    }
    // Locking outside a transaction: on the session too.
    {
        RowStream s(c, QStringLiteral("SELECT s FROM v LOCK IN SHARE MODE"));
        EXPECT_EQ(held(s), 3);
    }
    // Streamed: -1, whatever the rows.
    {
        RowStream s(c, QStringLiteral("SELECT s FROM v"));
        EXPECT_EQ(held(s), -1);
    }
    {
        Snapshot snapshot(c);
        ASSERT_TRUE(snapshot.streams());
        RowStream s(snapshot, QStringLiteral("SELECT seq FROM seq_1_to_2500"));
        EXPECT_EQ(held(s), -1);
    }
    // A snapshot on the driver's path (options the reader cannot reproduce)
    // holds its results.
    QString padded = cs;
    padded.replace(QStringLiteral("OPTION=165932"), QStringLiteral("OPTION=166444"));
    Connection onDriver(padded);
    Snapshot snapshot(onDriver);
    ASSERT_FALSE(snapshot.streams());
    RowStream s(snapshot, QStringLiteral("SELECT seq FROM seq_1_to_2500"));
    EXPECT_EQ(held(s), 2500);
}

// Rows read ahead on their own thread are the stream's rows, cell for cell
// (NULL apart from "", bytes, a text longer than a batch), in batches of
// any size; a server gone mid-read is the same Czech error on the caller's
// thread; a read left early stops without waiting for its rows.
TEST_F(ReaderPath, RowsReadAheadAreTheStreamsRows)
{
    Connection c(cs);
    const QString every = QStringLiteral("SELECT * FROM v ORDER BY id");
    for (const int batch : {1, 2, 4096}) {
        SCOPED_TRACE(batch);
        RowStream plain(c, every);
        Snapshot snapshot(c);
        ReadAhead ahead(RowStream(snapshot, every), batch);
        int rows = 0;
        while (plain.next()) {
            ASSERT_TRUE(ahead.next());
            ++rows;
            for (int f = 0; f < plain.fieldCount(); ++f) {
                EXPECT_EQ(ahead.isNull(f), plain.isNull(f)) << f;
                EXPECT_EQ(ahead.bytes(f), plain.bytes(f)) << f;
            }
        }
        EXPECT_EQ(rows, 3);
        EXPECT_FALSE(ahead.next());
        EXPECT_FALSE(ahead.next());
    }

    Connection killer(cs);
    const QString marker = QStringLiteral("tv-ahead-kill-%1").arg(QCoreApplication::applicationPid());
    {
        Snapshot snapshot(c);
        ReadAhead ahead(largeStream(snapshot, marker));
        ASSERT_TRUE(ahead.next());
        expectLostWhenKilled(ahead, killer, marker);
    }
    {
        Snapshot snapshot(c);
        ReadAhead ahead(largeStream(snapshot, marker));
        ASSERT_TRUE(ahead.next());
        EXPECT_EQ(ahead.bytes(0), marker.toUtf8());
    }
    EXPECT_TRUE(nextReadStreams(c));
}

// Several streams read ahead at once, each on a snapshot of its own: every
// row of each once, each stream's in its own order, an empty one among
// them; one stream's connection gone is the Czech error for the whole read.
TEST_F(ReaderPath, StreamsReadAheadAtOnceGiveEveryRowOnce)
{
    Connection c(cs);
    {
        Snapshot a(c), b(c), d(c);
        ASSERT_TRUE(a.streams() && b.streams() && d.streams());
        std::vector<RowStream> streams;
        streams.emplace_back(a, QStringLiteral("SELECT 'a', seq FROM seq_1_to_5000"));
        streams.emplace_back(b, QStringLiteral("SELECT 'b', seq FROM seq_1_to_3"));
        streams.emplace_back(d, QStringLiteral("SELECT 'd', seq FROM seq_1_to_3 WHERE seq > 3"));
        ReadAhead ahead(std::move(streams), 100);
        std::map<QByteArray, qint64> last;
        while (ahead.next()) {
            qint64 &before = last[ahead.bytes(0).toByteArray()];
            EXPECT_EQ(ahead.bytes(1).toLongLong(), before + 1);
            before = ahead.bytes(1).toLongLong();
        }
        EXPECT_EQ(last, (std::map<QByteArray, qint64>{{"a", 5000}, {"b", 3}}));
    }

    Connection killer(cs);
    const QString marker = QStringLiteral("tv-ahead-parts-%1").arg(QCoreApplication::applicationPid());
    {
        Snapshot a(c), b(c);
        std::vector<RowStream> streams;
        const QString large = QStringLiteral("SELECT '%1', seq, REPEAT('ú', 100) FROM seq_1_to_2000000");
        streams.emplace_back(a, large.arg(marker));
        streams.emplace_back(b, large.arg(QStringLiteral("other")));
        ReadAhead ahead(std::move(streams));
        ASSERT_TRUE(ahead.next());
        expectLostWhenKilled(ahead, killer, marker);
    }
    EXPECT_TRUE(nextReadStreams(c));
}

// Every kind of value the server sends, read as plain text (a read without
// values), through a prepared statement (a read with values) and on the
// session: the same cells, byte for byte, and the same values.
TEST_F(ReaderPath, ValuesAreAlikeAsTextPreparedAndOnTheSession)
{
    Connection c(cs);
    c.execute(QStringLiteral(
        "CREATE TABLE w (id INT PRIMARY KEY, f FLOAT, x DOUBLE, n DECIMAL(65,30), bits BIT(10), bit1 BIT(1), "
        "m6 DATETIME(6), t3 TIME(3), t TIME, d DATE, m DATETIME, ts TIMESTAMP NULL, y YEAR, tiny TINYINT(1), "
        "ub BIGINT UNSIGNED, s VARCHAR(40), nul VARCHAR(10), every VARBINARY(256), big MEDIUMTEXT, "
        "bl BLOB, st SET('a','b','c'), j JSON) CHARACTER SET utf8mb4"));
    QByteArray every(256, '\0');
    for (int i = 0; i < 256; ++i)
        every[i] = char(i);
    const QString big = QStringLiteral("😀 ř ").repeated(17000); // over 64 KB as UTF-8
    // Zero dates as an older import left them.
    c.execute(QStringLiteral("SET SESSION sql_mode = ''"));
    const QString insert = QStringLiteral(
        "INSERT INTO w VALUES (?, ?, ?, ?, b'1010101010', b'1', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    c.execute(insert, {1, 0.1, 1e308, QStringLiteral("-12345678901234567890123456789012345.123456789012345678901234567890"),
                       QStringLiteral("2024-02-29 23:59:59.000001"), QStringLiteral("-838:59:59.999"),
                       QStringLiteral("-00:00:01"), QStringLiteral("0000-00-00"), QStringLiteral("0000-00-00 00:00:00"),
                       QStringLiteral("2038-01-19 03:14:07"), 2155, -128, QStringLiteral("18446744073709551615"),
                       QStringLiteral("😀𝄞 Žluťoučký"), QString::fromUtf8("a\0b", 3), every, big, every,
                       QStringLiteral("a,c"), QStringLiteral("{\"k\": \"ů\"}")});
    c.execute(insert, {2, -3.4028235e38, -4.9e-324, QStringLiteral("0.000000000000000000000000000001"),
                       QStringLiteral("1000-01-01 00:00:00.5"), QStringLiteral("00:00:00.001"),
                       QStringLiteral("838:59:59"), QStringLiteral("2024-01-00"), QStringLiteral("1970-01-01 00:00:00"),
                       QVariant(), 0, 1, 0, QString(), QString(), QByteArray(""), QString(""), QByteArray(),
                       QString(""), QStringLiteral("[]")});
    c.execute(insert, {3, 16777217.0, -0.0, 0, QStringLiteral("9999-12-31 23:59:59.999999"), QStringLiteral("-00:00:00.5"),
                       QStringLiteral("00:00:00"), QStringLiteral("9999-12-31"), QStringLiteral("2024-12-31 12:00:00"),
                       QVariant(), 1901, 127, 1, QStringLiteral(" "), QString(QChar(0)), QByteArray(1, '\0'),
                       QString(), QByteArray("\0\0", 2), QVariant(), QStringLiteral("null")});
    c.execute(QStringLiteral("INSERT INTO w (id) VALUES (4)"));

    // One read at a time, so that each goes where it would alone.
    struct Read {
        std::vector<int> kinds;
        std::vector<std::vector<std::pair<bool, QByteArray>>> cells;
        std::vector<std::vector<QVariant>> values;
        std::vector<std::vector<QString>> texts;
    };
    const auto read = [&](const QString &where, const Params &params) {
        Read r;
        RowStream s(c, QStringLiteral("SELECT * FROM w WHERE ") + where + QStringLiteral(" ORDER BY id"), params);
        for (int f = 0; f < s.fieldCount(); ++f)
            r.kinds.push_back(int(s.fieldInfo(f).kind));
        while (s.next()) {
            r.cells.emplace_back();
            r.values.emplace_back();
            r.texts.emplace_back();
            for (int f = 0; f < s.fieldCount(); ++f) {
                r.cells.back().emplace_back(s.isNull(f), s.bytes(f).toByteArray());
                r.values.back().push_back(s.value(f));
                r.texts.back().push_back(s.text(f));
            }
        }
        return r;
    };
    const Read text = read(QStringLiteral("id >= 0"), {});
    const Read prepared = read(QStringLiteral("id >= ?"), {0});
    Transaction tx(c);
    c.execute(QStringLiteral("UPDATE w SET id = id WHERE id = 0"));
    const Read session = read(QStringLiteral("id >= 0"), {});
    ASSERT_EQ(session.cells.size(), 4u);
    for (const Read *reader : {&text, &prepared}) {
        SCOPED_TRACE(reader == &text ? "as text" : "prepared");
        EXPECT_EQ(reader->kinds, session.kinds);
        ASSERT_EQ(reader->cells.size(), session.cells.size());
        for (size_t row = 0; row < session.cells.size(); ++row)
            for (size_t f = 0; f < session.kinds.size(); ++f) {
                SCOPED_TRACE(QStringLiteral("row %1, column %2").arg(row).arg(f).toStdString());
                EXPECT_EQ(reader->cells[row][f], session.cells[row][f]);
                EXPECT_EQ(reader->values[row][f], session.values[row][f]);
                EXPECT_EQ(reader->texts[row][f], session.texts[row][f]);
            }
    }
}

// A count read aside: the snapshot's rows go on meanwhile; what it counts
// is what was committed when it began; its connection lost is a Czech
// error from get(), and the snapshot reads on.
TEST_F(ReaderPath, CountAsideGoesBesideTheSnapshotsReadAndALostOneIsACzechError)
{
    Connection c(cs);
    Snapshot snapshot(c);
    ASSERT_TRUE(snapshot.streams());
    Connection other(cs);
    other.execute(QStringLiteral("INSERT INTO v (i) VALUES (7)"));
    {
        RowStream rows(snapshot, QStringLiteral("SELECT id FROM v"));
        ASSERT_TRUE(rows.next());
        AsideScalar counted = snapshot.scalarAside(QStringLiteral("SELECT COUNT(*) FROM v"));
        int seen = 1;
        while (rows.next())
            ++seen;
        EXPECT_EQ(seen, 3);
        EXPECT_EQ(counted.get().value().toLongLong(), 4);
    }

    const QString marker = QStringLiteral("tv-aside-kill-%1").arg(QCoreApplication::applicationPid());
    AsideScalar slow = snapshot.scalarAside(
        QStringLiteral("SELECT COUNT(*) FROM seq_1_to_1000000000 WHERE seq % 7 <> 9 AND '%1' <> ''").arg(marker));
    ASSERT_TRUE(tv::test::seenRunning(other, QStringLiteral("%") + marker + QStringLiteral("%")));
    other.execute(QStringLiteral("KILL CONNECTION ?"), {threadRunning(other, marker)});
    try {
        slow.get();
        ADD_FAILURE() << "counted to the end";
    } catch (const DbError &e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Driver);
        EXPECT_EQ(e.text(), readerLostMessage());
    }
    EXPECT_EQ(snapshot.scalar(QStringLiteral("SELECT COUNT(*) FROM v")).toLongLong(), 3);
}

// A read without values (plain text) left at any point: before its first
// row, in the middle of a few rows, at its last row, on a large result;
// the next read streams again and gives its rows.
TEST_F(ReaderPath, PlainReadLeftAtAnyPointLeavesTheNextReadWhole)
{
    Connection c(cs);
    Connection watcher(cs);
    const QString marker = QStringLiteral("tv-plain-left-%1").arg(QCoreApplication::applicationPid());
    const QString large = QStringLiteral("SELECT '%1', seq, REPEAT('ú', 100) FROM seq_1_to_2000000").arg(marker);
    const QString small = QStringLiteral("SELECT id, t FROM v ORDER BY id");
    struct Case {
        const char *what;
        const QString &sql;
        int rowsRead;
    };
    const Case cases[] = {
        {"no row read", small, 0}, {"one of three", small, 1}, {"the last of three", small, 3},
        {"large, none read", large, 0}, {"large, a few read", large, 5000},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        {
            RowStream s(c, k.sql);
            for (int i = 0; i < k.rowsRead; ++i)
                ASSERT_TRUE(s.next());
        }
        EXPECT_TRUE(nextReadStreams(c));
        RowStream again(c, small);
        int rows = 0;
        while (again.next())
            ++rows;
        EXPECT_EQ(rows, 3);
    }
    // In a snapshot: a read left early ends its connection; the snapshot's
    // next read is a Czech error, never a crash or a hang.
    Snapshot snapshot(c);
    {
        RowStream s(snapshot, large);
        ASSERT_TRUE(s.next());
    }
    // Its one state is gone: a Czech error, not other rows.
    EXPECT_THROW(snapshot.scalar(QStringLiteral("SELECT COUNT(*) FROM v")), DbError);
    EXPECT_TRUE(nextReadStreams(c));
}

// A stream left while the server waits to send more of its rows (this
// side's socket full) ends its query on the server, with the snapshot it
// holds, rather than leave it writing until net_write_timeout (60 s): read
// as plain text in a snapshot, and prepared with a value.
TEST_F(ReaderPath, StreamLeftWhileTheServerWaitsToSendEndsItsQuery)
{
    Connection c(cs);
    Connection watcher(cs);
    struct Case {
        const char *what;
        bool withValue;
        bool inSnapshot;
    };
    const Case cases[] = {{"plain text in a snapshot", false, true}, {"prepared with a value", true, false}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        const QString marker =
            QStringLiteral("tv-left-waiting-%1-%2").arg(&k - cases).arg(QCoreApplication::applicationPid());
        const QString sql = QStringLiteral("SELECT '%1', seq, REPEAT(%2, 100) FROM seq_1_to_2000000")
                                .arg(marker, k.withValue ? QStringLiteral("?") : QStringLiteral("'ú'"));
        const Params params = k.withValue ? Params{QStringLiteral("ú")} : Params{};
        {
            std::optional<Snapshot> snapshot;
            if (k.inSnapshot)
                snapshot.emplace(c);
            RowStream s = k.inSnapshot ? RowStream(*snapshot, sql, params) : RowStream(c, sql, params);
            ASSERT_TRUE(s.next());
            ASSERT_TRUE(serverWaitsForTheReader(watcher, marker));
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (threadRunning(watcher, marker) != 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        EXPECT_EQ(threadRunning(watcher, marker), 0) << "the server still runs the query";
    }
    EXPECT_TRUE(nextReadStreams(c));
}

// A count read aside that waits behind a change of the table, which waits
// for the snapshot's end: dropped unread, it neither hangs nor keeps the
// snapshot from ending.
TEST_F(ReaderPath, CountAsideDroppedUnreadDoesNotWaitForTheTable)
{
    Connection c(cs);
    Connection watcher(cs);
    // Polls, without sleeping, for a statement waiting for a table's lock.
    const auto seenWaiting = [&](const QString &pattern) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (watcher
                   .scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE INFO LIKE ? "
                                          "AND STATE = 'Waiting for table metadata lock'"),
                           {pattern})
                   .toInt()
               == 0) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::yield();
        }
        return true;
    };
    std::thread alter;
    {
        Snapshot snapshot(c);
        ASSERT_TRUE(snapshot.streams());
        EXPECT_EQ(snapshot.scalar(QStringLiteral("SELECT COUNT(*) FROM v")).toLongLong(), 3);
        alter = std::thread([&] {
            Connection other(cs);
            // On a cluster node a change of a table runs in the cluster's
            // order and ends what holds the table instead of waiting for
            // it: this one is made on the node alone, as on a single server.
            std::optional<SessionSetting> nodeAlone;
            if (tv::test::onClusterNode(other))
                nodeAlone.emplace(other, QStringLiteral("SET SESSION wsrep_on = OFF"),
                                  QStringLiteral("SET SESSION wsrep_on = ON"));
            other.execute(QStringLiteral("ALTER TABLE v ADD COLUMN later INT"));
        });
        EXPECT_TRUE(seenWaiting(QStringLiteral("ALTER TABLE v ADD COLUMN later%")));
        AsideScalar counted = snapshot.scalarAside(QStringLiteral("SELECT COUNT(*) FROM v /* aside */"));
        EXPECT_TRUE(seenWaiting(QStringLiteral("%/* aside */%")));
        EXPECT_FALSE(counted.ready());
    }
    alter.join();
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(later) FROM v")).toLongLong(), 0);
}

// A marker without its value is the layer's own Czech error on the reader too.
TEST_F(ReaderPath, MarkerWithoutValueIsSaidInCzech)
{
    Connection c(cs);
    try {
        RowStream s(c, QStringLiteral("SELECT s FROM v WHERE id = ?"));
        ADD_FAILURE() << "ran without its value";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("Počet hodnot"))) << e.what();
    }
}
