// Reading a query into the recordset snapshot: column metadata and rows.
#include "platform/db/DateText.h"
#include "platform/db/DbError.h"
#include "platform/db/RecordsetData.h"

namespace tv::db {

namespace {

FieldKind kindOf(SQLSMALLINT sqlType)
{
    switch (sqlType) {
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
        return FieldKind::Blob;
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
    case SQL_BIT:
        return FieldKind::Integer;
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_DECIMAL:
    case SQL_NUMERIC:
        return FieldKind::Real;
    case SQL_TYPE_DATE:
    case SQL_DATE:
        return FieldKind::Date;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
        return FieldKind::DateTime;
    case SQL_TYPE_TIME:
    case SQL_TIME:
        return FieldKind::Time;
    default:
        return FieldKind::Text;
    }
}

QString textAttribute(odbc::Statement &st, SQLUSMALLINT col, SQLUSMALLINT attr)
{
    SQLCHAR buf[512] = {};
    SQLSMALLINT len = 0;
    if (!SQL_SUCCEEDED(SQLColAttributeA(st.handle(), col, attr, buf, sizeof buf, &len, nullptr)))
        return {};
    return QString::fromUtf8(reinterpret_cast<const char *>(buf), qMin<qsizetype>(len, sizeof buf - 1));
}

SQLLEN numberAttribute(odbc::Statement &st, SQLUSMALLINT col, SQLUSMALLINT attr)
{
    SQLLEN value = 0;
    SQLColAttributeA(st.handle(), col, attr, nullptr, 0, nullptr, &value);
    return value;
}

std::vector<FieldInfo> describeColumns(odbc::Statement &st, const QString &context)
{
    SQLSMALLINT count = 0;
    if (!SQL_SUCCEEDED(SQLNumResultCols(st.handle(), &count)))
        st.fail(context);
    std::vector<FieldInfo> fields; fields.resize(size_t(count));
    for (SQLSMALLINT c = 1; c <= count; ++c) {
        FieldInfo &f = fields[size_t(c - 1)];
        SQLCHAR name[512] = {};
        SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        if (!SQL_SUCCEEDED(SQLDescribeColA(st.handle(), SQLUSMALLINT(c), name, sizeof name, &nameLength,
                                           &type, &size, &digits, &nullable)))
            st.fail(context);
        f.name = QString::fromUtf8(reinterpret_cast<const char *>(name),
                                   qMin<qsizetype>(nameLength, sizeof name - 1));
        f.sqlType = type;
        f.size = qint64(size);
        f.kind = kindOf(type);
        f.nullable = nullable != SQL_NO_NULLS;
        f.baseTable = textAttribute(st, SQLUSMALLINT(c), SQL_DESC_BASE_TABLE_NAME);
        f.baseColumn = textAttribute(st, SQLUSMALLINT(c), SQL_DESC_BASE_COLUMN_NAME);
        f.autoIncrement = numberAttribute(st, SQLUSMALLINT(c), SQL_DESC_AUTO_UNIQUE_VALUE) == SQL_TRUE;
    }
    return fields;
}

} // namespace

void readCells(odbc::Statement &st, const std::vector<FieldInfo> &fields,
               const std::vector<int> &targets, std::vector<QVariant> &row, const QString &context)
{
    for (size_t i = 0; i < targets.size(); ++i) {
        const FieldInfo &f = fields[size_t(targets[i])];
        QVariant &cell = row[size_t(targets[i])];
        bool isNull = false;
        const QByteArrayView bytes = st.getData(SQLUSMALLINT(i + 1),
                                                f.kind == FieldKind::Blob ? SQL_C_BINARY : SQL_C_CHAR,
                                                isNull, context);
        if (isNull) {
            cell = QVariant();
            continue;
        }
        switch (f.kind) {
        case FieldKind::Blob:
            cell = QByteArray(bytes.data(), bytes.size());
            break;
        case FieldKind::Integer: {
            bool ok = false;
            const qlonglong n = bytes.toLongLong(&ok);
            cell = ok ? QVariant(n) : QVariant(QString::fromUtf8(bytes));
            break;
        }
        case FieldKind::Real: {
            bool ok = false;
            const double n = bytes.toDouble(&ok);
            cell = ok ? QVariant(n) : QVariant(QString::fromUtf8(bytes));
            break;
        }
        case FieldKind::Date:
        case FieldKind::DateTime:
            cell = serverDateToText(QString::fromLatin1(bytes), f.kind == FieldKind::Date);
            break;
        default:
            cell = QString::fromUtf8(bytes);
            break;
        }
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
    std::vector<int> targets(described.size());
    for (size_t i = 0; i < targets.size(); ++i)
        targets[i] = int(i);
    std::vector<std::vector<QVariant>> fetched;
    for (;;) {
        const SQLRETURN rc = SQLFetch(st.handle());
        if (rc == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(rc))
            st.fail(context);
        fetched.emplace_back(described.size());
        readCells(st, described, targets, fetched.back(), context);
    }
    fields = std::move(described);
    for (FieldInfo &f : fields)
        f.amountText = amountFields.contains(f.name.toLower());
    rows = std::move(fetched);
    deleted.assign(rows.size(), 0);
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
