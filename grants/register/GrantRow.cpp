// Grant rows and the register grid's column layout.
#include "grants/register/GrantRow.h"

namespace tv::grants {

// Reads the state of a grant from its text fields and maps grid columns to captions, widths, sort
// fields and cell texts. grantColumn and grantCell share the GrantColumn numbering, so a new
// column needs its enum value, a table entry at that position and a case in the switch.
bool isEnded(const GrantRow &row)
{
    return !row.ukonceni.trimmed().isEmpty();
}

bool isArchived(const GrantRow &row)
{
    // Compared untrimmed, so "1 " does not count as archived.
    return row.archiv == QLatin1String("1");
}

GrantColumnSpec grantColumn(int column, bool openedWithGrant)
{
    // Indexed by position: the entry for ColCastka2 must stay at index 9.
    static const std::array<GrantColumnSpec, GrantColumnCount> specs{{
        {"", 300, CellAlign::Right, nullptr},
        {"GRANT", 800, CellAlign::Centre, "_Grant"},
        {" Rozpočet plán, Kč", 1300, CellAlign::Right, "castka1"},
        {" Poskytnuté, Kč", 1300, CellAlign::Right, "Poskytnute"},
        {"   Číslo projektu", 2800, CellAlign::Left, "cislo"},
        {"    Středisko", 1200, CellAlign::Left, "stredisko"},
        {"    Agentura", 0, CellAlign::Left, nullptr},
        {"  Zahájení", 1000, CellAlign::Centre, "zahajeni"},
        {" Ukončení", 1000, CellAlign::Centre, "ukonceni"},
        {"          Řešitel GRANTU", 3250, CellAlign::Left, "castka2"},
        {"archiv", 0, CellAlign::Left, nullptr},
        {"key", 0, CellAlign::Default, nullptr},
    }};
    // Also answers -1, the table's own order, with no sort field.
    if (column < 0 || column >= GrantColumnCount)
        return {"", 0, CellAlign::Default, nullptr};
    // A copy, so the widening below leaves the shared table alone.
    GrantColumnSpec spec = specs[std::size_t(column)];
    if (column == ColCastka2 && openedWithGrant)
        spec.widthTwips = 3500;
    return spec;
}

QString grantCell(const GrantRow &row, int column)
{
    switch (column) {
    case ColGrant: return row.grant.trimmed();
    case ColCastka1: return row.castka1.trimmed();
    case ColPoskytnute: return row.poskytnute.trimmed();
    case ColCislo: return row.cislo.trimmed();
    case ColStredisko: return row.stredisko.trimmed();
    case ColAgentura: return row.agentura.trimmed();
    case ColZahajeni: return row.zahajeni.trimmed();
    case ColUkonceni: return row.ukonceni.trimmed();
    case ColCastka2: return row.castka2.trimmed();
    case ColArchiv: return row.archiv.trimmed();
    case ColKey: return QString::number(row.id);
    default: return {};
    }
}

} // namespace tv::grants
