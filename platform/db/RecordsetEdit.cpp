// Recordset write-back: AddNew, Update, CancelUpdate, Delete, by the key column.
#include "platform/db/Connection.h"
#include "platform/db/DateText.h"
#include "platform/db/DbError.h"
#include "platform/db/OwnStatement.h"
#include "platform/db/RecordsetData.h"
#include "platform/db/RowChanges.h"

#include <algorithm>

namespace tv::db {

// Defined in RecordsetFetch.cpp.
void readCells(odbc::Statement &st, const std::vector<FieldInfo> &fields,
               const std::vector<int> &targets, RowStore &rows, size_t row, const QString &context);

namespace {

[[noreturn]] void noKey(const QString &context, const QString &message)
{
    throw DbError(DbError::Kind::NoKey, context, message);
}

// A value ready to bind for a column: date texts parsed, blank dates NULL.
QVariant bindable(const FieldInfo &field, const QVariant &value, const QString &context)
{
    if (!value.isValid() || value.isNull() || !field.isDate())
        return value;
    const int type = value.metaType().id();
    if (type == QMetaType::QDate || type == QMetaType::QDateTime)
        return value;
    const QString text = value.toString();
    if (text.trimmed().isEmpty())
        return QVariant();
    const auto d = parseDateText(text);
    if (!d)
        throw DbError(DbError::Kind::Value, context,
                      QStringLiteral("Hodnota „%1“ pole %2 není platné datum.").arg(text, field.name));
    if (field.kind == FieldKind::Date)
        return d->moment.date().toString(QStringLiteral("yyyy-MM-dd"));
    return d->sqlText();
}

// Runs a read the write-back makes after its write on `st`: once more where
// the server ended it, which ends nothing of the write (stored by then, or
// kept in the caller's transaction).
void readAfterWrite(odbc::Statement &st, OwnStatement which, const QString &sql, const Params &params,
                    const QString &context)
{
    try {
        st.run(ownStatementText(which, sql), params, context);
    } catch (const DbError &e) {
        if (e.failure() != Failure::Interrupted)
            throw;
        st.closeCursor();
        st.run(ownStatementText(which, sql), params, context);
    }
}

} // namespace

void Recordset::Data::resolveKey()
{
    const QString context = QStringLiteral("Uložení záznamu (%1)").arg(label);
    if (keyResolved) {
        if (keyField < 0)
            noKey(context, table.isEmpty()
                               ? QStringLiteral("Sada záznamů nepochází z jedné tabulky; záznam nelze uložit.")
                               : QStringLiteral("Tabulka %1 nemá klíčový sloupec v sadě záznamů; záznam nelze uložit.").arg(table));
        return;
    }
    keyResolved = true;
    QString base;
    for (const FieldInfo &f : fields) {
        if (f.baseTable.isEmpty())
            continue;
        if (base.isEmpty())
            base = f.baseTable;
        else if (base.compare(f.baseTable, Qt::CaseInsensitive) != 0) {
            base.clear();
            break;
        }
    }
    table = base;
    if (table.isEmpty() || !session)
        return resolveKey();
    // The primary key from the driver's catalogue, else the AUTO_INCREMENT column.
    QStringList keyColumns;
    {
        odbc::Statement st(*session);
        QByteArray name = table.toUtf8();
        const SQLRETURN rc = SQLPrimaryKeysA(st.handle(), nullptr, 0, nullptr, 0,
                                             reinterpret_cast<SQLCHAR *>(name.data()), SQLSMALLINT(name.size()));
        if (!SQL_SUCCEEDED(rc))
            st.fail(context);
        while (SQL_SUCCEEDED(SQLFetch(st.handle()))) {
            bool isNull = false;
            const QByteArrayView col = st.getData(4, SQL_C_CHAR, isNull, context);
            if (!isNull)
                keyColumns << QString::fromUtf8(col);
        }
    }
    if (keyColumns.size() == 1) {
        keyColumn = keyColumns.front();
    } else if (keyColumns.isEmpty()) {
        for (const FieldInfo &f : fields)
            if (f.autoIncrement && !f.baseColumn.isEmpty())
                keyColumn = f.baseColumn;
    }
    for (size_t i = 0; i < fields.size() && !keyColumn.isEmpty(); ++i)
        if (fields[i].baseColumn.compare(keyColumn, Qt::CaseInsensitive) == 0
            && fields[i].baseTable.compare(table, Qt::CaseInsensitive) == 0)
            keyField = int(i);
    resolveKey();
}

void Recordset::Data::resync(int row, const QStringList &only)
{
    const QString context = QStringLiteral("Načtení uloženého záznamu (%1)").arg(label);
    QStringList columns;
    std::vector<int> targets;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].baseColumn.isEmpty() || fields[i].baseTable.compare(table, Qt::CaseInsensitive) != 0)
            continue;
        if (!only.isEmpty() && !only.contains(fields[i].baseColumn, Qt::CaseInsensitive))
            continue;
        columns << quoteIdent(fields[i].baseColumn);
        targets.push_back(int(i));
    }
    odbc::Statement st(*session, odbc::Statement::Use::Read);
    readAfterWrite(st, OwnStatement::RowReread,
                   QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                       .arg(columns.join(QLatin1String(", ")), quoteIdent(table), quoteIdent(keyColumn)),
                   {rows.value(size_t(row), keyField)}, context);
    if (SQL_SUCCEEDED(SQLFetch(st.handle())))
        readCells(st, fields, targets, rows, size_t(row), context);
}

void Recordset::Data::writePending()
{
    resolveKey();
    const int row = editRow;
    const bool insert = mode == EditMode::AddNew;
    const QString context = (insert ? QStringLiteral("Vložení záznamu do tabulky %1")
                                    : QStringLiteral("Uložení záznamu tabulky %1")).arg(table);
    QStringList names;
    Params params;
    // The columns read back afterwards: all (an insert takes the server's
    // key and defaults), else those written. The other columns keep the
    // values the window showed, which guard its next save.
    std::optional<QStringList> written;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (!pending[i])
            continue;
        const FieldInfo &f = fields[i];
        if (f.baseColumn.isEmpty() || f.baseTable.compare(table, Qt::CaseInsensitive) != 0)
            throw DbError(DbError::Kind::Usage, context,
                          QStringLiteral("Pole %1 nepatří do tabulky %2.").arg(f.name, table));
        names << quoteIdent(f.baseColumn);
        params << bindable(f, *pending[i], context);
    }
    // The key the row has after the write (an insert's server-assigned one).
    std::optional<QVariant> newKey;
    // Why an insert stored on its own has no key read back.
    std::optional<DbError> keyUnread;
    bool changedMeanwhile = false;
    bool gone = false;
    checkedWrite([&] {
        newKey.reset();
        keyUnread.reset();
        changedMeanwhile = false;
        gone = false;
        if (insert) {
            odbc::Statement st(*session);
            QStringList marks;
            for (qsizetype i = 0; i < names.size(); ++i)
                marks << QStringLiteral("?");
            st.run(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(quoteIdent(table), names.join(QLatin1String(", ")), marks.join(QLatin1String(", "))),
                   params, context);
            QVariant key = pending[size_t(keyField)] ? *pending[size_t(keyField)] : QVariant();
            if (!key.isValid() || key.isNull()) {
                try {
                    odbc::Statement idSt(*session, odbc::Statement::Use::Read);
                    readAfterWrite(idSt, OwnStatement::InsertedKey, QStringLiteral("SELECT LAST_INSERT_ID()"), {},
                                   context);
                    if (SQL_SUCCEEDED(SQLFetch(idSt.handle()))) {
                        bool isNull = false;
                        key = QString::fromUtf8(idSt.getData(1, SQL_C_CHAR, isNull, context)).toLongLong();
                    }
                } catch (const DbError &e) {
                    // In a transaction nothing is stored unless it commits;
                    // outside one the row is, and is never inserted again.
                    const DbError stored = e.afterStoredWrite();
                    if (session->inTransaction() || stored.failure() != Failure::StoredUnread)
                        throw;
                    keyUnread = stored;
                    return;
                }
            }
            newKey = key;
        } else if (!names.isEmpty()) {
            written = QStringList(); // the columns the update wrote are read back
            const QVariant oldKey = rows.value(size_t(row), keyField);
            if (!oldKey.isValid() || oldKey.isNull())
                throw DbError(DbError::Kind::NoKey, context,
                              QStringLiteral("Záznam nemá hodnotu klíče %1.").arg(keyColumn));
            // Only the columns whose value differs from the snapshot, each
            // guarded by the snapshot's value.
            RowChanges changes;
            int bound = 0;
            for (size_t i = 0; i < fields.size(); ++i) {
                if (!pending[i])
                    continue;
                const QVariant shown = rows.value(size_t(row), int(i));
                const QVariant value = params[bound++];
                if (sameAsShown(shown, *pending[i]))
                    continue;
                changes.columns.push_back({fields[i].baseColumn, shown, value});
                written->append(fields[i].baseColumn);
            }
            Connection conn = Connection::attach(session);
            const RowKey target{table, keyColumn, oldKey};
            const RowSave saved = saveRowChanges(conn, target, changes);
            gone = saved == RowSave::Gone;
            changedMeanwhile = saved == RowSave::Changed;
            if (!changedMeanwhile && pending[size_t(keyField)])
                newKey = *pending[size_t(keyField)];
        }
    });
    if (changedMeanwhile || gone) {
        // The edit is dropped (nothing can take it), so that a move off the
        // row goes through; a changed row shows what the other PC stored.
        const QVariant key = rows.value(size_t(row), keyField);
        mode = EditMode::None;
        editRow = -1;
        std::fill(pending.begin(), pending.end(), std::nullopt);
        if (gone) {
            rowChangedAt(row);
            throw DbError(DbError::Kind::Gone, context, rowGoneMessage(key));
        }
        resync(row);
        rowChangedAt(row);
        throw DbError(DbError::Kind::Changed, context, rowChangedMessage());
    }
    // The row and its edit as they were: a read after the write that fails
    // in the caller's transaction leaves the edit pending, as the caller's
    // rollback leaves the row.
    const EditMode editMode = mode;
    const std::vector<std::optional<QVariant>> typed = pending;
    std::vector<QVariant> shown;
    for (size_t i = 0; i < fields.size(); ++i)
        shown.push_back(rows.value(size_t(row), int(i)));
    if (newKey)
        rows.setValue(size_t(row), keyField, *newKey);
    // Keep the assigned values, then take the server's view of the row.
    for (size_t i = 0; i < fields.size(); ++i)
        if (pending[i])
            rows.setValue(size_t(row), int(i), *pending[i]);
    mode = EditMode::None;
    editRow = -1;
    std::fill(pending.begin(), pending.end(), std::nullopt);
    if (keyUnread) {
        // The row shows what was written; a new read of the data shows it with its key.
        rowChangedAt(row);
        throw *keyUnread;
    }
    try {
        if (!written)
            resync(row);
        else if (!written->isEmpty())
            resync(row, *written);
    } catch (const DbError &e) {
        if (session->inTransaction()) {
            for (size_t i = 0; i < fields.size(); ++i)
                rows.setValue(size_t(row), int(i), shown[i]);
            mode = editMode;
            editRow = row;
            pending = typed;
            rowChangedAt(row);
            throw;
        }
        rowChangedAt(row);
        throw e.afterStoredWrite();
    }
    rowChangedAt(row);
}

void Recordset::Data::rowChangedAt(int row)
{
    const auto it = std::find(view.begin(), view.end(), row);
    if (it != view.end()) {
        const int p = int(it - view.begin());
        notify([&](RecordsetListener *l) { l->rowChanged(p); });
    }
}

void Recordset::Data::deleteRow(int row)
{
    resolveKey();
    const QString context = QStringLiteral("Smazání záznamu tabulky %1").arg(table);
    const QVariant key = rows.value(size_t(row), keyField);
    checkedWrite([&] {
        odbc::Statement st(*session);
        st.run(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(quoteIdent(table), quoteIdent(keyColumn)),
               {key}, context);
        if (st.rowCount() == 0)
            throw DbError(DbError::Kind::Gone, context, rowGoneMessage(key));
    });
}

void Recordset::Data::checkedWrite(const std::function<void()> &write)
{
    if (!writeCheck) {
        write();
        return;
    }
    // The caller's transaction, or one of its own run again on a deadlock
    // or a conflicting commit as every other write is; `write` sets all it
    // reports anew.
    Connection conn = Connection::attach(session);
    joinOrBeginTransaction(conn, [&] {
        writeCheck(conn);
        write();
    });
}

void Recordset::setWriteCheck(std::function<void(Connection &)> check)
{
    d().writeCheck = std::move(check);
}

void Recordset::addNew()
{
    Data &x = d();
    x.flush();
    x.resolveKey();
    const int id = int(x.rows.addRow());
    x.deleted.push_back(0);
    x.rowBeforeAddNew = x.hasCurrent() ? x.view[size_t(x.pos)] : -1;
    const int p = int(x.view.size());
    x.notify([&](RecordsetListener *l) { l->rowAboutToBeInserted(p); });
    x.view.push_back(id);
    x.notify([&](RecordsetListener *l) { l->rowInserted(p); });
    x.mode = EditMode::AddNew;
    x.editRow = id;
    std::fill(x.pending.begin(), x.pending.end(), std::nullopt);
    std::fill(x.chunkStarted.begin(), x.chunkStarted.end(), 0);
    x.setPosition(p);
}

void Recordset::update()
{
    Data &x = d();
    x.requireOpen();
    if (x.mode != EditMode::None)
        x.writePending();
}

void Recordset::cancelUpdate()
{
    Data &x = d();
    x.requireOpen();
    if (x.mode == EditMode::None)
        return;
    const int row = x.editRow;
    const bool wasNew = x.mode == EditMode::AddNew;
    x.mode = EditMode::None;
    x.editRow = -1;
    std::fill(x.pending.begin(), x.pending.end(), std::nullopt);
    const auto it = std::find(x.view.begin(), x.view.end(), row);
    const int p = it == x.view.end() ? -1 : int(it - x.view.begin());
    if (!wasNew) {
        if (p >= 0)
            x.notify([&](RecordsetListener *l) { l->rowChanged(p); });
        return;
    }
    x.deleted[size_t(row)] = 1;
    if (p >= 0) {
        x.notify([&](RecordsetListener *l) { l->rowAboutToBeRemoved(p); });
        x.view.erase(x.view.begin() + p);
        x.notify([&](RecordsetListener *l) { l->rowRemoved(p); });
    }
    const auto back = std::find(x.view.begin(), x.view.end(), x.rowBeforeAddNew);
    x.setPosition(back == x.view.end() ? int(x.view.size()) : int(back - x.view.begin()));
}

void Recordset::deleteCurrent()
{
    Data &x = d();
    x.requireOpen();
    if (x.mode == EditMode::AddNew) {
        cancelUpdate();
        return;
    }
    const int row = x.currentRow();
    x.resolveKey();
    x.deleteRow(row);
    x.mode = EditMode::None;
    x.editRow = -1;
    std::fill(x.pending.begin(), x.pending.end(), std::nullopt);
    x.deleted[size_t(row)] = 1;
    const int p = x.pos;
    x.notify([&](RecordsetListener *l) { l->rowAboutToBeRemoved(p); });
    x.view.erase(x.view.begin() + p);
    x.notify([&](RecordsetListener *l) { l->rowRemoved(p); });
    x.onDeletedRow = true;
    x.notify([](RecordsetListener *l) { l->currentRowChanged(-1); });
}

} // namespace tv::db
