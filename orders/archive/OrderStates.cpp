/*
 * Derives list colours from the four state columns. firstRules settles the light red, light green
 * and yellow cases; ColorRowsByState and refreshRowColour both start from it and then apply
 * silver, the latter adding selection and column.
 */
#include "orders/archive/OrderStates.h"

#include "core/TextHelpers.h"
#include "core/VbNumber.h"

namespace tv::orders {
namespace {

bool blank(const std::optional<QString> &s)
{
    return !s || core::trimBlanks(*s).isEmpty();
}

// Rules 1 to 3 of the state (invoiced, delivered, being dealt with).
RowColour firstRules(const StateFields &f, RowColour preset)
{
    // When both sub-fields are non-zero none of these rules applies and the preset comes back;
    // silver can still follow in the callers.
    const bool a = castkaFieldNonZero(f.castka, 0);
    const bool b = castkaFieldNonZero(f.castka, 1);
    if (f.castka && !core::trimBlanks(*f.castka).isEmpty() && a && !b)
        return RowColour::LightRed;
    // The delivery test does not trim.
    if (f.datVyriz && !f.datVyriz->isEmpty() && (!f.castka || !a))
        return RowColour::LightGreen;
    if (!blank(f.objWF) && (!f.castka || !a))
        return RowColour::Yellow;
    return preset;
}

} // namespace

bool castkaFieldNonZero(const std::optional<QString> &castka, int index)
{
    if (!castka)
        return false;
    // The comma becomes a point before the number is read: "0,50" is passed on as "0.50".
    QString field = core::GetField(core::trimBlanks(*castka), index);
    field.replace(QLatin1Char(','), QLatin1Char('.'));
    return !core::readVal(field).isZero();
}

RowColour ColorRowsByState(const StateFields &f, RowColour preset)
{
    RowColour c = firstRules(f, preset);
    if (!blank(f.cisGlobal) && f.castka && castkaFieldNonZero(f.castka, 1))
        c = RowColour::Silver;
    return c;
}

bool isCreatedOrder(const StateFields &f)
{
    return blank(f.cisGlobal) && blank(f.datVyriz);
}

RowColour colourOfStateIndex(int index)
{
    // listCondition compares the same index with list_colour, so the numbering must stay in step
    // with it.
    switch (index) {
    case 1: return RowColour::Yellow;
    case 2: return RowColour::LightGreen;
    case 3: return RowColour::LightRed;
    case 4: return RowColour::Silver;
    default: return RowColour::None;
    }
}

RowColour refreshRowColour(const StateFields &f, RowColour start, int currentColumn, bool selected)
{
    RowColour c = firstRules(f, start);
    if (!blank(f.cisGlobal)) {
        if (f.castka && castkaFieldNonZero(f.castka, 1))
            c = RowColour::Silver;
        if (selected && currentColumn == 0)
            c = RowColour::Cyan;
        return c;
    }
    // Without a global number, columns other than 0 are painted white whatever the state.
    if (currentColumn != 0)
        return RowColour::White;
    return selected ? RowColour::Cyan : c;
}

} // namespace tv::orders
