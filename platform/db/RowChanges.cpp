// Guarded saves of the changed columns of one row.
#include "platform/db/RowChanges.h"

#include "platform/db/DbError.h"

#include <QHash>
#include <QStringList>

namespace tv::db {

namespace {

bool isBytes(const QVariant &v)
{
    return v.metaType().id() == QMetaType::QByteArray;
}

} // namespace

bool sameAsShown(const QVariant &stored, const QVariant &shown, Shown compare)
{
    if (compare == Shown::Text) {
        const QString a = stored.isNull() ? QString() : stored.toString();
        const QString b = shown.isNull() ? QString() : shown.toString();
        return a.trimmed() == b.trimmed();
    }
    // In Exact mode NULL matches NULL alone, so a column that went from NULL to "" counts as
    // changed.
    if (stored.isNull() || shown.isNull())
        return stored.isNull() && shown.isNull();
    // Bytes are compared raw: as text they would be decoded as UTF-8 first, and two different
    // invalid sequences could come out equal.
    if (isBytes(stored) || isBytes(shown))
        return stored.toByteArray() == shown.toByteArray();
    // Comparing as text lets a number match across types: a stored 64-bit 5 equals a shown int 5
    // or "5".
    return stored.toString() == shown.toString();
}

QString partOf(const QString &text, int index, QChar separator)
{
    if (index < 0)
        return {};
    // For "a#b#c" and index 1 the loop moves start to 2, the next separator is at 3, and "b" is
    // returned. Index 3 runs out of separators and gives "".
    qsizetype start = 0;
    for (int n = 0; n < index; ++n) {
        const qsizetype p = text.indexOf(separator, start);
        if (p < 0)
            return {};
        start = p + 1;
    }
    const qsizetype end = text.indexOf(separator, start);
    return text.mid(start, end < 0 ? -1 : end - start);
}

QString withPart(const QString &text, int index, const QString &value, QChar separator, int minParts)
{
    // Splitting an empty text still gives one empty part. "a" with index 2 and value "x" is padded
    // to three parts and becomes "a##x". The index must not be negative.
    QStringList parts = text.split(separator);
    while (parts.size() <= index || parts.size() < minParts)
        parts << QString();
    parts[index] = value;
    return parts.join(separator);
}

QString withPart(const QString &text, const PartChange &change)
{
    return withPart(text, change.index, change.value, change.separator, change.minParts);
}

QString rowChangedMessage()
{
    return QStringLiteral("Záznam mezitím změnil jiný uživatel. Změna nebyla uložena, záznam je načten znovu.");
}

QString rowGoneMessage(const QVariant &key)
{
    return QStringLiteral("Záznam s klíčem %1 už v tabulce není.").arg(key.toString());
}

RowSave writeRowChanges(Connection &c, const RowKey &row, const RowChanges &changes)
{
    // The lock taken by FOR UPDATE lasts only as long as the transaction. Without an open one, the
    // row could change between the comparison and the UPDATE.
    if (!c.inTransaction())
        throw DbError(DbError::Kind::Usage, QStringLiteral("Uložení záznamu tabulky %1").arg(row.table),
                      QStringLiteral("Uložení změn řádku potřebuje otevřenou transakci."));
    // The columns touched, each once, in the order of the changes.
    QStringList columns;
    // Maps the lower-cased column name to its position in columns, stored and next, so that
    // changes naming one column in different case share a single slot and a single SET.
    QHash<QString, int> slot;
    auto touch = [&](const QString &column) {
        const QString k = column.toLower();
        if (!slot.contains(k)) {
            slot.insert(k, int(columns.size()));
            columns << column;
        }
        return slot.value(k);
    };
    for (const ColumnChange &ch : changes.columns)
        touch(ch.column);
    for (const PartChange &ch : changes.parts)
        touch(ch.column);

    QStringList quoted;
    for (const QString &column : std::as_const(columns))
        quoted << quoteIdent(column);
    if (quoted.isEmpty()) // nothing to write: the row's presence alone
        quoted << quoteIdent(row.keyColumn);
    const QString table = checkTableName(row.table);
    const QString where = QStringLiteral(" WHERE %1 = ?").arg(quoteIdent(row.keyColumn));
    Recordset rs = c.openRecordset(
        QStringLiteral("SELECT %1 FROM %2").arg(quoted.join(QStringLiteral(", ")), table) + where +
            QStringLiteral(" FOR UPDATE"),
        {row.key});
    if (rs.eof())
        return RowSave::Gone;
    // Sized by the touched columns: when there are none, the key column selected in their place is
    // not copied, and the save ends as Saved with no UPDATE.
    std::vector<QVariant> stored(size_t(columns.size()));
    for (int i = 0; i < columns.size(); ++i)
        stored[size_t(i)] = rs.value(i);
    // Changes build up in next while stored keeps what was read. Two part changes on "a#b" (0 to
    // "x", 1 to "y") pass through "x#b" to "x#y" and are written as one value.
    std::vector<QVariant> next = stored;

    for (const ColumnChange &ch : changes.columns) {
        QVariant &v = next[size_t(slot.value(ch.column.toLower()))];
        // A value that already equals the new one passes too, so repeating a save is no conflict.
        // Returning from the middle of the loop is harmless, since the only write comes after both
        // loops.
        if (!sameAsShown(v, ch.shown, ch.compare) && !sameAsShown(v, ch.value, ch.compare))
            return RowSave::Changed;
        v = ch.value;
    }
    for (const PartChange &ch : changes.parts) {
        QVariant &v = next[size_t(slot.value(ch.column.toLower()))];
        const QString text = v.isNull() ? QString() : v.toString();
        const QString part = partOf(text, ch.index, ch.separator);
        if (!sameAsShown(part, ch.shown, ch.compare) && !sameAsShown(part, ch.value, ch.compare))
            return RowSave::Changed;
        v = withPart(text, ch);
    }

    QStringList sets;
    Params params;
    for (int i = 0; i < columns.size(); ++i) {
        const QVariant &v = next[size_t(i)];
        // Compared exactly even for changes guarded as Text: if "a " is stored and the new value
        // is "a", the column is written. A column that stays the same is left out of the UPDATE.
        if (sameAsShown(stored[size_t(i)], v) && stored[size_t(i)].isNull() == v.isNull())
            continue;
        sets << quoteIdent(columns[i]) + QStringLiteral(" = ?");
        params << v;
    }
    if (sets.isEmpty())
        return RowSave::Saved;
    // The key goes last because its placeholder, in the WHERE clause, follows those of the SET
    // list.
    params << row.key;
    c.execute(QStringLiteral("UPDATE %1 SET %2").arg(table, sets.join(QStringLiteral(", "))) + where, params);
    return RowSave::Saved;
}

RowSave saveRowChanges(Connection &c, const RowKey &row, const RowChanges &changes,
                       const std::function<void(Connection &)> &check)
{
    return joinOrBeginTransaction(c, [&] {
        // Inside the lambda, so that a rerun of the transaction repeats the check as well as the
        // comparison.
        if (check)
            check(c);
        return writeRowChanges(c, row, changes);
    });
}

} // namespace tv::db
