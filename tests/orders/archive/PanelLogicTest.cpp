// The record panel without a database: what an order row puts into it, the
// locking matrix by user type, the price recalculation and the lines a save
// composes.
#include "orders/archive/OrderStore.h"
#include "orders/archive/RecordPanel.h"

#include <gtest/gtest.h>

using namespace tv::orders;

// The row is keyed by lower-case column names. It mixes full, partial and NULL columns so that
// each line shows a different way of splitting.
TEST(RecordPanel, LoadFromRow)
{
    QVariantHash row{{"firma", "Sigma"},           {"fax", "222"},
                     {"castka", "1 250,00#0,00#Lab 12"}, {"prikazce", "#GRANTU#Poznámka"},
                     {"text1", "Note#rest"},        {"linerec1", "Ethanol#125,00#l"},
                     {"poc1", "10"},                {"linerec2", "Aceton#10,00#l"},
                     {"poc2", "10 l"},              {"linerec3", "Bez mřížky"},
                     {"poc3", "3"},                 {"linerec4", QVariant()},
                     {"poc4", QVariant()},          {"linerec5", "Řádek dopisu#"},
                     {"dat_obj", "06.05.2014 10:11:12"}, {"cis_obj", "0001/06052014"},
                     {"grant", QVariant()}};
    const PanelValues p = panelFromOrder(&row);
    EXPECT_EQ(p.txtFields[31], "Sigma");
    EXPECT_EQ(p.txtFields[25], "222");
    // The castka column holds three parts divided by "#": actual price, booked amount and
    // recipient.
    EXPECT_EQ(p.txtCastka, "1 250,00");
    EXPECT_EQ(p.txtZauct, "0,00");
    EXPECT_EQ(p.txtPrijemce, "Lab 12");
    EXPECT_EQ(p.txtHrazeno, "GRANTU");
    // The note is the whole text less the one trailing "#" the panel adds.
    EXPECT_EQ(p.txtPozn, "Note#rest");
    EXPECT_EQ(p.Text5, "Note#rest");
    QVariantHash saved{{"text1", "Pozn. #2#"}};
    EXPECT_EQ(panelFromOrder(&saved).txtPozn, "Pozn. #2");
    EXPECT_EQ(p.txtFields[0], "Ethanol");
    EXPECT_EQ(p.txtFields[8], "125,00");
    EXPECT_EQ(p.txtFields[35], "10 l");  // the unit joins the quantity
    EXPECT_EQ(p.txtFields[36], "10 l");  // already there: unchanged
    // Without a "#" the whole text is the name and the price stays empty.
    EXPECT_EQ(p.txtFields[2], "Bez mřížky");
    EXPECT_EQ(p.txtFields[10], "");
    EXPECT_EQ(p.txtFields[37], "3");     // no "#": quantity unchanged
    EXPECT_EQ(p.txtFields[38], " ");     // an empty line: a single blank
    // Letter lines are read from the same linerec columns, here the fifth, less the trailing "#".
    EXPECT_EQ(p.letterLines[4], "Řádek dopisu");
    EXPECT_EQ(p.txtDatObj, "06.05.2014");
    EXPECT_EQ(p.txtGrant, "");
    // txtData keeps the stored line unsplit, next to the boxes made from it.
    EXPECT_EQ(p.txtData[0], "Ethanol#125,00#l");
    // A null row stands for no order and clears the panel.
    const PanelValues cleared = panelFromOrder(nullptr);
    EXPECT_EQ(cleared.txtFields[35], "");
    EXPECT_EQ(cleared.txtData[8], "");

    // A zero amount enables the panel and any amount above it locks, even 0,50. The empty optional
    // for type 3 is a third answer, neither enable nor lock.
    EXPECT_EQ(panelEnableAfterLoad("0,00", 1), std::optional<bool>(true));
    EXPECT_EQ(panelEnableAfterLoad("0,50", 1), std::optional<bool>(false));
    EXPECT_EQ(panelEnableAfterLoad("", 3), std::nullopt);
    EXPECT_EQ(panelEnableAfterLoad("1,00", 5), std::optional<bool>(false));
}

TEST(RecordPanel, LockingMatrix)
{
    // Three lines cover a normal name, a two-character name and an empty one. The first box
    // differs from its stored line on purpose.
    PanelValues p;
    p.txtFields[0] = "Ethanol 96";
    p.txtData[0] = "Ethanol#125,00#l";
    p.txtFields[1] = "Ab";
    p.txtData[1] = "Ab#1";
    p.txtFields[2] = "";

    const PanelLock unlocked = enableRecordPanel(true, 1, p);
    // The goods text comes from the stored line up to its first "#", not from the "Ethanol 96" in
    // the box.
    EXPECT_EQ(unlocked.goods[0], "Ethanol");
    EXPECT_TRUE(unlocked.rowExtras[0]);
    EXPECT_TRUE(unlocked.rowExtras[1]); // two characters are enough here
    EXPECT_FALSE(unlocked.rowExtras[2]);
    EXPECT_TRUE(unlocked.fields && unlocked.text8 && unlocked.txtCastka && unlocked.text7 && unlocked.cmdKalendar);
    EXPECT_EQ(unlocked.text7Colour, RowColour::LightGreen);
    EXPECT_EQ(unlocked.text8Colour, RowColour::LightYellow);
    EXPECT_EQ(unlocked.txtCastkaColour, RowColour::LightRed);
    EXPECT_EQ(unlocked.txtZauctColour, RowColour::Silver);
    // cmdKalendarVisible is an optional, so this checks that it is unset, not that it holds false.
    EXPECT_FALSE(unlocked.cmdKalendarVisible);

    const PanelLock locked = enableRecordPanel(false, 1, p);
    EXPECT_FALSE(locked.fields || locked.text8 || locked.txtCastka || locked.text7 || locked.cmdKalendar);
    EXPECT_FALSE(locked.rowExtras[0]);
    EXPECT_EQ(locked.txtZauctColour, RowColour::White);
    // The colour is unset here as well, which differs from the explicit White expected for the
    // booked pharmacy case below.
    EXPECT_FALSE(locked.text7Colour);

    // Pharmacy, nothing booked, empty delivery, price 0,00, no order number.
    p.txtCastka = "0,00";
    const PanelLock pharmacy = enableRecordPanel(false, 3, p);
    EXPECT_FALSE(pharmacy.fields);
    // The general fields are locked, yet the pharmacy keeps its own three and the calendar while
    // nothing is booked.
    EXPECT_TRUE(pharmacy.text8 && pharmacy.txtCastka && pharmacy.text7 && pharmacy.cmdKalendar);
    EXPECT_EQ(pharmacy.cmdKalendarVisible, std::optional<bool>(true));
    EXPECT_EQ(pharmacy.text7Colour, RowColour::LightGreen);
    EXPECT_EQ(pharmacy.txtCastkaColour, RowColour::LightRed);
    EXPECT_EQ(pharmacy.text8Colour, RowColour::LightYellow);
    EXPECT_EQ(pharmacy.txtZauctColour, RowColour::White);

    // Pharmacy with a booked amount "0,00": not empty, so the three stay locked.
    p.txtZauct = "0,00";
    const PanelLock booked = enableRecordPanel(false, 3, p);
    EXPECT_FALSE(booked.text8 || booked.txtCastka || booked.text7);
    // Here the optional does hold a value: the calendar is explicitly hidden.
    EXPECT_EQ(booked.cmdKalendarVisible, std::optional<bool>(false));
    EXPECT_EQ(booked.text7Colour, RowColour::White);

    // Pharmacy, actual price 1 250,00: white even when enabled.
    p.txtZauct = "";
    p.txtCastka = "1 250,00";
    EXPECT_EQ(enableRecordPanel(false, 3, p).txtCastkaColour, RowColour::White);
    // Unlocking for the pharmacy: the four highlight colours whatever the texts.
    EXPECT_EQ(enableRecordPanel(true, 3, p).txtCastkaColour, RowColour::LightRed);
}

TEST(RecordPanel, PriceRecalculation)
{
    // k is the line's index from 0; kItemLines turns it into the box numbers of quantity and
    // price.
    auto line = [](PanelValues &p, int k, const char *qty, const char *price) {
        p.txtFields[kItemLines[k].quantity] = QString::fromUtf8(qty);
        p.txtFields[kItemLines[k].unitPrice] = QString::fromUtf8(price);
    };
    PanelValues p;
    line(p, 0, "3", "1 250,00");
    line(p, 1, "2,5 kg", "10,00");
    // 3 × 1 250,00 is 3 750,00 and 2,5 × 10,00 is 25,00, with the unit "kg" ignored. The sum, 3
    // 775,00, is padded with blanks on the left, unlike the line totals.
    Recalc r = recalcPrices(p);
    EXPECT_EQ(r.lineTotals[0], "3 750,00");
    EXPECT_EQ(r.lineTotals[1], "25,00");
    EXPECT_EQ(r.lineTotals[7], "0,00");
    EXPECT_EQ(r.cena, std::optional<QString>("  3 775,00"));

    // The total adds the unrounded lines: 3 × 0,334 = 1,002 shows as 1,00, while adding the
    // rounded 0,33 three times would give 0,99.
    PanelValues thirds;
    for (int k = 0; k < 3; ++k)
        line(thirds, k, "1", "0,334");
    r = recalcPrices(thirds);
    EXPECT_EQ(r.lineTotals[0], "0,33");
    EXPECT_EQ(r.cena, std::optional<QString>("         1,00"));

    PanelValues none;
    line(none, 0, "2", "0,00");
    EXPECT_FALSE(recalcPrices(none).cena); // txtCena keeps a typed total
    // A price typed as "0" does give a total, unlike the "0,00" above, so the two spellings of
    // zero must not be merged.
    PanelValues zero;
    line(zero, 0, "2", "0");
    EXPECT_EQ(recalcPrices(zero).cena, std::optional<QString>("         0,00"));

    // Half a crown counts as booked, and an actual price that is not a number counts as zero
    // instead of failing.
    PanelValues booked;
    booked.txtZauct = "0,50";
    booked.txtCastka = "abc";
    EXPECT_TRUE(recalcPrices(booked).booked);
    EXPECT_FALSE(recalcPrices(booked).actualNonZero);

    // A leading blank and a leading zero are accepted, but a trailing letter or NULL gives no
    // number.
    EXPECT_EQ(typNumber(QString(" 01")), std::optional<int>(1));
    EXPECT_EQ(typNumber(QString("1a")), std::nullopt);
    EXPECT_EQ(typNumber(QVariant()), std::nullopt);
}

TEST(RecordPanel, ComposedLinesBySaveKind)
{
    // Both the item boxes and a letter line are filled, so the kind alone decides which of them is
    // composed.
    PanelValues p;
    p.txtFields[0] = "Ethanol";
    p.txtFields[8] = "125,00";
    p.letterLines[0] = "Vážený pane";
    const auto store = composedLines(1, p);
    EXPECT_EQ(store[0], "Ethanol#125,00");
    // An empty line still carries its separator.
    EXPECT_EQ(store[7], "#");
    const auto letter = composedLines(4, p);
    EXPECT_EQ(letter[0], "Vážený pane#");
    EXPECT_EQ(letter[4], "#");
    EXPECT_EQ(letter[5], "#");
    // An order without a kind is composed as a store order.
    EXPECT_EQ(composedLines(std::nullopt, p)[0], "Ethanol#125,00");
}
