// Result columns and cell conversion shared by the recordset and the stream.
#include "platform/db/ResultColumns.h"

#include "platform/db/DateText.h"

namespace tv::db {

namespace {

// Describes the columns of an executed ODBC statement and converts their cells into QVariants.
// describeColumns asks the driver about each column, and kindOf reduces the SQL type to a
// FieldKind. That kind then decides both how readType has the cell fetched and how cellValue
// interprets the bytes, so the two must agree and be given the same FieldInfo. SQL types without a
// case of their own are treated as text.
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
    // A driver that cannot supply the attribute yields an empty string instead of failing the
    // whole description.
    if (!SQL_SUCCEEDED(SQLColAttributeA(st.handle(), col, attr, buf, sizeof buf, &len, nullptr)))
        return {};
    return QString::fromUtf8(reinterpret_cast<const char *>(buf), qMin<qsizetype>(len, sizeof buf - 1));
}

SQLLEN numberAttribute(odbc::Statement &st, SQLUSMALLINT col, SQLUSMALLINT attr)
{
    // Stays 0 if the call fails, so autoIncrement then comes out false.
    SQLLEN value = 0;
    SQLColAttributeA(st.handle(), col, attr, nullptr, 0, nullptr, &value);
    return value;
}

} // namespace

std::vector<FieldInfo> describeColumns(odbc::Statement &st, const QString &context)
{
    SQLSMALLINT count = 0;
    if (!SQL_SUCCEEDED(SQLNumResultCols(st.handle(), &count)))
        st.fail(context);
    std::vector<FieldInfo> fields; fields.resize(size_t(count));
    // ODBC columns start at 1, the vector at 0: column 1 fills fields[0].
    for (SQLSMALLINT c = 1; c <= count; ++c) {
        FieldInfo &f = fields[size_t(c - 1)];
        SQLCHAR name[512] = {};
        SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        if (!SQL_SUCCEEDED(SQLDescribeColA(st.handle(), SQLUSMALLINT(c), name, sizeof name, &nameLength,
                                           &type, &size, &digits, &nullable)))
            st.fail(context);
        // The driver reports the full length even when it had to truncate, so a 600-byte name is
        // cut to the 511 bytes that fit beside the terminator.
        f.name = QString::fromUtf8(reinterpret_cast<const char *>(name),
                                   qMin<qsizetype>(nameLength, sizeof name - 1));
        f.sqlType = type;
        f.size = qint64(size);
        f.kind = kindOf(type);
        // A column whose nullability the driver does not know counts as nullable.
        f.nullable = nullable != SQL_NO_NULLS;
        f.baseTable = textAttribute(st, SQLUSMALLINT(c), SQL_DESC_BASE_TABLE_NAME);
        f.baseColumn = textAttribute(st, SQLUSMALLINT(c), SQL_DESC_BASE_COLUMN_NAME);
        f.autoIncrement = numberAttribute(st, SQLUSMALLINT(c), SQL_DESC_AUTO_UNIQUE_VALUE) == SQL_TRUE;
    }
    return fields;
}

SQLSMALLINT readType(const FieldInfo &field)
{
    // Numbers and dates are fetched as text too; cellValue parses them.
    return field.kind == FieldKind::Blob ? SQL_C_BINARY : SQL_C_CHAR;
}

QVariant cellValue(const FieldInfo &f, QByteArrayView bytes, bool isNull)
{
    // NULL becomes an invalid QVariant, which keeps it distinct from an empty text or BLOB.
    if (isNull)
        return QVariant();
    switch (f.kind) {
    case FieldKind::Blob:
        // Makes a deep copy, since bytes is only a view of memory owned elsewhere.
        return QByteArray(bytes.data(), bytes.size());
    case FieldKind::Integer: {
        bool ok = false;
        const qlonglong n = bytes.toLongLong(&ok);
        // Text that does not parse is kept rather than turned into 0: "12" gives the number 12,
        // "12a" stays a string.
        return ok ? QVariant(n) : QVariant(QString::fromUtf8(bytes));
    }
    case FieldKind::Real: {
        bool ok = false;
        // Parsing ignores the user's locale: "3.5" becomes a number, "3,5" stays text.
        const double n = bytes.toDouble(&ok);
        return ok ? QVariant(n) : QVariant(QString::fromUtf8(bytes));
    }
    case FieldKind::Date:
    case FieldKind::DateTime:
        return serverDateToText(QString::fromLatin1(bytes), f.kind == FieldKind::Date);
    // Time values also end up here and keep the text the driver delivered.
    default:
        return QString::fromUtf8(bytes);
    }
}

} // namespace tv::db
