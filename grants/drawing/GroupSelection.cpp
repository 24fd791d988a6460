/*
 * Holds the picked rows in one list, in picking order, and turns it into account text. Single,
 * toggled and bulk insertions all go through add, so the size limit and the uniqueness by rowId
 * are enforced in one place.
 */
#include "grants/drawing/GroupSelection.h"

#include "grants/drawing/AccountLists.h"

#include <algorithm>

namespace tv::grants {

GroupKeyAction classifyGroupKey(int keyCode, int shiftMask)
{
    GroupKeyAction a;
    a.selectAll = keyCode == 65 && shiftMask == 2;
    // The mask must be exactly 1, so Shift with Ctrl (3) does not toggle.
    a.toggle = shiftMask == 1 && keyCode != 16;
    a.enter = keyCode == 13;
    a.close = keyCode == 27 || keyCode == 121;
    return a;
}

bool GroupSelection::isSelected(qint64 rowId) const
{
    return std::any_of(entries_.cbegin(), entries_.cend(),
                       [&](const SelEntry &e) { return e.rowId == rowId; });
}

bool GroupSelection::add(const SelEntry &entry)
{
    if (count() >= MaxEntries || isSelected(entry.rowId))
        return false;
    entries_.append(entry);
    return true;
}

bool GroupSelection::toggle(const SelEntry &entry)
{
    const auto it = std::find_if(entries_.begin(), entries_.end(),
                                 [&](const SelEntry &e) { return e.rowId == entry.rowId; });
    if (it != entries_.end()) {
        entries_.erase(it);
        return false;
    }
    // When the list is full this returns false too: the row was refused, not taken out.
    return add(entry);
}

int GroupSelection::addAll(const QList<SelEntry> &rows)
{
    int added = 0;
    for (const SelEntry &row : rows) {
        if (count() >= MaxEntries)
            break;
        if (add(row))
            ++added;
    }
    return added;
}

QString GroupSelection::selUcty() const
{
    // Lists "501,502" and "511" give "501,502,511,".
    QString s;
    for (const SelEntry &e : entries_)
        s += e.ucet + u',';
    return s;
}

QString GroupSelection::accountList() const
{
    return tidyAccountList(selUcty());
}

} // namespace tv::grants
