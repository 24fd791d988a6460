// Reading a query into the recordset snapshot: column metadata and rows.
#include "platform/db/BlockCursor.h"
#include "platform/db/DbError.h"
#include "platform/db/RecordsetData.h"
#include "platform/db/ResultColumns.h"

namespace tv::db {

void readCells(odbc::Statement &st, const std::vector<FieldInfo> &fields,
               const std::vector<int> &targets, RowStore &rows, size_t row, const QString &context)
{
    for (size_t i = 0; i < targets.size(); ++i) {
        bool isNull = false;
        const QByteArrayView bytes =
            st.getData(SQLUSMALLINT(i + 1), readType(fields[size_t(targets[i])]), isNull, context);
        rows.setRead(row, targets[i], bytes, isNull);
    }
}

void Recordset::Data::load()
{
    const QString context = QStringLiteral("Načtení dat (%1)").arg(label);
    odbc::Statement st(*session);
    st.run(sql, params, context);
    std::vector<FieldInfo> described = describeColumns(st, context);
    if (described.empty())
        throw DbError(DbError::Kind::Usage, context, QStringLiteral("Příkaz nevrací žádné sloupce."));
    RowStore fetched(described);
    odbc::BlockCursor cursor(st, described, context);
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
    fields = std::move(described);
    for (FieldInfo &f : fields)
        f.amountText = amountFields.contains(f.name.toLower());
    rows = std::move(fetched);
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
    if (data.open && data.mode != Recordset::EditMode::None)
        data.writePending();
    data.notify([](RecordsetListener *l) { l->recordsetAboutToReset(); });
    data.session = std::move(session);
    data.sql = sql;
    data.params = params;
    data.label = label;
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
