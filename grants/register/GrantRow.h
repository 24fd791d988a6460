// One row of the grant table GrantyPlan as the budget plan register holds it,
// and the register grid's column layout.
#pragma once

#include <QString>

#include <array>

namespace tv::grants {

// A grant row. A NULL column is a null QString (isNull()), kept apart from "".
struct GrantRow {
    qint64 id = 0;
    QString grant;      // _grant
    QString castka1;    // planned budget
    QString poskytnute; // granted amount
    QString cislo;      // project number
    QString stredisko;  // cost centre
    QString agentura;   // grant agency
    QString zahajeni;   // start "DD.MM.YYYY" or " "
    QString ukonceni;   // end "DD.MM.YYYY" or " "
    QString castka2;    // investigator
    QString archiv;     // "1" archived
};

// A row counts as ended when its trimmed end date is not empty (a NULL is not).
bool isEnded(const GrantRow &row);
// A row counts as archived when archiv is exactly "1".
bool isArchived(const GrantRow &row);

// Grid columns of the register (column 0 is the row number).
enum GrantColumn : int {
    ColNumber = 0,
    ColGrant = 1,
    ColCastka1 = 2,
    ColPoskytnute = 3,
    ColCislo = 4,
    ColStredisko = 5,
    ColAgentura = 6,
    ColZahajeni = 7,
    ColUkonceni = 8,
    ColCastka2 = 9,
    ColArchiv = 10,
    ColKey = 11,
    GrantColumnCount = 12
};

enum class CellAlign { Left, Centre, Right, Default };

struct GrantColumnSpec {
    const char *caption; // UTF-8
    int widthTwips;      // 0 = hidden
    CellAlign align;
    const char *sortField; // nullptr = no sort
};

// The layout of the grid; `openedWithGrant` (GrantActiv not empty) widens the investigator column
// (3500 twips instead of 3250) when the window was opened with a grant.
GrantColumnSpec grantColumn(int column, bool openedWithGrant);

// The text of a data cell (columns 1 to 11): the value trimmed, "" for NULL;
// column 11 is the key.
QString grantCell(const GrantRow &row, int column);

} // namespace tv::grants
