// The program's writing actions under an account that has exactly the grants
// the README gives the program's account, and no other right: the imports
// of every kind with the account tree and the balances, "Smazat vše", the
// store list and bookings, settings, users, protocols, grants and orders.
// The program reaches the server as it does at a site, through the data
// source "127.0.0.1"; the test's own statements use another data source.
// On a cluster node (scripts/test-galera.sh) every write transaction also
// needs the mark's temporary table.
#include "admin/CentreStore.h"
#include "admin/FooterStore.h"
#include "admin/OrganisationData.h"
#include "admin/PcSettings.h"
#include "admin/UserStore.h"
#include "core/Connections.h"
#include "core/Globals.h"
#include "core/Login.h"
#include "core/commands/ImportColumns.h"
#include "core/commands/UserRights.h"
#include "grants/register/GrantStore.h"
#include "import/ChunkFiles.h"
#include "import/ImportProgress.h"
#include "import/ImportGuard.h"
#include "import/ImportRights.h"
#include "import/budget/BudgetImport.h"
#include "orders/archive/OrderStore.h"
#include "orders/entry/OrderNumber.h"
#include "platform/PasswordHash.h"
#include "platform/ProfileFile.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "protocols/PatientProtocols.h"
#include "protocols/PatientStore.h"
#include "protocols/Snapshot.h"
#include "store/Bookings.h"
#include "store/StoreItems.h"
#include "store/StoreList.h"
#include "tests/support/TestDb.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>

#include <functional>
#include <optional>

#include <gtest/gtest.h>

using namespace tv;

namespace {

// Reads a file of the source tree, whose root comes from TARVIDO_SOURCE_DIR. A file that cannot be
// opened throws, since an empty text would pass for an empty script or a README without grants.
QString sourceText(const QString &relative)
{
    QFile f(qEnvironmentVariable("TARVIDO_SOURCE_DIR") + QLatin1Char('/') + relative);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing " + relative.toStdString());
    return QString::fromUtf8(f.readAll());
}

// The README's GRANT statements for the program's account 'tarvido'@'%',
// for the databases of this run; "%1" stands for the account.
QStringList readmeGrants(const QString &sys, const QString &granty, const QString &work)
{
    QStringList grants;
    for (const QString &line : sourceText(QStringLiteral("README.md")).split(QLatin1Char('\n'))) {
        // Only lines indented by four spaces, as in a Markdown code block, and ending with this
        // account are taken. A GRANT that is reformatted or wrapped in the README drops out here
        // and is caught by the count in SetUp.
        if (!line.startsWith(QLatin1String("    GRANT ")) || !line.trimmed().endsWith(QLatin1String(" TO 'tarvido'@'%';")))
            continue;
        QString grant = line.trimmed();
        grant.chop(1);
        // The backquotes belong to the search text, so only whole quoted names are replaced.
        grant.replace(QLatin1String("`tarvido_sys`"), u'`' + sys + u'`')
            .replace(QLatin1String("`tarvido_granty`"), u'`' + granty + u'`')
            .replace(QLatin1String("`tarvido_p000`"), u'`' + work + u'`')
            .replace(QLatin1String("'tarvido'@'%'"), QLatin1String("%1"));
        grants << grant;
    }
    return grants;
}

// The data sources of this process: "127.0.0.1", the program's, signs in as
// the account given; "tvt_admin" as the test server's own account, for the
// test's statements.
void writeDataSources(const QString &account, const QString &password)
{
    // A failed ASSERT leaves only this function, not its caller, so SetUp has to ask
    // HasFatalFailure() after the call.
    QFile original(qEnvironmentVariable("ODBCINI"));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly)) << original.fileName().toStdString();
    const QString text = QString::fromUtf8(original.readAll());
    ASSERT_TRUE(text.contains(QLatin1String("[127.0.0.1]")));
    QString program = text;
    // With (?m) the anchors match at every line, so each UID line of the copy is replaced, and
    // likewise each PWD line below. The password is made of hex digits and needs no escaping,
    // neither in the replacement nor in the ini text.
    program.replace(QRegularExpression(QStringLiteral("(?m)^UID=.*$")), QStringLiteral("UID=") + account);
    program.replace(QRegularExpression(QStringLiteral("(?m)^PWD=.*$")), QStringLiteral("PWD=") + password);
    QString admin = text;
    // The second copy keeps the original sign-in and changes only its section name, so both data
    // sources lead to the same server under different accounts.
    admin.replace(QLatin1String("[127.0.0.1]"), QLatin1String("[tvt_admin]"));
    QFile own(QDir::home().filePath(QStringLiteral("odbc.ini")));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The file will hold the passwords of both accounts, so its permissions are narrowed before
    // the text is written.
    own.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    own.write((program + QLatin1Char('\n') + admin).toUtf8());
    own.close();
    // The environment also passes to child processes, so the import tool started later signs in
    // with the same restricted account.
    qputenv("ODBCINI", QFile::encodeName(own.fileName()));
    test::setAdminDataSource(QStringLiteral("tvt_admin"));
}

class ReadmeGrants : public test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A fatal failure in the base class only ends its own SetUp, so going on has to be
        // prevented here.
        if (HasFatalFailure())
            return;
        // Kept before writeDataSources replaces the variable, so that TearDown can put it back.
        originalDataSources_ = qgetenv("ODBCINI");
        core::resetGlobals();
        test::writeServerSettings();
        // The 16 bytes of a fresh UUID, written as 32 hex digits.
        const QString password = QString::fromLatin1(QUuid::createUuid().toRfc4122().toHex());
        // The data source is written before the account exists. The prefix "tvt_readme" and the
        // password must therefore be the same as those given to account_ at the end of SetUp, or
        // the program would sign in as somebody else.
        writeDataSources(test::uniqueDatabaseName(QStringLiteral("tvt_readme")), password);
        if (HasFatalFailure())
            return;

        work_ = test::uniqueDatabaseName(QStringLiteral("tvt_readme_work"));
        test::createDatabase(test::testSysDatabase(), {QStringLiteral("tarvido_sys.sql")});
        test::createDatabase(test::testGrantyDatabase(), {QStringLiteral("tarvido_granty.sql")});
        test::createDatabase(work_, {QStringLiteral("workdb.sql"), QStringLiteral("workdb_protocols.sql")});
        test::runScript(test::testSysDatabase(), sourceText(QStringLiteral("db/demo/demo_sys.sql")));
        test::runScript(test::testGrantyDatabase(), sourceText(QStringLiteral("db/demo/demo_granty.sql")));
        test::runScript(work_, sourceText(QStringLiteral("db/demo/demo_store.sql")));
        // Points the cost centre P000 at this run's work database. The user inserted next belongs
        // to P000, so the program's work after login lands in work_.
        admin(test::testSysDatabase())
            .execute(QStringLiteral("UPDATE sys_db_qel SET mysql_db = ? WHERE code_stredisko = 'P000'"), {work_});
        // The password is stored as a hash; the login action later signs in with the same plain
        // text.
        admin(test::testSysDatabase())
            .execute(QStringLiteral("INSERT INTO sys_users (login, password, prijmeni, jmeno, typ, filtr_grant, "
                                    "code_stredisko) VALUES ('admin', ?, 'Správce', 'Demo', 2, '0', 'P000')"),
                     {password::hash(QStringLiteral("Heslo-1"))});

        const QStringList grants = readmeGrants(test::testSysDatabase(), test::testGrantyDatabase(), work_);
        // Fewer than three means that a README line no longer fits the pattern in readmeGrants,
        // not necessarily that a right was dropped.
        ASSERT_EQ(grants.size(), 3) << "the README names the grants of the three kinds of database";
        // The total alone would also be met by two grants for one database and none for another,
        // so each database must be named exactly once.
        for (const QString &db : {test::testSysDatabase(), test::testGrantyDatabase(), work_})
            ASSERT_EQ(grants.filter(u'`' + db + u'`').size(), 1) << db.toStdString();
        account_.emplace(QStringLiteral("tvt_readme"), grants, password);
    }

    void TearDown() override
    {
        // The account object goes first, while the test's own data source is still in use.
        account_.reset();
        // work_ is still empty when SetUp stopped early, and an empty name must not be dropped.
        for (const QString &db : {work_, test::testGrantyDatabase(), test::testSysDatabase()})
            if (!db.isEmpty())
                test::dropDatabase(db);
        test::setAdminDataSource(QStringLiteral("127.0.0.1"));
        qputenv("ODBCINI", originalDataSources_);
        core::resetGlobals();
        DbTest::TearDown();
    }

    // A connection of the test itself (the test server's own account).
    static db::Connection admin(const QString &database) { return db::Connection(test::testConnectionString(database)); }
    // Reads as the test server's own account, so a check cannot fail or pass because of the grants
    // being tested.
    QVariant adminScalar(const QString &database, const QString &sql, const db::Params &params = {})
    {
        return admin(database).scalar(sql, params);
    }

    QString work_;
    QByteArray originalDataSources_;
    std::optional<test::TestAccount> account_;
    QTemporaryDir files_;
};

// What an action reports: "" when it went through.
struct Action {
    const char *what;
    // May also throw; the loop that runs the actions turns an exception into a failure text of the
    // same kind.
    std::function<QString()> run;
};

// Turns a store result into the form an action reports: empty for success, otherwise "refused: "
// and the store's message.
QString storeOutcome(const store::Outcome &o)
{
    return o.ok ? QString() : QStringLiteral("refused: ") + o.message;
}

} // namespace

// Runs the program's writing actions one after another and then checks what they left in the
// databases. The order of the list matters: the lambdas capture the locals below by reference, the
// login fills actor, and later actions use the store, item and protocol keys that earlier ones
// set. An action moved ahead of its source would work with an empty name or a zero key.
TEST_F(ReadmeGrants, EveryWritingActionGoesThrough)
{
    const QDate today = QDate::currentDate();
    core::Actor actor;
    QString store;
    qint64 item = 0;
    qint64 patient = 0;
    qint64 protocol = 0;
    qint64 user = 0;

    const std::vector<Action> actions{
        {"login",
         [&] {
             const core::LoginOutcome out =
                 core::CheckLogin(QStringLiteral("admin"), QStringLiteral("Heslo-1"), {"1366x768", "Linux", "test"});
             actor = core::loggedInActor();
             return out.result == core::LoginResult::Ok ? QString() : QStringLiteral("login: ") + out.detail;
         }},
        {"imports of the account list and the postings, the imported amounts, the account tree, the balances "
         "and the recalculation of every grant (the demo's tool)",
         [&] {
             // The import runs as a separate process. One QProcess serves both runs, which works
             // because each run waits for the end of the tool before the next one starts.
             QProcess tool;
             const auto run = [&](const QStringList &args) {
                 tool.start(QStringLiteral(TARVIDO_DEMO_IMPORT), args);
                 // Allows two minutes. A tool that cannot be started fails the wait as well, and
                 // errorString() then gives the reason where the error output is empty.
                 if (!tool.waitForFinished(120000) || tool.exitCode() != 0)
                     return QString::fromUtf8(tool.readAllStandardError()) + u' ' + tool.errorString();
                 return QString();
             };
             QString failed = run({QStringLiteral("--settings"),
                                   qEnvironmentVariable("TARVIDO_SOURCE_DIR") + QStringLiteral("/db/demo/demo-settings.ini")});
             // The import itself is tried only if the run that takes the settings went through.
             if (failed.isEmpty())
                 failed = run({files_.filePath(QStringLiteral("demo-export.txt")), QString::number(today.year())});
             return failed;
         }},
        {"budget import",
         [&] {
             auto ini = settings::settingsFile();
             // Gives each column its position and its heading. Both must agree with the header
             // line written below: Stav, for example, is set to 4 and is the fourth heading.
             for (auto [k, v] : {std::pair{"N_Ucet", "1"}, {"N_Nazev", "2"}, {"N_Stredisko", "3"}, {"N_Stav", "4"},
                                 {"N_Mena", "5"}, {"Ucet", "Ucet"}, {"Nazev", "Nazev"}, {"Stredisko", "Stredisko"},
                                 {"Stav", "Stav"}, {"Mena", "Mena"}})
                 ini.write(core::kImportTab2Section, k, v);
             QFile f(files_.filePath(QStringLiteral("budget.txt")));
             if (!f.open(QIODevice::WriteOnly))
                 return QStringLiteral("no budget file");
             // One line for account 601 and centre 1001. Its amount "1 500", with a space between
             // the thousands, is what the last checks expect in the plan of grant 1001 as "1
             // 500,00".
             f.write("Ucet\tNazev\tStredisko\tStav\tMena\r\n601\tMateriál\t1001\t1 500\tCZK\r\n");
             f.close();
             import::ImportRequest request;
             request.fileName = f.fileName();
             request.tempFolder = files_.path();
             db::Connection conn(core::ConnStrGranty());
             import::ImportProgress progress;
             // The job's function can return only a bool, so the text of a refusal or failure is
             // carried out through this captured variable.
             QString outcome;
             import::runImportJob(conn, import::ImportGuard::Budget, [&] {
                 // The right is checked again inside the guarded job. A refusal fills outcome,
                 // which skips the import and makes the function return false.
                 outcome = import::recheckImportRight(conn, actor);
                 if (outcome.isEmpty()
                     && !import::importBudget(conn, request, import::BudgetAccountFilter::parse(QString()),
                                              std::nullopt, progress))
                     outcome = QStringLiteral("the budget gave no plan");
                 return outcome.isEmpty();
             });
             return outcome;
         }},
        {"\"Smazat vše\" of the postings",
         [&] {
             db::Connection conn(core::ConnStrGranty());
             QString refusal;
             import::runImportJob(conn, import::ImportGuard::Tree, [&] {
                 refusal = import::recheckImportRight(conn, actor);
                 // The table is emptied only when the right still holds. No later action fills it
                 // again, so the final check expects it to have no rows.
                 if (refusal.isEmpty())
                     import::TruncateTable(conn, QStringLiteral("ImportUctyCastky"));
                 return refusal.isEmpty();
             });
             return refusal;
         }},
        {"an import table emptied in a transaction that is rolled back, then outside one",
         [&] {
             db::Connection conn(core::ConnStrGranty());
             const auto budgetLines = [&] {
                 return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM `RozpocetFakt`")).toLongLong();
             };
             const qint64 lines = budgetLines();
             {
                 // Leaves its scope without a commit, so the emptying is rolled back. That works
                 // only if TruncateTable deletes rows: a TRUNCATE statement commits implicitly on
                 // MySQL and the lines would be gone for good.
                 db::Transaction undone(conn);
                 import::TruncateTable(conn, QStringLiteral("RozpocetFakt"));
             }
             // Zero lines count as a failure too, since a rollback on an empty table proves
             // nothing. The budget import earlier in the list has to leave some.
             if (budgetLines() != lines || lines == 0)
                 return QStringLiteral("the rollback did not keep the %1 lines").arg(lines);
             import::TruncateTable(conn, QStringLiteral("RozpocetFakt"));
             // No transaction surrounds the second call, so this time the emptying stays.
             return budgetLines() == 0 ? QString() : QStringLiteral("not emptied");
         }},
        {"a new store",
         [&] {
             const store::CreatedStore made =
                 store::createStore(core::ConnStrDb(), QStringLiteral("Sklad README"), QDateTime::currentDateTime());
             // The table name identifies the store in the item, booking and deletion actions that
             // follow, and in the final check on typ.
             store = made.table;
             return storeOutcome(made.outcome);
         }},
        {"a new store item, edited",
         [&] {
             const store::AddedItem added = store::addItem(core::ConnStrDb(), store, QStringLiteral("Aceton"), today);
             item = added.nom;
             if (!added.outcome.ok)
                 return storeOutcome(added.outcome);
             // The edit starts from the row as read, so the two versions handed to saveItem differ
             // only in firma.
             const std::optional<store::ItemDetail> shown = store::readItem(core::ConnStrDb(), store, item);
             if (!shown)
                 return QStringLiteral("the item is not there");
             store::ItemDetail detail = *shown;
             detail.firma = QStringLiteral("Penta");
             return storeOutcome(store::saveItem(core::ConnStrDb(), store, item, *shown, detail));
         }},
        {"a receipt and an issue",
         [&] {
             // The receipt is booked first, and a refusal ends the action, so the issue is tried
             // only on an item that has received something.
             const store::Booking receipt = store::bookReceipt(core::ConnStrDb(), store, item, QStringLiteral("2"),
                                                               QStringLiteral("5"));
             if (!receipt.outcome.ok)
                 return storeOutcome(receipt.outcome);
             return storeOutcome(store::bookIssue(core::ConnStrDb(), store, item,
                                                  {QStringLiteral("Aceton"), QStringLiteral("A-1"), QStringLiteral("Novák"),
                                                   QStringLiteral("ks"), today.toString(QStringLiteral("dd.MM.yyyy")),
                                                   QStringLiteral("1"), QStringLiteral("3"), store})
                                     .outcome);
         }},
        {"the store renamed, its item deleted, the store deleted",
         [&] {
             // Only the displayed name changes: the calls after it still find the store by the
             // same table name.
             QString failed = storeOutcome(store::renameStore(core::ConnStrDb(), store, QStringLiteral("Jiný sklad")));
             if (failed.isEmpty())
                 failed = storeOutcome(store::deleteItems(core::ConnStrDb(), store, {item}));
             // deleteStore needs the id of the store's typ row as well as its table name. The id
             // is looked up by the test's own account, before the row is deleted.
             const qint64 typ = adminScalar(work_, QStringLiteral("SELECT id FROM typ WHERE File = ?"), {store}).toLongLong();
             if (failed.isEmpty())
                 failed = storeOutcome(store::deleteStore(core::ConnStrDb(), typ, store));
             return failed;
         }},
        {"settings of the PC and the letterhead, a cost centre, a footer",
         [&] {
             // The settings are saved just as they were loaded; the point is that the write is
             // permitted, not that a value changes.
             QString failed = admin::SavePcSettings(admin::LoadPcSettings(), actor);
             db::Connection conn(core::ConnStrSys());
             const std::optional<QStringList> letterhead = admin::LoadLetterhead(conn);
             // Field 0 is the one that the final checks read back as Firma of sys_nastaveni.
             if (failed.isEmpty() && letterhead)
                 failed = admin::WriteLetterheadField(conn, 0, letterhead->at(0), QStringLiteral("QEL README"), actor);
             const admin::Centre shown = admin::LoadCentres(conn, work_, QStringLiteral("127.0.0.1")).front();
             admin::Centre centre = shown;
             centre.name = QStringLiteral("Laboratoř README");
             if (failed.isEmpty() && admin::SaveCentre(conn, shown, centre, actor).result != admin::CentreSave::Saved)
                 failed = QStringLiteral("the centre was not saved");
             if (failed.isEmpty())
                 failed = admin::StoreFooterFile(conn, 0, QStringLiteral("admin"), QStringLiteral("pata.htm"),
                                                 QByteArrayLiteral("<p>pata</p>"), actor)
                              .message;
             // A letterhead that could not be loaded is reported in place of any other text,
             // because its write was then skipped.
             return letterhead ? failed : QStringLiteral("no letterhead");
         }},
        {"a user added, saved with a password and deleted",
         [&] {
             db::Connection conn(core::ConnStrSys());
             const admin::Viewer viewer{actor.type, actor.key};
             // Adding a user yields the key through the last argument. The save and the deletion
             // below use that key, so a row is inserted, changed and removed, and no user is left
             // over.
             admin::UserOutcome out = admin::addUser(conn, viewer, &user);
             if (out.result != admin::UserSaveResult::Saved)
                 return QStringLiteral("add: ") + out.message;
             admin::UserEdit edit;
             edit.key = user;
             edit.prijmeni = QStringLiteral("Nová");
             edit.jmeno = QStringLiteral("Jana");
             edit.login = QStringLiteral("nova");
             edit.password = QStringLiteral("Heslo-2");
             edit.typ = 1;
             edit.typeChanged = true;
             edit.filtrGrant = QStringLiteral("0");
             out = admin::SaveUser(conn, edit, viewer);
             if (out.result != admin::UserSaveResult::Saved)
                 return QStringLiteral("save: ") + out.message;
             out = admin::deleteUser(conn, user, viewer);
             return out.result == admin::UserSaveResult::Saved ? QString() : QStringLiteral("delete: ") + out.message;
         }},
        {"a patient and a protocol, saved, locked, another deleted",
         [&] {
             patient = protocols::addPatient(core::ConnStrDb(), actor);
             // The new patient is searched for by its own key. value(0) gives an empty row when
             // nothing is found, where an index would be out of range.
             protocols::PatientRow shown =
                 protocols::readPatients(core::ConnStrDb(), QString::number(patient), protocols::PatientSearch::RegCislo)
                     .value(0);
             protocols::PatientRecord record;
             record.prijmeni = QStringLiteral("Dvořák");
             record.jmeno = QStringLiteral("Jiří");
             QString failed = protocols::SavePatient(core::ConnStrDb(), shown, record, actor).problem;
             // Any form will do for a protocol, so the lowest id of the demo documents is taken.
             const qint64 form = adminScalar(test::testSysDatabase(), QStringLiteral("SELECT MIN(`id`) FROM documents"))
                                     .toLongLong();
             const protocols::SnapshotLists lists{QStringLiteral("a~"), QStringLiteral("1~"), QStringLiteral("1~1~1~1\r\n"),
                                                  QStringLiteral("1~"), QStringLiteral("8~"), QStringLiteral("0~"),
                                                  QStringLiteral("0~"), QStringLiteral("0~")};
             QList<qint64> saved;
             // Two protocols are needed because one is deleted and the other is saved again and
             // locked.
             for (const char *number : {"1/2026", "2/2026"}) {
                 const protocols::SaveOutcome out = protocols::saveSnapshot(
                     core::ConnStrDb(), {0, form, patient, QString::fromLatin1(number), 0, {}}, lists);
                 // Keeps the first error only. The loop still goes on, so saved gets an entry for
                 // each number.
                 if (failed.isEmpty())
                     failed = out.error;
                 saved << out.key;
             }
             protocol = saved.value(0);
             // This save names the key of the first protocol and no patient. It must change that
             // protocol and not add one, or the count at the end would be off.
             if (failed.isEmpty())
                 failed = protocols::saveSnapshot(core::ConnStrDb(), {2, form, 0, QString(), protocol, {}}, lists).error;
             if (failed.isEmpty())
                 failed = protocols::DeleteProtocol(core::ConnStrDb(), saved.value(1), actor);
             // The lock comes last, so the second save above still meets an unlocked protocol.
             if (failed.isEmpty())
                 failed = protocols::LockProtocol(core::ConnStrDb(), protocol, actor);
             return failed;
         }},
        {"a grant added and deleted",
         [&] {
             db::Connection conn(core::ConnStrGranty());
             // The grant is removed again under the same code, so the action leaves nothing behind
             // that a later check could count.
             if (grants::insertGrant(conn, actor, QStringLiteral("R-1")) != grants::GrantChange::Done)
                 return QStringLiteral("not added");
             return grants::deleteGrant(conn, actor, QStringLiteral("R-1")) == grants::GrantChange::Done
                        ? QString()
                        : QStringLiteral("not deleted");
         }},
        {"an order number reserved, the order deleted",
         [&] {
             // The right to order is passed along as a check for the reservation to use. The
             // number it returns is the key by which the order is then deleted.
             const orders::ReservedOrder order = orders::ReserveOrderNumber(
                 core::ConnStrDb(), core::actionWriteCheck(core::commands::Action::StoreOrder), today);
             db::Connection conn(core::ConnStrDb());
             return orders::deleteOrder(conn, order.nom, actor) == orders::DeleteResult::Deleted
                        ? QString()
                        : QStringLiteral("not deleted");
         }},
    };
    // The program signs in as the account of the README's grants, which
    // may do no more: no TRUNCATE (the DROP right) on the grants database.
    {
        db::Connection program(core::ConnStrGranty());
        // CURRENT_USER() names the account the server matched, as name@host. Comparing up to the
        // "@" rules out a longer name that merely begins the same way.
        EXPECT_TRUE(program.scalar(QStringLiteral("SELECT CURRENT_USER()")).toString().startsWith(account_->name() + u'@'));
        EXPECT_THROW(program.execute(QStringLiteral("TRUNCATE TABLE `RozpocetFakt`")), db::DbError);
    }
    // Each failure is noted with EXPECT, so one refused action does not hide the results of those
    // after it; a missing grant usually shows as a DbError, whose text becomes the failure.
    for (const Action &a : actions) {
        QString failure;
        try {
            failure = a.run();
        } catch (const db::DbError &e) {
            failure = e.text();
        } catch (const std::exception &e) {
            failure = QString::fromUtf8(e.what());
        }
        // Compared as std::string so that the test output shows the message as readable text.
        EXPECT_EQ(failure.toStdString(), "") << a.what;
        if (!failure.isEmpty() && actor.key == 0)
            return; // nothing goes without a login
    }

    // What the actions left, as the test's own account reads it.
    const QString granty = test::testGrantyDatabase();
    EXPECT_GT(adminScalar(granty, QStringLiteral("SELECT COUNT(*) FROM GrantTabl_Main")).toLongLong(), 0)
        << "the tree was built";
    EXPECT_EQ(adminScalar(granty, QStringLiteral("SELECT COUNT(*) FROM ImportUctyCastky")).toLongLong(), 0)
        << "the postings were emptied";
    // The budget line "1 500" for centre 1001 arrives here as the grant's sum, formatted with two
    // decimals.
    EXPECT_EQ(adminScalar(granty, QStringLiteral("SELECT Poskytnute FROM GrantyPlan WHERE _grant = '1001'")).toString(),
              QStringLiteral("1 500,00"))
        << "the budget was summed into the plan";
    EXPECT_EQ(adminScalar(granty, QStringLiteral("SELECT COUNT(*) FROM RozpocetFakt")).toLongLong(), 0);
    // The store's row was found by this File value before the deletion, so zero now means that
    // deleteStore removed it.
    EXPECT_EQ(adminScalar(work_, QStringLiteral("SELECT COUNT(*) FROM typ WHERE File = ?"), {store}).toLongLong(), 0);
    EXPECT_EQ(adminScalar(test::testSysDatabase(), QStringLiteral("SELECT Firma FROM sys_nastaveni ORDER BY id LIMIT 1"))
                  .toString(),
              QStringLiteral("QEL README"));
    // Two protocols were saved for the patient and one was deleted, which leaves one; the repeated
    // save must not have added a third.
    EXPECT_EQ(adminScalar(test::testSysDatabase(), QStringLiteral("SELECT COUNT(*) FROM archiv WHERE id_pac = ?"), {patient})
                  .toLongLong(),
              1);
    // The remaining protocol is the one saved twice, and its lock flag shows that LockProtocol
    // reached the row.
    EXPECT_EQ(adminScalar(test::testSysDatabase(), QStringLiteral("SELECT `lock` FROM archiv WHERE `key` = ?"), {protocol})
                  .toInt(),
              1);
}
