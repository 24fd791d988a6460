// What one page of the list grid shows: the nine columns of each listed
// order, its colour, italics and hand-over picture, and the two totals.
#pragma once

#include "core/Castka.h"
#include "orders/archive/OrderList.h"

#include <QList>
#include <QString>
#include <array>
#include <functional>

namespace tv::orders {

// Pictures of column "L": 1 handed over, 2 not handed over, 3 handed over as
// the order manager sees it, 4 handed over as the pharmacy sees it.
enum class HandOverPicture { HandedOver = 1, NotHandedOver = 2, ManagerView = 3, PharmacyView = 4 };

HandOverPicture handOverPicture(const std::optional<int> &coml, int userType);

struct GridLine {
    std::array<QString, 9> cells; // columns 0..8 (7 holds no text)
    RowColour colour = RowColour::White; // columns 0..6
    bool selected = false;               // column 0 cyan instead
    bool italic = false;
    HandOverPicture picture = HandOverPicture::NotHandedOver;
    qint64 nom = 0;
};

struct GridPage {
    QList<GridLine> lines;
    // Under "Skut. Kč" and "Zaúčt. Kč"; an amount beyond the range is left out.
    core::CastkaTotal totalActual;
    core::CastkaTotal totalBooked;
};

// The grid text of column 0 (nom with "." grouping of thousands).
QString nomText(qint64 nom);
// nom from a grid key text: dots removed, digits only; 0 for an empty or
// non-numeric text.
qint64 nomFromText(const QString &text);

// Lays out the rows read for a page. With a state index 1..4 only the rows
// of that state's colour are listed. `selected` tells whether an order
// number is in the selection.
GridPage layOutPage(const QList<ListRow> &rows, int stateIndex, int userType,
                    const std::function<bool(const QString &cisObj)> &selected);

} // namespace tv::orders
