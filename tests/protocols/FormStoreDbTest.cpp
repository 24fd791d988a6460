// The studio's database work against the real server: both connections reach
// the same rows, field rows added, changed and deleted, fields loaded with
// their linked values, snapshots saved, and the small protocol services.
#include "core/commands/CommandTable.h"
#include "core/commands/UserRights.h"
#include "documents/ProtocolServices.h"
#include "protocols/FormStore.h"
#include "protocols/Snapshot.h"
#include "tests/protocols/ProtocolTestDb.h"

#include <functional>

using namespace tv::protocols;
using tv::core::globals;

// Each test drives the form-store functions through the `sys` connection and then reads the tables
// back with plain SQL, so the checks cover what was stored as well as what was returned. Fixture
// helpers insert the document types, patients and fields first, and the keys they return link the
// later calls. Field rows hold their layout as one "~"-separated text, which loading turns into a
// document and a snapshot turns into parallel lists. The exact row counts hold only when a test
// starts with `documents`, `formulars`, `archiv` and `lists` free of other rows.
class FormStoreDb : public tv::test::ProtocolDbTest
{
};

TEST_F(FormStoreDb, BothConnectionsReachTheSameRows)
{
    const qint64 doc = addDocumentType(QStringLiteral("Biopsie"));
    tv::db::Connection w(work);
    EXPECT_EQ(w.scalar(QStringLiteral("SELECT `name` FROM documents_prot WHERE `id` = ?"), {doc}).toString(),
              QStringLiteral("Biopsie"));
    // A write through the working database lands in the system database.
    w.execute(QStringLiteral("INSERT INTO lists (`name`, `text`) VALUES ('Barvy', 'modrá')"));
    // The query has no WHERE, so it relies on the row just inserted being the only one in `lists`.
    EXPECT_EQ(sysScalar(QStringLiteral("SELECT `text` FROM lists")).toString(), QStringLiteral("modrá"));
    // This test inserts no field types, so the four rows must already be there from the fixture's
    // setup.
    EXPECT_EQ(w.scalar(QStringLiteral("SELECT COUNT(*) FROM typefields")).toInt(), 4);

    const auto menu = tv::documents::FillProtocolMenu();
    ASSERT_EQ(menu.size(), 1);
    EXPECT_EQ(menu.first().key, QStringLiteral("menu0"));
    EXPECT_EQ(menu.first().text, QStringLiteral("Biopsie"));
    // The tag carries the document type's id as text, while the key is just "menu" plus a position
    // counted from 0.
    EXPECT_EQ(menu.first().tag, QString::number(doc));
}

TEST_F(FormStoreDb, FieldRowsAddedChangedAndDeleted)
{
    const qint64 doc = addDocumentType(QStringLiteral("Protokol"));
    // The qualifier picks the store's own `addField`, which takes the connection first. The
    // unqualified `addField` in later tests takes the document first and a ready-made parameter
    // text.
    const qint64 key = tv::protocols::addField(sys, doc, 2, QStringLiteral("TEXT"));
    tv::db::Connection c(sys);
    // The lambda queries again on every call, so each check sees the row as it is after the latest
    // write.
    auto row = [&] {
        return c.openRecordset(QStringLiteral("SELECT * FROM formulars WHERE `key` = ?"), {key});
    };
    {
        auto rs = row();
        EXPECT_EQ(rs.value("id").toLongLong(), key);
        EXPECT_EQ(rs.value("document").toLongLong(), doc);
        EXPECT_EQ(rs.value("type_field").toInt(), 2);
        // 999 is the stored order of a field that was given none. The matching item in
        // `param_field` stays empty instead of showing 999.
        EXPECT_EQ(rs.value("razeni").toInt(), 999);
        // The items are height, width, top, left, font size, bold, order, list position, caption
        // and access. A new field's caption is built from its zero-padded key and the type name,
        // so the expected text can only be formed once the key is known.
        EXPECT_EQ(rs.text("param_field"),
                  QStringLiteral("195~2000~10~10~10~0~~0~%1 TEXT~0").arg(tv::documents::ZeroPaddedText(key)));
    }
    PanelValues v;
    v.height = QStringLiteral("300");
    v.top = QStringLiteral("1440");
    v.left = QStringLiteral("720");
    v.order = QStringLiteral("5");
    v.caption = QStringLiteral("Diagnóza");
    v.access = true;
    v.listPosition = 2;
    ASSERT_TRUE(updateField(sys, doc, key, 3, v, QStringLiteral("PRIJMENI")));
    {
        auto rs = row();
        EXPECT_EQ(rs.value("type_field").toInt(), 3);
        EXPECT_EQ(rs.value("razeni").toInt(), 5);
        EXPECT_EQ(rs.text("pac_field"), QStringLiteral("PRIJMENI"));
        // Height, top, left, order, list position, caption and access come from the panel values:
        // 300, 1440, 720, 5, 2, "Diagnóza" and 1. Width 2000, font size 10 and bold 0 were not set
        // on `v` and read the same as before.
        EXPECT_EQ(rs.text("param_field"), QStringLiteral("300~2000~1440~720~10~0~5~2~Diagnóza~1"));
    }
    // Clearing the order must put `razeni` back to 999, not leave the earlier 5 in place.
    v.order.clear();
    ASSERT_TRUE(updateField(sys, doc, key, 3, v, QString()));
    EXPECT_EQ(row().value("razeni").toInt(), 999);
    // Another document type's key is not this type's field.
    EXPECT_FALSE(updateField(sys, doc + 1, key, 1, v, QString()));

    EXPECT_TRUE(deleteField(sys, doc, key));
    // A key that no longer exists gives false rather than an exception, for a second delete as
    // well as for an update.
    EXPECT_FALSE(deleteField(sys, doc, key));
    EXPECT_FALSE(updateField(sys, doc, key, 1, v, QString()));
    EXPECT_EQ(count(QStringLiteral("formulars")), 0);
}

TEST_F(FormStoreDb, FieldsLoadInOrderWithLinkedValues)
{
    const qint64 doc = addDocumentType(QStringLiteral("Protokol"), QStringLiteral(" 0~ 0~ 10935~ 6000~0~0~0~0~0~0"));
    // The surname contains the "~" separator and the first name is NULL, to exercise both cases
    // when linked values are loaded below.
    const qint64 pac = addPatient(QStringLiteral("Dvořák~Novák"), QVariant());
    // Rows are inserted out of order on purpose. This one has order 3 and comes back as item 4,
    // because the field with NULL order sorts ahead of orders 1 and 2.
    addField(doc, 2, 3, QStringLiteral("195~2000~10~10~10~0~3~0~Návrh~1"));
    addField(doc, 1, QVariant(), QStringLiteral("195~2000~10~10~8~1~~0~Bez pořadí"));
    // The link is written in lower case and still finds the patient's surname, so column names
    // match regardless of case.
    addField(doc, 1, 1, QStringLiteral("195~2000~10~10~8~0~1~0~Příjmení"), QStringLiteral("prijmeni"));
    addField(doc, 1, 2, QStringLiteral("195~2000~10~10~8~0~2~0~Jméno"), QStringLiteral("JMENO"));
    addField(doc, 1, 4, QStringLiteral("195~2000~10~10~8~0~4~0~Číslo"), QStringLiteral("CISLOPROT"));
    addField(doc, 1, 5, QStringLiteral("195~2000~10~10~8~0~5~0~Datum"), QStringLiteral("DATUMTVOR"));
    addField(doc, 1, 6, QStringLiteral("195~2000~10~10~8~0~6~0~Neznámý"), QStringLiteral("nic"));

    // The first member of the context selects the mode: 1 for design, 0 for a new protocol, 2 for
    // editing a stored one. A patient and a number are supplied here too, yet design mode keeps
    // the fields' own captions.
    const clsDocument design = loadFields(sys, doc, LinkContext{1, pac, QStringLiteral("7/2024"), 0});
    ASSERT_EQ(design.Count(), 7);
    EXPECT_EQ(design.Item(1).Caption, QStringLiteral("Bez pořadí")); // null razeni first, as 0
    EXPECT_EQ(design.Item(1).TabIndex, 0);
    EXPECT_FALSE(design.Item(1).Access); // nine items
    EXPECT_EQ(design.Item(1).MDB, QString());
    EXPECT_EQ(design.Item(2).Caption, QStringLiteral("Příjmení")); // design shows the design caption
    EXPECT_TRUE(design.Item(4).Access);

    const clsDocument filled = loadFields(sys, doc, LinkContext{0, pac, QStringLiteral("7~2024"), 0});
    EXPECT_EQ(filled.Item(2).Caption, QStringLiteral("Dvořák-Novák")); // "~" never reaches a snapshot
    EXPECT_EQ(filled.Item(3).Caption, QString());                      // null column
    EXPECT_EQ(filled.Item(5).Caption, QStringLiteral("7-2024"));        // the new protocol's number
    EXPECT_EQ(filled.Item(6).Caption, QString());                      // no snapshot yet
    EXPECT_EQ(filled.Item(7).Caption, QString());                      // no such column

    // The insert's result serves as the protocol's key in the edit context. The `id` column holds
    // the document type, not the protocol.
    const qint64 prot = sysExec(QStringLiteral("INSERT INTO archiv (`id`, `id_pac`, `cislo_prot`, `date_create`) "
                                               "VALUES (?, ?, '12/2016', '01.02.2024 10:30')"),
                                {doc, pac});
    // The number passed in is empty, so "12/2016" and the creation date can only have come from
    // the stored `archiv` row.
    const clsDocument edit = loadFields(sys, doc, LinkContext{2, pac, QString(), prot});
    EXPECT_EQ(edit.Item(5).Caption, QStringLiteral("12/2016"));
    EXPECT_EQ(edit.Item(6).Caption, QStringLiteral("01.02.2024 10:30"));

    // Index 2 counts from 0, and the blank before 10935 survives the split. Code that needs a
    // number has to cope with that blank.
    EXPECT_EQ(readFormParam(sys, doc)->value(2), QStringLiteral(" 10935"));
    EXPECT_FALSE(readFormParam(sys, doc + 100).has_value());
    EXPECT_TRUE(storeFormParam(sys, doc, QStringLiteral(" 1~ 2~ 10935~ 500~ 1~ 2~ 3~ 4~ 5~ 6")));
    EXPECT_EQ(readFormParam(sys, doc)->size(), 10);
    EXPECT_FALSE(storeFormParam(sys, doc + 100, QStringLiteral("x")));
}

TEST_F(FormStoreDb, SnapshotsSavedAsListsAndGuarded)
{
    const qint64 doc = addDocumentType(QStringLiteral("Protokol"));
    const qint64 pac = addPatient(QStringLiteral("Nováková"), QStringLiteral("Eva"));
    const qint64 k1 = addField(doc, 1, 1, QStringLiteral("195~2000~100~200~8~1~1~0~Nadpis~0"));
    const qint64 k2 = addField(doc, 2, 2, QStringLiteral("195~3000~400~200~10~0~2~0~x~1"));
    // The font size uses a decimal comma here and must come out as 8.25 in the snapshot's font
    // list.
    const qint64 k3 = addField(doc, 3, 3, QStringLiteral("900~9000~700~200~8,25~0~3~0~y~1"));
    clsDocument fields = loadFields(sys, doc, LinkContext{0, pac, QString(), 0});
    // Key 999999 belongs to no loaded field, so its text is dropped and the remaining three stay
    // aligned across all the lists. The "~" in "a~b" becomes "-", since otherwise it would split
    // into an extra value and shift those after it.
    SnapshotLists lists = buildSnapshot({{k1, QStringLiteral("Nadpis")},
                                         {999999, QStringLiteral("cizí pole")},
                                         {k2, QStringLiteral("a~b")},
                                         {k3, QStringLiteral("řádek 1\r\nřádek 2")}},
                                        fields);
    EXPECT_EQ(lists.data, QStringLiteral("Nadpis~a-b~řádek 1\r\nřádek 2~"));
    EXPECT_EQ(lists.keys, QStringLiteral("%1~%2~%3~").arg(k1).arg(k2).arg(k3));
    // Positions are reordered from the field's parameters to top, left, height, width. The first
    // field's 195~2000~100~200 becomes 100~200~195~2000, and each group ends with a line break
    // instead of "~".
    EXPECT_EQ(lists.positions, QStringLiteral("100~200~195~2000\r\n400~200~195~3000\r\n700~200~900~9000\r\n"));
    EXPECT_EQ(lists.types, QStringLiteral("1~2~3~"));
    EXPECT_EQ(lists.fonts, QStringLiteral("8~10~8.25~"));
    EXPECT_EQ(lists.bolds, QStringLiteral("1~0~0~"));
    EXPECT_EQ(lists.kursivs, QStringLiteral("0~0~0~"));
    // `buildSnapshot` also writes the cleaned text back into the document it was given, so
    // `fields` changes as well as the returned lists.
    EXPECT_EQ(fields.Item(2).Data, QStringLiteral("a-b"));

    // A new protocol needs a patient.
    SaveOutcome refused = saveSnapshot(sys, {0, doc, 0, QStringLiteral("1/2024"), 0}, lists);
    EXPECT_FALSE(refused.ok());
    // The refusal must come before any insert, leaving no half-made protocol behind.
    EXPECT_EQ(count(QStringLiteral("archiv")), 0);

    // A fixed time makes the stored stamp predictable. 9:07 on 5 March must be padded to
    // "05.03.2024 09:07".
    const QDateTime first(QDate(2024, 3, 5), QTime(9, 7));
    SaveOutcome saved = saveSnapshot(sys, {0, doc, pac, QStringLiteral("1/2024"), 0}, lists, first);
    ASSERT_TRUE(saved.ok()) << saved.error.toStdString();
    tv::db::Connection c(sys);
    auto row = [&] { return c.openRecordset(QStringLiteral("SELECT * FROM archiv WHERE `key` = ?"), {saved.key}); };
    EXPECT_EQ(row().text("date_create"), QStringLiteral("05.03.2024 09:07"));
    EXPECT_EQ(row().text("cislo_prot"), QStringLiteral("1/2024"));
    EXPECT_TRUE(row().isNull("lock"));

    // A re-save keeps the number and replaces the date.
    lists.data = QStringLiteral("Nadpis~nové~~");
    // Mode 2 updates the row named by `saved.key`, and the number "jiné" is ignored. The sixth
    // member, the text the canvas was opened with, is left out, and the save goes through although
    // the stored data differs from the new data.
    const SaveOutcome again = saveSnapshot(sys, {2, doc, pac, QStringLiteral("jiné"), saved.key}, lists,
                                           QDateTime(QDate(2024, 3, 6), QTime(14, 0)));
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(row().text("cislo_prot"), QStringLiteral("1/2024"));
    EXPECT_EQ(row().text("date_create"), QStringLiteral("06.03.2024 14:00"));
    EXPECT_EQ(row().text("data_fields"), QStringLiteral("Nadpis~nové~~"));

    // Two canvases opened the protocol: the first save goes through, the
    // second is refused and the first's values stay.
    const QString shown = QStringLiteral("Nadpis~nové~~");
    lists.data = QStringLiteral("Nadpis~první~~");
    // `shown` equals the stored text, so this save passes and changes that text. The next save
    // brings the same `shown`, which no longer matches, and is refused.
    ASSERT_TRUE(saveSnapshot(sys, {2, doc, pac, QString(), saved.key, shown}, lists).ok());
    lists.data = QStringLiteral("Nadpis~druhé~~");
    const SaveOutcome second = saveSnapshot(sys, {2, doc, pac, QString(), saved.key, shown}, lists);
    EXPECT_FALSE(second.ok());
    EXPECT_TRUE(second.error.contains(QStringLiteral("jiný uživatel"))) << second.error.toStdString();
    EXPECT_EQ(row().text("data_fields"), QStringLiteral("Nadpis~první~~"));
    // Puts the earlier text back, because the lock check below expects to find exactly this value
    // untouched.
    c.execute(QStringLiteral("UPDATE archiv SET data_fields = ? WHERE `key` = ?"), {shown, saved.key});

    // A locked protocol and a vanished one are not written.
    c.execute(QStringLiteral("UPDATE archiv SET `lock` = 1, `korekce_fields` = 'oprava' WHERE `key` = ?"), {saved.key});
    lists.data = QStringLiteral("přepsáno~");
    // No opened text is passed, so the refusal here comes from the lock and not from a changed
    // row.
    const SaveOutcome locked = saveSnapshot(sys, {2, doc, pac, QString(), saved.key}, lists);
    EXPECT_FALSE(locked.ok());
    EXPECT_TRUE(locked.error.contains(QStringLiteral("uzamčen")));
    EXPECT_EQ(row().text("data_fields"), QStringLiteral("Nadpis~nové~~"));
    EXPECT_EQ(row().text("korekce_fields"), QStringLiteral("oprava"));
    const SaveOutcome vanished = saveSnapshot(sys, {2, doc, pac, QString(), saved.key + 100}, lists);
    EXPECT_FALSE(vanished.ok());
    // Saving to a missing key must not fall back to inserting a new protocol, so the count stays
    // at 1.
    EXPECT_EQ(count(QStringLiteral("archiv")), 1);
}

TEST_F(FormStoreDb, TemplateAndValueLists)
{
    using namespace tv::documents;
    sysExec(QStringLiteral("INSERT INTO archiv (`id`, `id_pac`, `cislo_prot`, `data_fields`, `type_fields`, "
                           "`pozice_fields`, `korekce_fields`) VALUES (1, 1, '3/2024', 'A~B~', '1~2~', "
                           "'1~2~3~4\r\n5~6~7~8\r\n', NULL)"));
    const qint64 key = sysScalar(QStringLiteral("SELECT MAX(`key`) FROM archiv")).toLongLong();
    LoadProtocolTemplate(key);
    EXPECT_EQ(globals().TplDataFields, QStringList({"A", "B", "", ""}));
    // The type list starts with an empty entry and the data list does not. Data item 0 ("A")
    // therefore belongs with type item 1 ("1"), and code that pairs the two must allow for the
    // shift.
    EXPECT_EQ(globals().TplTypeFields, QStringList({"", "1", "2", ""}));
    EXPECT_EQ(globals().TplPoziceFields, QStringList({"1~2~3~4", "5~6~7~8", ""}));
    EXPECT_EQ(globals().TplKorekce, QString());
    EXPECT_EQ(globals().TplCisloProt, QStringLiteral("3/2024"));
    // A key without a row resets the globals to single empty entries, so the values of the
    // protocol loaded before cannot linger.
    LoadProtocolTemplate(key + 1);
    EXPECT_EQ(globals().TplDataFields, QStringList({""}));
    EXPECT_EQ(globals().TplTypeFields, QStringList({""}));
    EXPECT_EQ(globals().TplCisloProt, QString());

    sysExec(QStringLiteral("INSERT INTO lists (`id`, `name`, `text`) VALUES (1, 'Barvy', 'modrá\r\nčer~vená\r\n'),"
                           " (2, 'Prázdný', ''), (3, 'Nic', NULL)"));
    // The closing line break yields a last empty line, and "~" inside a value is replaced by "-".
    EXPECT_EQ(valueListLines(1), QStringList({"modrá", "čer-vená", ""}));
    EXPECT_EQ(valueListLines(2), QStringList({""}));
    EXPECT_EQ(valueListLines(3), QStringList({""}));
    // An existing list with empty or NULL text gives one empty line, whereas an unknown id gives
    // no value at all. Callers can tell the two apart.
    EXPECT_FALSE(valueListLines(4).has_value());

    const QList<ListEntry> types = fieldTypes(sys);
    ASSERT_EQ(types.size(), 4);
    EXPECT_EQ(types.at(3).id, 4);
    EXPECT_EQ(types.at(3).name, QStringLiteral("COMBO"));
    EXPECT_EQ(valueLists(sys).size(), 3);
    const QStringList columns = patientColumns(sys);
    // The choices open with an empty entry, then the creation date and protocol number, which are
    // filled from the protocol rather than the patient. The patient table's columns follow,
    // without `KEY` and `DATAPACIENT`.
    EXPECT_EQ(columns.mid(0, 4), QStringList({"", "DATUMTVOR", "CISLOPROT", "PRIJMENI"}));
    EXPECT_FALSE(columns.contains(QStringLiteral("KEY")));
    EXPECT_FALSE(columns.contains(QStringLiteral("DATAPACIENT")));
}

TEST_F(FormStoreDb, StudioWritesReadTheDesignersTypeStoredNow)
{
    const qint64 doc = addDocumentType(QStringLiteral("Protokol"));
    // This field must be created before the user's rights are changed below, since the update and
    // delete need an existing row to aim at.
    const qint64 field = tv::protocols::addField(sys, doc, 2, QStringLiteral("TEXT"));
    const int fields = count(QStringLiteral("formulars"));
    // Wrapping the calls in `std::function` lets lambdas of different types share one array and
    // discards their bool or key results. What matters here is whether they throw.
    const std::function<void()> writes[] = {
        [&] { storeFormParam(sys, doc, QStringLiteral("1~2~3")); },
        [&] { tv::protocols::addField(sys, doc, 1, QStringLiteral("POPIS")); },
        [&] { updateField(sys, doc, field, 1, PanelValues{}, QString()); },
        [&] { deleteField(sys, doc, field); },
    };
    struct Row {
        const char *what;
        int storedType; // -2: the row is deleted
        int shownType;
    };
    // The first two rows show type 2 in the session while the stored user is demoted or gone, so
    // trusting the session alone would let the write pass. The third is the reverse: the stored
    // type is 2 but the session shows nobody.
    for (const Row &r : {Row{"demoted to type 0 meanwhile", 0, 2}, Row{"deleted meanwhile", -2, 2},
                         Row{"nobody logged in", 2, -1}}) {
        globals().UserType = short(r.shownType);
        if (r.storedType == -2)
            sysExec(QStringLiteral("DELETE FROM sys_users WHERE `_key` = ?"), {globals().UserKey});
        else
            sysExec(QStringLiteral("UPDATE sys_users SET `typ` = ? WHERE `_key` = ?"), {r.storedType, globals().UserKey});
        for (const auto &write : writes) {
            try {
                write();
                // This failure is non-fatal, so the remaining writes and rows still run and
                // report.
                ADD_FAILURE() << r.what << ": written";
            } catch (const tv::db::DbError &e) {
                // A deleted user gets a message of its own. The demoted and the not-logged-in
                // cases share the general refusal.
                EXPECT_EQ(e.text(), r.storedType == -2 ? tv::core::userGoneMessage()
                                                       : tv::core::commands::rightsRefusedMessage())
                    << r.what;
            }
        }
        // An add or delete that got through would change this count, and a stored form parameter
        // would make the column checked next non-NULL.
        EXPECT_EQ(count(QStringLiteral("formulars")), fields) << r.what;
        EXPECT_TRUE(sysScalar(QStringLiteral("SELECT `form_param` FROM documents WHERE `id` = ?"), {doc}).isNull())
            << r.what;
        // The round may have deleted or demoted the current user, so the next one starts with a
        // fresh user of type 2. `UserType` is set again at the top of the loop.
        globals().UserKey = tv::test::addTestUser(2, QStringLiteral("znovu"));
    }
}
