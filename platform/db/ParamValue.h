// Internal: a bound parameter as it goes to the server, shared by the ODBC
// binding and the streaming reader's, so that both send a value alike.
#pragma once

#include <QByteArray>
#include <QVariant>

namespace tv::db {

struct ParamValue
{
    enum class Type { Null, Bytes, Integer, Real, Text };
    Type type = Type::Null;
    QByteArray bytes; // Bytes, and Text as UTF-8 (never a null QByteArray)
    qint64 integer = 0;
    double real = 0;
};

// A null QVariant is NULL; QByteArray is bytes; bool and integers are
// integers; double and float are reals; QDate and QDateTime are ISO text
// ("yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss"); anything else is its text.
ParamValue paramValue(const QVariant &value);

} // namespace tv::db
