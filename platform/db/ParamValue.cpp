// Bound parameters as they go to the server.
#include "platform/db/ParamValue.h"

#include <QDate>
#include <QDateTime>
#include <QMetaType>

namespace tv::db {

// Sorts a QVariant by its exact metatype into bytes, integer, real or text, and fills only the
// matching member of the result. Numbers return at once, while byte and text kinds break out of
// the switch to share the null check at the end.
ParamValue paramValue(const QVariant &v)
{
    ParamValue p;
    if (!v.isValid() || v.isNull())
        return p;
    switch (v.metaType().id()) {
    case QMetaType::QByteArray:
        p.type = ParamValue::Type::Bytes;
        // The cast reads the variant's storage directly, which is valid only because the case
        // label has matched the exact type.
        p.bytes = *static_cast<const QByteArray *>(v.constData());
        break;
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        p.type = ParamValue::Type::Integer;
        p.integer = v.toLongLong();
        return p;
    case QMetaType::Double:
    case QMetaType::Float:
        p.type = ParamValue::Type::Real;
        p.real = v.toDouble();
        return p;
    case QMetaType::QString: // the common case, without a copy of the text
        p.type = ParamValue::Type::Text;
        p.bytes = static_cast<const QString *>(v.constData())->toUtf8();
        break;
    case QMetaType::QDate:
        p.type = ParamValue::Type::Text;
        p.bytes = v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
        break;
    case QMetaType::QDateTime:
        p.type = ParamValue::Type::Text;
        // Whole seconds only, with no time zone conversion: 12:30:45.678 goes as 12:30:45.
        p.bytes = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        break;
    default:
        p.type = ParamValue::Type::Text;
        p.bytes = v.toString().toUtf8();
    }
    // A valid variant can still hold a null array or string; this makes its bytes empty but
    // non-null.
    if (p.bytes.isNull())
        p.bytes = QByteArray("");
    return p;
}

} // namespace tv::db
