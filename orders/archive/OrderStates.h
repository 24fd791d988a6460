// Order states of the archive list: the row colour derived from an order's
// price composite, delivery date, dispatch mark and global number, the
// italics of a created order, and the colour a single repainted cell gets.
#pragma once

#include <QString>
#include <optional>

namespace tv::orders {

// Colours of the list (the window maps them to RGB):
// White 255,255,255; Yellow 255,255,0; LightGreen 128,255,128;
// LightRed 255,128,128; Silver 192,192,192; Cyan 0,255,255 (selection);
// LightYellow 255,255,128 (panel fields only);
// None: the grid's default cell colour; WindowBackground: the system colour.
enum class RowColour { None, White, Yellow, LightGreen, LightRed, Silver, Cyan, LightYellow, WindowBackground };

// The four columns that decide an order's state; nullopt stands for NULL.
struct StateFields {
    std::optional<QString> castka;
    std::optional<QString> datVyriz;
    std::optional<QString> objWF;
    std::optional<QString> cisGlobal;
};

// Sub-field `index` of the trimmed Castka read as a number with decimal
// comma; true when it is not 0 (text without a leading number is 0).
bool castkaFieldNonZero(const std::optional<QString> &castka, int index);

// The state colour of a list row, first rule from the top: invoiced light
// red, delivered light green, being dealt with yellow; booked silver replaces
// them. `preset` when no rule applies.
RowColour ColorRowsByState(const StateFields &f, RowColour preset = RowColour::White);

// Created order: Cis_global and Dat_vyriz both NULL or blank.
bool isCreatedOrder(const StateFields &f);

// The state the Combo2 index 1..4 asks for: 1 yellow, 2 light green,
// 3 light red, 4 silver; None for other indexes.
RowColour colourOfStateIndex(int index);

// The repaint of one order's current cell after an edit or a selection
// change: `start` is the caller's starting colour, `currentColumn` the grid's
// current column. Returns the colour to paint (None = the grid's default).
// A selected order shows cyan in column 0 whatever its Castka.
RowColour refreshRowColour(const StateFields &f, RowColour start, int currentColumn, bool selected);

} // namespace tv::orders
