// Description of a recordset column.
#pragma once

#include <QString>

namespace tv::db {

// How the layer holds a column's values (QVariant type of a non-NULL value):
// Text → QString; Integer → qlonglong; Real → double (FLOAT, DOUBLE, DECIMAL);
// Date → QString "DD.MM.YYYY"; DateTime → QString "DD.MM.YYYY[ HH:MM:SS]"
// (see DateText.h); Time → QString "HH:MM:SS"; Blob → QByteArray.
enum class FieldKind { Text, Integer, Real, Date, DateTime, Time, Blob };

struct FieldInfo
{
    QString name;        // the result column's name (label)
    QString baseTable;   // the table it comes from ("" for an expression)
    QString baseColumn;  // its name in that table
    FieldKind kind = FieldKind::Text;
    int sqlType = 0;     // the ODBC SQL type the driver reports
    qint64 size = 0;     // column size the driver reports (characters or bytes)
    bool nullable = true;
    bool autoIncrement = false;
    bool amountText = false; // a money text ("1 234,50") that Sort orders by value

    bool isDate() const { return kind == FieldKind::Date || kind == FieldKind::DateTime; }
    bool isNumber() const { return kind == FieldKind::Integer || kind == FieldKind::Real; }
};

} // namespace tv::db
