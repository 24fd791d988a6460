// Recordset: fields, cursor, filter, sort and find over the snapshot.
#include "platform/db/Recordset.h"

#include "platform/db/DbError.h"
#include "platform/db/RecordsetData.h"

#include <algorithm>

namespace tv::db {

namespace {

[[noreturn]] void noCurrentRow()
{
    throw DbError(DbError::Kind::NoCurrentRow, QStringLiteral("Práce se záznamem"),
                  QStringLiteral("Není vybrán žádný záznam (začátek nebo konec sady)."));
}

// Marked noreturn because callers go straight on after it: d() dereferences m_d on the next
// statement, and fieldInfo() indexes the vector without an else branch.
[[noreturn]] void usage(const QString &context, const QString &message)
{
    throw DbError(DbError::Kind::Usage, context, message);
}

bool isNullValue(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

} // namespace

// ---------------------------------------------------------------- Data helpers

void Recordset::Data::requireOpen() const
{
    if (!open)
        usage(QStringLiteral("Práce se záznamy"), QStringLiteral("Sada záznamů není otevřená."));
}

// A linear scan in which the first match wins, so where a query returns two columns of the same
// name the later one can be reached only by its index.
int Recordset::Data::fieldOrThrow(const QString &name) const
{
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    throw DbError(DbError::Kind::Expression, QStringLiteral("Práce se záznamem"),
                  QStringLiteral("Pole „%1“ v sadě záznamů %2 neexistuje.").arg(name, label));
}

bool Recordset::Data::hasCurrent() const
{
    // The size is cast to int so that pos -1 (BOF) compares as a negative number. Deleting a row
    // leaves pos on the row that followed it, so the range test alone would take that neighbour
    // for the current row.
    return open && !onDeletedRow && pos >= 0 && pos < int(view.size());
}

// The result is a row id, an index into rows and deleted, not a position in view. The two differ
// as soon as a filter or sort applies, or a row has been deleted.
int Recordset::Data::currentRow() const
{
    requireOpen();
    if (!hasCurrent())
        noCurrentRow();
    return view[size_t(pos)];
}

// Collects the ids of the undeleted rows that pass the filter in ascending order, then sorts them.
// The filter and sort read only stored rows, not pending values, so callers flush an edit first.
// The cursor is left alone, so callers follow with resetTo().
void Recordset::Data::rebuildView()
{
    view.clear();
    view.reserve(rows.rowCount());
    for (size_t i = 0; i < rows.rowCount(); ++i)
        if (!deleted[i] && filter.matches(RowRef(rows, i)))
            view.push_back(int(i));
    sortRows(view, rows, fields, sortKeys);
}

void Recordset::Data::setPosition(int newPos)
{
    // Worked out before pos and onDeletedRow are overwritten. After a delete the next row already
    // has the same index, so moving to it leaves pos equal, yet listeners must still hear of a new
    // current row.
    const bool changed = newPos != pos || onDeletedRow;
    pos = newPos;
    onDeletedRow = false;
    // Done even when the position stays the same, so that a move onto the same row also restarts
    // getChunk() from the first byte.
    std::fill(chunkOffset.begin(), chunkOffset.end(), 0);
    if (changed) {
        const int current = hasCurrent() ? pos : -1;
        notify([&](RecordsetListener *l) { l->currentRowChanged(current); });
    }
}

// Unlike setPosition(), this notifies even when pos is unchanged, since after a rebuild the same
// index may hold another row. It closes the reset that the caller announced with
// recordsetAboutToReset.
void Recordset::Data::resetTo(int newPos)
{
    pos = newPos;
    onDeletedRow = false;
    std::fill(chunkOffset.begin(), chunkOffset.end(), 0);
    notify([](RecordsetListener *l) { l->recordsetReset(); });
    const int current = hasCurrent() ? pos : -1;
    notify([&](RecordsetListener *l) { l->currentRowChanged(current); });
}

// The move methods call this before they touch the cursor, so an exception from writePending()
// leaves the position as it was.
void Recordset::Data::flush()
{
    requireOpen();
    if (mode != EditMode::None)
        writePending();
}

// ---------------------------------------------------------------- Recordset

Recordset::Recordset() = default;

Recordset::Recordset(std::shared_ptr<Data> data) : m_d(std::move(data)) {}

// Const, yet it hands out modifiable data: a const handle protects only the pointer. That is what
// lets tableName() const resolve the key.
Recordset::Data &Recordset::d() const
{
    if (!m_d)
        usage(QStringLiteral("Práce se záznamy"), QStringLiteral("Sada záznamů není otevřená."));
    return *m_d;
}

bool Recordset::isOpen() const
{
    return m_d && m_d->open;
}

void Recordset::close()
{
    if (!isOpen())
        return;
    Data &x = d();
    // Comes before anything is torn down: if the write throws, the set is still open with its rows
    // and session, and listeners have heard nothing.
    x.flush();
    x.notify([](RecordsetListener *l) { l->recordsetAboutToReset(); });
    x.open = false;
    x.rows.clear();
    x.deleted.clear();
    x.view.clear();
    x.session.reset();
    x.notify([](RecordsetListener *l) { l->recordsetReset(); });
}

int Recordset::fieldCount() const
{
    return int(d().fields.size());
}

const FieldInfo &Recordset::fieldInfo(int index) const
{
    const Data &x = d();
    if (index < 0 || index >= int(x.fields.size()))
        usage(QStringLiteral("Práce se záznamem"), QStringLiteral("Pole číslo %1 neexistuje.").arg(index));
    return x.fields[size_t(index)];
}

int Recordset::fieldIndex(const QString &name) const
{
    const Data &x = d();
    for (size_t i = 0; i < x.fields.size(); ++i)
        if (x.fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QStringList Recordset::fieldNames() const
{
    QStringList names;
    for (const FieldInfo &f : d().fields)
        names << f.name;
    return names;
}

QVariant Recordset::value(int field) const
{
    const Data &x = d();
    const int row = x.currentRow();
    // Called only for its range check, as pending and rows are indexed directly below.
    fieldInfo(field);
    // An empty optional means the field was not touched in this edit, so the snapshot's value is
    // returned. An optional holding a null QVariant means NULL was assigned, and that NULL is
    // returned.
    if (x.mode != EditMode::None && row == x.editRow && x.pending[size_t(field)])
        return *x.pending[size_t(field)];
    return x.rows.value(size_t(row), field);
}

QVariant Recordset::value(const QString &field) const
{
    return value(d().fieldOrThrow(field));
}

QString Recordset::text(const QString &field) const
{
    const QVariant v = value(field);
    return isNullValue(v) ? QString(QLatin1String("")) : v.toString();
}

bool Recordset::isNull(const QString &field) const
{
    return isNullValue(value(field));
}

void Recordset::setValue(const QString &field, const QVariant &value)
{
    setValue(d().fieldOrThrow(field), value);
}

// The value goes only into pending. The stored row keeps its old values, which writePending()
// needs to find the columns that really changed and to guard the update.
void Recordset::setValue(int field, const QVariant &value)
{
    Data &x = d();
    const int row = x.currentRow();
    fieldInfo(field);
    if (x.mode == EditMode::None) {
        // Must come before the mode changes: without a usable key it throws, and no edit is left
        // behind that a later move would try to write.
        x.resolveKey();
        x.mode = EditMode::Edit;
        x.editRow = row;
        std::fill(x.pending.begin(), x.pending.end(), std::nullopt);
        std::fill(x.chunkStarted.begin(), x.chunkStarted.end(), 0);
    }
    x.pending[size_t(field)] = value;
    const int p = x.pos;
    x.notify([&](RecordsetListener *l) { l->rowChanged(p); });
}

qint64 Recordset::actualSize(const QString &field) const
{
    const QVariant v = value(field);
    if (isNullValue(v))
        return 0;
    if (v.metaType().id() == QMetaType::QByteArray)
        return v.toByteArray().size();
    // Text is measured in UTF-8 bytes, the same form getChunk() hands out, so the two agree: "č"
    // counts as 2.
    return v.toString().toUtf8().size();
}

QByteArray Recordset::getChunk(const QString &field, qint64 length)
{
    Data &x = d();
    const int f = x.fieldOrThrow(field);
    const QVariant v = value(f);
    const QByteArray all = v.metaType().id() == QMetaType::QByteArray ? v.toByteArray()
                                                                       : v.toString().toUtf8();
    // A reference into the shared state, so the read position carries over between calls. A value
    // of 10 bytes read with length 4 gives 4, 4 and 2 bytes, then empty arrays until the cursor
    // moves.
    qint64 &offset = x.chunkOffset[size_t(f)];
    const QByteArray part = all.mid(offset, length);
    offset += part.size();
    return part;
}

void Recordset::appendChunk(const QString &field, const QByteArray &bytes)
{
    Data &x = d();
    const int f = x.fieldOrThrow(field);
    x.currentRow();
    const bool continuing = x.mode != EditMode::None && x.chunkStarted[size_t(f)];
    // While continuing, value() returns the pending bytes gathered so far: "ab" followed by "cd"
    // makes "abcd". The first call in an edit ignores the stored value and starts afresh.
    QByteArray data = continuing ? value(f).toByteArray() + bytes : bytes;
    setValue(f, data);
    // Set after setValue(), because a setValue() that starts the edit clears all these flags; set
    // earlier, the mark would be lost and the next chunk would replace this one.
    x.chunkStarted[size_t(f)] = 1;
}

// A position or field out of range gives an invalid QVariant instead of an exception.
QVariant Recordset::valueAt(int position, int field) const
{
    const Data &x = d();
    x.requireOpen();
    if (position < 0 || position >= int(x.view.size()) || field < 0 || field >= int(x.fields.size()))
        return {};
    const int row = x.view[size_t(position)];
    if (x.mode != EditMode::None && row == x.editRow && x.pending[size_t(field)])
        return *x.pending[size_t(field)];
    return x.rows.value(size_t(row), field);
}

bool Recordset::bof() const
{
    const Data &x = d();
    x.requireOpen();
    return x.view.empty() || (!x.onDeletedRow && x.pos < 0);
}

bool Recordset::eof() const
{
    const Data &x = d();
    x.requireOpen();
    // Deleting the last of several rows leaves pos equal to view.size(), which would read as EOF.
    // The onDeletedRow test keeps this false until the cursor moves.
    return x.view.empty() || (!x.onDeletedRow && x.pos >= int(x.view.size()));
}

bool Recordset::hasCurrentRow() const
{
    return isOpen() && !eof() && !bof();
}

void Recordset::moveFirst()
{
    Data &x = d();
    x.flush();
    x.setPosition(0);
}

void Recordset::moveLast()
{
    Data &x = d();
    x.flush();
    x.setPosition(x.view.empty() ? 0 : int(x.view.size()) - 1);
}

// From BOF this goes from -1 to 0, the first row. From the last row it reaches view.size(), which
// is EOF, and only a further call throws.
void Recordset::moveNext()
{
    Data &x = d();
    x.flush();
    if (x.onDeletedRow) { // the row after the deleted one already stands at pos
        x.setPosition(x.pos);
        return;
    }
    if (x.pos >= int(x.view.size()))
        usage(QStringLiteral("Přesun na další záznam"), QStringLiteral("Sada záznamů je na konci."));
    x.setPosition(x.pos + 1);
}

void Recordset::movePrevious()
{
    Data &x = d();
    x.flush();
    if (x.pos < 0)
        usage(QStringLiteral("Přesun na předchozí záznam"), QStringLiteral("Sada záznamů je na začátku."));
    // Also right after a delete: with rows A, B, C and B deleted, pos stays 1 on C, so 0 is A, the
    // row before the deleted one.
    x.setPosition(x.pos - 1);
}

int Recordset::recordCount() const
{
    const Data &x = d();
    x.requireOpen();
    return int(x.view.size());
}

int Recordset::absolutePosition() const
{
    const Data &x = d();
    x.requireOpen();
    if (x.view.empty() || x.onDeletedRow)
        return PosUnknown;
    if (x.pos < 0)
        return PosBOF;
    if (x.pos >= int(x.view.size()))
        return PosEOF;
    return x.pos + 1;
}

void Recordset::setAbsolutePosition(int position)
{
    Data &x = d();
    x.requireOpen();
    // Checked before the flush, so a position out of range is refused without writing the pending
    // edit.
    if (position < 1 || position > int(x.view.size()))
        usage(QStringLiteral("Nastavení pozice záznamu"),
              QStringLiteral("Pozice %1 je mimo sadu záznamů (%2 záznamů).").arg(position).arg(x.view.size()));
    x.flush();
    x.setPosition(position - 1);
}

int Recordset::currentPosition() const
{
    const Data &x = d();
    return x.hasCurrent() ? x.pos : -1;
}

Bookmark Recordset::bookmark() const
{
    return d().currentRow();
}

void Recordset::setBookmark(Bookmark bookmark)
{
    Data &x = d();
    x.requireOpen();
    const auto it = std::find(x.view.begin(), x.view.end(), int(bookmark));
    if (bookmark < 0 || it == x.view.end())
        usage(QStringLiteral("Přechod na záložku"), QStringLiteral("Záznam záložky není v sadě záznamů."));
    x.flush();
    // The flush may have re-sorted nothing, but find again to be exact.
    const auto again = std::find(x.view.begin(), x.view.end(), int(bookmark));
    x.setPosition(int(again - x.view.begin()));
}

void Recordset::setFilter(const QString &expression)
{
    Data &x = d();
    x.requireOpen();
    // Parsed first, so a bad expression throws while the old filter, the pending edit and the
    // listeners are untouched. The flush also precedes the notification, so a failed write cannot
    // leave listeners waiting for the end of a reset.
    FilterExpression parsed = FilterExpression::parse(expression, x.fields);
    x.flush();
    x.notify([](RecordsetListener *l) { l->recordsetAboutToReset(); });
    x.filterText = expression;
    x.filter = std::move(parsed);
    x.rebuildView();
    x.resetTo(0);
}

QString Recordset::filter() const
{
    return d().filterText;
}

void Recordset::setSort(const QString &sortText)
{
    Data &x = d();
    x.requireOpen();
    // Same order as in setFilter(): parse, flush, announce, and only then replace the keys and
    // rebuild.
    std::vector<SortKey> keys = parseSortText(sortText, x.fields);
    x.flush();
    x.notify([](RecordsetListener *l) { l->recordsetAboutToReset(); });
    x.sortText = sortText;
    x.sortKeys = std::move(keys);
    x.rebuildView();
    x.resetTo(0);
}

void Recordset::setSortByAmount(const QString &field)
{
    Data &x = d();
    const int i = x.fieldOrThrow(field);
    x.fields[size_t(i)].amountText = true;
    if (!x.amountFields.contains(x.fields[size_t(i)].name.toLower()))
        x.amountFields << x.fields[size_t(i)].name.toLower();
}

QString Recordset::sort() const
{
    return d().sortText;
}

bool Recordset::find(const QString &criterion, int skip, Direction direction)
{
    Data &x = d();
    x.requireOpen();
    const FilterExpression expr = FilterExpression::parse(criterion, x.fields);
    if (expr.isEmpty())
        usage(QStringLiteral("Hledání záznamu"), QStringLiteral("Prázdné kritérium hledání."));
    x.flush();
    const int n = int(x.view.size());
    const int step = direction == Direction::Forward ? 1 : -1;
    int start = x.pos;
    // After a delete pos names the row that followed, so a backward search has to begin one lower
    // or it would test a row that lies ahead.
    if (x.onDeletedRow && direction == Direction::Backward)
        start = x.pos - 1;
    start = std::clamp(start, -1, n);
    if (direction == Direction::Forward && start < 0)
        start = 0;
    if (direction == Direction::Backward && start >= n)
        start = n - 1;
    // With skip 0 the current row is tested too, so a caller repeating a search passes 1 to get
    // past the last hit. Going forward from pos 2 with skip 1, the first row tested is 3. A start
    // outside the view runs no iteration and counts as a miss.
    for (int i = start + skip * step; i >= 0 && i < n; i += step) {
        if (expr.matches(RowRef(x.rows, size_t(x.view[size_t(i)])))) {
            x.setPosition(i);
            return true;
        }
    }
    x.setPosition(direction == Direction::Forward ? n : -1);
    return false;
}

Recordset::EditMode Recordset::editMode() const
{
    return d().mode;
}

void Recordset::requery()
{
    Data &x = d();
    x.flush();
    x.notify([](RecordsetListener *l) { l->recordsetAboutToReset(); });
    x.filterText.clear();
    x.filter = FilterExpression();
    x.sortText.clear();
    x.sortKeys.clear();
    try {
        x.load();
    } catch (...) {
        // Listeners have already been told of a reset, so it is completed over whatever rows the
        // failed load left before the error goes on. The filter and sort stay dropped in this case
        // too.
        x.rebuildView();
        x.resetTo(0);
        throw;
    }
    x.rebuildView();
    x.resetTo(0);
}

QString Recordset::tableName() const
{
    Data &x = d();
    if (!x.keyResolved) {
        try {
            // The error is swallowed because resolveKey() stores the table name before it looks
            // for a key, so a table without a usable key still reports its name.
            x.resolveKey();
        } catch (const DbError &) {
        }
    }
    return x.table;
}

QString Recordset::source() const
{
    return d().sql;
}

void Recordset::addListener(RecordsetListener *listener)
{
    if (!m_d)
        return;
    Data &x = *m_d;
    // The pointer is not owned, so a listener must be removed before it is destroyed. Adding it
    // twice has no effect, otherwise it would get each notification twice.
    if (std::find(x.listeners.begin(), x.listeners.end(), listener) == x.listeners.end())
        x.listeners.push_back(listener);
}

void Recordset::removeListener(RecordsetListener *listener)
{
    if (!m_d)
        return;
    auto &l = m_d->listeners;
    l.erase(std::remove(l.begin(), l.end(), listener), l.end());
}

} // namespace tv::db
