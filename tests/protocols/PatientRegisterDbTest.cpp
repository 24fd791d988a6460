// The patient register's data work against the real server: list order and
// searches, new and saved patients, deletion guarded by locked protocols,
// protocol lists, deleting and locking, corrections; and the pure rules:
// button states, the preview's layout and the new protocol's question.
#include "core/Connections.h"
#include "core/commands/CommandTable.h"
#include "platform/db/DbError.h"
#include "protocols/PatientProtocols.h"
#include "protocols/PatientStore.h"
#include "protocols/Snapshot.h"
#include "tests/protocols/PatientRegisterFixture.h"

#include <QFile>
#include <QPair>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace tv::protocols;

namespace {

// Base of the tests that need the server. Names such as novakJan, lockedOld or biopsie are
// inherited and hold the keys of rows that the tests expect to find at their start.
class PatientStoreDb : public tv::test::PatientRegisterTest
{
protected:
    // Keeps the order in which readPatients returned the rows, so comparing two lists checks the
    // selection and the sorting together.
    QList<qint64> keys(const QString &search, PatientSearch choice)
    {
        QList<qint64> out;
        for (const PatientRow &r : readPatients(tv::core::ConnStrDb(), search, choice))
            out << r.key;
        return out;
    }
};

TEST_F(PatientStoreDb, ListOrderAndEverySearchChoice)
{
    // Newest registration first (by date, not by day of month), equal dates
    // by surname, no date last.
    EXPECT_EQ(keys({}, PatientSearch::RegCislo), (QList<qint64>{adam, novakJan, novakAdam, novakova, obrien}));

    struct Case {
        const char *what;
        QString search;
        PatientSearch choice;
        QList<qint64> expected;
    };
    // The text is matched from the start of the value and "%" keeps its SQL meaning, so "%k" finds
    // a k anywhere in the surname. Dates are matched in their displayed form: "05.03" finds the
    // fifth of March of whatever year. The choice also decides the order, by name for surnames and
    // by date for registrations.
    const QList<Case> cases{
        {"surname prefix, ordered by surname and name", QStringLiteral("Nov"), PatientSearch::Jmeno,
         {novakAdam, novakJan, novakova}},
        {"apostrophe is data", QStringLiteral("O'B"), PatientSearch::Jmeno, {obrien}},
        {"birth number", QStringLiteral("800101"), PatientSearch::RC, {novakJan}},
        {"biopsy number", QStringLiteral("B1"), PatientSearch::Biopsie, {novakJan}},
        {"registration text, ordered by date", QStringLiteral("05.03"), PatientSearch::Registrace,
         {novakJan, novakAdam}},
        {"registration year", QStringLiteral("20.12.2023"), PatientSearch::Registrace, {novakova}},
        {"wildcard", QStringLiteral("%k"), PatientSearch::Jmeno, {novakAdam, novakJan, novakova}},
        {"no match", QStringLiteral("zzz"), PatientSearch::Jmeno, {}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(keys(c.search, c.choice), c.expected) << c.what;
    }
    const QList<PatientRow> byId =
        readPatients(tv::core::ConnStrDb(), QString::number(obrien), PatientSearch::RegCislo);
    // first() needs a list that is not empty, so the test has to stop here if nothing was found.
    ASSERT_FALSE(byId.isEmpty());
    EXPECT_EQ(byId.first().key, obrien);
    // A patient without a registration date shows an empty text, not a placeholder date.
    EXPECT_TRUE(byId.first().registraci.isEmpty());
    const PatientRow first = readPatients(tv::core::ConnStrDb(), QStringLiteral("Adam"), PatientSearch::Jmeno).first();
    EXPECT_EQ(first.registraci, "15.03.2024");
    EXPECT_EQ(first.id, first.key);
}


TEST_F(PatientStoreDb, BackslashAndExclamationMarkAreCharactersOfTheSearch)
{
    // In C++ source "\\" is one backslash, so the biopsy number is C:\temp!1. Backslash is the
    // default escape character of LIKE in MySQL; passed on as typed, "C:\te" would look for "C:te"
    // and miss this patient.
    const qint64 path = patient("Cesta", "Jan", "900101/0001", "C:\\temp!1", "2024-01-01");
    EXPECT_EQ(keys(QStringLiteral("C:\\te"), PatientSearch::Biopsie), QList<qint64>{path});
    EXPECT_EQ(keys(QStringLiteral("C:\\temp!1"), PatientSearch::Biopsie), QList<qint64>{path});
    EXPECT_EQ(keys(QStringLiteral("C:\\x"), PatientSearch::Biopsie), QList<qint64>{});
    // "_" stands for exactly one character, here the backslash, and the rest of the number is
    // covered by the match from the start.
    EXPECT_EQ(keys(QStringLiteral("C:_"), PatientSearch::Biopsie), QList<qint64>{path}) << "\"_\" stays a wildcard";
}

TEST_F(PatientStoreDb, NewPatientThenSave)
{
    // The new row gets its own key as id, nine empty items in datapacient (eight separators) and
    // no registration date.
    const qint64 key = tv::protocols::addPatient(tv::core::ConnStrDb(), actor());
    EXPECT_EQ(patientValue(key, "id").toLongLong(), key);
    EXPECT_EQ(patientValue(key, "datapacient").toString(), "~~~~~~~~");
    EXPECT_TRUE(patientValue(key, "registraci").isNull());

    // SavePatient needs the row as the window shows it beside the new contents of the boxes. By
    // comparing the two it knows what the user changed.
    PatientRow shown = readPatients(tv::core::ConnStrDb(), QString::number(key), PatientSearch::RegCislo).first();
    PatientRecord r;
    r.prijmeni = QStringLiteral("D'Artagnan");
    r.jmeno = QStringLiteral("Šárka");
    r.titul = QStringLiteral("MUDr.");
    r.adresa1 = QStringLiteral("Dlouhá 1");
    r.telefon = QStringLiteral("777 123");
    r.poznamka = QStringLiteral("alergie");
    r.registraci = QStringLiteral("07.11.2025");
    EXPECT_EQ(SavePatient(tv::core::ConnStrDb(), shown, r, actor()).problem, "");
    EXPECT_EQ(patientValue(key, "prijmeni").toString(), "D'Artagnan");
    EXPECT_EQ(patientValue(key, "prijmcislo").toString(), " ") << "an empty biopsy number is one space";
    const QString data = patientValue(key, "datapacient").toString();
    // Items by position: 0 title, 1 and 2 address, 4 phone, 5 note. Empty items keep their
    // separators, otherwise the phone would move to another position.
    EXPECT_EQ(data, "MUDr.~Dlouhá 1~~~777 123~alergie~~~");
    EXPECT_EQ(data.split(QLatin1Char('~')).size(), 9);
    // The server formats the date itself, so this checks the stored value and not a conversion on
    // the way back. 07.11. must be 7 November; day and month swapped would give 2025-07-11.
    EXPECT_EQ(sysScalar(QStringLiteral("SELECT DATE_FORMAT(`registraci`, '%Y-%m-%d') FROM pacients WHERE `key` = ?"),
                        {key}).toString(), "2025-11-07");
    EXPECT_EQ(patientValue(key, "id").toLongLong(), key) << "id stays the key";

    // 31 February does not exist. The surname is changed in the same save, so its old value
    // afterwards shows that the refusal came before the whole write and not only before the date.
    r.registraci = QStringLiteral("31.02.2025");
    r.prijmeni = QStringLiteral("Jiný");
    EXPECT_FALSE(SavePatient(tv::core::ConnStrDb(), shown, r, actor()).problem.isEmpty());
    EXPECT_EQ(patientValue(key, "prijmeni").toString(), "D'Artagnan") << "a refused save writes nothing";
}

// A "~" in a box (typed, or set by the program from an older value) never
// moves the items after it: the record keeps its nine items, and the next
// save of another box finds every item where it was.
TEST_F(PatientStoreDb, SeparatorsInTheBoxesStayInTheirItem)
{
    struct Case {
        const char *what;
        PatientRecord boxes;
        const char *stored;
    };
    // The address is the same in each record. It sits right after the title and shows at once if a
    // separator in the title has moved the items.
    auto record = [](const char *titul, const char *telefon, const char *poznamka) {
        PatientRecord r;
        r.titul = QString::fromUtf8(titul);
        r.adresa1 = QStringLiteral("Dlouhá 1");
        r.telefon = QString::fromUtf8(telefon);
        r.poznamka = QString::fromUtf8(poznamka);
        return r;
    };
    // Each "~" typed into a box is stored as "-" inside datapacient: "~#~#~" becomes "-#-#-" and
    // still fills just one item.
    const Case cases[] = {
        {"a note with a tilde", record("", "777", "pozn~x"), "~Dlouhá 1~~~777~pozn-x~~~"},
        {"a note of separators only", record("", "777", "~#~#~"), "~Dlouhá 1~~~777~-#-#-~~~"},
        {"a title with a tilde", record("Ing.~Bc.", "777", ""), "Ing.-Bc.~Dlouhá 1~~~777~~~~"},
        {"a phone with a tilde", record("", "777~888", "x"), "~Dlouhá 1~~~777-888~x~~~"},
    };
    for (const Case &c : cases) {
        const qint64 key = tv::protocols::addPatient(tv::core::ConnStrDb(), actor());
        PatientRow shown = readPatients(tv::core::ConnStrDb(), QString::number(key), PatientSearch::RegCislo).first();
        EXPECT_EQ(SavePatient(tv::core::ConnStrDb(), shown, c.boxes, actor()).problem, "") << c.what;
        const QString data = patientValue(key, "datapacient").toString();
        EXPECT_EQ(data, QString::fromUtf8(c.stored)) << c.what;
        EXPECT_EQ(data.split(QLatin1Char('~')).size(), 9) << c.what;
        // A successful save also updates the caller's row to the stored text, which the next save
        // is compared with.
        EXPECT_EQ(shown.datapacient, data) << c.what;
        // Only datapacient needs the replacement. The note also has a column of its own, where "~"
        // separates nothing and is kept.
        EXPECT_EQ(patientValue(key, "poznamka").toString(), c.boxes.poznamka) << c.what << ": the note's own column as typed";

        // The same boxes again, then another box: saved, items in place.
        EXPECT_EQ(SavePatient(tv::core::ConnStrDb(), shown, c.boxes, actor()).problem, "") << c.what;
        // The box still holds "pozn~x" while the row holds "pozn-x". This difference must not
        // count as a change by another user, and the stored text must stay as it was.
        EXPECT_EQ(patientValue(key, "datapacient").toString(), data) << c.what;
        PatientRecord next = c.boxes;
        next.adresa2 = QStringLiteral("Praha");
        EXPECT_EQ(SavePatient(tv::core::ConnStrDb(), shown, next, actor()).problem, "") << c.what;
        const QStringList items = patientValue(key, "datapacient").toString().split(QLatin1Char('~'));
        EXPECT_EQ(items.value(1), "Dlouhá 1") << c.what;
        EXPECT_EQ(items.value(2), "Praha") << c.what;
        // The expected phone is made by the same replacement, so "777~888" has to be found as
        // "777-888" in item 4.
        EXPECT_EQ(items.value(4), QString(c.boxes.telefon).replace(QLatin1Char('~'), QLatin1Char('-'))) << c.what;
    }
}

TEST_F(PatientStoreDb, TwoWindowsOnOnePatient)
{
    const qint64 key = tv::protocols::addPatient(tv::core::ConnStrDb(), actor());
    // This row is left untouched as the state before either save. The windows work on copies,
    // because SavePatient changes the row it is given.
    const PatientRow listed =
        readPatients(tv::core::ConnStrDb(), QString::number(key), PatientSearch::RegCislo).first();
    // Two registers show the new patient; the boxes are empty.
    PatientRow shownA = listed, shownB = listed;
    PatientRecord a, b;
    a.prijmeni = QStringLiteral("Novák");
    a.telefon = QStringLiteral("777");
    EXPECT_EQ(SavePatient(tv::core::ConnStrDb(), shownA, a, actor()).problem, "");
    b.jmeno = QStringLiteral("Jan");
    b.adresa1 = QStringLiteral("Dlouhá 1");
    b.registraci = QStringLiteral("02.03.2025");
    // Window B still shows an empty surname and phone, which the first window has filled
    // meanwhile. Only boxes that differ from what B was shown are written, so B's empty boxes do
    // not erase "Novák" and "777".
    EXPECT_EQ(SavePatient(tv::core::ConnStrDb(), shownB, b, actor()).problem, "");
    EXPECT_EQ(patientValue(key, "prijmeni").toString(), "Novák");
    EXPECT_EQ(patientValue(key, "jmeno").toString(), "Jan");
    // datapacient is merged item by item: the address comes from B and the phone from A, although
    // both share one column.
    EXPECT_EQ(patientValue(key, "datapacient").toString(), "~Dlouhá 1~~~777~~~~");
    EXPECT_EQ(shownB.datapacient, "~Dlouhá 1~~~~~~~") << "the list row keeps what this window wrote";
    // The same box: the second is refused and told to reload; the first's value stays.
    b.prijmeni = QStringLiteral("Nováková");
    // B was shown an empty surname, the row now has "Novák" and the box says "Nováková". The
    // stored value is neither what B saw nor what B wants, so overwriting it would lose the other
    // user's work.
    const PatientSave refused = SavePatient(tv::core::ConnStrDb(), shownB, b, actor());
    EXPECT_TRUE(refused.reload);
    EXPECT_TRUE(refused.problem.contains("jiný uživatel")) << refused.problem.toStdString();
    EXPECT_EQ(patientValue(key, "prijmeni").toString(), "Novák");
    // So is an item of datapacient.
    PatientRecord c = a;
    // Based on the first listing, where the phone was empty. The database has 777 by now, so 888
    // is refused although the phone is only a part of a column.
    c.telefon = QStringLiteral("888");
    PatientRow shownC = listed;
    EXPECT_TRUE(SavePatient(tv::core::ConnStrDb(), shownC, c, actor()).reload);
    EXPECT_EQ(patientValue(key, "datapacient").toString(), "~Dlouhá 1~~~777~~~~");
}

TEST_F(PatientStoreDb, DeletionRefusedWhileAnyProtocolIsLocked)
{
    // Nováková's only protocol is a locked Krev one.
    EXPECT_TRUE(patientHasLockedProtocol(tv::core::ConnStrDb(), novakova));
    // deletePatient checks the lock itself and returns the message for the user; an empty text
    // means deleted. The caller's own question beforehand is not relied on.
    EXPECT_EQ(deletePatient(tv::core::ConnStrDb(), novakova, actor()), lockedPatientMessage());
    EXPECT_EQ(count(QStringLiteral("pacients WHERE `key` = %1").arg(novakova)), 1);
    // Adam has only an open protocol: deleted, the protocol stays.
    EXPECT_FALSE(patientHasLockedProtocol(tv::core::ConnStrDb(), adam));
    EXPECT_EQ(deletePatient(tv::core::ConnStrDb(), adam, actor()), "");
    EXPECT_EQ(count(QStringLiteral("pacients WHERE `key` = %1").arg(adam)), 0);
    EXPECT_EQ(count(QStringLiteral("archiv WHERE `key` = %1").arg(adamOpen)), 1);
}

// Every write of the register reads the user's row again in its own
// transaction: a user deleted on another PC meanwhile, or nobody logged in,
// writes nothing, and each write says why. Every user of the register has
// its writes, so a user demoted to type 0 meanwhile keeps them.
TEST_F(PatientStoreDb, EveryWriteReadsTheUsersRowStoredNow)
{
    const QString cs = tv::core::ConnStrDb();
    // One short set of lists serves both protocol saves. Its first list, "b~", is the one looked
    // up in data_fields at the end, in place of the "a~" the protocol starts with.
    const SnapshotLists lists{QStringLiteral("b~"), QStringLiteral("1~"), QStringLiteral("1~1~1~1\r\n"),
                              QStringLiteral("1~"), QStringLiteral("8~"), QStringLiteral("0~"),
                              QStringLiteral("0~"), QStringLiteral("0~")};
    const struct {
        const char *what;
        int shownType;                 // the type the window works with
        std::optional<int> storedType; // the user's row now; nullopt: deleted
        QString refusal;               // "" when every write goes through
    } cases[] = {
        {"deleted meanwhile", 2, std::nullopt, tv::core::userGoneMessage()},
        {"nobody logged in", -1, 2, tv::core::commands::rightsRefusedMessage()},
        {"demoted to type 0 meanwhile", 2, 0, QString()},
        {"type 0 throughout", 0, 0, QString()},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The login is kept in globals shared by the whole program, so each case sets both the key
        // and the type. The running number gives each test user a name of its own.
        tv::core::globals().UserKey = tv::test::addTestUser(2, QStringLiteral("pravo%1").arg(++n));
        tv::core::globals().UserType = short(c.shownType);
        // The user is first stored with type 2 and changed or deleted only now, after the window's
        // type was set. That is how the two come to differ. In the "nobody logged in" case the
        // stored row stays valid and the refusal comes from the shown type -1 alone.
        tv::test::changeTestUser(tv::core::globals().UserKey, c.storedType);
        // Each case has a patient and an open protocol of its own, because a successful case ends
        // by deleting the patient.
        const qint64 mine = patient("Pokus", "Petr", "", " ", QVariant());
        const qint64 open = protocol(biopsie, mine, "P1", "01.01.2024 08:00", false, "a~");
        // value(0) gives an empty row if the patient was not found, so the checks below fail
        // without a crash.
        PatientRow shown = readPatients(cs, QString::number(mine), PatientSearch::RegCislo).value(0);
        PatientRecord changed;
        changed.prijmeni = QStringLiteral("Změněn");
        const int patients = count(QStringLiteral("pacients")), protocols = count(QStringLiteral("archiv"));
        // Read anew for each case: lockedOld is shared, and each successful case adds " k" to it.
        const QString corrections = archivValue(lockedOld, "korekce_fields").toString();
        // Every entry returns the refusal, or an empty text when it wrote, so one loop can compare
        // them all with the case's expectation. Order matters: the writes run from top to bottom
        // and the patient is deleted last, because the saves before it use that patient. The
        // deletion can succeed only because the patient's protocols are open.
        const QList<QPair<const char *, std::function<QString()>>> writes = {
            {"new patient",
             [&] {
                 // addPatient returns a key and reports a refusal by throwing DbError, so it is
                 // turned into a text here to match the other writes.
                 try {
                     tv::protocols::addPatient(cs, actor());
                     return QString();
                 } catch (const tv::db::DbError &e) {
                     return e.text();
                 }
             }},
            {"patient saved", [&] { return SavePatient(cs, shown, changed, actor()).problem; }},
            {"correction", [&] { return appendCorrection(cs, lockedOld, QStringLiteral(" k"), actor()); }},
            {"new protocol",
             [&] { return saveSnapshot(cs, {0, biopsie, mine, QStringLiteral("P2"), 0, {}}, lists).error; }},
            {"protocol saved",
             [&] { return saveSnapshot(cs, {2, biopsie, mine, QString(), open, {}}, lists).error; }},
            {"patient deleted", [&] { return deletePatient(cs, mine, actor()); }},
        };
        for (const auto &[what, write] : writes)
            EXPECT_EQ(write(), c.refusal) << what;
        const bool written = c.refusal.isEmpty();
        // One patient added and this one deleted; one protocol added.
        EXPECT_EQ(count(QStringLiteral("pacients")), patients);
        // The total above is the same whether everything was written (one added, one deleted) or
        // nothing was, so only this check on the patient's own row tells the two apart.
        EXPECT_EQ(count(QStringLiteral("pacients WHERE `key` = %1").arg(mine)), written ? 0 : 1);
        EXPECT_EQ(count(QStringLiteral("archiv")), protocols + (written ? 1 : 0));
        EXPECT_EQ(archivValue(open, "data_fields").toString(), written ? "b~" : "a~");
        EXPECT_EQ(archivValue(lockedOld, "korekce_fields").toString(), corrections + (written ? " k" : ""));
        // After successful writes the patient is deleted and has no surname left to compare.
        if (!written) {
            EXPECT_EQ(patientValue(mine, "prijmeni").toString(), "Pokus");
        }
    }
}

TEST_F(PatientStoreDb, ProtocolListDeleteAndLock)
{
    const QList<ProtocolRow> rows = readProtocols(tv::core::ConnStrDb(), novakJan, biopsie);
    // The rows are indexed below, so a wrong number must stop the test here.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].key, lockedOld) << "ordered by the moment, not by the day of month";
    EXPECT_EQ(rows[1].key, openEarly);
    EXPECT_EQ(rows[2].key, openLate);
    EXPECT_TRUE(rows[0].locked);
    EXPECT_FALSE(rows[1].locked) << "a null lock is open";
    EXPECT_EQ(rows[2].filled, 3);
    EXPECT_EQ(rows[1].filled, 0);
    EXPECT_EQ(rows[2].cislo, "12/2024");
    // The list is limited to one kind of document: the same patient has three protocols under
    // biopsie and none under krev.
    EXPECT_TRUE(readProtocols(tv::core::ConnStrDb(), novakJan, krev).isEmpty());

    const QString cs = tv::core::ConnStrDb();
    // Stores a new user of the given type and returns a matching actor, so the shown and the
    // stored type agree unless a test combines them otherwise.
    const auto as = [](int type) {
        return tv::core::Actor{type, tv::test::addTestUser(type, QStringLiteral("typ%1").arg(type))};
    };
    const tv::core::Actor admin = as(2);
    EXPECT_FALSE(DeleteProtocol(cs, lockedOld, admin).isEmpty()) << "a locked protocol is never deleted";
    // Refused: type 0, nobody logged in (-1), a type shown as 2 but stored as 0 now.
    for (const tv::core::Actor &refused : {as(0), tv::core::Actor{-1, admin.key}, tv::core::Actor{2, as(0).key}}) {
        EXPECT_FALSE(DeleteProtocol(cs, openLate, refused).isEmpty()) << refused.type << " may not delete";
        EXPECT_FALSE(LockProtocol(cs, openLate, refused).isEmpty()) << refused.type << " may not lock";
    }
    // Checked after all the refusals, including the one for the locked protocol: a returned
    // message is not enough, the three rows must still be there and openLate still open.
    EXPECT_EQ(count(QStringLiteral("archiv WHERE `id_pac` = %1").arg(novakJan)), 3);
    EXPECT_EQ(archivValue(openLate, "lock").toInt(), 0);

    EXPECT_EQ(DeleteProtocol(cs, openEarly, admin), "");
    EXPECT_EQ(count(QStringLiteral("archiv WHERE `key` = %1").arg(openEarly)), 0);
    EXPECT_EQ(LockProtocol(cs, openLate, admin), "");
    EXPECT_EQ(archivValue(openLate, "lock").toInt(), 1);
    // The same admin could delete an open protocol a moment ago. Once locked, the type of the user
    // no longer helps.
    EXPECT_FALSE(DeleteProtocol(cs, openLate, admin).isEmpty());
}

TEST_F(PatientStoreDb, CorrectionsAreAppendedAndNeverLost)
{
    const QDateTime at(QDate(2024, 3, 7), QTime(9, 5, 3));
    // The entry is built from its arguments alone, without the clock or the login, so its text can
    // be compared exactly. Day, month and hour are padded to two digits, and the blanks typed
    // before and after the note are kept: one blank follows the dash and two more come from the
    // text.
    const QString first = correctionEntry(at, QStringLiteral("Dvořák"), QStringLiteral("Jiří"),
                                          QStringLiteral("  oprava nálezu "));
    EXPECT_EQ(first, "\r\nDne: 07.03.2024 09:05:03, Dvořák Jiří:\r\n-   oprava nálezu ");
    const QString second = correctionEntry(at.addSecs(60), QStringLiteral("Malá"), QStringLiteral("Eva"),
                                           QStringLiteral("doplněno"));
    // Two PCs append one after the other, each through its own connection.
    EXPECT_EQ(appendCorrection(tv::core::ConnStrDb(), lockedOld, first, actor()), "");
    EXPECT_EQ(appendCorrection(tv::core::ConnStrDb(), lockedOld, second, actor()), "");
    // Each entry begins with its own line break, so plain joining is enough. The second append
    // must add to the column as stored at that moment and not replace it.
    EXPECT_EQ(archivValue(lockedOld, "korekce_fields").toString(), first + second);
    EXPECT_EQ(readCorrections(tv::core::ConnStrDb(), lockedOld), first + second);
    EXPECT_FALSE(appendCorrection(tv::core::ConnStrDb(), openLate, first, actor()).isEmpty())
        << "only a locked protocol";
    // The refused append leaves the column null, not an empty text.
    EXPECT_TRUE(archivValue(openLate, "korekce_fields").isNull());
}

TEST(PatientRules, ProtocolButtonMatrix)
{
    // In the rows below, editing needs an open protocol and a correction a locked one, so the two
    // are never enabled together. Adding is possible in each state. Locking, deleting and the form
    // design belong to type 2, and -1 gets the same buttons as type 0.
    struct Case {
        const char *what;
        int userType;
        int step; // 0 none selected, 1 open selected, 2 locked selected
        ProtocolButtons expected;
    };
    //                    pdf    edit   korekce lock   add   del    design
    const QList<Case> cases{
        {"none selected", 2, 0, {false, false, false, false, true, false, true}},
        {"open selected", 2, 1, {true, true, false, true, true, true, true}},
        {"locked selected", 2, 2, {true, false, true, false, true, false, true}},
        {"type 0, none selected", 0, 0, {false, false, false, false, true, false, false}},
        {"type 0, open selected", 0, 1, {true, true, false, false, true, false, false}},
        {"type 0, locked selected", 0, 2, {true, false, true, false, true, false, false}},
        {"nobody logged in, open selected", -1, 1, {true, true, false, false, true, false, false}},
    };
    for (const Case &c : cases) {
        // Starts from a new set of buttons each time. With nothing selected setProtocolButtons
        // decides, otherwise selectProtocolButtons does, told whether the selected protocol is
        // locked.
        ProtocolButtons b;
        if (c.step == 0)
            setProtocolButtons(b, true, c.userType);
        else
            selectProtocolButtons(b, c.step == 2, c.userType);
        EXPECT_EQ(b, c.expected) << c.what;
    }
}

TEST(PatientRules, PreviewLayout)
{
    // Types 1 to 4 and an unknown 7; values end with "~" (two empty items).
    const QStringList data = (QStringLiteral("Nadpis~jméno~řádek 1\r\nřádek 2~ano~skryté~") + QStringLiteral("~"))
                                 .split(QLatin1Char('~'));
    // The types begin with an empty item, so value i belongs to type i + 1: "Nadpis" has type 1
    // and "skryté" has type 7.
    const QStringList types = (QStringLiteral("~1~2~3~4~7~")).split(QLatin1Char('~'));
    const QStringList pozice{QStringLiteral("1500~3000~300~2250"), QStringLiteral("0~0~0~0"),
                             QStringLiteral("150~x"), QStringLiteral("")};
    const QList<PreviewField> f = previewFields(data, types, pozice);
    ASSERT_EQ(f.size(), 4) << "type 7 is skipped";
    EXPECT_TRUE(f[0].label);
    EXPECT_FALSE(f[1].label);
    // The position string is top, left, height and width, each multiplied by 0.7 / 15 and then
    // shifted. Top 1500 gives 70 - 30 = 40, left 3000 gives 140 - 10 = 130, height 300 gives 14 -
    // 1 = 13, and width 2250 gives 105 + 3 = 108.
    EXPECT_EQ(f[0].rect, QRect(130, 40, 108, 13));
    EXPECT_EQ(f[0].color, 0x000040u);
    EXPECT_EQ(f[1].color, 0x000080u);
    // With all zeros only the shifts remain. The height of -1 is passed on as it is, so whoever
    // draws the field has to cope with an empty rectangle.
    EXPECT_EQ(f[1].rect, QRect(-10, -30, 3, -1));
    // Line breaks in a value become a single blank, so the text fits on one line.
    EXPECT_EQ(f[2].text, "řádek 1 řádek 2");
    // Top 150 gives 7 - 30 = -23, although the item after it is "x" and the last two do not exist.
    EXPECT_EQ(f[2].rect.top(), -23) << "missing items read as 0";
    EXPECT_EQ(f[3].text, "ano");
    EXPECT_TRUE(previewFields({QString()}, {QString()}, {QString()}).isEmpty());
    EXPECT_TRUE(previewFields(data, {}, {}).isEmpty()) << "short lists never crash";
}

TEST(PatientRules, CaptionsAndNewProtocolQuestion)
{
    // The leading word "Protokol" is dropped only when a name follows it and the case matches;
    // otherwise the caption stays whole.
    EXPECT_EQ(tabCaption(QStringLiteral("Protokol Biopsie")), "Biopsie");
    EXPECT_EQ(tabCaption(QStringLiteral("Protokol")), "Protokol");
    EXPECT_EQ(tabCaption(QStringLiteral("protokol Krev")), "protokol Krev");
    const NewProtocolQuestion q = newProtocolQuestion(QStringLiteral("Biopsie"));
    EXPECT_EQ(q.title, "Přidat nový dokument:");
    // The suggested answer is the first five letters of the name, so the shorter "Krev" stays
    // whole. The prompt above it in the dialog uses the full name.
    EXPECT_EQ(q.defaultAnswer, "Biops");
    EXPECT_EQ(q.prompt, "Zadejte číslo nového dokumentu, například: BiopsieXX/XXXX, \r\n\r\nXX/XXXX - číslo biopsie");
    EXPECT_EQ(newProtocolQuestion(QStringLiteral("Krev")).defaultAnswer, "Krev");
    // Here "Protokol" is removed even without a blank after it, and only then is the name
    // shortened.
    EXPECT_EQ(newProtocolQuestion(QStringLiteral("ProtokolKůže")).defaultAnswer, "Kůže");
}

} // namespace

namespace {

// Built on the plain database fixture and not on the register's, so the patients come from the
// demo script alone and the list of names can be compared whole.
class DemoData : public tv::test::ProtocolDbTest
{
};

// The demo set's patients and protocols read as the register shows them.
TEST_F(DemoData, LoadsAndReadsAsTheRegister)
{
    QFile f(tv::test::schemaPath(QStringLiteral("../demo/demo_sys.sql")));
    // Without the script the tables would stay empty and the checks below would fail for a
    // misleading reason.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    tv::test::runScript(tv::test::testSysDatabase(), QString::fromUtf8(f.readAll()));
    const QString cs = tv::core::ConnStrDb();
    QStringList names;
    for (const PatientRow &r : readPatients(cs, {}, PatientSearch::RegCislo)) {
        names << r.prijmeni;
        EXPECT_EQ(r.id, r.key);
    }
    EXPECT_EQ(names, (QStringList{"Dvořák", "Novák", "Svobodová", "O'Brien"}));
    const QList<DocumentTab> tabs = readDocumentTabs(cs);
    // Guards the index in the next line, as the count of protocols does further down.
    ASSERT_EQ(tabs.size(), 2);
    EXPECT_EQ(tabs[1].caption, "Cytologie");
    // The keys 1 and 1, for the patient and the kind of document, are those given by the demo
    // script.
    const QList<ProtocolRow> rows = readProtocols(cs, 1, 1);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows[0].locked);
    // The corrections in the demo data must begin like the text correctionEntry makes, with a line
    // break and "Dne: ", so later entries join on in the same form.
    EXPECT_TRUE(readCorrections(cs, rows[0].key).startsWith("\r\nDne: "));
    EXPECT_TRUE(patientHasLockedProtocol(cs, 1));
}

} // namespace
