// Reading a query into the recordset snapshot: column metadata and rows.
#include "platform/db/BlockCursor.h"
#include "platform/db/DbError.h"
#include "platform/db/ReaderQuery.h"
#include "platform/db/RecordsetData.h"
#include "platform/db/ResultColumns.h"

namespace tv::db {

// Fills a recordset's in-memory snapshot from a query and opens or reloads recordsets on top of
// it. Data::load tries the session's reader connection first and falls back to block fetching on
// the session itself; either way the result gathers in local variables and moves into the members
// only once reading has succeeded. openRecordsetOn starts from a fresh Data, while reloadRecordset
// reuses one that listeners may be watching. Both must call rebuildView after load, which leaves
// the view alone.
void readCells(odbc::Statement &st, const std::vector<FieldInfo> &fields,
               const std::vector<int> &targets, RowStore &rows, size_t row, const QString &context)
{
    // ODBC numbers result columns from 1, and targets maps them to fields: with targets {3, 0},
    // column 1 is stored in field 3 and column 2 in field 0.
    for (size_t i = 0; i < targets.size(); ++i) {
        bool isNull = false;
        const QByteArrayView bytes =
            st.getData(SQLUSMALLINT(i + 1), readType(fields[size_t(targets[i])]), isNull, context);
        rows.setRead(row, targets[i], bytes, isNull);
    }
}

namespace {

// The rows of sql on the reader connection, where the session allows it.
bool readStreamed(odbc::Session &session, const QString &sql, const Params &params, const QString &context,
                  std::vector<FieldInfo> &described, RowStore &fetched)
{
    const std::unique_ptr<native::ReaderQuery> query = session.readerQuery(sql, params, context);
    // Returning before the outputs are touched lets load start the block fetch from empty ones. An
    // exception from the reader is not caught, so it does not lead to the fallback.
    if (!query)
        return false;
    described = query->fields();
    fetched = RowStore(described);
    while (query->next()) {
        const size_t row = fetched.addRow();
        for (size_t c = 0; c < described.size(); ++c) {
            bool isNull = false;
            const QByteArrayView bytes = query->cell(int(c), isNull);
            fetched.setRead(row, int(c), bytes, isNull);
        }
    }
    return true;
}

// The rows of sql in blocks on the session itself.
void readInBlocks(odbc::Session &session, const QString &sql, const Params &params, const QString &context,
                  std::vector<FieldInfo> &described, RowStore &fetched)
{
    odbc::Statement st(session, odbc::Statement::Use::Read);
    st.run(sql, params, context);
    described = describeColumns(st, context);
    // The statement has already run here, so one without a result set, such as an UPDATE, is
    // executed before this error is thrown.
    if (described.empty())
        throw DbError(DbError::Kind::Usage, context, QStringLiteral("Příkaz nevrací žádné sloupce."));
    fetched = RowStore(described);
    odbc::BlockCursor cursor(st, described, context);
    // A fetch of 0 rows ends the loop. r counts within the block and row within the store: after a
    // first block of 100 rows, r = 5 of the second is stored as row 105.
    while (const int n = cursor.fetch()) {
        for (int r = 0; r < n; ++r) {
            const size_t row = fetched.addRow();
            for (size_t c = 0; c < described.size(); ++c) {
                bool isNull = false;
                const QByteArrayView bytes = cursor.cell(r, int(c), isNull);
                fetched.setRead(row, int(c), bytes, isNull);
            }
        }
    }
}

} // namespace

void Recordset::Data::load()
{
    const QString context = QStringLiteral("Načtení dat (%1)").arg(label);
    std::vector<FieldInfo> described;
    RowStore fetched;
    if (!readStreamed(*session, sql, params, context, described, fetched))
        readInBlocks(*session, sql, params, context, described, fetched);
    fields = std::move(described);
    // Names are lower-cased before the lookup, so amountFields must hold lower-case names.
    for (FieldInfo &f : fields)
        f.amountText = amountFields.contains(f.name.toLower());
    rows = std::move(fetched);
    // Sized for the new snapshot: deleted has one entry per row, the next three one per field.
    // With 50 rows and 4 fields that is 50 and 4.
    deleted.assign(rows.rowCount(), 0);
    pending.assign(fields.size(), std::nullopt);
    chunkStarted.assign(fields.size(), 0);
    chunkOffset.assign(fields.size(), 0);
    mode = EditMode::None;
    editRow = -1;
    open = true;
}

void reloadRecordset(Recordset::Data &data, std::shared_ptr<odbc::Session> session,
                     const QString &sql, const Params &params, const QString &label)
{
    // A pending edit is written while the old session, query and rows are still in place; if that
    // throws, no listener has been told of a reset yet.
    if (data.open && data.mode != Recordset::EditMode::None)
        data.writePending();
    data.notify([](RecordsetListener *l) { l->recordsetAboutToReset(); });
    data.session = std::move(session);
    data.sql = sql;
    data.params = params;
    data.label = label;
    // Filter, sort and key refer to the old query's fields, so they are dropped before rebuildView
    // works on the new ones.
    data.filterText.clear();
    data.filter = FilterExpression();
    data.sortText.clear();
    data.sortKeys.clear();
    data.keyResolved = false;
    data.keyField = -1;
    data.table.clear();
    data.keyColumn.clear();
    try {
        data.load();
    } catch (...) {
        // The session and SQL are already the new ones, so the old rows must not stay visible
        // under them. Rows, deletion marks and view are emptied together, then the caller gets the
        // error.
        data.open = false;
        data.rows.clear();
        data.deleted.clear();
        data.view.clear();
        data.resetTo(0);
        throw;
    }
    data.rebuildView();
    data.resetTo(0);
}

Recordset openRecordsetOn(std::shared_ptr<odbc::Session> session, const QString &sql,
                          const Params &params, const QString &label)
{
    auto data = std::make_shared<Recordset::Data>();
    data->session = std::move(session);
    data->sql = sql;
    data->params = params;
    data->label = label;
    data->load();
    data->rebuildView();
    data->pos = 0;
    return Recordset(std::move(data));
}

} // namespace tv::db
