// Collections, duplicates and keys; window titles.
#include "core/Collection.h"
#include "core/WindowNames.h"

#include <gtest/gtest.h>

using namespace tv::core;

// Exercises Collection values, keys and indexes through the free helper functions, then the lookup
// of a window title by form name.
TEST(Collection, DuplicatesAreTrimmedAndCaseSensitive)
{
    Collection c;
    c.add(QStringLiteral("abc"));
    c.add(QVariant()); // a NULL from a record set
    EXPECT_TRUE(collectionContains(c, " abc "));
    EXPECT_FALSE(collectionContains(c, "ABC"));
    EXPECT_FALSE(collectionContains(c, ""));
    // The message quotes the value with its own blanks, although the search trims it.
    EXPECT_EQ(CheckDuplicateMessage(" abc "),
              "Zadána hodnota   abc   v seznamu již existuje, opakujte prosím volbu.");
}

TEST(Collection, KeysAndIndexes)
{
    Collection c;
    EXPECT_TRUE(c.add("x", "k1"));
    EXPECT_TRUE(c.add("", "empty"));
    // Keys ignore case, so "K1" collides with "k1"; the refused add leaves the count at 2.
    EXPECT_FALSE(c.add("y", "K1"));
    EXPECT_EQ(c.count(), 2);
    EXPECT_EQ(c.item(1).toString(), "x");
    EXPECT_FALSE(c.item(3).isValid());
    EXPECT_TRUE(CollectionHasKey(c, "K1"));
    // The add under this key succeeded, so a false answer here does not prove that a key was never
    // added.
    EXPECT_FALSE(CollectionHasKey(c, "empty"));
    EXPECT_FALSE(CollectionHasKey(c, "missing"));
}

TEST(FormCaptionByName, Table)
{
    EXPECT_EQ(FormCaptionByName("frmDocPanelForm"), "Tarvido - Studio");
    EXPECT_EQ(FormCaptionByName("frmArchObj"), "Seznam zádanek");
    EXPECT_EQ(FormCaptionByName("frmGranty"), "");
}
