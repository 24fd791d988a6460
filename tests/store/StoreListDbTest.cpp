// Store creation, renaming, deletion and the existence check against the
// private server.
#include "store/Bookings.h"
#include "store/ItemCopy.h"
#include "store/StoreItems.h"
#include "store/StoreList.h"

#include "StoreTestDb.h"
#include "core/commands/CommandTable.h"
#include "platform/db/DbError.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tv::store;

namespace {

// Creates, renames, finds and deletes stores, where a store is a table of its own plus a row in
// typ that gives its name and table. The creation tests pass this fixed time, because the table's
// name is built from it: 12.12.2026 at 21:05:07 gives Skl12122026210507. After each call the tests
// look into typ and information_schema to see that row and table agree. The last test also runs
// the item, receipt and copy functions, to show that they heed the user type stored in the
// database.
const QDateTime kClock(QDate(2026, 12, 12), QTime(21, 5, 7));

class StoreList : public StoreTestDb {
protected:
    // Asks the server itself and not the functions under test. The name is lowered first, so a
    // test may write "PLASTY" or "skl1" as it likes.
    bool tableExists(const QString &t)
    {
        return conn().scalar("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
                             "AND TABLE_NAME = ?", {t.toLower()}).toLongLong() == 1;
    }
};

} // namespace

TEST_F(StoreList, CreatedAsCopyOfTheTemplateWithKeyLast)
{
    exec("INSERT INTO PLASTY (Nazev) VALUES ('vzor')"); // the template's rows stay out of the new store
    const CreatedStore made = createStore(connectionString(), "  Reagencie ", kClock);
    ASSERT_TRUE(made.outcome.ok) << made.outcome.message.toStdString();
    EXPECT_EQ(made.table, "Skl12122026210507");
    EXPECT_EQ(text("SELECT Typ FROM typ WHERE File = 'Skl12122026210507'"), "Reagencie");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Skl12122026210507"), 0);
    // Joined in ordinal order, the names show the position of the columns as well as their
    // presence: nom has to come after the 22 others.
    EXPECT_EQ(text("SELECT GROUP_CONCAT(COLUMN_NAME ORDER BY ORDINAL_POSITION) FROM information_schema.COLUMNS "
                   "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'skl12122026210507'"),
              "Nazev,ZKATALOG,KATAL,PRIJEM,Mira,CENA,Mena,DPH,FIRMA,POZNAM,KUS_VY,MNOZ_OBJ,KUS_OBJ,GRANT,"
              "DAT_OBJ,DAT_VYD,EXPIR,DAT_PRI,VYDEJ,KUS_PR,TypBal1,TypBal2,nom");
    // The key must be both primary and self-numbering in the new table, because items are added
    // without a key and are later found by the one they were given.
    EXPECT_EQ(text("SELECT CONCAT(COLUMN_KEY, ' ', EXTRA) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                   "AND TABLE_NAME = 'skl12122026210507' AND COLUMN_NAME = 'nom'"),
              "PRI auto_increment");
    EXPECT_TRUE(isStoreTable(connectionString(), made.table));
    EXPECT_FALSE(isStoreTable(connectionString(), "PLASTY")); // the template is no store
    EXPECT_FALSE(isStoreTable(connectionString(), "ArchObj"));

    // A second store in the same second takes the next second's name.
    const CreatedStore second = createStore(connectionString(), "Plasty", kClock);
    ASSERT_TRUE(second.outcome.ok);
    // The wanted name ends in 07 and is taken, so the time moves on by one second and the name
    // ends in 08. The first store is not overwritten.
    EXPECT_EQ(second.table, "Skl12122026210508");
    EXPECT_EQ(count("SELECT COUNT(*) FROM typ"), 2);
}

TEST_F(StoreList, RefusedCreationLeavesNothing)
{
    // A blank name, a user without the store right, a missing template.
    EXPECT_FALSE(createStore(connectionString(), "   ", kClock).outcome.ok);
    // A blank name fails with an empty message, so a caller must look at ok and not at the text to
    // know that no store was made.
    EXPECT_TRUE(createStore(connectionString(), "   ", kClock).outcome.message.isEmpty());
    tv::core::globals().UserType = 1;
    EXPECT_EQ(createStore(connectionString(), "Sklad", kClock).outcome.message,
              tv::core::commands::rightsRefusedMessage());
    // The right is given back first, so that the next failure comes from the dropped template and
    // not from the user type.
    tv::core::globals().UserType = 4;
    exec("DROP TABLE PLASTY");
    const CreatedStore failed = createStore(connectionString(), "Sklad", kClock);
    EXPECT_FALSE(failed.outcome.ok);
    EXPECT_TRUE(failed.outcome.message.startsWith("Sklad nelze vytvořit: ")) << failed.outcome.message.toStdString();
    // The failed copy must leave neither half behind: a row in typ without a table would list a
    // store that cannot be opened.
    EXPECT_EQ(count("SELECT COUNT(*) FROM typ"), 0);
    EXPECT_FALSE(tableExists("Skl12122026210507"));
}

TEST_F(StoreList, RenameIsBoundAndTrimmed)
{
    makeStore("Staré", "Skl1");
    // The name holds an apostrophe and one backslash (doubled only for C++), both special inside a
    // quoted SQL text. The table name is passed with blanks around it and still finds its row.
    EXPECT_TRUE(renameStore(connectionString(), " Skl1 ", "  O'Brien\\ sklad ").ok);
    EXPECT_EQ(text("SELECT Typ FROM typ WHERE File = 'Skl1'"), "O'Brien\\ sklad");
    // A name of blanks is refused, and the earlier name stays.
    EXPECT_FALSE(renameStore(connectionString(), "Skl1", "   ").ok);
    EXPECT_EQ(text("SELECT Typ FROM typ WHERE File = 'Skl1'"), "O'Brien\\ sklad");
}

TEST_F(StoreList, DeleteDropsOnlyStoreTables)
{
    makeStore("Sklad", "Skl1");
    // These rows point at things that are no store: another table, the template in small letters,
    // a malformed name and a table that does not exist. Deleting them must clear the row without
    // dropping a table.
    for (const char *file : {"ArchObj", "plasty", "a;b", "Chybi"})
        conn().execute("INSERT INTO typ (Typ, File) VALUES ('x', ?)", {QString(file)});
    for (const char *file : {"Skl1", "ArchObj", "plasty", "a;b", "Chybi"}) {
        // BINARY compares the exact letters, so the id belongs to the row written with this very
        // spelling.
        const qint64 id = conn().scalar("SELECT id FROM typ WHERE BINARY File = ?", {QString(file)}).toLongLong();
        EXPECT_TRUE(deleteStore(connectionString(), id, file).ok) << file;
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM typ"), 0);
    EXPECT_FALSE(tableExists("Skl1"));
    EXPECT_TRUE(tableExists("ArchObj"));
    EXPECT_TRUE(tableExists("PLASTY"));
}

TEST_F(StoreList, ExistenceIgnoresCaseAndOrphansGo)
{
    makeStore("Sklad", "SklAbc");
    EXPECT_TRUE(storeTableExists(connectionString(), dbName(), "SKLABC"));
    EXPECT_TRUE(storeTableExists(connectionString(), dbName(), " sklabc "));
    EXPECT_FALSE(storeTableExists(connectionString(), dbName(), "Skl12122026210507"));
    exec("INSERT INTO typ (Typ, File) VALUES ('Pryč', 'Skl12122026210507')");
    // The row's table does not exist, and the name is given in other letter case. Of the two rows
    // in typ, the one for SklAbc must remain.
    EXPECT_TRUE(removeStoreRow(connectionString(), "SKL12122026210507").ok);
    EXPECT_EQ(count("SELECT COUNT(*) FROM typ"), 1);
    // An unknown database throws instead of answering false, since false would read as "the table
    // is gone" and could lead a caller to remove the store's row.
    EXPECT_THROW(storeTableExists(connectionString(), "no_such_db_x", "SklAbc"), tv::db::DbError);
}

TEST_F(StoreList, EveryStoreWriteReadsTheTypeStoredNow)
{
    makeStore("Chemie", "Skl1");
    makeStore("Plasty", "Skl2");
    const qint64 nom = makeItem("Skl1", "Aceton", "A-1", "10");
    const qint64 typId = conn().scalar("SELECT id FROM typ WHERE File = 'Skl1'").toLongLong();
    ItemDetail detail;
    detail.nazev = "Jiný";
    // A valid date, so that the save cannot be refused for its format before the rights matter.
    detail.datObj = "01.01.2026";
    const QString cs = connectionString();
    // The calls are wrapped so that they run only after the user type has been changed below. Each
    // gives back just its message, which lets one loop compare them.
    const QList<QPair<const char *, std::function<QString()>>> writes{
        {"new item", [&] { return addItem(cs, "Skl1", "Nový", QDate(2026, 1, 1)).outcome.message; }},
        {"item saved", [&] { return saveItem(cs, "Skl1", nom, ItemDetail{}, detail).message; }},
        {"items deleted", [&] { return deleteItems(cs, "Skl1", {nom}).message; }},
        {"receipt", [&] { return bookReceipt(cs, "Skl1", nom, "1", "1").outcome.message; }},
        {"items copied", [&] { return copyItems(cs, "Skl1", "Skl2", {nom}).outcome.message; }},
        {"store made", [&] { return createStore(cs, "Nový", kClock).outcome.message; }},
        {"store renamed", [&] { return renameStore(cs, "Skl1", "Jiný").message; }},
        {"store deleted", [&] { return deleteStore(cs, typId, "Skl1").message; }},
        {"list row removed", [&] { return removeStoreRow(cs, "Skl1").message; }},
    };
    // The window shows an administrator; another PC has made him a plain user since.
    exec(QStringLiteral("UPDATE %1.sys_users SET typ = 1 WHERE `_key` = %2")
             .arg(tv::test::testSysDatabase(), QString::number(tv::core::globals().UserKey)));
    // The global user type still says administrator, so a write that relied on it alone would go
    // through here. The checks after the loop show that no store, item or copy was changed on the
    // way to the refusal.
    for (const auto &[what, write] : writes)
        EXPECT_EQ(write(), tv::core::commands::rightsRefusedMessage()) << what;
    EXPECT_EQ(count("SELECT COUNT(*) FROM typ"), 2);
    EXPECT_EQ(text("SELECT CONCAT(Nazev, '|', KUS_PR) FROM Skl1"), "Aceton|10");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Skl2"), 0);
    EXPECT_TRUE(tableExists("skl1"));
    EXPECT_FALSE(tableExists("skl12122026210507"));
}
