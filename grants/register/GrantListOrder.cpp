// Row selection, order and colour of the register grid.
#include "grants/register/GrantListOrder.h"

#include "core/Castka.h"

#include <QDate>

#include <algorithm>

namespace tv::grants {

// Turns stored grant rows into what the grid draws, with no state of its own.
// GrantRegister::shownRows first takes a filtered copy from visibleGrantRows, then has
// sortGrantRows order that copy in place by comparing cell texts. A caption click just yields a
// new GrantSort, which takes effect at the next shownRows.
unsigned rowColourRgb(RowColour colour)
{
    switch (colour) {
    case RowColour::Green: return 0x00FF00;
    case RowColour::Grey: return 0xC0C0C0;
    case RowColour::Yellow: return 0xFFFF00;
    case RowColour::White: break;
    }
    return 0xFFFFFF;
}

RowColour grantRowColour(const GrantRow &row, RegisterMode mode)
{
    RowColour c = RowColour::White;
    if (isEnded(row))
        c = RowColour::Green;
    if (isArchived(row))
        c = RowColour::Grey;
    // Tested last, so an ended and archived grant goes green, grey, then yellow when it is the
    // single grant opened.
    if (mode == RegisterMode::SingleGrant)
        c = RowColour::Yellow;
    return c;
}

QList<GrantRow> visibleGrantRows(const QList<GrantRow> &rows, bool hideArchived, bool hideEnded)
{
    QList<GrantRow> shown;
    for (const GrantRow &r : rows) {
        if (hideEnded && isEnded(r))
            continue;
        if (hideArchived && isArchived(r))
            continue;
        shown.append(r);
    }
    return shown;
}

QString GrantSort::text() const
{
    // The pointer refers to a string literal, so it outlives the returned spec. Column -1 has no
    // sort field, which gives "" when there is no direction either.
    const char *field = grantColumn(column, false).sortField;
    QString t = field ? QString::fromUtf8(field) : QString();
    if (direction == SortDirection::Asc)
        t += QStringLiteral(" ASC");
    else if (direction == SortDirection::Desc)
        t += QStringLiteral(" DESC");
    return t;
}

std::optional<GrantSort> sortAfterCaptionClick(const GrantSort &current, int column)
{
    if (!grantColumn(column, false).sortField)
        return std::nullopt;
    GrantSort next;
    next.column = column;
    next.direction = current.direction == SortDirection::Asc ? SortDirection::Desc
                                                             : SortDirection::Asc;
    return next;
}

namespace {

int compareDates(const QString &a, const QString &b)
{
    const QDate da = QDate::fromString(a.trimmed(), QStringLiteral("dd.MM.yyyy"));
    const QDate db = QDate::fromString(b.trimmed(), QStringLiteral("dd.MM.yyyy"));
    // With just one readable date, that one is the greater: blanks come first ascending and last
    // descending.
    if (da.isValid() != db.isValid())
        return da.isValid() ? 1 : -1;
    if (da.isValid() && da != db)
        return da < db ? -1 : 1;
    return QString::compare(a.trimmed(), b.trimmed(), Qt::CaseInsensitive);
}

} // namespace

int compareGrantCells(int column, const QString &a, const QString &b)
{
    switch (column) {
    case ColCastka1:
    case ColPoskytnute: {
        // Compared as text, "1000,00" would come before "200,00".
        const auto ca = tv::core::Castka::parse(a);
        const auto cb = tv::core::Castka::parse(b);
        if (ca != cb)
            return ca < cb ? -1 : 1;
        return 0;
    }
    case ColZahajeni:
    case ColUkonceni:
        return compareDates(a, b);
    default:
        return QString::compare(a.trimmed(), b.trimmed(), Qt::CaseInsensitive);
    }
}

void sortGrantRows(QList<GrantRow> &rows, const GrantSort &sort)
{
    const int col = sort.column;
    if (col < 0)
        return;
    const bool desc = sort.direction == SortDirection::Desc;
    std::stable_sort(rows.begin(), rows.end(), [&](const GrantRow &x, const GrantRow &y) {
        const int c = compareGrantCells(col, grantCell(x, col), grantCell(y, col));
        // Descending flips the test instead of reversing the list, so rows with equal cells keep
        // their given order in both directions.
        return desc ? c > 0 : c < 0;
    });
}

} // namespace tv::grants
