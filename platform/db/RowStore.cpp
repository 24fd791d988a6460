// Compact cells of the recordset snapshot.
#include "platform/db/RowStore.h"

#include "platform/db/DbError.h"
#include "platform/db/ResultColumns.h"

#include <QMetaType>
#include <limits>

namespace tv::db {

namespace {

bool isTextKind(FieldKind k)
{
    return k == FieldKind::Text || k == FieldKind::Date || k == FieldKind::DateTime
           || k == FieldKind::Time;
}

} // namespace

RowStore::RowStore(const std::vector<FieldInfo> &fields) : m_fields(fields), m_columns(fields.size())
{
}

size_t RowStore::addRow()
{
    const size_t row = rowCount();
    m_state.resize(m_state.size() + m_columns, Null);
    m_cells.resize(m_cells.size() + m_columns);
    return row;
}

void RowStore::clear()
{
    m_state.clear();
    m_cells.clear();
    m_text.clear();
    m_blobs.clear();
    m_other.clear();
}

QVariant RowStore::value(size_t row, int field) const
{
    const size_t i = at(row, field);
    switch (m_state[i]) {
    case Null:
        return QVariant();
    case Other:
        return m_other.value(i);
    case Own:
        break;
    }
    const Cell &c = m_cells[i];
    switch (m_fields[size_t(field)].kind) {
    case FieldKind::Integer:
        return QVariant(qlonglong(c.integer));
    case FieldKind::Real:
        return QVariant(c.real);
    case FieldKind::Blob:
        return QVariant(m_blobs[size_t(c.blob)]);
    default:
        return QVariant(QString::fromUtf8(m_text.constData() + c.text.offset, qsizetype(c.text.length)));
    }
}

void RowStore::setText(size_t cell, QByteArrayView utf8)
{
    if (quint64(m_text.size()) + quint64(utf8.size()) > std::numeric_limits<quint32>::max())
        throw DbError(DbError::Kind::Usage, QStringLiteral("Načtení dat"),
                      QStringLiteral("Sada záznamů je příliš velká (přes 4 GB textu)."));
    Cell &c = m_cells[cell];
    c.text.offset = quint32(m_text.size());
    c.text.length = quint32(utf8.size());
    m_text.append(utf8);
    m_state[cell] = Own;
}

void RowStore::setValue(size_t row, int field, const QVariant &value)
{
    const size_t i = at(row, field);
    m_other.remove(i);
    if (!value.isValid() || value.isNull()) {
        m_state[i] = Null;
        return;
    }
    const FieldKind kind = m_fields[size_t(field)].kind;
    const int type = value.metaType().id();
    if (isTextKind(kind) && type == QMetaType::QString) {
        const QString &s = *static_cast<const QString *>(value.constData());
        if (QStringView(s).isValidUtf16()) {
            setText(i, s.toUtf8());
            return;
        }
    } else if (kind == FieldKind::Integer && type == QMetaType::LongLong) {
        m_cells[i].integer = value.toLongLong();
        m_state[i] = Own;
        return;
    } else if (kind == FieldKind::Real && type == QMetaType::Double) {
        m_cells[i].real = value.toDouble();
        m_state[i] = Own;
        return;
    } else if (kind == FieldKind::Blob && type == QMetaType::QByteArray) {
        m_cells[i].blob = m_blobs.size();
        m_blobs.push_back(value.toByteArray());
        m_state[i] = Own;
        return;
    }
    m_other.insert(i, value);
    m_state[i] = Other;
}

void RowStore::setRead(size_t row, int field, QByteArrayView bytes, bool isNull)
{
    const FieldInfo &f = m_fields[size_t(field)];
    if (!isNull && f.kind == FieldKind::Text) {
        const size_t i = at(row, field);
        m_other.remove(i);
        setText(i, bytes);
        return;
    }
    setValue(row, field, cellValue(f, bytes, isNull));
}

} // namespace tv::db
