// What the record panel's edits compose: order kinds, composites kept whole,
// the delivery date, the text marker, starting colours, the copy's number
// and the store pick's write-back.
#include "orders/archive/OrderCopy.h"
#include "orders/archive/PanelEdits.h"
#include "orders/archive/StorePick.h"

#include <gtest/gtest.h>

using namespace tv::orders;

// A blank before the digit is accepted but one after it is not: " 3" is a letter, "3 " a store
// order. NULL and "1" also come out as Store.
TEST(PanelEdits, KindByTyp)
{
    const struct {
        QVariant typ;
        DocumentKind kind;
    } rows[] = {
        {"2", DocumentKind::Text},   {"5", DocumentKind::Text},   {"3", DocumentKind::Letter},
        {" 3", DocumentKind::Letter}, {"4", DocumentKind::Letter}, {"3 ", DocumentKind::Store},
        {"2 ", DocumentKind::Store}, {"1", DocumentKind::Store},  {QVariant(), DocumentKind::Store},
    };
    for (const auto &r : rows)
        EXPECT_EQ(documentKind(r.typ), r.kind) << r.typ.toString().toStdString();
    EXPECT_EQ(documentStatusText(DocumentKind::Store), "objednávka sklad");
    EXPECT_EQ(documentStatusText(DocumentKind::Text), "objednávka text");
    EXPECT_EQ(documentStatusText(DocumentKind::Letter), "formulář");
    EXPECT_EQ(documentCaption(DocumentKind::Text), "T e x t");

    // The text shown: NULL HTML gives a blank for text orders, "" for letters.
    const QVariantHash marked{{"text", "F0001/01012026.txt"}, {"file_html_text", QVariant()}};
    EXPECT_EQ(documentHtml(DocumentKind::Text, marked), QString(" "));
    EXPECT_EQ(documentHtml(DocumentKind::Letter, marked), QString(""));
    // An empty text marker means there is no text to show, even though file_html_text holds some.
    // The result is then an empty optional, which differs from the "" expected above.
    EXPECT_FALSE(documentHtml(DocumentKind::Letter, {{"text", ""}, {"file_html_text", "<P>x</P>"}}));
}

TEST(PanelEdits, CompositesKeepTheirOtherParts)
{
    // Parts count from 0 and the leading "#" makes part 0 empty, so index 1 is the text between
    // the first two separators.
    EXPECT_EQ(replaceHashField("#GRANTU#Poznámka k objednávce", 1, "VVZ"), "#VVZ#Poznámka k objednávce");
    // Missing parts are filled in: writing part 1 of an empty text puts one "#" before it.
    EXPECT_EQ(replaceHashField("", 1, "NS"), "#NS");
    // Just the last "#" is taken off, so the one before the 2 survives as part of the note.
    EXPECT_EQ(noteOfText1("Pozn. #2#"), "Pozn. #2");
    EXPECT_EQ(noteOfText1("jen text"), "jen text");
    // A separator inside a part would move the parts after it.
    EXPECT_EQ(text1OfNote("a#b"), "a-b#");
    EXPECT_EQ(text1OfNote("x~y"), "x-y#");
    // Separators are replaced in the new part only; those that divide the composite stay.
    EXPECT_EQ(replaceHashField("#GRANTU#pozn", 1, "V#V~Z"), "#V-V-Z#pozn");
    // Each of the three parts is cleaned before joining, which leaves exactly two "#" in the
    // result.
    EXPECT_EQ(composeCastka("1#2", "0~0", "Lab #12"), "1-2#0-0#Lab -12");
    // The blanks that pad the price are kept.
    EXPECT_EQ(composeCastka("  1 250,00", "0,00", "Lab 12"), "  1 250,00#0,00#Lab 12");
    EXPECT_EQ(textMarker("0012/2014"), "F0012/2014.txt");
    // An underscore in the number gives the same marker as a slash.
    EXPECT_EQ(textMarker("0012_2014"), "F0012/2014.txt");
    // A full date is padded to two-digit day and month; text that is not one, such as "12.2014"
    // without a day, is saved as typed.
    EXPECT_EQ(deliveryDateForSave("1.2.2014"), "01.02.2014");
    EXPECT_EQ(deliveryDateForSave(""), "");
    EXPECT_EQ(deliveryDateForSave("po Vánocích"), "po Vánocích");
    EXPECT_EQ(deliveryDateForSave("12.2014"), "12.2014");
}

TEST(PanelEdits, StartingColours)
{
    EXPECT_EQ(startColour(StateField::Text2, "mailem"), RowColour::WindowBackground);
    // Blanks alone count as an empty field.
    EXPECT_EQ(startColour(StateField::Text2, "  "), RowColour::None);
    EXPECT_EQ(startColour(StateField::Text7, "01.02.2026"), RowColour::LightGreen);
    EXPECT_EQ(startColour(StateField::Text7, ""), RowColour::White);
    EXPECT_EQ(startColour(StateField::Text8, "OBJ-7"), RowColour::Yellow);
    EXPECT_EQ(startColour(StateField::Text8, ""), RowColour::White);
    EXPECT_EQ(startColour(StateField::txtCastka, "  1 250,00"), RowColour::LightRed);
    // A padded zero amount gets no colour, although its box is not empty.
    EXPECT_EQ(startColour(StateField::txtCastka, "      0,00"), RowColour::None);
    EXPECT_EQ(startColour(StateField::txtZauct, "12,00"), RowColour::Silver);
    EXPECT_EQ(startColour(StateField::txtZauct, ""), RowColour::None);
}

TEST(OrderCopy, NumberForm)
{
    // Surrounding blanks are trimmed before the form is checked.
    EXPECT_EQ(copyNumber(" 0012/01022026 "), QString("0012/01022026"));
    // In turn: too few digits, a day February does not have, a wrong separator, a year one digit
    // short, nothing at all, and letters for the number.
    for (const char *bad : {"12/01022026", "0012/31022026", "0012-01022026", "0012/0102202", "", "abcd/01022026"})
        EXPECT_FALSE(copyNumber(bad)) << bad;
    EXPECT_EQ(copyQuestion("0001/01012026"), "Chcete opravdu kopirovat objednávku číslo 0001/01012026 ?");
    EXPECT_EQ(copyTakenMessage("0001/01012026"), "Objednávka číslo 0001/01012026 již existuje.");
}

TEST(StorePick, WriteBackByLine)
{
    // The prefix is cut to ten characters, here in the middle of the word.
    EXPECT_EQ(storeSearchPrefix("Acetonitril HPLC"), "Acetonitr" "i");
    // The search text ends before the first comma.
    EXPECT_EQ(storeSearchText("Aceton, p.a."), "Aceton");
    EXPECT_EQ(storeSearchText("Líh"), "Líh");
    const PickedItem item{"Aceton, p.a., (123)", "125,50", "bal"};
    const LineTexts old{"Aceton", "3 l", "15,00"};
    // Line 3: price and one unit of the item's measure.
    const LineTexts l3 = applyPickedItem(2, old, item);
    EXPECT_EQ(l3.name, "Aceton, p.a., (123)");
    EXPECT_EQ(l3.unitPrice, "125,50");
    EXPECT_EQ(l3.quantity, "1 bal");
    // Line 7: the quantity stays.
    const LineTexts l7 = applyPickedItem(6, old, item);
    EXPECT_EQ(l7.unitPrice, "125,50");
    EXPECT_EQ(l7.quantity, "3 l");
    // Line 8: a price entered stays, "0,00" and empty take the item's.
    EXPECT_EQ(applyPickedItem(7, old, item).unitPrice, "15,00");
    EXPECT_EQ(applyPickedItem(7, {"x", "1", "0,00"}, item).unitPrice, "125,50");
    EXPECT_EQ(applyPickedItem(7, {"x", "1", ""}, item).unitPrice, "125,50");
    EXPECT_EQ(applyPickedItem(7, old, item).quantity, "3 l");
    // Nothing picked: nothing changes.
    const LineTexts none = applyPickedItem(2, old, {});
    // Index 2 is used because a real pick there replaces all three texts, so any stray write would
    // show.
    EXPECT_EQ(none.name, old.name);
    EXPECT_EQ(none.quantity, old.quantity);
    EXPECT_EQ(none.unitPrice, old.unitPrice);
}
