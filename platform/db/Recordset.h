// Recordset: a static client-side snapshot of a query with the ADO cursor
// behaviour the program relies on. Copies share one recordset (like object
// references): a data control, a grid model and a caller may all hold it.
//
// Position: BOF (before the first row), a row, or EOF (after the last row);
// an empty recordset is both BOF and EOF. Opening, Filter, Sort and Requery
// stand on the first row.
//
// Fields are found by name without regard to case. NULL (a null QVariant) is
// kept apart from "" . Value types per column: see FieldKind.
//
// Filter/Find expressions (ADO grammar): comparisons `field op value` joined
// by AND/OR (any case) with parentheses; op is = <> != < > <= >= LIKE;
// values are 'text' ('' for a quote), numbers, #date#, unquoted YYYY-MM-DD,
// or NULL (`= null` / `<> null` test for NULL). Field names may be back-quoted
// or bracketed (`Cislo uctu`, [MD/DAL]). Text compares as Collation.h says;
// LIKE takes "%" and "*" as wildcards and without one means equality.
// Date columns (and date literals) compare as dates; a date without a time
// compared with a DATETIME column compares the day only. Number columns
// compare as numbers. A NULL text compares as "" except with `= null`;
// a NULL number or date passes only "<>".
//
// Sort: "field [ASC|DESC][, field [ASC|DESC]...]"; numbers as numbers, dates
// as dates, texts in the collation's order, NULL first; ties keep table order.
// The texts of Filter and Sort read back exactly as set.
//
// Editing: setValue() on a row starts an edit; addNew() starts a new row;
// update() writes it back (INSERT, or UPDATE by the key column), then re-reads
// the row, so a server-assigned key or default is readable at once. Moving off
// an edited row (any move, Filter, Sort, Find, Requery, close) updates it
// first; a failing update throws and the cursor stays. The key is the table's
// primary key (or its AUTO_INCREMENT column); without one, writes throw
// DbError(NoKey). A pending edit is discarded (not written) when the last
// reference goes away without close().
#pragma once

#include "platform/db/Field.h"
#include "platform/db/SqlText.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace tv::db {

class Connection;

namespace odbc {
class Session;
}

// A row's identity in its recordset; stays valid across Filter and Sort.
using Bookmark = qint64;

// Observer of a recordset (the grid model). Positions are 0-based indexes
// among the visible (filtered, sorted) rows.
class RecordsetListener
{
public:
    virtual ~RecordsetListener() = default;
    virtual void recordsetAboutToReset() {}
    virtual void recordsetReset() {}
    virtual void rowAboutToBeInserted(int /*position*/) {}
    virtual void rowInserted(int /*position*/) {}
    virtual void rowAboutToBeRemoved(int /*position*/) {}
    virtual void rowRemoved(int /*position*/) {}
    virtual void rowChanged(int /*position*/) {}
    // -1 when there is no current row.
    virtual void currentRowChanged(int /*position*/) {}
};

class Recordset
{
public:
    enum class EditMode { None, Edit, AddNew };
    enum class Direction { Forward, Backward };
    // AbsolutePosition values when there is no current row.
    static constexpr int PosUnknown = -1; // empty, or the current row was deleted
    static constexpr int PosBOF = -2;
    static constexpr int PosEOF = -3;

    // A closed recordset (isOpen() false; every other call throws).
    Recordset();

    bool isOpen() const;
    // Updates a pending edit, then closes the shared recordset.
    void close();

    // --- fields ---
    int fieldCount() const;
    const FieldInfo &fieldInfo(int index) const;
    // -1 when there is no such field.
    int fieldIndex(const QString &name) const;
    QStringList fieldNames() const;

    // The current row's value (a pending edit's value while editing).
    // Throws DbError(NoCurrentRow) at BOF/EOF, DbError(Expression) for an
    // unknown field.
    QVariant value(const QString &field) const;
    QVariant value(int field) const;
    // The value as text; NULL gives "".
    QString text(const QString &field) const;
    bool isNull(const QString &field) const;
    // Assigns to the current row (starts an edit). QString into a date column
    // is parsed as a date text on update; "" or blanks store NULL there.
    void setValue(const QString &field, const QVariant &value);
    void setValue(int field, const QVariant &value);

    // BLOB helpers: size in bytes; sequential reads from the start of the
    // field (restart on every move); appendChunk replaces the value on the
    // first call of an edit and appends afterwards.
    qint64 actualSize(const QString &field) const;
    QByteArray getChunk(const QString &field, qint64 length);
    void appendChunk(const QString &field, const QByteArray &bytes);

    // Value of a visible row (0-based position), pending edits included;
    // for grid models. Does not move the cursor.
    QVariant valueAt(int position, int field) const;

    // --- cursor ---
    bool bof() const;
    bool eof() const;
    // Open and standing on a row (neither before the first nor after the last).
    bool hasCurrentRow() const;
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    // Rows visible through the filter.
    int recordCount() const;
    // 1-based; PosBOF/PosEOF/PosUnknown without a current row.
    int absolutePosition() const;
    // 1..recordCount(); anything else throws DbError(Usage).
    void setAbsolutePosition(int position);
    // 0-based current position, -1 without a current row.
    int currentPosition() const;
    Bookmark bookmark() const;
    // Throws DbError(Usage) when the row is deleted or hidden by the filter.
    void setBookmark(Bookmark bookmark);

    // --- filter, sort, find ---
    // "" clears. A text that does not parse throws DbError(Expression) naming
    // it, and the previous filter stays.
    void setFilter(const QString &expression);
    QString filter() const;
    void setSort(const QString &sortText);
    QString sort() const;
    // Sort orders this text field by the number of its money text (blanks
    // skipped, decimal comma or point), also after a refresh. Takes effect
    // at the next setSort.
    void setSortByAmount(const QString &field);
    // Searches from the current row (skip rows further) in the direction for
    // the first row that meets the criterion and stands on it (true); when
    // none does, stands on EOF (forward) or BOF (backward) and returns false.
    bool find(const QString &criterion, int skip = 0, Direction direction = Direction::Forward);

    // --- editing ---
    EditMode editMode() const;
    // A new empty row at the end of the visible rows becomes current.
    void addNew();
    // Writes a pending edit or new row; nothing when none is pending.
    void update();
    // Drops a pending edit; a new row disappears and the previous row is current.
    void cancelUpdate();
    // Deletes the current row on the server (DELETE by key) at once. The
    // cursor stays "on" the deleted row: moveNext() goes to the row after it.
    void deleteCurrent();

    // Re-reads the query; drops filter and sort; stands on the first row.
    void requery();

    // A check run before every write-back (update, insert, delete) on the
    // recordset's own connection, in one transaction with the write (the
    // caller's, when one is open there): it throws DbError to refuse, and
    // nothing is written then. Kept across requery; an empty one clears it.
    void setWriteCheck(std::function<void(Connection &)> check);

    // The table written back to ("" when the query has none).
    QString tableName() const;
    // The query text it was opened with.
    QString source() const;

    // Listeners of a closed default-constructed handle are ignored.
    void addListener(RecordsetListener *listener);
    void removeListener(RecordsetListener *listener);

    struct Data; // internal
    explicit Recordset(std::shared_ptr<Data> data);

private:
    Data &d() const;
    std::shared_ptr<Data> m_d;
};

} // namespace tv::db
