// Account-group filter, sign rule and drawing of postings, by rows and by the
// postings' sums.
#include "import/PostingSums.h"
#include "import/PostingsDrawing.h"

#include <gtest/gtest.h>

using namespace tv::import;
using tv::core::Castka;

TEST(AccountGroupFilter, Prefixes)
{
    struct Case { const char *list; QStringList prefixes; };
    const Case cases[] = {
        {"501,502", {"501", "502"}},
        {"5*", {"5"}},
        {"-502", {"502"}},
        {" 501 , 502,", {"501", "502"}},
        {"", {}},
        {"*", {}},
        {"501,501", {"501"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AccountGroupFilter::parse(c.list).prefixes(), c.prefixes) << c.list;
}

TEST(AccountGroupFilter, WholePrefixNoWildcards)
{
    const auto f = AccountGroupFilter::parse("501");
    EXPECT_TRUE(f.matches("501"));
    EXPECT_TRUE(f.matches("50123"));
    EXPECT_FALSE(f.matches("502"));
    EXPECT_FALSE(f.matches("50"));
    EXPECT_FALSE(AccountGroupFilter::parse("5_1").matches("501"));
    EXPECT_FALSE(AccountGroupFilter::parse("5%").matches("501"));
    EXPECT_FALSE(AccountGroupFilter::parse("").matches("501"));
}

TEST(AccountGroupFilter, SignRule)
{
    const auto plain = AccountGroupFilter::parse("501,502");
    EXPECT_EQ(plain.sign("501", "MD"), 1);
    EXPECT_EQ(plain.sign("501", "DAL"), -1);
    EXPECT_EQ(plain.sign("501", "dal"), 1); // only upper-case DAL is credit

    const auto minus = AccountGroupFilter::parse("501,-502");
    EXPECT_EQ(minus.sign("502", "MD"), -1);
    EXPECT_EQ(minus.sign("502", "DAL"), 1);
    EXPECT_EQ(minus.sign("501", "MD"), -1); // equals an item of a list with "-"
    EXPECT_EQ(minus.sign("5021", "MD"), 1); // only equal accounts flip

    const auto blank = AccountGroupFilter::parse("501, -502"); // item " 502" untrimmed
    EXPECT_EQ(blank.sign("502", "MD"), 1);
    EXPECT_TRUE(blank.matches("502"));
}

namespace {
QList<PostingRow> fixture()
{
    return {
        {"123", "501001", "1 000,00", "MD"},
        {"123", "501002", "250,50", "MD"},
        {"123", "501002", "50,50", "DAL"},
        {"123", "502", "100,00", "MD"},
        {"123", "502", "40,00", "DAL"},
        {"123", "511", "abc", "MD"},    // not a number: skipped
        {"123", "511", "-20,00", "MD"}, // "-" read as a negative amount
        {"124", "501001", "7 000,00", "MD"},
        {" 124 ", "501001", "0,10", "MD"}, // the grant as stored with blanks: counted
    };
}
// The rows summed as the database's bytes, on two workers.
PostingsScan sumsOf(const QList<PostingRow> &rows)
{
    PostingSums sums(2, false);
    qint64 id = 0;
    for (const PostingRow &r : rows) {
        const QByteArray g = r.grant.toUtf8(), u = r.ucet.toUtf8(), c = r.castka.toUtf8(), m = r.mdDal.toUtf8();
        sums.add(g, u, c, m, ++id);
    }
    PostingsScan scan;
    sums.finish(scan);
    return scan;
}
} // namespace

TEST(PostingsDrawing, RowsAndSumsAgree)
{
    QList<PostingRow> rows = fixture();
    // Accounts with letters and prefixes that overlap.
    rows += QList<PostingRow>{
        {"123", "a501", "3,00", "MD"},
        {"123", "A502", "5,00", "MD"},
        {"123", "b1", "7,00", "MD"},
        {"123", "5021", "0,01", "MD"},
    };
    const PostingsScan scan = sumsOf(rows);
    struct Case { const char *list; const char *grant; qint64 hundredths; };
    const Case cases[] = {
        {"501", "123", 120000},
        {"501,502", "123", 126001},
        {"501,-502", "123", 120000 - 6000 + 1}, // 502 counts the other way round, 5021 not
        {"50,501,5", "123", 124001},            // overlapping prefixes count once
        {"-502,-502,502", "123", -6000 + 1},    // an account flips once
        {"511", "123", -2000},
        {"5*", " 123 ", 124001},                // grant trimmed
        {"501", "124", 700010},
        {"a", "123", 800},                      // letters without regard to case
        {"A5,-a501", "123", 200},
        {"b1,5021", "123", 701},
        {"601", "123", 0},                      // no posting of the group
        {"", "123", 0},                         // no accounts: nothing drawn
        {"501", "999", 0},
    };
    for (const auto &c : cases) {
        const auto f = AccountGroupFilter::parse(c.list);
        EXPECT_EQ(drawingOf(rows, f, c.grant).hundredths(), c.hundredths) << c.list;
        EXPECT_EQ(drawingOf(scan, c.grant, f).hundredths(), c.hundredths) << c.list;
    }
}

// Enough postings that each worker gets many batches, so batches it is done
// with are filled again: amounts of varying lengths, grants interleaved.
TEST(PostingsDrawing, SumsOverManyBatchesAgreeWithTheRows)
{
    QList<PostingRow> rows;
    for (int i = 0; i < 60000; ++i)
        rows.append({QString::number(100 + i % 7), QStringLiteral("5%1").arg(i % 13, 2, 10, QLatin1Char('0')),
                     QStringLiteral("%1,%2").arg(i % 1009 * (i % 3 ? 1 : 1000)).arg(i % 100, 2, 10, QLatin1Char('0')),
                     i % 5 ? QStringLiteral("MD") : QStringLiteral("DAL")});
    const PostingsScan scan = sumsOf(rows);
    for (const char *list : {"5", "500,507", "512,-503"}) {
        const auto f = AccountGroupFilter::parse(list);
        for (const char *grant : {"100", "103", "106"})
            EXPECT_EQ(drawingOf(scan, grant, f).hundredths(), drawingOf(rows, f, grant).hundredths())
                << list << " " << grant;
    }
}

// A grant of many accounts grows its table of nets many times while the
// postings come, the nets already summed moving with their accounts; each
// account's net is worked out here. Grant "2" takes the accounts in the
// other order than grant "1", the order turning round by round.
TEST(PostingsDrawing, EveryAccountsNetOutlastsTheGrowthOfItsTable)
{
    struct Case { int accounts; int rounds; int workers; };
    const Case cases[] = {
        {1, 2, 1},
        {6, 3, 1}, // the first 8 slots grow as the 7th posting comes
        {7, 3, 1}, // they grow for a new account
        {13, 3, 2},
        {3000, 3, 1}, // growths up to 4096 slots, each with nets in it
        {3000, 2, 4},
    };
    // The posting of account a in round r: its amount in hundredths, its side.
    const auto amount = [](int a, int r) { return qint64(a) * 7 + r + 1; };
    const auto credit = [](int a, int r) { return (a + r) % 3 == 0; };
    for (const Case &c : cases) {
        PostingSums sums(c.workers, false);
        qint64 id = 0;
        for (int r = 0; r < c.rounds; ++r)
            for (int i = 0; i < c.accounts; ++i)
                for (const char *grant : {"1", "2"}) {
                    const int a = (r % 2 == 0) == (grant[0] == '1') ? i : c.accounts - 1 - i;
                    const qint64 h = amount(a, r);
                    sums.add(grant, QStringLiteral("U%1").arg(a, 5, 10, QLatin1Char('0')).toUtf8(),
                             QStringLiteral("%1,%2").arg(h / 100).arg(h % 100, 2, 10, QLatin1Char('0')).toUtf8(),
                             credit(a, r) ? "DAL" : "MD", ++id);
                }
        PostingsScan scan;
        sums.finish(scan);
        ASSERT_EQ(scan.grants.size(), 2) << c.accounts;
        for (const char *grant : {"1", "2"}) {
            const PostingsScan::GrantAccounts &g = scan.grants[grant];
            ASSERT_EQ(g.accounts.size(), size_t(c.accounts)) << c.accounts << " " << grant;
            QStringList wrong; // account: net, expected
            for (int a = 0; a < c.accounts; ++a) {
                qint64 net = 0;
                for (int r = 0; r < c.rounds; ++r)
                    net += credit(a, r) ? -amount(a, r) : amount(a, r);
                const QString name = QStringLiteral("U%1").arg(a, 5, 10, QLatin1Char('0'));
                const std::string_view account = g.accounts[a];
                const qint64 got = (g.running[a + 1] - g.running[a]).hundredths();
                if (QString::fromUtf8(account.data(), qsizetype(account.size())) != name || got != net)
                    wrong << QStringLiteral("%1: %2, %3").arg(name).arg(got).arg(net);
            }
            EXPECT_TRUE(wrong.isEmpty()) << c.accounts << " accounts, " << c.workers << " workers, grant " << grant
                                         << ": " << wrong.size() << " wrong, "
                                         << wrong.mid(0, 3).join(u"; ").toStdString();
        }
    }
}

TEST(PostingsDrawing, AmountText)
{
    EXPECT_EQ(postingAmount("1 234,56")->hundredths(), 123456);
    EXPECT_EQ(postingAmount(" 12,5 ")->hundredths(), 1250);
    EXPECT_FALSE(postingAmount(""));
    EXPECT_FALSE(postingAmount("12 Kč"));
    EXPECT_FALSE(postingAmount("1,2,3"));
    // The plain forms read as the general reading reads them.
    const QPair<const char *, qint64> plain[] = {
        {"1 234,56  ", 123456}, {"-12.5", -1250}, {"150", 15000}, {" - 7,05", -705}, {"0,5", 50},
        {"12,345", 1234}, {"12,355", 1236}, {"1-2", 100}, {",", 0}, {"999999999999999,99", 99999999999999999},
    };
    for (const auto &[text, h] : plain) {
        ASSERT_TRUE(postingAmount(text)) << text;
        EXPECT_EQ(postingAmount(text)->hundredths(), h) << text;
    }
    for (const char *text : {"1.234,56", "+5", "5 Kč", "   ", "1,2-"})
        EXPECT_EQ(postingAmount(text).has_value(), QString(text) == "1,2-") << text;
}

TEST(PostingAmount, ReadsTheDatabaseBytesAsTheTextOverloadDoes)
{
    const char *cases[] = {"0", "7", "12,5", "12,50", "-0,05", "-12", "007,1", "123456789012,99",
                           "1234567890123,45", "1 000,00", "12,", "12,345", ",5", "-", "", "1.5",
                           "12a", "  12,00 ", "--1", "1,2,3", "Úč"};
    for (const char *text : cases) {
        const auto expected = postingAmount(QString::fromUtf8(text));
        const auto fast = postingAmountFromBytes(QByteArrayView(text));
        ASSERT_EQ(fast.has_value(), expected.has_value()) << text;
        if (expected)
            EXPECT_EQ(fast->hundredths(), expected->hundredths()) << text;
    }
}
