// Item records, pick texts, the copy by key and the search in all stores
// against the private server.
#include "StoreTestDb.h"
#include "platform/db/DbError.h"

#include "platform/db/Recordset.h"
#include "store/ItemCopy.h"
#include "store/ItemRecord.h"
#include "store/StoreSearch.h"

#include <gtest/gtest.h>

using namespace tv::store;

namespace {

// Exercises the ways an item leaves its store: as a "~" record, as texts for an order line, as a
// copy in another store, and as a hit of the search over all stores. The fixture makes two stores,
// A (Reagencie) and B (Plasty); tests fill them with makeItem and read them back through table().
// That helper sorts by nom, the key given at insertion, so rows come back in the order they were
// written and the copy tests can check the sequence.
class PickCopySearch : public StoreTestDb {
protected:
    void SetUp() override
    {
        StoreTestDb::SetUp();
        makeStore("Reagencie", A);
        makeStore("Plasty", B);
    }
    tv::db::Recordset table(const QString &t) { return conn().openRecordset("SELECT * FROM `" + t + "` ORDER BY nom"); }
    const QString A = "Skl01012026000001";
    const QString B = "Skl01012026000002";
};

} // namespace

TEST_F(PickCopySearch, ItemRecordsHave23FieldsWithTheirNullForms)
{
    conn().execute("INSERT INTO `" + A + "` (Nazev) VALUES (NULL)");
    // Read before the next INSERT on this connection, which would replace the value.
    const qint64 blank = conn().lastInsertId();
    conn().execute("INSERT INTO `" + A + "` (Nazev, KATAL, PRIJEM, Mira, CENA, Mena, DPH, FIRMA, POZNAM, KUS_VY, MNOZ_OBJ, "
                   "KUS_OBJ, `GRANT`, DAT_OBJ, DAT_VYD, EXPIR, DAT_PRI, VYDEJ, KUS_PR, TypBal1, TypBal2, ZKATALOG) VALUES "
                   "('Aceton ', 'A-1', 'p', 'l', '12.5', 'Kč', '21', 'Penta', 'n', -3, 2, 4, 'G1', '2026-11-02', "
                   "'2026-11-03', NULL, '2026-11-05', 7, '12.5 l', '1', '2', 'ZK')");
    const qint64 full = conn().lastInsertId();
    const tv::db::Recordset rs = table(A);
    const QString nullRecord = itemRecordAt(rs, 0);
    // 23 fields are joined by 22 separators.
    EXPECT_EQ(nullRecord.count('~'), 22);
    // NULL has a form for each kind of field: a blank for most texts, " 0" for numbers, and
    // nothing for dates, the name and GRANT. The last field is the item's key.
    EXPECT_EQ(nullRecord, "~ ~ ~ ~ ~ ~ ~ ~ ~ 0~ 0~ 0~~~~~~ 0~ 0~ ~ ~ ~" + QString::number(blank));
    // Numbers keep a place for the sign, so 2 becomes " 2" but -3 stays "-3". KUS_PR is stored as
    // "12.5 l" and only its leading number goes into the record. The name keeps its trailing
    // blank.
    EXPECT_EQ(itemRecordAt(rs, 1), "Aceton ~A-1~p~l~12.5~Kč~21~Penta~n~-3~ 2~ 4~G1~02.11.2026~03.11.2026~~05.11.2026~ 7~ "
                                   "12.5~1~2~ZK~"
                                       + QString::number(full));
}

TEST_F(PickCopySearch, PickAndTakeOverTexts)
{
    // A pick adds the catalogue number in brackets only when it is more than blanks; taking over
    // adds the brackets even around nothing. Taking over also formats the price with two decimals,
    // so "12.5" becomes "12,50".
    const struct {
        const char *katal, *cena, *mira;
        const char *pickName, *line, *takeName, *takePrice;
    } rows[] = {
        {"A-1", "12.5", "ks", "Aceton, (A-1)", "Aceton, (A-1)~12.5~ks", "Aceton, (A-1)", "12,50"},
        {"", "12,50", "ks", "Aceton", "Aceton~12,50~ks", "Aceton, ()", "12,50"},
        {"  ", "1234,5", "", "Aceton  ", "Aceton  ~1234,5~", "Aceton, (  )", "1 234,50"},
    };
    for (const auto &r : rows) {
        const PickTexts p = pickTexts("Aceton", r.katal, r.cena, r.mira);
        EXPECT_EQ(p.nazev, r.pickName);
        EXPECT_EQ(p.cena, r.cena) << "a pick hands the price over as shown";
        EXPECT_EQ(p.baleni, r.mira);
        EXPECT_EQ(p.lineInput, r.line);
        const PickTexts t = takeOverTexts("Aceton", r.katal, r.cena, r.mira);
        EXPECT_EQ(t.nazev, r.takeName);
        EXPECT_EQ(t.cena, r.takePrice);
        // Only a pick fills the joined line; taking over uses the separate texts.
        EXPECT_TRUE(t.lineInput.isEmpty());
    }
}

TEST_F(PickCopySearch, CopyTextsForOneThreeAndFiveRows)
{
    // Czech needs a different noun form for one, for two to four, and for five or more, so 1, 3
    // and 5 cover the three cases. The uneven blanks belong to the expected text.
    EXPECT_EQ(copyQuestion({"Aceton"}), "Chcete opravdu zkopirovát  1 položku?\r\r1. Aceton\r");
    EXPECT_EQ(copyQuestion({"a", "b", "c"}), "Chcete opravdu zkopirovát  3 položky?\r\r1. a\r2. b\r3. c\r");
    EXPECT_EQ(copyQuestion({"a", "b", "c", "d", "e"}),
              "Chcete opravdu zkopirovát  5  položek ?\r\r1. a\r2. b\r3. c\r4. d\r5. e\r");
    // Unlike the question, the result keeps one noun form for every count.
    EXPECT_EQ(copyResultMessage(1, "Plasty"), " 1 řádků bylo zkopírováno do skladu - Plasty");
    EXPECT_EQ(copyResultMessage(5, "Plasty"), " 5 řádků bylo zkopírováno do skladu - Plasty");
}

TEST_F(PickCopySearch, CopyByKeyInSelectionOrderWithValuesAsStored)
{
    // Ethanol gets the lower key but is selected second below, so sorting by key would give a
    // different order from the selection.
    const qint64 ethanol = makeItem(A, "Ethanol", "E~1", "20", "l");
    const qint64 aceton = makeItem(A, "Aceton", "A-1", "12.5", "ks");
    exec("UPDATE `" + A + "` SET DAT_OBJ = '2026-11-02', KUS_VY = 3 WHERE nom = " + QString::number(aceton));
    const CopiedItems copied = copyItems(connectionString(), A, B, {aceton, ethanol});
    ASSERT_TRUE(copied.outcome.ok) << copied.outcome.message.toStdString();
    EXPECT_EQ(copied.written, 2);
    tv::db::Recordset rs = table(B);
    ASSERT_EQ(rs.recordCount(), 2);
    EXPECT_EQ(rs.text("Nazev"), "Aceton") << "selection order";
    EXPECT_EQ(rs.text("KUS_PR"), "12.5");
    EXPECT_EQ(rs.text("KUS_VY"), "3");
    EXPECT_EQ(rs.text("DAT_OBJ"), "02.11.2026");
    EXPECT_TRUE(rs.isNull("DAT_VYD")) << "an empty date stays NULL";
    EXPECT_TRUE(rs.isNull("EXPIR"));
    rs.moveNext();
    EXPECT_EQ(rs.text("KATAL"), "E~1") << "a ~ in a value does not shift the copy";
    EXPECT_TRUE(rs.isNull("DAT_OBJ"));
    // Into the same store: the rows are doubled, the source stays.
    EXPECT_EQ(copyItems(connectionString(), A, A, {ethanol}).written, 1);
    // The original and its copy, both with the balance 20.
    EXPECT_EQ(count("SELECT COUNT(*) FROM `" + A + "` WHERE Nazev = 'Ethanol' AND KUS_PR = '20'"), 2);

    // A target that lacks a store column copies nothing.
    exec("CREATE TABLE Skl9 AS SELECT * FROM `" + A + "` WHERE 0");
    // The table was made with WHERE 0, which takes over the columns but no rows; now a single
    // column is missing.
    exec("ALTER TABLE Skl9 DROP COLUMN EXPIR");
    const CopiedItems refused = copyItems(connectionString(), A, "Skl9", {ethanol});
    EXPECT_FALSE(refused.outcome.ok);
    // The message names the table, although what is missing is one of its columns.
    EXPECT_EQ(refused.outcome.message, "Sklad nemá tabulku: Skl9");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Skl9"), 0);

    // Changed last, because copying is refused from here on.
    tv::core::globals().UserType = 1; // a plain user has no store right
    EXPECT_FALSE(copyItems(connectionString(), A, B, {ethanol}).outcome.ok);
    // Still the two rows of the first copy.
    EXPECT_EQ(count("SELECT COUNT(*) FROM `" + B + "`"), 2);
}

// Another PC holds one of the items to copy (its own transaction): the copy
// waits a moment and says the item is in use, copying nothing; once the row
// is free it goes through.
TEST_F(PickCopySearch, CopyOfAnItemHeldOnAnotherPcIsReportedAfterAShortWait)
{
    const qint64 ethanol = makeItem(A, "Ethanol", "E-1", "20", "l");
    const qint64 aceton = makeItem(A, "Aceton", "A-1", "12.5", "ks");
    {
        // The block limits the lock's life: at its end the transaction goes first, then its
        // connection, and the row is free for the second copy.
        tv::db::Connection other(connectionString());
        tv::db::Transaction lock(other);
        other.openRecordset("SELECT KUS_PR FROM `" + A + "` WHERE nom = ? FOR UPDATE", {aceton});
        // The held item comes second, after one that is free, so the empty target below shows that
        // the free one was not copied alone.
        const CopiedItems refused = copyItems(connectionString(), A, B, {ethanol, aceton});
        EXPECT_FALSE(refused.outcome.ok);
        EXPECT_EQ(refused.outcome.message, tv::db::rowsInUseMessage());
        EXPECT_EQ(count("SELECT COUNT(*) FROM `" + B + "`"), 0);
    }
    const CopiedItems copied = copyItems(connectionString(), A, B, {ethanol, aceton});
    EXPECT_TRUE(copied.outcome.ok) << copied.outcome.message.toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM `" + B + "`"), 2);
}

TEST_F(PickCopySearch, FindAllPatternAndLengthRule)
{
    // "*" becomes "%", and both kinds of quote are dropped.
    EXPECT_EQ(findAllPattern("ab*c"), "ab%c");
    EXPECT_EQ(findAllPattern("a'b\"c*"), "abc%");
    // "!" is doubled because it is the escape character of the pattern; a single one would change
    // the meaning of the character after it.
    EXPECT_EQ(findAllPattern("50%_x!*"), "50%_x!!%") << "\"%\" and \"_\" are the server's wildcards";
    // With "!" as the escape character, a backslash is ordinary text and needs no doubling.
    EXPECT_EQ(findAllPattern("C:\\temp"), "C:\\temp");

    makeItem(A, "abxc", "K1");
    makeItem(A, "abc", "K2");                 // "ab%c%" but shorter than "ab*c"
    makeItem(A, "zz", "abqc");                // found by its catalogue number, name too short
    makeItem(A, QVariant(), "abzc");          // found, but without a name
    makeItem(A, "abycd  ", " ");
    makeItem(B, "abc long", "K3");
    const StoreHits hits = findInAllStores(connectionString(), "ab*c");
    // A hit needs a name at least as long as the typed text, here four characters. "abxc" just
    // fits, while "abc" and "zz" are too short even though the pattern finds them.
    ASSERT_EQ(hits.hits.size(), 3);
    EXPECT_EQ(hits.hits[0].nazev, "abxc");
    EXPECT_EQ(hits.hits[1].nazev, "abycd") << "trimmed";
    EXPECT_EQ(hits.hits[1].katal, "");
    EXPECT_EQ(hits.hits[2].storeName, "Plasty");
    EXPECT_EQ(hits.hits[2].table, B);
    EXPECT_TRUE(hits.skipped.isEmpty());

    // "'" is removed from the pattern but counts for the length.
    const StoreHits quoted = findInAllStores(connectionString(), "ab'");
    QStringList names;
    for (const StoreHit &h : quoted.hits)
        names << h.nazev;
    // The typed text counts three characters, so "abc" now qualifies, and "zz" with two still does
    // not. Names are sorted within a store, with those of Plasty after those of Reagencie.
    EXPECT_EQ(names, QStringList({"abc", "abxc", "abycd", "abc long"}));
}

TEST_F(PickCopySearch, FindAllKeepsTheServersWildcardsAndCountsCharacters)
{
    makeItem(A, "C:\\temp data", "K1");
    makeItem(A, "Ctemp", "K2");
    makeItem(A, "50% roztok", "K3");
    makeItem(A, "500 g", "K4");
    makeItem(A, "5_x", "K5");
    makeItem(A, "55x", "K6");
    // The emoji takes two UTF-16 units in a QString, so size() gives 4 for this name, while the
    // server counts 3 characters. Mixing the two counts would drop the exact match.
    makeItem(A, "😀 Ω", "K7");
    makeItem(A, "😀 Ωx", "K8");
    // "50%" also finds "500 g", since the typed "%" matches anything, and "5_x" finds "55x", since
    // "_" stands for any one character. "!" is searched as itself and finds nothing.
    const struct {
        const char *input;
        QStringList names;
    } rows[] = {
        {"C:\\temp", {"C:\\temp data"}},
        {"50%", {"50% roztok", "500 g"}},
        {"5_x", {"55x", "5_x"}},
        {"!", {}},
        {"😀 Ω", {"😀 Ω", "😀 Ωx"}}, // three characters as the server counts them
        {"😀 Ωxy", {}},
        {"5*x", {"55x", "5_x"}},
    };
    for (const auto &r : rows) {
        QStringList names;
        for (const StoreHit &h : findInAllStores(connectionString(), QString::fromUtf8(r.input)).hits)
            names << h.nazev;
        EXPECT_EQ(names, r.names) << r.input;
    }
}

TEST_F(PickCopySearch, FindAllOverStoresOfOneNameMissingAndEmptyStores)
{
    makeStore("Reagencie", "Skl01012026000003"); // a second store of the same name
    makeStore("Prázdný", "Skl01012026000004");
    // One entry points to a table that does not exist, the other has a file name with a semicolon
    // in it.
    conn().execute("INSERT INTO typ (Typ, File) VALUES ('Pryč', 'Skl404'), ('Zlý', 'a;b')");
    makeItem(A, "Aceton 1");
    makeItem(A, "Aceton 2");
    makeItem("Skl01012026000003", "Aceton 3");
    makeItem(B, "Ethanol");
    const StoreHits hits = findInAllStores(connectionString(), "ac");
    // Lower-case "ac" finds "Aceton", so case does not matter. The hits come from two stores with
    // the same caption, and only the table tells them apart.
    ASSERT_EQ(hits.hits.size(), 3);
    EXPECT_EQ(hits.hits[2].storeName, "Reagencie");
    EXPECT_EQ(hits.hits[2].table, "Skl01012026000003") << "each hit keeps its own table";
    // Stores that cannot be searched are listed by caption and do not stop the others. The empty
    // store is not among them: having no items is no failure.
    EXPECT_EQ(hits.skipped, QStringList({"Pryč", "Zlý"}));
    EXPECT_EQ(skippedStoresMessage(hits.skipped), "Tyto sklady nelze prohledat: Pryč, Zlý");

    // An empty text lists every named item.
    EXPECT_EQ(findInAllStores(connectionString(), "").hits.size(), 4);
}
