// Rules checked by reading rows a change does not write, tried by two
// connections at the same moment, round after round: the second connection
// goes to another node of a cluster when TARVIDO_DB_PORT2 names its port
// (scripts/test-galera.sh), else to the same server. Each rule must hold
// after every round, whichever change won.
#include "AdminTestDb.h"
#include "admin/UserStore.h"
#include "core/Connections.h"
#include "core/commands/UserRights.h"
#include "protocols/PatientProtocols.h"
#include "protocols/PatientStore.h"

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <latch>
#include <thread>

using namespace tv::admin;
using tv::test::onSecondNode;
using tv::test::syncClusterNode;

namespace {

constexpr int kRounds = 30;

// Waits until the second node has applied what the cluster committed before,
// so that a round starts from the same rows on both.
void syncSecondNode(const QString &connectionString, const char *table = "sys_users")
{
    syncClusterNode(onSecondNode(connectionString), table);
}

// Runs both at once; an exception of either is rethrown here.
void atOnce(const std::function<void()> &a, const std::function<void()> &b)
{
    std::latch start(2);
    std::exception_ptr failed[2];
    auto run = [&](int i, const std::function<void()> &work) {
        start.arrive_and_wait();
        try {
            work();
        } catch (...) {
            failed[i] = std::current_exception();
        }
    };
    std::thread ta(run, 0, a), tb(run, 1, b);
    ta.join();
    tb.join();
    for (const std::exception_ptr &e : failed)
        if (e)
            std::rethrow_exception(e);
}

class GuardedRules : public AdminTestDb {
protected:
    void SetUp() override
    {
        AdminTestDb::SetUp();
        sys_ = tv::core::ConnStrSys();
        exec("UPDATE sys_users SET typ = 2 WHERE login IN ('admin', 'novak')");
    }

    UserEdit edit(const QString &login, int typ)
    {
        UserEdit e;
        e.key = key(login);
        e.login = login;
        e.jmeno = text("SELECT jmeno FROM sys_users WHERE `_key` = ?", {e.key});
        e.prijmeni = text("SELECT prijmeni FROM sys_users WHERE `_key` = ?", {e.key});
        e.filtrGrant = text("SELECT filtr_grant FROM sys_users WHERE `_key` = ?", {e.key});
        e.typ = typ;
        e.typeChanged = true;
        return e;
    }

    std::string message(const char *what, int round, const UserOutcome &a, const UserOutcome &b) const
    {
        return QStringLiteral("%1, round %2: %3 / %4")
            .arg(QString::fromUtf8(what), QString::number(round), a.message, b.message)
            .toStdString();
    }

    QString sys_;
};

} // namespace

TEST_F(GuardedRules, TwoAdministratorsDemotingEachOtherLeaveOne)
{
    for (int round = 1; round <= kRounds; ++round) {
        exec("UPDATE sys_users SET typ = 2 WHERE login IN ('admin', 'novak')");
        const Viewer admin{2, key("admin")}, novak{2, key("novak")};
        const UserEdit demoteNovak = edit("novak", 1), demoteAdmin = edit("admin", 1);
        UserOutcome a, b;
        syncSecondNode(sys_);
        atOnce([&] { tv::db::Connection c(sys_); a = SaveUser(c, demoteNovak, admin); },
               [&] { tv::db::Connection c(onSecondNode(sys_)); b = SaveUser(c, demoteAdmin, novak); });
        syncClusterNode(sys_, "sys_users");
        ASSERT_EQ(count("SELECT COUNT(*) FROM sys_users WHERE typ = 2"), 1) << message("demote", round, a, b);
        // One saved; the other found itself demoted, or the last administrator.
        ASSERT_NE(a.result == UserSaveResult::Saved, b.result == UserSaveResult::Saved) << message("demote", round, a, b);
    }
}

TEST_F(GuardedRules, TwoAdministratorsDeletingEachOtherLeaveOne)
{
    for (int round = 1; round <= kRounds; ++round) {
        const Viewer admin{2, key("admin")}, novak{2, key("novak")};
        UserOutcome a, b;
        syncSecondNode(sys_);
        atOnce([&] { tv::db::Connection c(sys_); a = deleteUser(c, novak.key, admin); },
               [&] { tv::db::Connection c(onSecondNode(sys_)); b = deleteUser(c, admin.key, novak); });
        syncClusterNode(sys_, "sys_users");
        ASSERT_EQ(count("SELECT COUNT(*) FROM sys_users WHERE typ = 2"), 1) << message("delete", round, a, b);
        ASSERT_NE(a.result == UserSaveResult::Saved, b.result == UserSaveResult::Saved) << message("delete", round, a, b);
        // The deleted one comes back for the next round.
        const QString gone = a.result == UserSaveResult::Saved ? QStringLiteral("novak") : QStringLiteral("admin");
        exec("INSERT INTO sys_users (`login`, `jmeno`, `typ`, `filtr_grant`, `code_stredisko`) VALUES (?, 'X', 2, '0', 'P001')",
             {gone});
    }
}

// Two PCs edit other columns of one row in grids whose writes carry a
// rights check: on a cluster the later commit is refused as a conflict and
// run again, so both edits are stored.
TEST_F(GuardedRules, TwoGridsChangingOtherColumnsOfOneRowStoreBoth)
{
    exec("CREATE TABLE grid_row (id INT AUTO_INCREMENT PRIMARY KEY, a VARCHAR(20), b VARCHAR(20))");
    exec("INSERT INTO grid_row (a, b) VALUES ('', '')");
    const tv::core::WriteCheck check =
        tv::core::rightsWriteCheck({2, key("admin")}, [](int type) { return type == 2; });
    const auto edit = [&](const QString &cs, const QString &column, const QString &value) {
        tv::db::Connection c(cs);
        tv::db::Recordset rs = c.openRecordset(QStringLiteral("SELECT * FROM grid_row"));
        rs.setWriteCheck(check);
        rs.setValue(column, value);
        rs.update();
    };
    for (int round = 1; round <= kRounds; ++round) {
        exec("UPDATE grid_row SET a = '', b = ''");
        syncSecondNode(sys_, "grid_row");
        const QString a = QStringLiteral("a%1").arg(round), b = QStringLiteral("b%1").arg(round);
        atOnce([&] { edit(sys_, QStringLiteral("a"), a); },
               [&] { edit(onSecondNode(sys_), QStringLiteral("b"), b); });
        syncClusterNode(sys_, "grid_row");
        ASSERT_EQ(text("SELECT CONCAT(a, '|', b) FROM grid_row", {}), a + u'|' + b) << "round " << round;
    }
}

TEST_F(GuardedRules, OneLoginGivenToTwoUsersAtOnceGoesToOne)
{
    for (int round = 1; round <= kRounds; ++round) {
        const QString login = QStringLiteral("dup%1").arg(round);
        const Viewer admin{2, key("admin")}, novak{2, key("novak")};
        UserEdit first = edit("novak2", 0), second = edit("novak", 2);
        first.typeChanged = second.typeChanged = false;
        first.login = second.login = login;
        UserOutcome a, b;
        syncSecondNode(sys_);
        atOnce([&] { tv::db::Connection c(sys_); a = SaveUser(c, first, admin); },
               [&] { tv::db::Connection c(onSecondNode(sys_)); b = SaveUser(c, second, novak); });
        syncClusterNode(sys_, "sys_users");
        ASSERT_EQ(count("SELECT COUNT(*) FROM sys_users WHERE login = ?", {login}), 1) << message("login", round, a, b);
        // Back to the old logins for the next round.
        exec("UPDATE sys_users SET login = 'novak2' WHERE `_key` = ?", {first.key});
        exec("UPDATE sys_users SET login = 'novak' WHERE `_key` = ?", {second.key});
    }
}

TEST_F(GuardedRules, NoPatientIsDeletedWhileItsProtocolIsLocked)
{
    const QString work = createTestDatabase(QStringLiteral("tvt_work"), {QStringLiteral("workdb.sql"),
                                                                         QStringLiteral("workdb_protocols.sql")});
    const tv::core::Actor admin{2, key("admin")};
    for (int round = 1; round <= kRounds; ++round) {
        exec("INSERT INTO pacients (`prijmeni`, `jmeno`) VALUES ('Nová', 'Eva')");
        const qint64 patient = count("SELECT MAX(`key`) FROM pacients");
        exec("INSERT INTO archiv (`id_pac`, `id`, `cislo_prot`) VALUES (?, 1, 'B1')", {patient});
        const qint64 protocol = count("SELECT MAX(`key`) FROM archiv");
        QString locked, deleted;
        syncSecondNode(work, "archiv");
        atOnce([&] { locked = tv::protocols::LockProtocol(work, protocol, admin); },
               [&] { deleted = tv::protocols::deletePatient(onSecondNode(work), patient, admin); });
        syncClusterNode(work, "archiv");
        const bool patientGone = count("SELECT COUNT(*) FROM pacients WHERE `key` = ?", {patient}) == 0;
        const bool protocolLocked = count("SELECT COALESCE(`lock`, 0) FROM archiv WHERE `key` = ?", {protocol}) != 0;
        const std::string why = "round " + std::to_string(round) + ": " + locked.toStdString() + " / "
                                + deleted.toStdString();
        ASSERT_FALSE(patientGone && protocolLocked) << why;
        // One of them was done, the other refused.
        ASSERT_NE(locked.isEmpty(), deleted.isEmpty()) << why;
        ASSERT_EQ(locked.isEmpty(), protocolLocked) << why;
        ASSERT_EQ(deleted.isEmpty(), patientGone) << why;
    }
}

// A transaction that a commit of the other node aborts while it runs is
// refused as a conflict, or commits whole: never in part. (The server does
// not always report such an abort to the statement after it, and the
// statements that follow then run in a transaction of their own.)
TEST_F(GuardedRules, TransactionAbortedByAnotherNodeCommitsWholeOrNothing)
{
    if (qEnvironmentVariableIsEmpty("TARVIDO_DB_PORT2"))
        GTEST_SKIP() << "needs a second cluster node (TARVIDO_DB_PORT2)";
    exec("CREATE TABLE abort_row (id INT PRIMARY KEY, v INT)");
    exec("INSERT INTO abort_row VALUES (1, 0), (2, 0), (3, 0)");
    int refusals = 0;
    for (int round = 1; round <= kRounds; ++round) {
        exec("UPDATE abort_row SET v = 0");
        syncSecondNode(sys_, "abort_row");
        tv::db::Connection a(sys_);
        bool refused = false;
        std::thread other;
        try {
            tv::db::Transaction t(a);
            a.execute(QStringLiteral("UPDATE abort_row SET v = 1 WHERE id IN (1, 3)"));
            // The other node changes row 1 while this transaction goes on.
            other = std::thread([&] {
                tv::db::Connection(onSecondNode(sys_)).execute(QStringLiteral("UPDATE abort_row SET v = 2 WHERE id = 1"));
            });
            for (int i = 0; i < 40; ++i)
                a.scalar(QStringLiteral("SELECT v FROM abort_row WHERE id = ?"), {1 + i % 3});
            a.execute(QStringLiteral("UPDATE abort_row SET v = 1 WHERE id = ?"), {2});
            t.commit();
        } catch (const tv::db::DbError &e) {
            refused = tv::db::isTransactionConflict(e);
            if (!refused)
                ADD_FAILURE() << e.what();
        }
        other.join();
        refusals += refused;
        syncClusterNode(sys_, "abort_row");
        const qint64 stored = count("SELECT COUNT(*) FROM abort_row WHERE id IN (2, 3) AND v = 1");
        ASSERT_EQ(stored, refused ? 0 : 2) << "round " << round;
    }
    std::cerr << "refused " << refusals << " of " << kRounds << "\n";
}
