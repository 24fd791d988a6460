// Saves of one row that write only what a window changed, each column
// guarded by the value the window showed: a column (or a "#"-part of a
// composite column) changed meanwhile by another PC refuses the save instead
// of being overwritten.
//
// The row is read FOR UPDATE in the writing transaction, its columns are
// compared with what the window showed, and one UPDATE writes the changed
// columns, composites with only their own part replaced. On a cluster the
// write certifies against a concurrent write of the same row; the loser is
// retried through inTransaction and then sees the other's commit.
#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

namespace tv::db {

// How a stored value is compared with what the window showed.
enum class Shown {
    Exact, // the value as the layer reads it: NULL apart from "", texts exactly
    Text   // as a text box shows it: NULL as "", leading and trailing white space ignored
};

// A whole column: `value` replaces it when it still holds `shown`.
struct ColumnChange {
    QString column;
    QVariant shown;
    QVariant value;
    Shown compare = Shown::Exact;
};

// One part of a composite text column split at `separator`: part `index`
// becomes `value` when it still reads `shown`; the other parts stay as
// stored. The result has at least `minParts` parts (missing ones empty).
struct PartChange {
    QString column;
    int index = 0;
    QString shown;
    QString value;
    QChar separator = QLatin1Char('#');
    int minParts = 0;
    Shown compare = Shown::Exact;
};

struct RowChanges {
    std::vector<ColumnChange> columns;
    std::vector<PartChange> parts;
    bool isEmpty() const { return columns.empty() && parts.empty(); }
};

// The row a save writes: `table` (a checked name) where `keyColumn` = `key`.
struct RowKey {
    QString table;
    QString keyColumn;
    QVariant key;
};

enum class RowSave {
    Saved,   // written (or the row already held every new value)
    Changed, // a column or part differs from what was shown and from the new value: nothing written
    Gone     // no such row: nothing written
};

// Checks and writes `changes` inside the caller's open transaction (throws
// DbError(Usage) without one). Several changes of one column (parts) apply
// in turn. No changes: Saved or Gone by the row's presence. Throws DbError
// for a value the server refuses.
RowSave writeRowChanges(Connection &c, const RowKey &row, const RowChanges &changes);

// The same in the caller's open transaction, or in one of its own that is
// run again on a deadlock or a conflicting commit (joinOrBeginTransaction).
// `check`, when set, runs first in that transaction (a right read again); it
// throws DbError to refuse, and nothing is written then.
RowSave saveRowChanges(Connection &c, const RowKey &row, const RowChanges &changes,
                       const std::function<void(Connection &)> &check = {});

// Whether a stored value (as the layer reads it) is what was shown.
bool sameAsShown(const QVariant &stored, const QVariant &shown, Shown compare = Shown::Exact);

// Part `index` of `text` split at `separator` ("" when it has fewer parts).
QString partOf(const QString &text, int index, QChar separator = QLatin1Char('#'));
// `text` with part `index` replaced by `value`, padded with empty parts up
// to the index and to `minParts`.
QString withPart(const QString &text, int index, const QString &value, QChar separator = QLatin1Char('#'),
                 int minParts = 0);

// `text` with the part of `change` replaced by its value.
QString withPart(const QString &text, const PartChange &change);

// The message of a refused save for a window that has no better one.
QString rowChangedMessage();
// The message of a write whose row another PC deleted, for a window that has
// no better one: "Záznam s klíčem 2 už v tabulce není."
QString rowGoneMessage(const QVariant &key);

} // namespace tv::db
