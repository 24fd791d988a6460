// The commit mark of write transactions, as on a cluster node (marked on
// this single server too), against the real server: a connection made anew
// underneath the layer, reads under an account without CREATE TEMPORARY
// TABLES, and the administrator's GRANT taken in without a restart.
#include "platform/db/CommitMark.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/RowStream.h"
#include "platform/db/Snapshot.h"
#include "tests/platform/db/OtherPc.h"
#include "tests/support/TestDb.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tv::db;
using tv::db::odbc::CommitMark;
using tv::test::MarkedAsOnACluster;

namespace {

// Connections opened while it lives mark their write transactions.
// The text with other option bits (the system's text carries OPTION=165932).
QString withOption(QString text, qulonglong option)
{
    return text.replace(QStringLiteral("OPTION=165932"), QStringLiteral("OPTION=%1").arg(option));
}

// The text without its option bits: the data source's hold.
QString withoutOption(QString text)
{
    return text.remove(QStringLiteral(";OPTION=165932"));
}

// The text on the data source `name` instead of the test's own.
QString onSource(QString text, const char *name)
{
    return text.replace(QStringLiteral("DSN=127.0.0.1"), QStringLiteral("DSN=") + QLatin1String(name));
}

// Option bits the streaming reader does not reproduce (space padding): its
// reads stay on the driver's path.
constexpr qulonglong kDriverPathOption = 166444;
constexpr qulonglong kAutoReconnect = 4194304;

// While it lives, ODBCINI names a copy of the test's data sources with more
// sections: "<name>" is the data source "127.0.0.1" with the lines given.
class ExtraDataSources
{
public:
    explicit ExtraDataSources(const std::vector<std::pair<QString, QString>> &sources)
        : m_original(qgetenv("ODBCINI"))
    {
        QFile original(QString::fromLocal8Bit(m_original));
        if (!original.open(QIODevice::ReadOnly))
            throw std::runtime_error("no ODBCINI");
        const QString text = QString::fromUtf8(original.readAll());
        QString all = text;
        for (const auto &[name, lines] : sources)
            all += QStringLiteral("\n") + QString(text).replace(QStringLiteral("[127.0.0.1]"), u'[' + name + u']')
                + lines + QStringLiteral("\n");
        QFile copy(m_folder.filePath(QStringLiteral("odbc.ini")));
        if (!copy.open(QIODevice::WriteOnly))
            throw std::runtime_error("no copy of ODBCINI");
        copy.write(all.toUtf8());
        copy.close();
        qputenv("ODBCINI", QFile::encodeName(copy.fileName()));
    }
    ~ExtraDataSources() { qputenv("ODBCINI", m_original); }

private:
    QByteArray m_original;
    QTemporaryDir m_folder;
};

} // namespace

class CommitMarkTest : public tv::test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (HasFatalFailure())
            return;
        cs = createTestDatabase(QStringLiteral("tvdb_mark"));
        database = tv::test::uniqueDatabaseName(QStringLiteral("tvdb_mark"));
        Connection c(cs);
        c.execute(QStringLiteral("CREATE TABLE t (id INT AUTO_INCREMENT PRIMARY KEY, s VARCHAR(20))"));
        c.execute(QStringLiteral("INSERT INTO t (s) VALUES ('první')"));
    }

    qint64 rows(const QString &s)
    {
        Connection c(cs);
        return c.scalar(QStringLiteral("SELECT COUNT(*) FROM t WHERE s = ?"), {s}).toLongLong();
    }

    QString cs;
    QString database;
};

// A data source that asks the driver to reconnect on its own: a connection
// the server ended is never made anew underneath the layer, in the pool or
// in use, where it would have lost the mark's table, the transaction and
// the session's settings.
TEST_F(CommitMarkTest, ConnectionEndedByTheServerIsNeverMadeAnewUnderneath)
{
    const MarkedAsOnACluster marked;
    const struct {
        const char *what;
        QString text;
    } sources[] = {
        {"option bit", withOption(cs, 165932 | kAutoReconnect)},
        {"keyword", cs + QStringLiteral(";AUTO_RECONNECT=1")},
        {"option bit of the data source", onSource(cs, "tv_option")},
        {"option alias of the data source", onSource(cs, "tv_options")},
        {"keyword of the data source", onSource(cs, "tv_reconnect")},
        {"option bit of the data source, none in the text", onSource(withoutOption(cs), "tv_option")},
        {"option alias of the data source, none in the text", onSource(withoutOption(cs), "tv_options")},
        {"keyword of the data source, none in the text", onSource(withoutOption(cs), "tv_reconnect")},
    };
    const ExtraDataSources dataSources({{QStringLiteral("tv_option"), QStringLiteral("OPTION=4194304")},
                                        {QStringLiteral("tv_options"), QStringLiteral("OPTIONS=4194304")},
                                        {QStringLiteral("tv_reconnect"), QStringLiteral("AUTO_RECONNECT=1")}});
    for (const auto &source : sources) {
        SCOPED_TRACE(source.what);
        qint64 pooled = 0;
        {
            Connection c(source.text);
            pooled = tv::test::connectionId(c);
            inTransaction(c, [&] { c.execute(QStringLiteral("INSERT INTO t (s) VALUES ('před')")); });
        }
        // Ended while it waits in the pool: the next user gets a new
        // connection of the layer, with its mark.
        tv::test::killConnection(pooled);
        Connection again(source.text);
        EXPECT_NO_THROW(inTransaction(again, [&] { again.execute(QStringLiteral("INSERT INTO t (s) VALUES ('po')")); }));
        const qint64 inUse = tv::test::connectionId(again);
        EXPECT_NE(inUse, pooled);
        // Ended while in use: the next statement fails, never runs on a new
        // connection with none of the session's state.
        tv::test::killConnection(inUse);
        EXPECT_THROW(tv::test::connectionId(again), DbError);
    }
    EXPECT_EQ(rows(QStringLiteral("před")), qint64(std::size(sources)));
    EXPECT_EQ(rows(QStringLiteral("po")), qint64(std::size(sources)));
}

// Reads never need the mark: an account without CREATE TEMPORARY TABLES
// reads plainly, in a transaction and in a snapshot on either path. Its
// writes are refused, and taken once the administrator grants the right,
// on the connection it already has.
TEST_F(CommitMarkTest, ReadsNeedNoMarkAndAGrantHoldsWithoutARestart)
{
    const MarkedAsOnACluster marked;
    const tv::test::TestAccount account(QStringLiteral("tvt_mark"),
                                        {QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON `%1`.* TO %2")
                                             .arg(database, QStringLiteral("%1"))});
    const QString text = account.connectionString(database);
    Connection c(text);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 1);
    EXPECT_EQ(inTransaction(c, [&] { return c.scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toInt(); }), 1);
    for (const QString &source : {text, withOption(text, kDriverPathOption)}) {
        Connection reader(source);
        Snapshot snapshot(reader);
        EXPECT_EQ(snapshot.streams(), source == text);
        EXPECT_EQ(snapshot.scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 1);
    }

    try {
        inTransaction(c, [&] { c.execute(QStringLiteral("INSERT INTO t (s) VALUES ('odmítnutý')")); });
        ADD_FAILURE() << "a write without the mark";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("CREATE TEMPORARY TABLES"))) << e.what();
        EXPECT_TRUE(e.message().contains(QStringLiteral("nic nebylo uloženo"))) << e.what();
    }
    EXPECT_FALSE(c.inTransaction());
    EXPECT_EQ(rows(QStringLiteral("odmítnutý")), 0);

    account.grant(QStringLiteral("GRANT CREATE TEMPORARY TABLES ON `%1`.* TO %2").arg(database, QStringLiteral("%1")));
    inTransaction(c, [&] { c.execute(QStringLiteral("INSERT INTO t (s) VALUES ('přijatý')")); });
    EXPECT_EQ(rows(QStringLiteral("přijatý")), 1);
}
