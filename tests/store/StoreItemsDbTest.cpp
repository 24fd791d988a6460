// Items of a store table: the starting values, the detail save, deletion by
// key and the delete questions.
#include "store/StoreItems.h"

#include "StoreTestDb.h"
#include "platform/db/DbError.h"

#include <gtest/gtest.h>

using namespace tv::store;

namespace {

// Runs the functions for the items of one store table against a test database and checks both
// their outcomes and what the table then holds. Every test on the StoreItems fixture starts with
// the store table Skl1. The ItemDetail links the calls: readItem gives what a window would show,
// and saveItem takes that beside the typed boxes, so it can tell a changed box from one left alone
// and notice a change made meanwhile. The fixture's own connection reads the results back. The
// delete questions are plain texts and are tested without a database.
class StoreItems : public StoreTestDb {
protected:
    void SetUp() override
    {
        StoreTestDb::SetUp();
        makeStore("Reagencie", "Skl1");
    }
};

} // namespace

// The row is read back by the key that addItem returned, so the values checked are the stored
// ones. They are compared as text, which lets the number 0 (KUS_VY) and the text "0" (KUS_PR)
// stand in one table.
TEST_F(StoreItems, NewItemGetsItsStartingValues)
{
    const AddedItem added = addItem(connectionString(), "Skl1", "Aceton", QDate(2026, 12, 12));
    ASSERT_TRUE(added.outcome.ok);
    tv::db::Recordset rs = conn().openRecordset("SELECT * FROM Skl1 WHERE nom = ?", {added.nom});
    ASSERT_FALSE(rs.eof());
    const struct {
        const char *column;
        QVariant value;
    } expected[] = {
        {"Nazev", "Aceton"},     {"KATAL", " "},          {"PRIJEM", " "},         {"Mira", " "},
        {"CENA", "0,00"},        {"Mena", " "},           {"DPH", " "},            {"FIRMA", " "},
        {"POZNAM", " "},         {"KUS_VY", 0},           {"MNOZ_OBJ", 0},         {"KUS_OBJ", 0},
        {"GRANT", " "},          {"DAT_OBJ", "12.12.2026"}, {"DAT_VYD", "12.12.2026"}, {"EXPIR", "12.12.2026"},
        {"DAT_PRI", "12.12.2026"}, {"VYDEJ", 0},          {"KUS_PR", "0"},         {"TypBal1", " "},
        {"TypBal2", " "},        {"ZKATALOG", " "},
    };
    // Keeps this list and newItemValues in step: both must have 22 entries, so a starting value
    // added there fails the size check below until its column is listed here too.
    EXPECT_EQ(std::size(expected), 22u);
    for (const auto &e : expected)
        EXPECT_EQ(rs.text(e.column), e.value.toString()) << e.column;
    EXPECT_EQ(newItemValues("", QDate(2026, 1, 1)).size(), 22);
    // A key of its own as the server numbers it (a cluster steps the keys).
    EXPECT_GT(addItem(connectionString(), "Skl1", "", QDate(2026, 12, 12)).nom, added.nom);
}

// Every box except the date holds an apostrophe, which would end a quoted SQL text early if the
// values were pasted into the statement instead of bound.
TEST_F(StoreItems, SaveWritesTheBoxesAsTyped)
{
    const qint64 nom = makeItem("Skl1", "Aceton");
    const ItemDetail typed{" Firma's ", " 1.2.2026 ", "Aceton 'p.a.'", "K'1", "Pozn'", "m'l", "Z'k", "1'0,00"};
    const std::optional<ItemDetail> shown = readItem(connectionString(), "Skl1", nom);
    ASSERT_TRUE(shown.has_value());
    ASSERT_TRUE(saveItem(connectionString(), "Skl1", nom, *shown, typed).ok);
    const std::optional<ItemDetail> read = readItem(connectionString(), "Skl1", nom);
    ASSERT_TRUE(read.has_value());
    // Two boxes come back different from what was typed: the outer blanks of " Firma's " are gone,
    // and " 1.2.2026 " has become "01.02.2026". The price is kept as text, so even "1'0,00"
    // returns as it was.
    EXPECT_EQ(*read, (ItemDetail{"Firma's", "01.02.2026", "Aceton 'p.a.'", "K'1", "Pozn'", "m'l", "Z'k", "1'0,00"}));
}

TEST_F(StoreItems, DateBoxCases)
{
    const qint64 nom = makeItem("Skl1", "Aceton");
    ItemDetail d{"F", "", "Aceton", "K", "", "", "", "0,00"};
    // The row is read afresh for each save, so the shown values match the stored ones and a
    // refusal can only come from the typed date.
    EXPECT_TRUE(saveItem(connectionString(), "Skl1", nom, *readItem(connectionString(), "Skl1", nom), d).ok);
    // The query returns the truth value of IS NULL for the single row, so 1 means that an empty
    // date box was stored as NULL and not as an empty text.
    EXPECT_EQ(count("SELECT DAT_OBJ IS NULL FROM Skl1"), 1);
    for (const char *bad : {"abc", "31.02.2026", "12.12.2026 10:00", " "}) {
        d.datObj = bad;
        // A valid change travels with the bad date. FIRMA must still be "F" afterwards, which
        // shows that a refused save writes none of its boxes.
        d.firma = "changed";
        const Outcome o = saveItem(connectionString(), "Skl1", nom, *readItem(connectionString(), "Skl1", nom), d);
        // A box with just a blank counts as empty and is saved. It has to stay last in the list:
        // its save stores "changed", and the check for "F" would fail for a date tried after it.
        if (QString(bad).trimmed().isEmpty()) {
            EXPECT_TRUE(o.ok);
            continue;
        }
        EXPECT_EQ(o.message, "Špatný formát datumu.") << bad;
        EXPECT_EQ(text("SELECT FIRMA FROM Skl1"), "F") << bad;
    }
}

TEST_F(StoreItems, TwoWindowsOnOneItem)
{
    const qint64 nom = makeItem("Skl1", "Aceton");
    const ItemDetail shown = *readItem(connectionString(), "Skl1", nom);
    // Both windows start from the same shown values. The second still holds the old price when it
    // saves, yet the first's "12,50" survives, because a box equal to its shown value is not
    // written.
    ItemDetail a = shown, b = shown;
    a.cena = "12,50";
    b.katal = "K-9";
    b.datObj = "3.4.2026";
    EXPECT_TRUE(saveItem(connectionString(), "Skl1", nom, shown, a).ok);
    EXPECT_TRUE(saveItem(connectionString(), "Skl1", nom, shown, b).ok);
    ItemDetail both = shown;
    both.cena = "12,50";
    both.katal = "K-9";
    both.datObj = "03.04.2026";
    EXPECT_EQ(*readItem(connectionString(), "Skl1", nom), both);
    // The same box: the second is refused, the first's value stays.
    b.cena = "13,00";
    // The shown price is still the one from before the first save, while the row now holds
    // "12,50". That difference makes the typed "13,00" a conflict.
    EXPECT_EQ(saveItem(connectionString(), "Skl1", nom, shown, b).message, itemChangedMessage());
    EXPECT_EQ(readItem(connectionString(), "Skl1", nom)->cena, "12,50");
}

TEST_F(StoreItems, VanishedKeyAndRightsAreRefused)
{
    const qint64 nom = makeItem("Skl1", "Aceton");
    exec("DELETE FROM Skl1");
    // The shown and typed details are both empty, so there is no change to write, and still the
    // missing row is reported instead of a silent success.
    EXPECT_EQ(saveItem(connectionString(), "Skl1", nom, {}, {}).message, "Položka již neexistuje.");
    EXPECT_FALSE(readItem(connectionString(), "Skl1", nom).has_value());
    tv::core::globals().UserType = 3;
    EXPECT_FALSE(addItem(connectionString(), "Skl1", "x", QDate(2026, 1, 1)).outcome.ok);
    EXPECT_FALSE(deleteItems(connectionString(), "Skl1", {1}).ok);
    // A malformed table name throws, unlike a missing key, which gives an empty optional. Callers
    // have to handle the two differently.
    EXPECT_THROW(readItem(connectionString(), "a;b", 1), tv::db::DbError);
}

// Two rows share the name "Aceton", so a deletion by name would take both. After the copy's key is
// deleted, the original and "Ethanol" must remain.
TEST_F(StoreItems, DeleteByKeyKeepsSameNamedRows)
{
    const qint64 original = makeItem("Skl1", "Aceton", "A-1", "50");
    const qint64 copy = makeItem("Skl1", "Aceton");
    const qint64 other = makeItem("Skl1", "Ethanol");
    ASSERT_TRUE(deleteItems(connectionString(), "Skl1", {copy}).ok);
    EXPECT_EQ(text("SELECT GROUP_CONCAT(nom ORDER BY nom) FROM Skl1"),
              QString::number(original) + "," + QString::number(other));
    ASSERT_TRUE(deleteItems(connectionString(), "Skl1", {original, other}).ok);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Skl1"), 0);
}

// The Czech noun changes with the count: 1 položku, 3 položky, 5 položek. The texts are compared
// exactly, so the doubled blanks and the \r after each listed name are part of what is expected.
TEST(StoreItemQuestions, CountWordsAndLists)
{
    EXPECT_EQ(deleteItemQuestion("Aceton"), "Opravdu si přejete smazat položku: Aceton ?");
    EXPECT_EQ(deleteSelectedQuestion({"A"}), "Opravdu si přejete smazat  1 položku ?\r\r1. A\r");
    EXPECT_EQ(deleteSelectedQuestion({"A", "B", "C"}),
              "Opravdu si přejete smazat  3 položky ?\r\r1. A\r2. B\r3. C\r");
    EXPECT_EQ(deleteSelectedQuestion({"A", "B", "C", "D", "E"}),
              "Opravdu si přejete smazat  5  položek  ?\r\r1. A\r2. B\r3. C\r4. D\r5. E\r");
}

// Another PC holds the item's row locked (its own transaction): a save of
// changed boxes and a delete wait only a moment and say the item is in use,
// with nothing written; boxes left as they were (leaving the receipt box)
// never wait for the row. Once the row is free, both go through.
TEST_F(StoreItems, ItemHeldOnAnotherPcIsReportedAfterAShortWait)
{
    const qint64 nom = makeItem("Skl1", "Aceton", "A-1", "20");
    const ItemDetail shown = *readItem(connectionString(), "Skl1", nom);
    ItemDetail changed = shown;
    changed.firma = "Penta";
    {
        tv::db::Connection other(connectionString());
        // FOR UPDATE holds the row for as long as this transaction lives, so the end of the block
        // is what frees it for the calls further down.
        tv::db::Transaction lock(other);
        other.openRecordset("SELECT KUS_PR FROM Skl1 WHERE nom = ? FOR UPDATE", {nom});

        const Outcome unchanged = saveItem(connectionString(), "Skl1", nom, shown, shown);
        EXPECT_TRUE(unchanged.ok) << unchanged.message.toStdString();
        EXPECT_EQ(saveItem(connectionString(), "Skl1", nom, shown, changed).message, tv::db::rowsInUseMessage());
        EXPECT_EQ(deleteItems(connectionString(), "Skl1", {nom}).message, tv::db::rowsInUseMessage());
    }
    EXPECT_EQ(readItem(connectionString(), "Skl1", nom)->firma, "");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Skl1"), 1);

    // The same shown values still fit, since the refused save left the row as it was.
    EXPECT_TRUE(saveItem(connectionString(), "Skl1", nom, shown, changed).ok);
    EXPECT_EQ(readItem(connectionString(), "Skl1", nom)->firma, "Penta");
    // The pooled session waits as the server says again.
    tv::db::Connection pooled(connectionString());
    // The short wait is a setting of the session, and a pooled session is used again by others.
    // The comparison yields 1 when its timeout equals the server's global one, so the shortened
    // wait has not stuck to it.
    EXPECT_EQ(pooled.scalar("SELECT @@SESSION.innodb_lock_wait_timeout = @@GLOBAL.innodb_lock_wait_timeout").toInt(), 1);
    EXPECT_TRUE(deleteItems(connectionString(), "Skl1", {nom}).ok);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Skl1"), 0);
}
