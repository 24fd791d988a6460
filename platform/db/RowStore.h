// Internal: the cells of a recordset snapshot, kept compactly. Per cell one
// byte of state and eight bytes (a number, or where a text lies in the UTF-8
// text); BLOBs apart. A cell holds NULL (kept apart from ""), a value of its
// column's own kind (see FieldKind), or any other QVariant a caller set,
// which reads back unchanged.
//
// Cells and text grow in blocks that are never moved: a large read touches
// its memory once, instead of copying it at every doubling.
#pragma once

#include "platform/db/Field.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QVariant>
#include <memory>
#include <vector>

namespace tv::db {

class RowStore
{
public:
    RowStore() = default;
    explicit RowStore(const std::vector<FieldInfo> &fields);

    size_t rowCount() const { return m_rows; }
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

    // Rows in one block of cells (a power of two).
    struct Block
    {
        std::unique_ptr<quint8[]> state;
        std::unique_ptr<Cell[]> cells; // read only where the state is not Null
    };
    // Text comes in chunks of TextChunk bytes; a text lies whole in one
    // chunk, at the position (chunk * TextChunk + offset). A text longer than
    // a chunk has one to itself and the positions of the chunks it spans.
    static constexpr quint32 TextChunkBits = 20;
    static constexpr quint64 TextChunk = quint64(1) << TextChunkBits;

    size_t at(size_t row, int field) const { return row * m_columns + size_t(field); }
    quint8 &state(size_t cell) { return m_blocks[cell >> m_blockBits].state[cell & m_blockMask]; }
    quint8 state(size_t cell) const { return m_blocks[cell >> m_blockBits].state[cell & m_blockMask]; }
    Cell &cellAt(size_t cell) { return m_blocks[cell >> m_blockBits].cells[cell & m_blockMask]; }
    const Cell &cellAt(size_t cell) const { return m_blocks[cell >> m_blockBits].cells[cell & m_blockMask]; }
    void setText(size_t cell, QByteArrayView utf8);

    std::vector<FieldInfo> m_fields;
    size_t m_columns = 0;
    size_t m_rows = 0;
    unsigned m_blockBits = 0;   // cells of a block: 1 << m_blockBits (whole rows)
    size_t m_blockMask = 0;
    std::vector<Block> m_blocks;
    std::vector<std::unique_ptr<char[]>> m_text; // the chunks (nullptr where a long text spans)
    quint64 m_firstChunkBytes = 0;               // the first grows up to TextChunk
    quint64 m_textEnd = 0;                       // the position after the last text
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
