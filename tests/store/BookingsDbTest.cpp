// Receipts and issues against the private server: balances, the issue row,
// refusals that write nothing, and eight users booking one item at once.
#include "store/Bookings.h"

#include "StoreTestDb.h"
#include "platform/db/DbError.h"
#include "tests/support/CausalWaits.h"

#include <gtest/gtest.h>

#include <QDate>
#include <future>
#include <thread>

using namespace tv::store;

namespace {

class Bookings : public StoreTestDb {
protected:
    void SetUp() override
    {
        StoreTestDb::SetUp();
        makeStore("Reagencie", "Skl1");
    }
    IssueInput issue(const QString &packages, const QString &pieces, const QString &date = "12.12.2026")
    {
        return {"Aceton", "A-1", "Novák", "ks", date, packages, pieces, "Skl1"};
    }
};

} // namespace

// On a cluster node a booking changes the balance as the cluster has it: it
// waits for its node as its transaction begins, before it locks the item
// (this server taken for a node, where a wait waits for nothing).
TEST_F(Bookings, BookingReadsTheBalanceCausally)
{
    const qint64 nom = makeItem("Skl1", "Aceton", "A-1", "10");
    tv::test::CausalWaitsSeen waits;
    const Booking b = bookReceipt(connectionString(), "Skl1", nom, "1", "2");
    ASSERT_TRUE(b.outcome.ok);
    EXPECT_EQ(b.balance, "12");
    EXPECT_EQ(waits.take(), std::vector{tv::db::CausalWait::Session});
}

TEST_F(Bookings, ReceiptsRaiseTheBalance)
{
    struct Row {
        QVariant before;
        const char *packages, *pieces, *after;
    } rows[] = {
        {"12.5", "1,00", "2,00", "14.5"}, {"10", "2,50", "4,00", "20"}, {"10", "3,00", "0,00", "13"},
        {"10", "0,00", "12,00", "22"},    {"10", "0,00", "0,00", "10"}, {QVariant(), "1", "1", "1"},
        {"", "1", "1", "1"},              {"12,5", "1", "1", "13"},
        // A negative receipt lowers the balance.
        {"10", "1", "\u2212" "2", "8"},     {"10", "-1,5", "0,00", "8.5"},
    };
    for (const Row &r : rows) {
        const qint64 nom = makeItem("Skl1", "Aceton", "A-1", r.before);
        const Booking b = bookReceipt(connectionString(), "Skl1", nom, r.packages, r.pieces);
        ASSERT_TRUE(b.outcome.ok);
        EXPECT_EQ(b.balance, r.after) << r.before.toString().toStdString() << " + " << r.packages << " x " << r.pieces;
        EXPECT_EQ(text("SELECT KUS_PR FROM Skl1 WHERE nom = " + QString::number(nom)), r.after);
    }
}

TEST_F(Bookings, IssuesLowerTheBalanceAndAreRecorded)
{
    struct Row {
        const char *before, *packages, *pieces, *after, *kusVy;
    } rows[] = {
        {"20", "3", "10", "-10", "3 x 10"},
        {"20", "2", "", "18", "2 x "},
        {"20", "0,00", "0,00", "20", "0,00 x 0,00"},
        {"20", "2,5", "2", "15", "2,5 x 2"},
        {"20", "1.5", "2", "17", "1.5 x 2"},
        {"2000", "1 000", "1", "1000", "1 000 x 1"},
        {"20", "2 bal", "5 ks", "10", "2 bal x 5 ks"},
        {"20", "12,-", "0,5", "14", "12,- x 0,5"},
        // A negative issue, a return, raises the balance.
        {"20", "2", "-5", "30", "2 x -5"},
        {"20", "\u2212" "2", "", "22", "\u2212" "2 x "},
    };
    int n = 0;
    for (const Row &r : rows) {
        const qint64 nom = makeItem("Skl1", "Aceton", "A-1", QString(r.before));
        const Booking b = bookIssue(connectionString(), "Skl1", nom, issue(r.packages, r.pieces));
        ASSERT_TRUE(b.outcome.ok) << b.outcome.message.toStdString();
        EXPECT_EQ(b.balance, r.after) << r.packages << " x " << r.pieces;
        EXPECT_EQ(count("SELECT COUNT(*) FROM CHEM_VYD"), ++n);
        EXPECT_EQ(text("SELECT CONCAT_WS('|', NAM_CHIM, KATAL, KOMU, MIRA, DAT_VYD, KUS_VY, sklad) FROM CHEM_VYD "
                       "ORDER BY NOM DESC LIMIT 1"),
                  "Aceton|A-1|Novák|ks|2026-12-12|" + QString(r.kusVy) + "|Skl1");
    }
}

TEST_F(Bookings, RefusedIssuesWriteNothing)
{
    const qint64 nom = makeItem("Skl1", "Aceton", "A-1", "20");
    struct Row {
        IssueInput in;
        const char *message;
    } rows[] = {
        {issue("2a", "5"), "Množství nelze přečíst."},
        {issue("2", "5b"), "Množství nelze přečíst."},
        {issue("1,2,3", "1"), "Množství nelze přečíst."},
        {issue("1.234", "1"), "1.234 lze číst jako 1 234 i jako 1,234."},
        {issue("2", "5", "31.02.2026"), "Špatný formát datumu."},
        {issue("2", "5", "zítra"), "Špatný formát datumu."},
    };
    for (const Row &r : rows) {
        const QString message = bookIssue(connectionString(), "Skl1", nom, r.in).outcome.message;
        EXPECT_TRUE(message.startsWith(QString::fromUtf8(r.message))) << message.toStdString();
    }
    // A receipt the rule refuses, or beyond any quantity, books nothing and says why.
    const struct {
        const char *packages, *pieces, *message;
    } receipts[] = {
        {"99999999999999999999", "1", "mimo rozsah"},
        {"1e30", "1", "nelze přečíst"},
        {"1.234", "1", "1 234 nebo 1,234"},
    };
    for (const auto &r : receipts) {
        const Booking b = bookReceipt(connectionString(), "Skl1", nom, QString::fromUtf8(r.packages),
                                      QString::fromUtf8(r.pieces));
        EXPECT_FALSE(b.outcome.ok) << r.packages;
        EXPECT_TRUE(b.outcome.message.contains(QString::fromUtf8(r.message))) << b.outcome.message.toStdString();
    }
    EXPECT_EQ(text("SELECT KUS_PR FROM Skl1 WHERE nom = " + QString::number(nom)), "20");
    EXPECT_EQ(bookIssue(connectionString(), "Skl1", nom + 99, issue("1", "1")).outcome.message,
              "Položka již neexistuje.");
    tv::core::globals().UserType = 5;
    EXPECT_FALSE(bookIssue(connectionString(), "Skl1", nom, issue("1", "1")).outcome.ok);
    EXPECT_FALSE(bookReceipt(connectionString(), "Skl1", nom, "1", "1").outcome.ok);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CHEM_VYD"), 0);
    EXPECT_EQ(text("SELECT KUS_PR FROM Skl1"), "20");

    // An empty date box stores no date.
    tv::core::globals().UserType = 2;
    ASSERT_TRUE(bookIssue(connectionString(), "Skl1", nom, issue("1", "1", " ")).outcome.ok);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CHEM_VYD WHERE DAT_VYD IS NULL"), 1);
}

// An issue whose new balance the column cannot hold is refused after its
// issue row was written: the row goes with the refusal.
TEST_F(Bookings, IssueRefusedAfterItsRowWritesNothing)
{
    const QString balance = "-99999999999999999999999999999";
    const qint64 nom = makeItem("Skl1", "Aceton", "A-1", balance);
    const Booking b = bookIssue(connectionString(), "Skl1", nom, issue("1", "1"));
    EXPECT_EQ(b.outcome.message.toStdString(), "Stav položky by byl mimo rozsah, který program umí uložit.");
    EXPECT_EQ(count("SELECT COUNT(*) FROM CHEM_VYD"), 0);
    EXPECT_EQ(text("SELECT KUS_PR FROM Skl1"), balance);
}

TEST_F(Bookings, EightUsersLoseNothing)
{
    const qint64 nom = makeItem("Skl1", "Aceton", "A-1", "1000");
    std::vector<std::thread> users;
    std::atomic<int> failures = 0;
    for (int u = 0; u < 8; ++u)
        users.emplace_back([&] {
            try {
                for (int k = 0; k < 150; ++k) {
                    const bool ok = k % 3 == 2
                                        ? bookIssue(connectionString(), "Skl1", nom, issue("1", "")).outcome.ok
                                        : bookReceipt(connectionString(), "Skl1", nom, "1", "0,00").outcome.ok;
                    if (!ok)
                        ++failures;
                }
            } catch (...) {
                ++failures;
            }
        });
    for (auto &t : users)
        t.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(text("SELECT KUS_PR FROM Skl1"), "1400"); // 1000 + 800 - 400
    EXPECT_EQ(count("SELECT COUNT(*) FROM CHEM_VYD"), 400);
}

// Another PC holds the item's row locked (its own transaction): a booking
// waits a moment, not the server's 50 s on each of its tries, and says the
// item is in use; other items book meanwhile, and once the row is free the
// same booking goes through. The pooled connection keeps the server's wait.
TEST_F(Bookings, ItemHeldOnAnotherPcIsReportedAfterAShortWait)
{
    const qint64 held = makeItem("Skl1", "Aceton", "A-1", "20");
    const qint64 free = makeItem("Skl1", "Ethanol", "E-1", "5");
    const QString inUse = tv::db::rowsInUseMessage();
    {
        tv::db::Connection other(connectionString());
        tv::db::Transaction lock(other);
        other.openRecordset("SELECT KUS_PR FROM Skl1 WHERE nom = ? FOR UPDATE", {held});

        const Booking receipt = bookReceipt(connectionString(), "Skl1", held, "1", "1");
        EXPECT_FALSE(receipt.outcome.ok);
        EXPECT_EQ(receipt.outcome.message, inUse);
        const Booking issued = bookIssue(connectionString(), "Skl1", held, issue("1", "1"));
        EXPECT_EQ(issued.outcome.message, inUse);
        EXPECT_EQ(count("SELECT COUNT(*) FROM CHEM_VYD"), 0);

        const Booking other_item = bookReceipt(connectionString(), "Skl1", free, "1", "1");
        EXPECT_TRUE(other_item.outcome.ok) << other_item.outcome.message.toStdString();
        EXPECT_EQ(other_item.balance, "6");

        // A booking that meets the lock while it is still held, and gets the
        // row when the other PC commits.
        auto waiting = std::async(std::launch::async, [&] {
            return bookReceipt(connectionString(), "Skl1", held, "2", "1");
        });
        ASSERT_TRUE(tv::test::seenRunning(conn(), "SELECT%FOR UPDATE"));
        lock.commit();
        const Booking after = waiting.get();
        EXPECT_TRUE(after.outcome.ok) << after.outcome.message.toStdString();
        EXPECT_EQ(after.balance, "22");
        // The session that booking used, back in the pool, waits as the server says.
        tv::db::Connection pooled(connectionString());
        EXPECT_EQ(pooled.scalar("SELECT @@SESSION.innodb_lock_wait_timeout = @@GLOBAL.innodb_lock_wait_timeout "
                                "AND CONNECTION_ID() > 0").toInt(),
                  1);
    }
    EXPECT_EQ(text("SELECT KUS_PR FROM Skl1 WHERE nom = " + QString::number(held)), "22");
}
