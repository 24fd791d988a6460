// Order numbering, saving orders and letters, the price total and the
// supplier register's rules, against the private server.
#include "OrdersTestDb.h"

#include "core/Castka.h"
#include "core/Connections.h"
#include "orders/entry/LetterSave.h"
#include "orders/entry/OrderNumber.h"
#include "orders/entry/OrderPrice.h"
#include "orders/entry/OrderSave.h"
#include "orders/entry/SupplierRules.h"
#include "platform/db/DbError.h"
#include "tests/support/CausalWaits.h"
#include "tests/support/RightsCases.h"

#include <QDate>

#include <future>
#include <latch>
#include <set>
#include <thread>

using namespace tv::orders;

namespace {

// The six values are filled in by position, so their order must follow the fields of OrderAuthor.
// The tests find them again in the saved row: the name in LineRec9, "123 456" in Poc9 and "42" in
// LineRec10. The letter test overrides the footer type on its own copy.
OrderAuthor author()
{
    return {QStringLiteral("Petr Novák"), QStringLiteral("123 456"), QStringLiteral("+420 123"),
            QStringLiteral("p@x.cz"), QStringLiteral("42"), QStringLiteral("2")};
}

// The content is awkward on purpose: a quote and a backslash in the supplier's name, blanks around
// values, a decimal comma. A save that builds its SQL text without parameters or escaping, or
// forgets to trim, fails on it. The caller passes the reserved number, because the footer row is
// looked up by it.
OrderContent storeOrder(const QString &cis)
{
    OrderContent c;
    c.kind = kind::Store;
    c.cisObj = cis;
    c.supplier = {QStringLiteral("O'Brien\\"), QStringLiteral("kat"), QStringLiteral("Ulice 1"),
                  QStringLiteral("123 45"), QStringLiteral("Brno"), QStringLiteral("555"), QStringLiteral("666")};
    c.date = QStringLiteral("05.03.2026");
    c.stredisko = QStringLiteral("1234");
    // The blanks must disappear on saving: Prikazce is expected to begin with "#GRANTU#".
    c.hrazeno = QStringLiteral(" GRANTU ");
    // Fifty characters are more than Prikazce takes from the note. It gets the first 35, while
    // Text1 keeps all 50.
    c.note = QString(50, QLatin1Char('n'));
    // This price is not the sum of the items, which would be 2 × 12,50 + 1,5 × 100 = 175,00. The
    // stored Poc10 of "1 234,50" therefore shows that a save keeps the typed price, trimmed, and
    // does not recalculate it.
    c.price = QStringLiteral("  1 234,50");
    c.grants = QStringLiteral("1234, 5678");
    // Only two items are filled. The others stay empty and must still be written, as "##" in their
    // line column and an empty quantity.
    c.items[0] = {QStringLiteral("Líh"), QStringLiteral("2"), QStringLiteral("l"), QStringLiteral("12,50")};
    c.items[1] = {QStringLiteral("Pipety"), QStringLiteral("1,5"), QStringLiteral("ks"), QStringLiteral("100")};
    return c;
}

} // namespace

TEST(OrderNumberRules, CountersOfWellFormedNumbersOnly)
{
    // The leading zeros are padding only: "0041" reads as 41, not as an octal number or a text.
    EXPECT_EQ(OrderCounter(QStringLiteral("0041/31122025")), 41);
    EXPECT_EQ(OrderCounter(QStringLiteral("12345/01012026")), 12345);
    // Two digits are too few, although the date part is well formed.
    EXPECT_FALSE(OrderCounter(QStringLiteral("99/01012026")));
    EXPECT_FALSE(OrderCounter(QStringLiteral("Kopie 0041/31122025")));
    // The date part needs eight digits; this one has seven.
    EXPECT_FALSE(OrderCounter(QStringLiteral("0041/3112202")));
    EXPECT_EQ(OrderCounter(QStringLiteral("999999999/01012026")), 999999999);
    EXPECT_FALSE(OrderCounter(QStringLiteral("1000000000/01012026"))) << "ten digits are no counter";
    // This is the largest signed 64-bit value, so it would still convert without an overflow. It
    // has to be refused for its length, because adding one to it would overflow.
    EXPECT_FALSE(OrderCounter(QStringLiteral("9223372036854775807/01012026")));
    // A regular expression ending in "$" can match before a final line feed, so the end of the
    // text has to be matched strictly.
    EXPECT_FALSE(OrderCounter(QStringLiteral("0041/31122025\n"))) << "nothing after the date";
    // The counter is padded to four digits and the date is written as day, month, year without
    // separators: 12 and 5 March 2026 give "0012/05032026".
    EXPECT_EQ(MakeOrderNumber(12, QDate(2026, 3, 5)), QStringLiteral("0012/05032026"));
    // Four digits are a minimum width, so a longer counter is neither cut nor padded.
    EXPECT_EQ(MakeOrderNumber(10000, QDate(2026, 1, 2)), QStringLiteral("10000/02012026"));
}

TEST_F(OrdersTestDb, NextNumberFromTheHighestWellFormedCounter)
{
    // The rows are the Cis_obj values stored before the reservation; expected is the number it
    // must then give.
    struct Case {
        QStringList rows;
        QString expected;
    };
    // The day is passed in, so the expected numbers do not depend on the date of the test run.
    const QDate day(2026, 1, 2);
    // The counter runs on across dates and years; only the date part comes from the given day. The
    // highest counter is found by value, not as text: "9999" sorts after "10000", so a text
    // maximum would propose 10000 a second time where 10001 is due.
    const QList<Case> cases = {
        {{}, QStringLiteral("0001/02012026")},
        {{"0041/31122025"}, QStringLiteral("0042/02012026")},
        {{"0042/02012026", "0042/03012026"}, QStringLiteral("0043/02012026")},
        {{"0100/01022026", "99/01012026"}, QStringLiteral("0101/02012026")},
        {{"0007/01012026", "Kopie objednávky"}, QStringLiteral("0008/02012026")},
        {{"Kopie objednávky"}, QStringLiteral("0001/02012026")},
        {{"9999/01012026"}, QStringLiteral("10000/02012026")},
        {{"9999/01012026", "10000/02012026"}, QStringLiteral("10001/02012026")},
        // Longer runs, texts after the number and stray blanks do not count.
        {{"0041/31122025", "9223372036854775807/01012026"}, QStringLiteral("0042/02012026")},
        {{"0041/31122025", "1000000000/01012026"}, QStringLiteral("0042/02012026")},
        {{"0041/31122025", "5000/01012026\n", " 6000/01012026"}, QStringLiteral("0042/02012026")},
        {{"999999998/01012026"}, QStringLiteral("999999999/02012026")},
    };
    for (const Case &c : cases) {
        // The previous case left its own rows and the reserved one, and either would raise the
        // counter here.
        work().execute(QStringLiteral("DELETE FROM `ArchObj`"));
        for (const QString &r : c.rows)
            work().execute(QStringLiteral("INSERT INTO `ArchObj` (`Cis_obj`) VALUES (?)"), {r});
        // The empty second argument means that no right of a user is checked.
        const ReservedOrder got = ReserveOrderNumber(workConnection(), {}, day);
        EXPECT_EQ(got.cisObj, c.expected) << c.rows.join(',').toStdString();
        // The returned nom must be the key of the row that holds the number, since the later save
        // addresses its row by nom alone.
        EXPECT_EQ(column(got.nom, QStringLiteral("Cis_obj")).toString(), c.expected);
        // The reserving row holds only its number.
        EXPECT_TRUE(column(got.nom, QStringLiteral("Firma")).isNull());
        EXPECT_TRUE(column(got.nom, QStringLiteral("Dat_obj")).isNull());
    }
}

TEST_F(OrdersTestDb, NumberHeldByARowTheCounterSkipsIsNamedAndTheLastCounterStops)
{
    const QDate day(2026, 1, 2);
    // "0042/02012026 " equals the next number in the column's collation, but counts as no number.
    work().execute(QStringLiteral("INSERT INTO `ArchObj` (`Cis_obj`) VALUES ('0041/31122025'), ('0042/02012026 ')"));
    // The key of the blocking row is read beforehand, because the error has to name that row for
    // the user to find it.
    const qint64 holder = work().scalar(QStringLiteral("SELECT nom FROM `ArchObj` WHERE `Cis_obj` LIKE '0042%'")).toLongLong();
    try {
        ReserveOrderNumber(workConnection(), {}, day);
        // FAIL records the failure and leaves the test function without throwing a DbError, so the
        // handler below cannot hide it.
        FAIL() << "reserved";
    } catch (const tv::db::DbError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("0042/02012026"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("(nom %1)").arg(holder))) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(QStringLiteral("krát"))) << "refused at once, not after 20 attempts";
    }
    // The refused reservation left no row behind: just the two inserted above remain.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM `ArchObj`")), 2);

    work().execute(QStringLiteral("DELETE FROM `ArchObj`"));
    // The next counter would be 1000000000, whose ten digits OrderCounter does not read. Storing
    // it would leave the highest readable counter where it was, so the reservation has to stop
    // here.
    work().execute(QStringLiteral("INSERT INTO `ArchObj` (`Cis_obj`) VALUES ('999999999/01012026')"));
    try {
        ReserveOrderNumber(workConnection(), {}, day);
        FAIL() << "reserved past the last counter";
    } catch (const tv::db::DbError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("999999999"))) << e.message().toStdString();
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM `ArchObj`")), 1);
}

// On a cluster node the reservation reads the counter as the cluster has
// it: it waits for its node before it reads the counter and as its
// transaction begins (this server taken for a node, where a wait waits for
// nothing), so a number another node took before is read.
TEST_F(OrdersTestDb, ReservationReadsTheCounterCausally)
{
    // The recorder has to exist before the reservation, or the waits would pass unseen.
    tv::test::CausalWaitsSeen waits;
    work().execute(QStringLiteral("INSERT INTO `ArchObj` (`Cis_obj`) VALUES ('0041/31122025')"));
    EXPECT_EQ(ReserveOrderNumber(workConnection(), {}, QDate(2026, 1, 2)).cisObj, QStringLiteral("0042/02012026"));
    // Comparing whole vectors fixes both the order and the number of the waits, so one wait too
    // many fails as well as a missing one.
    EXPECT_EQ(waits.take(), (std::vector{tv::db::CausalWait::Reader, tv::db::CausalWait::Session}))
        << "the counter's read, then the transaction's begin";
}

// Eight windows reserving at once, half of them through a second node of a
// cluster when TARVIDO_DB_PORT2 names its port (scripts/test-galera.sh):
// every reservation gets a number of its own, none is refused.
TEST_F(OrdersTestDb, ReservationsAtOnceGetDistinctNumbers)
{
    constexpr int kThreads = 8;
    constexpr int perThread = 25;
    const QString secondNode = tv::test::onSecondNode(workConnection());
    // Each thread writes only to its own element of the two arrays, so they need no lock. The main
    // thread reads them after the joins.
    std::vector<QString> numbers[kThreads];
    QString failures[kThreads];
    // The latch releases the threads once all eight have arrived. Without it the first could
    // finish its reservations before the last one starts, and nothing would compete.
    std::latch start(kThreads);
    auto run = [&](int t) {
        start.arrive_and_wait();
        try {
            // Odd threads use the second node and even ones the first. An exception ends the loop
            // of its thread, which then has fewer than 25 numbers.
            for (int i = 0; i < perThread; ++i)
                numbers[t].push_back(
                    ReserveOrderNumber(t % 2 ? secondNode : workConnection(), {}, QDate(2026, 1, 2)).cisObj);
        } catch (const std::exception &e) {
            // An exception that left a thread's function would end the whole process, so its text
            // is kept and checked after the joins.
            failures[t] = QString::fromUtf8(e.what());
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(run, t);
    for (std::thread &t : threads)
        t.join();
    // The set drops duplicates, so its size reaches 8 × 25 = 200 only when no number was given
    // twice.
    std::set<QString> all;
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(failures[t], QString()) << t;
        all.insert(numbers[t].begin(), numbers[t].end());
    }
    EXPECT_EQ(all.size(), size_t(kThreads * perThread));
    // The second node's last rows reach this node a moment after their commit.
    tv::test::syncClusterNode(workConnection(), "`ArchObj`");
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM `ArchObj`")), kThreads * perThread);
    // All these numbers have four counter digits and the same date, so their text order is their
    // numeric order. With 200 distinct numbers counted from 1, a highest of 0200 also means that
    // none was skipped.
    EXPECT_EQ(*all.rbegin(), QStringLiteral("0200/02012026"));
}

// Another PC's open transaction holds the next number (its insert not yet
// committed): a reservation waits a moment, not the server's 50 s on each of
// its attempts, and says so; one that meets the number while it is held
// takes the following one when that PC commits, or the number itself when
// that PC rolls back. The pooled connection keeps the server's wait.
TEST_F(OrdersTestDb, NumberHeldOnAnotherPcIsReportedAfterAShortWait)
{
    const QDate day(2026, 1, 2);
    // The full text is compared, so the user must learn that the rows are in use, not merely that
    // the reservation failed.
    const QString held = QStringLiteral("Číslo objednávky nelze vytvořit: ") + tv::db::rowsInUseMessage();
    const struct {
        const char *what;
        bool commit;          // the other PC commits (else it rolls back)
        const char *expected; // what the waiting reservation gets
    } cases[] = {
        {"the other PC commits its number", true, "0002/02012026"},
        {"the other PC rolls back", false, "0001/02012026"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        work().execute(QStringLiteral("DELETE FROM `ArchObj`"));
        {
            // The other PC is played by a connection of its own: locks are held per session, and
            // the insert below stays uncommitted until the case ends it.
            tv::db::Connection other(workConnection());
            tv::db::Transaction holding(other);
            other.execute(QStringLiteral("INSERT INTO `ArchObj` (`Cis_obj`) VALUES ('0001/02012026')"));
            try {
                // The uncommitted row is invisible to the read of the counter, so the reservation
                // also arrives at 0001 and meets the lock only when it inserts.
                ReserveOrderNumber(workConnection(), {}, day);
                FAIL() << "reserved a number another PC holds";
            } catch (const tv::db::DbError &e) {
                EXPECT_EQ(reserveFailedMessage(e.message()), held);
                EXPECT_TRUE(e.detail().contains(QLatin1String("0001/02012026"))) << e.detail().toStdString();
            }
            // Neither the other PC's uncommitted row nor anything of the failed reservation is
            // visible here.
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM `ArchObj`")), 0);

            // The async policy is needed: a deferred call would start only at get(), after the
            // lock has already been released.
            auto waiting = std::async(std::launch::async, [&] { return ReserveOrderNumber(workConnection(), {}, day); });
            // The transaction may end only once the insert is seen running on the server. Ending
            // it earlier could let the reservation pass without ever waiting.
            ASSERT_TRUE(tv::test::seenRunning(work(), QStringLiteral("INSERT INTO `ArchObj`%")));
            if (k.commit)
                holding.commit();
            else
                other.rollback();
            // get() also rethrows an error of the reservation, which would then fail the test.
            EXPECT_EQ(waiting.get().cisObj, QString::fromLatin1(k.expected));
            // The session that reservation used, back in the pool.
            tv::db::Connection pooled(workConnection());
            // The server compares the two values itself, so the test assumes no particular timeout
            // and expects 1 for equal.
            EXPECT_EQ(pooled.scalar(QStringLiteral("SELECT @@SESSION.innodb_lock_wait_timeout = "
                                                   "@@GLOBAL.innodb_lock_wait_timeout")).toInt(),
                      1);
        }
        // After a commit both rows remain, the other PC's 0001 and the reserved 0002. After a
        // rollback there is just the reserved 0001.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM `ArchObj`")), k.commit ? 2 : 1);
    }
}

// A failure to open the database has to arrive as a DbError too, so that the window can show it
// with the same beginning as other failed reservations.
TEST_F(OrdersTestDb, ReservationOnAMissingDatabaseIsReported)
{
    try {
        ReserveOrderNumber(tv::test::testConnectionString(QStringLiteral("no_such_orders_db")), {});
        FAIL() << "no error";
    } catch (const tv::db::DbError &e) {
        EXPECT_TRUE(reserveFailedMessage(e.message()).startsWith(QStringLiteral("Číslo objednávky nelze vytvořit: ")));
    }
}

// The number is reserved under the right of the order's window, read again
// from the user's row: a user demoted or deleted meanwhile, or nobody logged
// in, reserves nothing; the user who has the right gets the number.
TEST_F(OrdersTestDb, ReservationReadsTheUsersRowStoredNow)
{
    // The rule takes the user type as an argument, so the write check can apply it to the type
    // stored in the database rather than to the one the actor carries.
    const auto storeOrders = [](int type) {
        return tv::core::commands::actionAllowed(tv::core::commands::Action::StoreOrder, type);
    };
    const QDate day(2026, 1, 2);
    int users = 0;
    for (const tv::test::RightsCase &c : tv::test::rightsCases(4, 1)) {
        // The user is created with type 4 and changed afterwards, while the actor keeps the type
        // shown to the window. The running number keeps the user names distinct.
        const tv::core::Actor actor{c.shownType, tv::test::addTestUser(4, QStringLiteral("rezervace%1").arg(++users))};
        tv::test::changeTestUser(actor.key, c.storedType);
        const tv::core::WriteCheck check = tv::core::rightsWriteCheck(actor, storeOrders);
        tv::test::expectEachRefused(c, {{"reservation", [&] { ReserveOrderNumber(workConnection(), check, day); }}});
    }
    // A refused reservation must not leave its row behind, or each refusal would use up a number.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM `ArchObj`")), 0);
    const tv::core::Actor allowed{4, tv::test::addTestUser(4, QStringLiteral("rezervace"))};
    // The number is 0001 because none of the refused attempts moved the counter.
    EXPECT_EQ(ReserveOrderNumber(workConnection(), tv::core::rightsWriteCheck(allowed, storeOrders), day).cisObj,
              QStringLiteral("0001/02012026"));
}

TEST_F(OrdersTestDb, StoreOrderIsStoredAsTypedWithItsFooter)
{
    // The form setting has to be in place before the save, which stores the footer with the order.
    setFormular(QStringLiteral("SelectTypBottom"), QStringLiteral("2"));
    // No day is given here, so the number is not known in advance and the test goes on with the
    // returned one.
    const ReservedOrder r = ReserveOrderNumber(workConnection(), {});
    // The archive has meanwhile placed the order.
    work().execute(QStringLiteral("UPDATE `ArchObj` SET `objWF` = 'WF-7', `coml` = 1 WHERE nom = ?"), {r.nom});
    // The fixed time makes Dat_obj predictable: the typed date "05.03.2026" and 14:07:09 are
    // joined by a blank.
    SaveOrder(workConnection(), r.nom, storeOrder(r.cisObj), author(), QTime(14, 7, 9));

    // The save must leave objWF and coml as the archive set them, so it may not write the whole
    // row anew. An item is stored as name, unit price and unit, with its quantity apart in Poc:
    // "Líh#12,50#l" and "2".
    const QList<std::pair<QString, QString>> expected = {
        {"Firma", "O'Brien\\"},
        {"PSC", "123 45"},
        {"Dat_obj", "05.03.2026 14:07:09"},
        {"Autor", "1234"},
        {"Prikazce", "#GRANTU#" + QString(35, QLatin1Char('n'))},
        {"Text1", QString(50, QLatin1Char('n'))},
        {"Typ", "1"},
        {"LineRec9", "Petr Novák"},
        {"Poc9", "123 456"},
        {"LineRec10", "42"},
        {"objWF", "WF-7"},
        {"coml", "1"},
        {"zkatalog", " "},
        {"objZauct", " "},
        {"Poc10", "1 234,50"},
        {"paticka", "2"},
        {"file_paticka", "<p>patička 3 d'Artagnan</p>"},
        {"LineRec1", "Líh#12,50#l"},
        {"Poc1", "2"},
        {"LineRec2", "Pipety#100#ks"},
        {"LineRec3", "##"},
        {"Poc3", ""},
        {"LineRec8", "##"},
        {"GRANT", "1234, 5678"},
        {"Text", ""},
    };
    // EXPECT lets the loop go on after a mismatch, and the column's name in the output tells which
    // one differed.
    for (const auto &[col, value] : expected)
        EXPECT_EQ(column(r.nom, col).toString(), value) << col.toStdString();
    // A store order keeps its items in columns and has no HTML body.
    EXPECT_TRUE(column(r.nom, QStringLiteral("file_html_text")).isNull());
    EXPECT_EQ(work().scalar(QStringLiteral("SELECT `text` FROM objedn_footer WHERE cis_obj = ?"), {r.cisObj}).toString(),
              QStringLiteral("<p>patička 3 d'Artagnan</p>"));

    // A later save keeps the one footer row.
    SaveOrder(workConnection(), r.nom, storeOrder(r.cisObj), author(), QTime(15, 0, 0));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM objedn_footer")), 1);
    EXPECT_EQ(column(r.nom, QStringLiteral("Dat_obj")).toString(), QStringLiteral("05.03.2026 15:00:00"));
}

// A store item's line is its name, unit price and unit joined by "#" in one
// column: an item whose line the column holds is taken and stored whole, a
// longer one is refused with the room its name has there.
TEST_F(OrdersTestDb, ItemLinesThatTheirColumnHolds)
{
    const QString name = QString(243, QLatin1Char('n')); // 243 + "#1 234,50#ks": 255 characters
    const OrderItem fits{name, QStringLiteral("2"), QStringLiteral("ks"), QStringLiteral("1 234,50")};
    const OrderItem tooLong{name + QStringLiteral("n"), QStringLiteral("2"), QStringLiteral("ks"),
                            QStringLiteral("1 234,50")};
    EXPECT_EQ(itemLineRecord(fits), name + QStringLiteral("#1 234,50#ks"));
    EXPECT_EQ(itemLineTooLong(fits), QString());
    // The room for the name is what the rest of the line leaves over: 255 less the 12 characters
    // of "#1 234,50#ks" gives 243.
    EXPECT_EQ(itemLineTooLong(tooLong), QStringLiteral("Pole „Zboží“ pojme nejvýše 243 znaků. Delší text nelze zapsat."));
    // A separator typed into the name does not make an item too long; only the length counts here.
    EXPECT_EQ(itemLineTooLong({QStringLiteral("a~b#c"), {}, QStringLiteral("kg"), QStringLiteral("1,00")}), QString());

    const ReservedOrder r = ReserveOrderNumber(workConnection(), {});
    OrderContent c = storeOrder(r.cisObj);
    c.items[0] = fits;
    SaveOrder(workConnection(), r.nom, c, author(), QTime(14, 7, 9));
    EXPECT_EQ(column(r.nom, QStringLiteral("LineRec1")).toString(), itemLineRecord(fits));
    // This guards the test itself: the stored line really fills the column to its last character.
    EXPECT_EQ(itemLineRecord(fits).size(), 255);
}

TEST_F(OrdersTestDb, TextAndServicesBodies)
{
    const ReservedOrder text = ReserveOrderNumber(workConnection(), {});
    OrderContent c = storeOrder(text.cisObj);
    c.kind = kind::Text;
    c.html = QStringLiteral("<p style='color:red'>Zboží</p>");
    SaveOrder(workConnection(), text.nom, c, author());
    EXPECT_EQ(column(text.nom, QStringLiteral("file_html_text")).toString(), c.html);
    EXPECT_EQ(column(text.nom, QStringLiteral("Text")).toString(), "F" + text.cisObj + ".txt");
    // The content still carries the items of storeOrder, but the kind decides what is written, so
    // the item columns stay NULL.
    EXPECT_TRUE(column(text.nom, QStringLiteral("LineRec1")).isNull());

    const ReservedOrder services = ReserveOrderNumber(workConnection(), {});
    // The content is reused with its html still set. The body checked below must nevertheless come
    // from servicesText.
    c.cisObj = services.cisObj;
    c.kind = kind::Services;
    // All three kinds of line ending occur. "\r\n" has to become one <br>, not two, so the pair
    // must be replaced before the single characters.
    c.servicesText = QStringLiteral("a\r\nb\rc\nd'e");
    SaveOrder(workConnection(), services.nom, c, author());
    EXPECT_EQ(column(services.nom, QStringLiteral("file_html_text")).toString(), QStringLiteral("a<br>b<br>c<br>d'e"));
    EXPECT_EQ(column(services.nom, QStringLiteral("Typ")).toString(), QStringLiteral("5"));
}

TEST_F(OrdersTestDb, SaveAddressesItsRowOnTheDatabaseItOpenedOn)
{
    const ReservedOrder r = ReserveOrderNumber(workConnection(), {});
    // The connection string is taken once, as a window does on opening, and the saves below use it
    // whatever the global database name becomes.
    const QString opened = workConnection();
    // A cost-centre switch meanwhile does not move the order.
    tv::core::globals().CurrentDbName = QStringLiteral("other_centre");
    SaveOrder(opened, r.nom, storeOrder(r.cisObj), author());
    EXPECT_EQ(column(r.nom, QStringLiteral("Typ")).toString(), QStringLiteral("1"));

    // A row deleted meanwhile is reported and nothing is written.
    work().execute(QStringLiteral("DELETE FROM `ArchObj` WHERE nom = ?"), {r.nom});
    // The earlier save left a footer row. It is removed so that the count below shows whether the
    // failing save wrote one.
    work().execute(QStringLiteral("DELETE FROM objedn_footer"));
    EXPECT_THROW(SaveOrder(opened, r.nom, storeOrder(r.cisObj), author()), tv::db::DbError);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM objedn_footer")), 0);

    // No save writes an empty date.
    const ReservedOrder s = ReserveOrderNumber(workConnection(), {});
    OrderContent c = storeOrder(s.cisObj);
    c.date.clear();
    EXPECT_THROW(SaveOrder(opened, s.nom, c, author()), tv::db::DbError);
    // The reserved row exists but is still bare, so the refused save did not write a part of the
    // order either.
    EXPECT_TRUE(column(s.nom, QStringLiteral("Firma")).isNull());
}

TEST_F(OrdersTestDb, LettersStoreTheirKindPhoneAndFooterRule)
{
    // The first row serves language 0 and the second language 1. The NULL in the second is there
    // for the last check of this test.
    sys().execute(QStringLiteral("INSERT INTO sys_nastaveni (id, Firma, Adresa, PSC, Mesto, ICO, `Kod-filtr`) VALUES "
                                 "(1, 'Ústav', 'Hlavní 1', '110 00', 'Praha', '123', 'KF'), "
                                 "(2, 'Institute', 'Main 1', '110 00', 'Prague', NULL, 'KF2')"));
    for (int language : {0, 1}) {
        for (const QString footerType : {QStringLiteral("3"), QStringLiteral("1")}) {
            const ReservedOrder r = ReserveOrderNumber(workConnection(), {});
            // The marker shows whether SaveLetter writes the column: footer type 3 replaces it,
            // type 1 must leave "old" standing.
            work().execute(QStringLiteral("UPDATE `ArchObj` SET `file_paticka` = 'old' WHERE nom = ?"), {r.nom});
            const LetterheadRow head = readLetterhead(tv::core::ConnStrSys(), language);
            LetterContent c;
            c.language = language;
            c.cisObj = r.cisObj;
            // The letter takes the first four letterhead fields; the fifth, checked at the end, is
            // not copied.
            for (int i = 0; i < 4; ++i)
                c.letterhead[size_t(i)] = head.fields[size_t(i)];
            c.kodFiltr = head.kodFiltr;
            c.date = QStringLiteral("05.03.2024");
            c.lines = {QStringLiteral("Firma s.r.o."), QStringLiteral("O'Neil"), {}, {}, {}};
            c.html = QStringLiteral("<p>it's</p>");
            OrderAuthor a = author();
            // The footer type belongs to the author, so a fresh copy is changed for each
            // combination.
            a.footerType = footerType;
            SaveLetter(workConnection(), r.nom, c, a, QTime(14, 7, 9));
            const auto at = [&](const char *col) { return column(r.nom, QString::fromLatin1(col)).toString(); };
            EXPECT_EQ(at("Typ"), language == 0 ? "3" : "4");
            // Language 0 stores the short phone number alone; language 1 stores the international
            // one and the e-mail address, joined by "~".
            EXPECT_EQ(at("Poc9"), language == 0 ? QStringLiteral("123 456") : QStringLiteral("+420 123~p@x.cz"));
            EXPECT_EQ(at("Firma"), language == 0 ? QStringLiteral("Ústav") : QStringLiteral("Institute"));
            EXPECT_EQ(at("Pobocka"), language == 0 ? QStringLiteral("KF") : QStringLiteral("KF2"));
            EXPECT_EQ(at("Dat_obj"), QStringLiteral("05.03.2024 14:07:09"));
            EXPECT_EQ(at("LineRec2"), QStringLiteral("O'Neil"));
            EXPECT_EQ(at("file_html_text"), QStringLiteral("<p>it's</p>"));
            EXPECT_EQ(at("file_paticka"),
                      footerType == "3" ? QStringLiteral("<p>patička 4 d'Artagnan</p>") : QStringLiteral("old"));
            // The footer table gets a non-breaking blank for each letter, whichever footer type
            // was chosen.
            EXPECT_EQ(work().scalar(QStringLiteral("SELECT `text` FROM objedn_footer WHERE cis_obj = ?"), {r.cisObj})
                          .toString(),
                      QStringLiteral("&nbsp;"));
        }
    }
    // A NULL column reads as an empty text. Qt treats null and empty strings as equal, so the
    // check accepts either.
    EXPECT_EQ(readLetterhead(tv::core::ConnStrSys(), 1).fields[4], QString());
}

TEST(OrderPriceRules, TotalsAsTable)
{
    // Totals are compared as whole hundredths, so no floating-point rounding enters the
    // comparison.
    struct Case {
        QList<OrderItem> lines;
        qint64 hundredths;
    };
    // The name and unit stay empty because the total depends on quantity and price alone.
    const auto line = [](const char *q, const char *p) {
        return OrderItem{{}, QString::fromUtf8(q), {}, QString::fromUtf8(p)};
    };
    // A quantity counts by the number it begins with: "3 ks" is 3, while "ks 3" and an empty text
    // are 0. An empty price is 0 too, so that case totals 3 × 10 = 3000 hundredths.
    const QList<Case> cases = {
        {{}, 0},
        {{line("2", "12,50")}, 2500},
        {{line("1", "1 234,50")}, 123450},
        {{line("1,5", "100")}, 15000},
        {{line("3 ks", "10"), line("ks 3", "10"), line("", "10"), line("2", "")}, 3000},
        {{line("3", "0,333"), line("3", "0,334")}, 200}, // rounded once: 0.999 + 1.002
        {{line("0.125", "1")}, 12},                      // half to even
    };
    for (const Case &c : cases)
        EXPECT_EQ(RecalcOrderPrice(c.lines).hundredths(), c.hundredths);
    EXPECT_EQ(orderPriceText(tv::core::Castka::fromHundredths(2500)).trimmed(), QStringLiteral("25,00"));
    // The price text is padded with blanks on the left, which is why the check above trims it. A
    // save trims it again before storing.
    EXPECT_TRUE(orderPriceText(tv::core::Castka::fromHundredths(2500)).startsWith(QLatin1Char(' ')));
    // The product has about forty digits, far beyond a 64-bit amount. It must be reported as an
    // error and not wrap round to a wrong price.
    EXPECT_THROW(RecalcOrderPrice({line("99999999999999999999", "99999999999999999999")}), tv::core::AmountError);
}

TEST(OrderPriceRules, QuantityTransfer)
{
    // The accepted texts begin with a whole number of at least 1, after blanks if there are any.
    // "0,5" is refused although it is above zero, because its whole part is 0.
    const QList<std::pair<QString, bool>> cases = {
        {"12 ks", true}, {"1,5", true}, {"0,5", false}, {"0.5", false}, {"abc", false}, {"", false}, {" 3", true}};
    for (const auto &[text, accepted] : cases)
        EXPECT_EQ(quantityAccepted(text), accepted) << text.toStdString();
}

TEST(SupplierRules, PostcodeLineSortAndDeletePosition)
{
    // The blank goes before the last two digits, whatever the length: "1234" gives "12 34". Texts
    // with anything but digits stay as they are, and so does "12", which has nothing to put before
    // the blank.
    const QList<std::pair<QString, QString>> postcodes = {
        {"12345", "123 45"}, {"1234", "12 34"}, {"01001", "010 01"}, {"123456", "1234 56"},
        {"123 45", "123 45"}, {"CZ123", "CZ123"}, {"", ""}, {"12", "12"}};
    for (const auto &[in, out] : postcodes)
        EXPECT_EQ(FormatPostcode(in), out) << in.toStdString();

    std::array<QString, 18> boxes;
    // Eight fields are joined by seven separators, and empty fields keep theirs, so each value
    // stays at its position in the line.
    EXPECT_EQ(SupplierLine(boxes), QStringLiteral("#######"));
    boxes[0] = "Firma";
    boxes[2] = "Ulice";
    // This value must not appear in the result: the line does not take every box.
    boxes[3] = "druhá";
    boxes[4] = "123 45";
    boxes[5] = "Brno";
    boxes[9] = "555";
    EXPECT_EQ(SupplierLine(boxes), QStringLiteral("Firma##Ulice#123 45#Brno#555##"));

    // Choosing the heading already sorted by turns its direction; another column starts ascending.
    // A column without a sort gives no value, which the caller has to expect.
    EXPECT_EQ(headingSort(QStringLiteral("firma ASC"), 0), QStringLiteral("firma DESC"));
    EXPECT_EQ(headingSort(QStringLiteral("firma DESC"), 0), QStringLiteral("firma ASC"));
    EXPECT_EQ(headingSort(QStringLiteral("firma DESC"), 1), QStringLiteral("pobocka ASC"));
    EXPECT_FALSE(headingSort(QStringLiteral("firma ASC"), 2));

    // The position moves one back, 3 to 2 and 4 to 3, but not below 1. When the second argument is
    // 0, the result is 0.
    EXPECT_EQ(positionAfterDelete(1, 3), 1);
    EXPECT_EQ(positionAfterDelete(3, 3), 2);
    EXPECT_EQ(positionAfterDelete(4, 3), 3);
    EXPECT_EQ(positionAfterDelete(1, 0), 0);
}
