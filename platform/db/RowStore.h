// Internal: the cells of a recordset snapshot, kept compactly. Per cell one
// byte of state and eight bytes (a number, or where a text lies in one UTF-8
// buffer); BLOBs apart. A cell holds NULL (kept apart from ""), a value of
// its column's own kind (see FieldKind), or any other QVariant a caller set,
// which reads back unchanged.
#pragma once

#include "platform/db/Field.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QVariant>
#include <vector>

namespace tv::db {

class RowStore
{
public:
    RowStore() = default;
    explicit RowStore(const std::vector<FieldInfo> &fields);

    size_t rowCount() const { return m_columns == 0 ? 0 : m_state.size() / m_columns; }
    // Appends a row of NULL cells; returns its index.
    size_t addRow();
    void clear();

    QVariant value(size_t row, int field) const;
    void setValue(size_t row, int field, const QVariant &value);
    // The cell from the bytes a column was read as (see cellValue in
    // ResultColumns.h), stored without a QVariant on the way.
    void setRead(size_t row, int field, QByteArrayView bytes, bool isNull);

private:
    enum State : quint8 { Null, Own, Other };
    union Cell {
        struct {
            quint32 offset;
            quint32 length;
        } text;
        qint64 integer;
        double real;
        quint64 blob; // index into m_blobs
    };

    size_t at(size_t row, int field) const { return row * m_columns + size_t(field); }
    void setText(size_t cell, QByteArrayView utf8);

    std::vector<FieldInfo> m_fields;
    size_t m_columns = 0;
    std::vector<quint8> m_state;
    std::vector<Cell> m_cells;
    QByteArray m_text;
    std::vector<QByteArray> m_blobs;
    QHash<size_t, QVariant> m_other;
};

// One row of a store, read as QVariants (for filters).
class RowRef
{
public:
    RowRef(const RowStore &store, size_t row) : m_store(store), m_row(row) {}
    QVariant operator[](size_t field) const { return m_store.value(m_row, int(field)); }

private:
    const RowStore &m_store;
    size_t m_row;
};

} // namespace tv::db
