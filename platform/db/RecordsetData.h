// Internal: the shared state behind Recordset handles.
#pragma once

#include "platform/db/FilterExpression.h"
#include "platform/db/OdbcSession.h"
#include "platform/db/Recordset.h"
#include "platform/db/SortOrder.h"

#include <optional>

namespace tv::db {

struct Recordset::Data
{
    // Where it came from (Requery runs it again).
    std::shared_ptr<odbc::Session> session;
    QString sql;
    Params params;
    QString label; // for messages: the table name or the query

    std::vector<FieldInfo> fields;
    QStringList amountFields; // lower-case names of the amountText fields, kept across reloads
    RowStore rows;                           // every row ever read or added
    std::vector<char> deleted;               // per row
    std::vector<int> view;                   // visible row ids, in order
    int pos = 0;                             // index in view; -1 BOF, view.size() EOF
    bool onDeletedRow = false;               // the current row was deleted

    QString filterText;
    FilterExpression filter;
    QString sortText;
    std::vector<SortKey> sortKeys;

    // Pending edit
    EditMode mode = EditMode::None;
    int editRow = -1;                        // row id being edited or added
    int rowBeforeAddNew = -1;                // row id current before AddNew (-1 none)
    std::vector<std::optional<QVariant>> pending;
    std::vector<char> chunkStarted;          // appendChunk seen in this edit
    std::vector<qint64> chunkOffset;         // getChunk read position per field

    // Write-back target, found on first write
    bool keyResolved = false;
    QString table;
    int keyField = -1;
    QString keyColumn;

    std::vector<RecordsetListener *> listeners;
    bool open = false;
    std::function<void(Connection &)> writeCheck;

    // --- helpers used across the implementation files ---
    int fieldOrThrow(const QString &name) const;
    bool hasCurrent() const;
    int currentRow() const;        // row id; throws NoCurrentRow
    void requireOpen() const;
    void rebuildView();            // filter + sort over all live rows
    void setPosition(int newPos);  // notifies currentRowChanged
    void resetTo(int newPos);      // notifies reset + current
    void flush();                  // implicit update before a move
    void load();                   // runs sql and replaces rows
    void resolveKey();             // finds table and key column, throws NoKey
    void writePending();           // INSERT/UPDATE of the pending edit
    void deleteRow(int row);       // DELETE by key
    void resync(int row, const QStringList &only = {}); // re-reads one row (those columns) by key
    void rowChangedAt(int row);    // tells the listeners that row id `row` changed
    // Runs `write` (the statements of one write-back) after writeCheck, both
    // in one transaction (the caller's, else one of its own, run again on a
    // conflict); a failure rolls back what it began.
    void checkedWrite(const std::function<void()> &write);

    template <typename F> void notify(F &&f)
    {
        const auto copy = listeners;
        for (RecordsetListener *l : copy)
            f(l);
    }
};

// Points data at a new query and reads it (flushing a pending edit first);
// listeners see a reset. Filter and sort are dropped.
void reloadRecordset(Recordset::Data &data, std::shared_ptr<odbc::Session> session,
                     const QString &sql, const Params &params, const QString &label);

// Runs sql on the session and returns the open snapshot (Connection uses it).
Recordset openRecordsetOn(std::shared_ptr<odbc::Session> session, const QString &sql,
                          const Params &params, const QString &label);

} // namespace tv::db
