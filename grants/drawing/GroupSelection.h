// The selection of account-group rows in the drawing window's group grid:
// at most 100 rows, each row at most once, in the order of selecting. It
// feeds the drill-down (the selected groups' account lists) and the HTML list
// of selected accounts.
#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace tv::grants {

struct SelEntry {
    qint64 rowId = 0; // the row's key in SkupUctuGrant (the grid's bookmark)
    QString grant;
    QString nazev;
    QString ucet;
    QString plan;
    QString cerpani;
    QString zustatek;
    QString procent;
};

// What a key pressed in the group grid asks for (several may apply at once).
struct GroupKeyAction {
    bool selectAll = false; // Ctrl+A
    bool toggle = false;    // Shift with any key but Shift itself
    bool enter = false;     // Enter: plan totals and warning
    bool close = false;     // Esc or F10
};
// keyCode: the VB key code (65 "A", 13 Enter, 27 Esc, 121 F10, 16 Shift);
// shiftMask: 1 Shift, 2 Ctrl, 4 Alt.
GroupKeyAction classifyGroupKey(int keyCode, int shiftMask);

class GroupSelection {
public:
    static constexpr int MaxEntries = 100;

    int count() const { return int(entries_.size()); }
    bool isEmpty() const { return entries_.isEmpty(); }
    const QList<SelEntry> &entries() const { return entries_; }
    bool isSelected(qint64 rowId) const;

    // Adds the row unless it is selected already or 100 rows are; true when added.
    bool add(const SelEntry &entry);
    // Takes the row out when selected, adds it otherwise; true when it is
    // selected afterwards.
    bool toggle(const SelEntry &entry);
    // Adds every row not yet selected, in order, while fewer than 100 are;
    // returns how many were added.
    int addAll(const QList<SelEntry> &rows);
    void clear() { entries_.clear(); }

    // The selected rows' account lists, each followed by "," (SelUcty).
    QString selUcty() const;
    // The same, tidied for the postings viewer ("" when nothing is selected).
    QString accountList() const;

private:
    QList<SelEntry> entries_;
};

} // namespace tv::grants
