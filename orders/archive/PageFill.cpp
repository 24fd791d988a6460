/*
 * Turns the rows read for one grid page into display lines and sums two of their amounts.
 * layOutPage drives the work: it drops rows of another state colour, formats each kept row through
 * the small helpers and adds its amounts to the totals, so a dropped row counts in neither.
 * nomText and nomFromText convert between an order's number and its dotted text.
 */
#include "orders/archive/PageFill.h"

#include "core/TextHelpers.h"

namespace tv::orders {

// For user type 5 only the value 1 gives ManagerView; another non-zero value stays HandedOver.
HandOverPicture handOverPicture(const std::optional<int> &coml, int userType)
{
    HandOverPicture p = HandOverPicture::NotHandedOver;
    if (coml && *coml != 0)
        p = userType == 3 ? HandOverPicture::PharmacyView : HandOverPicture::HandedOver;
    if (userType == 5 && coml && *coml == 1)
        p = HandOverPicture::ManagerView;
    return p;
}

QString nomText(qint64 nom)
{
    QString digits = QString::number(nom);
    // Works from the right so that an insertion never shifts a later position: 1234567 becomes
    // 1234.567, then 1.234.567.
    for (int i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char('.'));
    return digits;
}

qint64 nomFromText(const QString &text)
{
    QString t = text;
    t.remove(QLatin1Char('.'));
    t = t.trimmed();
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    // Zero and negative numbers also give 0.
    return ok && n > 0 ? n : 0;
}

GridPage layOutPage(const QList<ListRow> &rows, int stateIndex, int userType,
                    const std::function<bool(const QString &cisObj)> &selected)
{
    GridPage page;
    const RowColour wanted = colourOfStateIndex(stateIndex);
    for (const ListRow &r : rows) {
        const RowColour colour = ColorRowsByState(r.state);
        if (wanted != RowColour::None && colour != wanted)
            continue;
        GridLine line;
        line.nom = r.nom;
        line.colour = colour;
        line.italic = isCreatedOrder(r.state);
        line.picture = handOverPicture(r.coml, userType);
        const QString castka = r.state.castka ? core::trimBlanks(*r.state.castka) : QString();
        const bool hasHash = castka.contains(QLatin1Char('#'));
        line.cells[0] = nomText(r.nom);
        line.cells[1] = core::trimBlanks(r.cisObj);
        line.cells[2] = core::NormalizeDate(core::trimBlanks(r.datObj));
        line.cells[3] = core::trimBlanks(r.grant);
        line.cells[4] = core::trimBlanks(r.firma);
        line.cells[5] = hasHash ? core::GetField(castka, 0) : QString();
        line.cells[6] = core::GetField(castka, 1);
        line.cells[8] = QString::number(r.nom);
        // The lookup takes the trimmed order number; an empty callback selects nothing.
        line.selected = selected && selected(line.cells[1]);
        // A grant text with a comma keeps the order listed but out of both totals.
        if (!line.cells[3].contains(QLatin1Char(','))) {
            page.totalActual.add(line.cells[5]);
            page.totalBooked.add(line.cells[6]);
        }
        page.lines.append(line);
    }
    return page;
}

} // namespace tv::orders
