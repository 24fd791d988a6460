// The budget plan register against the real server: the three modes, new
// grants, renumbering and deleting with their dependants, duplicate refusals
// and the rights of the commands, read again from the user's row where they
// write.
#include "grants/register/GrantRegister.h"
#include "grants/register/GrantStore.h"

#include "GrantsTestDb.h"
#include "budgets/DeleteGrantActiv.h"
#include "core/JobSteps.h"
#include "platform/db/DbError.h"
#include "tests/support/RightsCases.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

using namespace tv::grants;

namespace {

// Seeds the same small set of grants before each test, so the tests can compare against literal
// counts and lists. Jobs that must compete for locks run on connections of their own, while conn()
// from the base fixture looks at the result.
class GrantRegisterDb : public GrantsTestDb {
protected:
    void SetUp() override
    {
        GrantsTestDb::SetUp();
        seed();
    }

    // Gives four plans, four documents and four account group rows, numbers the tests rely on. It
    // only inserts, so a test that calls it again must empty the three tables first, or the unique
    // grant number refuses the plans.
    void seed()
    {
        // 100 current, 101 ended, 200 archived, 20 with a NULL granted amount.
        exec("INSERT INTO GrantyPlan (_grant, Castka1, Poskytnute, Castka3, Castka2, ukonceni, archiv) VALUES "
             "('100', '9,00', '1,00', '5,00', 'Novák', ' ', '0'),"
             "('101', '10,00', '2,00', '0,00', 'Dvořák', '31.12.2010', '0'),"
             "('200', '1 000,00', '3,00', '0,00', 'Svoboda', ' ', '1'),"
             "('20', '0,00', NULL, '0,00', ' ', NULL, NULL)");
        // Dependants of 100, and of the neighbours 10 and 1000 that must stay.
        exec("INSERT INTO documents (_grant, param1) VALUES ('100', 'a'), ('100', 'b'), ('1000', 'c'), ('10', 'd')");
        // One group row holds its number as ' 100 '. It belongs to grant 100 all the same, so code
        // that compares without trimming would leave it behind and the counts of 2 would fail.
        exec("INSERT INTO SkupUctuGrant (`Grant`, Ucet, Nazev) VALUES ('100', '501', 'x'), (' 100 ', '502', 'y'),"
             " ('1000', '501', 'z'), ('10', '501', 'w')");
    }

    // What `job` throws on a connection of its own ("" when nothing).
    QString errorOf(const std::function<void(tv::db::Connection &)> &job)
    {
        // The connection is opened inside the try, so a failure to connect is returned as text
        // too, and it is closed before the caller goes on. That releases whatever locks the job
        // still held.
        try {
            tv::db::Connection c(connectionString());
            job(c);
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        }
        return {};
    }

    // Keeps the order of the rows, so comparing with a list checks the sort as well as the
    // selection.
    QStringList numbers(const QList<GrantRow> &rows)
    {
        QStringList n;
        for (const auto &r : rows)
            n << r.grant;
        return n;
    }
};

} // namespace

TEST_F(GrantRegisterDb, FullRegisterListsAllRepairsAndHides)
{
    // An empty first argument selects the full register. The third argument, the user's grant
    // filter, is "1" here and has no effect in this mode: grant 20 is listed too.
    GrantRegister reg("", actor(2), "1");
    reg.load(conn());
    EXPECT_EQ(reg.mode(), RegisterMode::Full);
    // Grant numbers are ordered as text, which puts 20 between 101 and 200.
    EXPECT_EQ(numbers(reg.shownRows()), QStringList({"100", "101", "20", "200"}));
    // Loading also writes: the NULL granted amount of grant 20 has been replaced in the table, not
    // merely in the rows shown.
    EXPECT_EQ(count("SELECT COUNT(*) FROM GrantyPlan WHERE Poskytnute IS NULL"), 0);
    EXPECT_EQ(reg.grantNumbers().size(), 4);

    // The switches work on the rows already loaded, without another load. Hiding archived grants
    // drops 200, and hiding ended ones then drops 101 as well.
    reg.setHideArchived(true);
    EXPECT_EQ(numbers(reg.shownRows()), QStringList({"100", "101", "20"}));
    reg.setHideEnded(true);
    EXPECT_EQ(numbers(reg.shownRows()), QStringList({"100", "20"}));

    // Amounts sort by value: 0,00 < 9,00 < 10,00.
    reg.setHideArchived(false);
    // Both switches must be off again, or the sorted lists below would lack 101 and 200.
    reg.setHideEnded(false);
    ASSERT_TRUE(reg.clickCaption(ColCastka1));
    EXPECT_EQ(numbers(reg.shownRows()), QStringList({"20", "100", "101", "200"}));
    // A second click on the same caption turns the order round, so 1 000,00 comes first and 0,00
    // last.
    ASSERT_TRUE(reg.clickCaption(ColCastka1));
    EXPECT_EQ(numbers(reg.shownRows()), QStringList({"200", "101", "100", "20"}));
}

TEST_F(GrantRegisterDb, ArchiveViewFollowsTheUsersGrantFilter)
{
    // "999999" selects the archive view, where the filter does count: "10" leaves 100 and 101,
    // while "0" below leaves all four grants.
    GrantRegister filtered("999999", actor(2), "10");
    filtered.load(conn());
    EXPECT_EQ(numbers(filtered.shownRows()), QStringList({"100", "101"}));

    GrantRegister all("999999", actor(5), "0");
    all.load(conn());
    EXPECT_EQ(all.shownRows().size(), 4);
    // In the archive view an editing user may still change grants but not their documents.
    EXPECT_TRUE(all.rights().editGrants);
    EXPECT_FALSE(all.rights().editDocuments);
}

TEST_F(GrantRegisterDb, SingleGrantIsReadOnly)
{
    // Type 6 may edit in the full register, so the refusals below come from the mode and not from
    // the user's type.
    GrantRegister single("101", actor(6), "0");
    single.load(conn());
    ASSERT_EQ(single.shownRows().size(), 1);
    EXPECT_EQ(grantRowColour(single.shownRows()[0], single.mode()), RowColour::Yellow);
    EXPECT_EQ(single.newGrant(conn(), "N1").kind, CommandOutcome::NoRights);
    EXPECT_EQ(single.remove(conn(), "101").kind, CommandOutcome::NoRights);
    EXPECT_EQ(count("SELECT COUNT(*) FROM GrantyPlan"), 4);

    // A number that is not stored is no error at load; the list is simply empty.
    GrantRegister missing("999", actor(2), "0");
    missing.load(conn());
    EXPECT_TRUE(missing.shownRows().isEmpty());
}

TEST_F(GrantRegisterDb, ReadOnlyTypesCannotChangeGrants)
{
    for (int type : {0, 1, 3, 4}) {
        GrantRegister reg("", actor(type), "0");
        reg.load(conn());
        EXPECT_EQ(reg.newGrant(conn(), "N1").kind, CommandOutcome::NoRights) << type;
        EXPECT_EQ(reg.renumber(conn(), "100", "N2").kind, CommandOutcome::NoRights) << type;
        // The amount differs from the stored 9,00, so a save that slipped through would show in
        // the check after the loop.
        GrantValues v;
        v.grant = "100";
        v.castka1 = "5,00";
        EXPECT_EQ(reg.save(conn(), v).kind, CommandOutcome::NoRights) << type;
        EXPECT_EQ(reg.remove(conn(), "100").kind, CommandOutcome::NoRights) << type;
    }
    EXPECT_EQ(text("SELECT Castka1 FROM GrantyPlan WHERE _grant='100'"), "9,00");
    EXPECT_EQ(count("SELECT COUNT(*) FROM GrantyPlan"), 4);
}

TEST_F(GrantRegisterDb, NewGrantWithDefaults)
{
    GrantRegister reg("", actor(2), "0");
    reg.load(conn());
    // The number is trimmed before it is stored: " A1 " becomes A1, which the query below looks
    // for.
    ASSERT_TRUE(reg.newGrant(conn(), " A1 ").ok());
    EXPECT_TRUE(reg.newGrantPending());
    // CONCAT_WS skips NULL arguments, so the nine separators prove that all ten columns hold a
    // value. The text columns get a single blank, the amounts 0,00 and the archive flag 0.
    EXPECT_EQ(text("SELECT CONCAT_WS('|', Poskytnute, Castka1, Castka3, Castka2, zahajeni, ukonceni, cislo,"
                   " stredisko, agentura, archiv) FROM GrantyPlan WHERE _grant = 'A1'"),
              "0,00|0,00|0,00| | | | | | |0");
    EXPECT_TRUE(reg.grantNumbers().contains("A1"));
    EXPECT_TRUE(numbers(reg.shownRows()).contains("A1"));
    // A number of blanks alone counts as no entry: the command is ignored and reports neither an
    // error nor a duplicate.
    EXPECT_EQ(reg.newGrant(conn(), "   ").kind, CommandOutcome::Ignored);
}

TEST_F(GrantRegisterDb, DuplicateNumbersAreRefused)
{
    // Listed in the window.
    GrantRegister reg("", actor(2), "0");
    reg.load(conn());
    const auto listed = reg.newGrant(conn(), "100");
    EXPECT_EQ(listed.kind, CommandOutcome::Duplicate);
    EXPECT_EQ(listed.message, "Zadána hodnota  100  v seznamu již existuje, opakujte prosím volbu.");
    // Renumbering a grant to its own number is refused as well, since that number is already in
    // the list.
    EXPECT_EQ(reg.renumber(conn(), "100", "100").kind, CommandOutcome::Duplicate);

    // Stored, but hidden by the user's filter: neither a new grant nor a
    // renumbering may overwrite or duplicate it.
    GrantRegister view("999999", actor(2), "10");
    view.load(conn());
    // This window lists only 100 and 101, so its own list cannot reveal that 200 is taken. The
    // refusal has to come from what the database holds.
    EXPECT_EQ(view.newGrant(conn(), "200").kind, CommandOutcome::Duplicate);
    EXPECT_EQ(view.renumber(conn(), "100", "200").kind, CommandOutcome::Duplicate);
    EXPECT_EQ(count("SELECT COUNT(*) FROM GrantyPlan WHERE _grant = '200'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM GrantyPlan WHERE _grant = '100'"), 1);
    // The flag still being 1 shows that the stored row was not overwritten with a new grant's
    // defaults, which would have set it to 0.
    EXPECT_EQ(text("SELECT archiv FROM GrantyPlan WHERE _grant = '200'"), "1");
    EXPECT_EQ(count("SELECT COUNT(*) FROM documents WHERE _grant = '100'"), 2);
}

TEST_F(GrantRegisterDb, RenumberingMovesDocumentsAndAccountGroups)
{
    GrantRegister reg("", actor(2), "0");
    reg.load(conn());
    // One call has to move the plan, its documents and its group rows together. Both group rows
    // arrive under 300, including the one stored as ' 100 '.
    ASSERT_TRUE(reg.renumber(conn(), "100", "300").ok());
    EXPECT_EQ(count("SELECT COUNT(*) FROM GrantyPlan WHERE _grant = '300'"), 1);
    EXPECT_EQ(countDocuments(conn(), "300"), 2);
    EXPECT_EQ(countDocuments(conn(), "100"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SkupUctuGrant WHERE `Grant` = '300'"), 2);
    // Grants 10 and 1000 share digits with 100. Their rows stay, so the match must be on the whole
    // trimmed number and not on a part of it.
    EXPECT_EQ(count("SELECT COUNT(*) FROM SkupUctuGrant WHERE `Grant` IN ('10', '1000')"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM documents WHERE _grant IN ('10', '1000')"), 2);
    // The register's own lists follow the change without another load.
    EXPECT_TRUE(reg.grantNumbers().contains("300"));
    EXPECT_FALSE(reg.grantNumbers().contains("100"));
    EXPECT_TRUE(numbers(reg.shownRows()).contains("300"));

    // The old number is gone meanwhile: nothing changes.
    EXPECT_EQ(reg.renumber(conn(), "999", "998").kind, CommandOutcome::NotFound);
}

TEST_F(GrantRegisterDb, RenumberingWaitsForAnotherPcsRenumberingOfTheGrant)
{
    // Another PC renumbers 100 to 300 and has not committed yet.
    tv::db::Connection other(connectionString());
    // The open transaction keeps the row lock on the plan until commit, which is what the second
    // renumbering has to run into.
    tv::db::Transaction renumbering(other);
    other.execute("UPDATE GrantyPlan SET _grant = '300' WHERE _grant = '100'");
    other.execute("UPDATE documents SET _grant = '300' WHERE TRIM(_grant) = '100'");
    other.execute("UPDATE SkupUctuGrant SET `Grant` = '300' WHERE TRIM(`Grant`) = '100'");
    // This PC renumbers 100 to 400: it waits for the other's row.
    const tv::core::Actor me = actor(2);
    GrantChange result = GrantChange::Done;
    QString error;
    // The thread opens its own connection, because the main thread goes on using conn() to watch
    // the server. It catches exceptions itself, as one leaving a std::thread would end the
    // program. The result and the error are read only after join.
    std::thread mine([&] {
        try {
            tv::db::Connection c(connectionString());
            result = renumberGrant(c, me, "100", "400");
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        }
    });
    // The commit must come after the wait has been seen. Committed earlier, the other change could
    // be finished before this one starts, and the test would pass without any waiting. EXPECT
    // rather than ASSERT lets the test reach join even on failure; destroying a thread that is
    // still joinable ends the program.
    EXPECT_TRUE(tv::test::seenRunning(conn(), "%GrantyPlan%FOR UPDATE%")) << "the renumbering never waited";
    renumbering.commit();
    mine.join();
    EXPECT_EQ(error, QString());
    // 100 is gone when its turn comes: everything stays under 300.
    EXPECT_EQ(result, GrantChange::NotFound);
    // Counting over both numbers shows that there is one plan in total, so the late renumbering
    // neither moved it nor made a copy.
    EXPECT_EQ(count("SELECT COUNT(*) FROM GrantyPlan WHERE _grant IN ('300', '400')"), 1);
    EXPECT_EQ(text("SELECT _grant FROM GrantyPlan WHERE _grant IN ('300', '400')"), "300");
    EXPECT_EQ(countDocuments(conn(), "300"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SkupUctuGrant WHERE `Grant` = '300'"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SkupUctuGrant WHERE `Grant` = '400'") + countDocuments(conn(), "400"), 0);
}

// Another PC stores the number this PC is giving a grant, committing while
// this PC's write waits for it: the unique key refuses the write, which the
// register tells as a taken number, and only the other PC's row stays.
TEST_F(GrantRegisterDb, ANumberAnotherPcStoresMeanwhileIsTaken)
{
    const tv::core::Actor me = actor(2);
    // The last field is the LIKE pattern of the statement that should be found waiting. It has to
    // match the text the program sends, backticks included, so rewording that SQL means changing
    // the pattern too.
    const struct {
        const char *what;
        std::function<GrantChange(tv::db::Connection &)> change;
        const char *waitsIn;
    } cases[] = {
        {"new", [&](tv::db::Connection &c) { return insertGrant(c, me, "300"); }, "INSERT INTO `GrantyPlan`%"},
        {"renumbered", [&](tv::db::Connection &c) { return renumberGrant(c, me, "100", "300"); },
         "UPDATE `GrantyPlan` SET%"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        // The first case leaves a committed 300 behind. Without this the second case's own insert
        // of 300 would be refused before its test began.
        exec("DELETE FROM GrantyPlan WHERE _grant = '300'");
        tv::db::Connection other(connectionString());
        tv::db::Transaction storing(other);
        // An uncommitted row already occupies its number in the unique index. A second writer of
        // 300 has to wait until this transaction ends, and only then learns whether the number is
        // taken.
        other.execute("INSERT INTO GrantyPlan (_grant) VALUES ('300')");
        GrantChange result = GrantChange::Done;
        QString error;
        std::thread mine([&] {
            try {
                tv::db::Connection c(connectionString());
                result = k.change(c);
            } catch (const std::exception &e) {
                error = QString::fromUtf8(e.what());
            }
        });
        EXPECT_TRUE(tv::test::seenRunning(conn(), k.waitsIn)) << "the write never waited";
        storing.commit();
        mine.join();
        // The refused write is to come back as a result. An exception from the server's duplicate
        // key error would land in this text instead.
        EXPECT_EQ(error, QString());
        EXPECT_EQ(result, GrantChange::Duplicate);
        EXPECT_EQ(count("SELECT COUNT(*) FROM GrantyPlan WHERE _grant = '300'"), 1);
        // For the renumbering this shows that the refusal undid everything: 100 keeps its plan and
        // both documents.
        EXPECT_EQ(count("SELECT COUNT(*) FROM GrantyPlan WHERE _grant = '100'"), 1);
        EXPECT_EQ(countDocuments(conn(), "100"), 2);
    }
}

// Another PC's job holds every plan (a recalculation of all grants): the
// register opens at once when no granted amount needs repairing, and is
// refused in Czech after a short wait when one does; once the job ends, it
// repairs.
TEST_F(GrantRegisterDb, OpeningWaitsOnlyAMomentForPlansAnotherPcHolds)
{
    tv::db::Connection other(connectionString());
    // Without a WHERE clause the update locks all plans, and appending an empty text leaves their
    // amounts as they were. The locks last until the caller ends the transaction on this
    // connection.
    const auto holdAll = [&] {
        other.beginTransaction();
        other.execute("UPDATE GrantyPlan SET Castka3 = CONCAT(Castka3, '')");
    };
    holdAll();
    try {
        // Grant 20 still has its NULL amount, so this load has to write and runs into the held
        // rows.
        GrantRegister reg("", actor(2), "1");
        reg.load(conn());
        ADD_FAILURE() << "repaired plans another PC holds";
    } catch (const tv::db::DbError &e) {
        // The user is to see the register's own wording. The server's English lock message must
        // not be part of the text either.
        EXPECT_EQ(e.message(), tv::db::rowsInUseMessage());
        EXPECT_FALSE(e.text().contains(QLatin1String("Lock wait"))) << e.what();
    }
    // The refused load repaired nothing, so the next one finds the same work to do.
    EXPECT_EQ(count("SELECT COUNT(*) FROM GrantyPlan WHERE Poskytnute IS NULL"), 1);
    other.rollback();

    GrantRegister repaired("", actor(2), "1");
    repaired.load(conn());
    EXPECT_EQ(count("SELECT COUNT(*) FROM GrantyPlan WHERE Poskytnute IS NULL"), 0);

    // The plans are held again, but no NULL amount is left. This load only reads, and plain reads
    // do not wait for row locks, so it must succeed while the transaction is still open.
    holdAll();
    GrantRegister reg("", actor(2), "1");
    reg.load(conn());
    EXPECT_EQ(numbers(reg.shownRows()), QStringList({"100", "101", "20", "200"}));
    other.rollback();
}

TEST_F(GrantRegisterDb, DeletingRemovesDocumentsAndAccountGroups)
{
    GrantRegister reg("", actor(5), "0");
    reg.load(conn());
    ASSERT_TRUE(reg.remove(conn(), "100").ok());
    EXPECT_EQ(count("SELECT COUNT(*) FROM GrantyPlan WHERE _grant = '100'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM documents WHERE _grant = '100'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SkupUctuGrant WHERE TRIM(`Grant`) = '100'"), 0);
    // What is left are the rows of 10 and 1000, two in each table.
    EXPECT_EQ(count("SELECT COUNT(*) FROM documents"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SkupUctuGrant"), 2);
    EXPECT_FALSE(reg.grantNumbers().contains("100"));
    EXPECT_FALSE(numbers(reg.shownRows()).contains("100"));
    // The second deletion finds no plan and says so, where a silent success would hide that
    // nothing was deleted.
    EXPECT_EQ(reg.remove(conn(), "100").kind, CommandOutcome::NotFound);
}

TEST_F(GrantRegisterDb, DeletingOrRenumberingAGrantLocksOnlyThatGrantsRows)
{
    // Grant 100 with blanks before and after its number too, as older rows hold it.
    const auto blankedRows = [this] {
        exec("INSERT INTO documents (_grant, param1) VALUES ('  100', 'e'), ('100   ', 'f')");
        exec("INSERT INTO SkupUctuGrant (`Grant`, Ucet, Nazev) VALUES ('  100', '503', 'v'), ('100   ', '504', 'u')");
    };
    blankedRows();
    const tv::core::Actor admin = actor(2);
    // The first two jobs change the plan with all its dependants. The third deletes group rows
    // alone, so the four documents of 100 remain in its expected list. It is also given " 100"
    // with a blank, which has to find the same rows.
    const struct {
        const char *name;
        std::function<void(tv::db::Connection &)> job;
        const char *groups;    // the group rows' grants afterwards, trimmed
        const char *documents; // the documents' grants afterwards, trimmed
    } jobs[] = {
        {"renumbering in the register",
         [&](tv::db::Connection &c) { EXPECT_EQ(renumberGrant(c, admin, "100", "300"), GrantChange::Done); },
         "10,1000,300,300,300,300", "10,1000,300,300,300,300"},
        {"deleting in the register",
         [&](tv::db::Connection &c) { EXPECT_EQ(deleteGrant(c, admin, "100"), GrantChange::Done); }, "10,1000",
         "10,1000"},
        {"deleting the budget rows (the account groups' window)",
         [](tv::db::Connection &c) { EXPECT_EQ(tv::budgets::deleteGrantGroupRows(c, " 100", {}), 4); },
         "10,1000", "10,100,100,100,100,1000"},
    };
    const QString others[][2] = {{"GrantyPlan", "_grant"}, {"documents", "_grant"}, {"SkupUctuGrant", "Grant"}};
    for (const auto &j : jobs) {
        SCOPED_TRACE(j.name);
        // Another PC holds every row of the other grants, each by its key.
        tv::db::Connection other(connectionString());
        tv::db::Transaction holding(other);
        for (const auto &[table, column] : others) {
            // The documents table names its key differently from the other two.
            const QString key = table == QLatin1String("documents") ? QStringLiteral("id_grant") : QStringLiteral("id");
            const QString ids = text(QStringLiteral("SELECT GROUP_CONCAT(%1) FROM %2 WHERE TRIM(`%3`) <> '100'")
                                         .arg(key, table, column));
            // Locking row by row through the key keeps the held set exact. A single locking query
            // with TRIM in its condition could not use an index and might also lock the rows of
            // 100, which the job needs.
            for (const QString &id : ids.split(u','))
                other.openRecordset(QStringLiteral("SELECT %1 FROM %2 WHERE %1 = ? FOR UPDATE").arg(key, table),
                                    {id.toLongLong()});
        }
        // The job waits for none of them (a wait ends in the short wait's error).
        EXPECT_EQ(errorOf(j.job).toStdString(), "");
        // The locks must go before the tables are emptied below, since those deletes run on
        // another connection and would wait for them.
        holding.commit();
        // Sorted as text the numbers come out as 10, 100, 1000, the order used in the expected
        // lists.
        EXPECT_EQ(text("SELECT GROUP_CONCAT(TRIM(`Grant`) ORDER BY TRIM(`Grant`)) FROM SkupUctuGrant").toStdString(),
                  j.groups);
        EXPECT_EQ(text("SELECT GROUP_CONCAT(TRIM(_grant) ORDER BY TRIM(_grant)) FROM documents").toStdString(),
                  j.documents);
        // Back to the same rows for the next job.
        for (const auto &[table, column] : others)
            exec(QStringLiteral("DELETE FROM %1").arg(table));
        seed();
        blankedRows();
    }
}

// The locks of a deletion or a renumbering take the grant's rows and no gap
// beside them: while the job holds its transaction (its group rows
// locked), another PC adds group rows of the neighbouring grants, 10 just
// before the grant's rows in the key order and 1000 just after them, and
// a document of 10, without waiting (its lock wait is short: a wait ends
// in an error).
TEST_F(GrantRegisterDb, DeletingOrRenumberingAGrantLeavesTheGapsBesideItsRowsFree)
{
    const tv::core::Actor admin = actor(2);
    const struct {
        const char *name;
        std::function<void(tv::db::Connection &)> job;
    } jobs[] = {
        {"renumbering in the register",
         [&](tv::db::Connection &c) { EXPECT_EQ(renumberGrant(c, admin, "100", "300"), GrantChange::Done); }},
        {"deleting in the register",
         [&](tv::db::Connection &c) { EXPECT_EQ(deleteGrant(c, admin, "100"), GrantChange::Done); }},
        {"deleting the budget rows (the account groups' window)",
         [](tv::db::Connection &c) { EXPECT_EQ(tv::budgets::deleteGrantGroupRows(c, "100", {}), 2); }},
    };
    for (const auto &j : jobs) {
        SCOPED_TRACE(j.name);
        bool added = false;
        QString otherError;
        // The hook lets a second connection act at an exact point inside the job, when the group
        // rows are locked and the transaction is still open. That needs no second thread and no
        // guess at timing.
        tv::core::setJobStepHook([&](tv::core::JobStep step) {
            if (step != tv::core::JobStep::GroupsLocked || added)
                return;
            // Set before the inserts, so they are tried once even if the step is reported again or
            // an insert fails. The failure is kept as text and checked after the job, so that it
            // cannot break off the job itself.
            added = true;
            try {
                tv::db::Connection other(connectionString());
                // A blocked insert would wait for a job that is itself waiting for this hook to
                // return. The limit of one second turns that standstill into an error.
                const tv::db::ScopedLockWait shortWait(other, std::chrono::seconds(1));
                other.execute("INSERT INTO SkupUctuGrant (`Grant`, Ucet, Nazev) VALUES ('10', '502', 'n'), "
                              "('1000', '500', 'n')");
                other.execute("INSERT INTO documents (_grant, param1) VALUES ('10', 'n')");
            } catch (const std::exception &e) {
                otherError = QString::fromUtf8(e.what());
            }
        });
        const QString error = errorOf(j.job);
        // The hook refers to local variables of this pass, so it has to be removed before they go
        // out of scope.
        tv::core::setJobStepHook({});
        EXPECT_EQ(error.toStdString(), "");
        // If the step were not reached, the inserts would not have been tried and the empty error
        // text would prove nothing.
        EXPECT_TRUE(added) << "the job never locked the group rows";
        EXPECT_EQ(otherError.toStdString(), "");
        // Two group rows and one document carry the mark 'n', which makes 3.
        EXPECT_EQ(count("SELECT COUNT(*) FROM SkupUctuGrant WHERE Nazev = 'n'") +
                      count("SELECT COUNT(*) FROM documents WHERE param1 = 'n'"),
                  3);
        // Empties the tables for the next job. Marked rows left behind would raise its count from
        // 3 to 6, and the seeded plans would collide with their own numbers.
        for (const char *table : {"GrantyPlan", "documents", "SkupUctuGrant"})
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        seed();
    }
}

TEST_F(GrantRegisterDb, TwoRegistersOnOneGrant)
{
    // All three load before anyone saves, so they start from the same picture of grant 100. A save
    // compares the boxes with that picture to find what this user changed, and with the stored row
    // to find what others changed.
    GrantRegister a("", actor(6), "0"), b("", actor(6), "0"), c("", actor(6), "0");
    for (GrantRegister *r : {&a, &b, &c})
        r->load(conn());
    // The boxes as each register shows grant 100.
    GrantValues shown;
    shown.grant = "100";
    shown.castka1 = "9,00";
    shown.poskytnute = "1,00";
    shown.castka2 = "Novák";
    shown.ukonceni = " ";
    // Starting from the shown values matters: a box that differs from the loaded row counts as an
    // edit. The first register thus changes only cislo, the second only agentura and Castka1.
    GrantValues va = shown, vb = shown, vc = shown;
    va.cislo = "P-A";
    ASSERT_TRUE(a.save(conn(), va).ok());
    vb.agentura = "GAČR";
    vb.castka1 = "12,00";
    ASSERT_TRUE(b.save(conn(), vb).ok());
    // Edits to different columns merge. The second save left the first one's P-A alone, although
    // its own window still showed no cislo.
    EXPECT_EQ(text("SELECT CONCAT_WS('|', cislo, agentura, Castka1, Poskytnute, Castka2) FROM GrantyPlan "
                   "WHERE _grant = '100'"),
              "P-A|GAČR|12,00|1,00|Novák");
    // The same box: the third is refused and reads the rows anew; the first's value stays.
    vc.cislo = "P-C";
    // This window loaded the grant without a cislo and the table now holds P-A, so the same box
    // was changed on both sides and the save is refused.
    const CommandOutcome refused = c.save(conn(), vc);
    EXPECT_EQ(refused.kind, CommandOutcome::Changed);
    EXPECT_EQ(refused.message, grantChangedMessage());
    EXPECT_EQ(text("SELECT cislo FROM GrantyPlan WHERE _grant = '100'"), "P-A");
    // Read anew (its boxes show the stored row), its save goes through.
    vc.castka1 = "12,00";
    // After the refusal the register compares with the fresh row. The boxes must show its 12,00
    // and GAČR, since the old 9,00 would now count as an edit and put the former amount back.
    vc.agentura = "GAČR";
    ASSERT_TRUE(c.save(conn(), vc).ok());
    EXPECT_EQ(text("SELECT Castka1 FROM GrantyPlan WHERE _grant = '100'"), "12,00");
    EXPECT_EQ(text("SELECT cislo FROM GrantyPlan WHERE _grant = '100'"), "P-C");
}

TEST_F(GrantRegisterDb, SaveWritesTheNineColumnsWithDefaults)
{
    GrantRegister reg("", actor(6), "0");
    reg.load(conn());
    GrantValues v;
    v.grant = "100";
    v.castka1 = "1 234,50";
    // The quotes must arrive in the table unchanged, so the value cannot simply be pasted into the
    // SQL text.
    v.cislo = "P-1 'x'";
    v.zahajeni = "01.02.2011";
    v.archiv = true;
    // Boxes left empty over a stored value are edits and get the defaults: the granted amount goes
    // from 1,00 to 0,00 and Castka2 from Novák to a blank. Castka3 keeps its 5,00. IFNULL makes
    // the untouched NULL columns visible in the check, as CONCAT_WS would drop them.
    ASSERT_TRUE(reg.save(conn(), v).ok());
    // Boxes left as they showed stay unwritten (stredisko and agentura NULL).
    EXPECT_EQ(text("SELECT CONCAT_WS('|', Poskytnute, Castka1, Castka3, Castka2, zahajeni, ukonceni, cislo,"
                   " IFNULL(stredisko, 'NULL'), IFNULL(agentura, 'NULL'), archiv) FROM GrantyPlan WHERE _grant = '100'"),
              "0,00|1 234,50|5,00| |01.02.2011| |P-1 'x'|NULL|NULL|1");
    v.grant = "nope";
    const CommandOutcome gone = reg.save(conn(), v);
    EXPECT_EQ(gone.kind, CommandOutcome::NotFound);
    EXPECT_EQ(gone.message, grantGoneMessage("nope"));
}

TEST_F(GrantRegisterDb, EveryChangeReadsTheUsersTypeStoredNow)
{
    const QString sql = "SELECT GROUP_CONCAT(CONCAT_WS('|', _grant, Castka1, cislo) ORDER BY id) FROM GrantyPlan";
    // A snapshot of the plans before the refused changes, compared as one text after the loop.
    const QString grants = text(sql);
    GrantRow shown;
    // saveGrant needs the row as the window showed it, to tell which boxes were edited.
    for (const GrantRow &r : readGrantRows(conn(), {}))
        if (r.grant == "100")
            shown = r;
    GrantValues v;
    v.grant = "100";
    v.castka1 = "5,00";
    v.cislo = "P-9";
    for (const tv::test::RightsCase &c : tv::test::rightsCases(2, 1)) {
        const tv::core::Actor user = actor(2);
        // The actor carries the type the window believes in, while the user's stored row gets
        // another one on the next line. The changes must go by the stored type.
        const tv::core::Actor seen{c.shownType, user.key};
        tv::test::changeTestUser(user.key, c.storedType);
        const tv::test::RightsWrites changes{
            {"new", [&] { insertGrant(conn(), seen, "N1"); }},
            {"renumber", [&] { renumberGrant(conn(), seen, "100", "N2"); }},
            {"save", [&] { saveGrant(conn(), seen, shown, v); }},
            {"delete", [&] { deleteGrant(conn(), seen, "100"); }},
        };
        tv::test::expectEachRefused(c, changes);
    }
    // Not one of the refused commands may leave a trace in the plans or in the dependants of grant
    // 100.
    EXPECT_EQ(text(sql), grants);
    EXPECT_EQ(count("SELECT COUNT(*) FROM documents WHERE _grant = '100'"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SkupUctuGrant"), 4);

    // The same user promoted back: the change goes through.
    const tv::core::Actor user = actor(1);
    tv::test::changeTestUser(user.key, 5);
    // The values are those refused above, so the earlier refusals were due to the user's type and
    // not to the data.
    EXPECT_EQ(saveGrant(conn(), {5, user.key}, shown, v), GrantChange::Done);
    EXPECT_EQ(text("SELECT cislo FROM GrantyPlan WHERE _grant = '100'"), "P-9");
}
