// Compact cells of the recordset snapshot.
#include "platform/db/RowStore.h"

#include "platform/db/DbError.h"
#include "platform/db/ResultColumns.h"

#include <QMetaType>
#include <algorithm>
#include <cstring>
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
    // A block has 4096 cells, so cell 5000 is entry 904 of block 1. Cells are numbered in one run
    // across rows, and a row may cross from one block to the next.
    m_blockBits = 12;
    m_blockMask = (size_t(1) << m_blockBits) - 1;
}

size_t RowStore::addRow()
{
    // A store without columns never gains rows: rowCount() stays 0.
    if (m_columns == 0)
        return 0;
    const size_t row = m_rows++;
    const size_t cellsNeeded = m_rows * m_columns;
    // With 5 columns, the 820th row needs 4100 cells and brings in the second block. A loop,
    // because one row may be wider than a block.
    while ((m_blocks.size() << m_blockBits) < cellsNeeded) {
        const size_t n = m_blockMask + 1;
        // The state bytes are zeroed, and zero is Null, so the cells can stay uninitialised until
        // a value is set.
        m_blocks.push_back({std::make_unique<quint8[]>(n), std::make_unique_for_overwrite<Cell[]>(n)}); // all Null
    }
    return row;
}

void RowStore::clear()
{
    // The columns and the block size stay, so the store can be filled again for the same fields.
    m_rows = 0;
    m_blocks.clear();
    m_text.clear();
    m_firstChunkBytes = 0;
    m_textEnd = 0;
    m_blobs.clear();
    m_other.clear();
}

QVariant RowStore::value(size_t row, int field) const
{
    // The state decides first: a Null cell may be uninitialised memory, and the value of an Other
    // cell lies in m_other.
    const size_t i = at(row, field);
    switch (state(i)) {
    case Null:
        return QVariant();
    case Other:
        return m_other.value(i);
    case Own:
        break;
    }
    const Cell &c = cellAt(i);
    switch (m_fields[size_t(field)].kind) {
    case FieldKind::Integer:
        return QVariant(qlonglong(c.integer));
    case FieldKind::Real:
        return QVariant(c.real);
    case FieldKind::Blob:
        return QVariant(m_blobs[size_t(c.blob)]);
    default: {
        // Returns "" rather than a null string, and looks up no chunk, because an empty text may
        // have a position whose chunk was never allocated.
        if (c.text.length == 0)
            return QVariant(QString::fromUtf8("", 0));
        const char *chunk = m_text[c.text.offset >> TextChunkBits].get();
        return QVariant(QString::fromUtf8(chunk + (c.text.offset & (TextChunk - 1)), qsizetype(c.text.length)));
    }
    }
}

void RowStore::setText(size_t cell, QByteArrayView utf8)
{
    const quint64 length = quint64(utf8.size());
    // Text is only appended; what an overwritten cell held stays until clear(). With m_textEnd at
    // 1,048,000, a text of 1000 bytes would cross 1,048,576 and so starts there. A text already at
    // a chunk's start stays put, however long it is.
    quint64 at = m_textEnd;
    // A text that does not fit the rest of its chunk starts the next one.
    if ((at & (TextChunk - 1)) != 0 && (at & (TextChunk - 1)) + length > TextChunk)
        at = (at | (TextChunk - 1)) + 1;
    // Offset and length are stored in 32 bits. The test comes before any text is written or
    // m_textEnd moves.
    if (at + length > std::numeric_limits<quint32>::max())
        throw DbError(DbError::Kind::Usage, QStringLiteral("Načtení dat"),
                      QStringLiteral("Sada záznamů je příliš velká (přes 4 GB textu)."));
    const size_t chunk = size_t(at >> TextChunkBits);
    if (length > 0) {
        const quint64 end = (at & (TextChunk - 1)) + length;
        if (chunk >= m_text.size()) {
            m_text.resize(chunk + 1); // a long text before leaves the chunks it spans empty
            // The first chunk starts at 4096 bytes or more; later ones take the full TextChunk at
            // once, or the text's whole length if that is greater.
            const quint64 bytes = chunk == 0 ? std::clamp<quint64>(end, 4096, TextChunk) : std::max(length, TextChunk);
            m_text.back() = std::make_unique_for_overwrite<char[]>(size_t(std::max(bytes, end)));
            if (chunk == 0)
                m_firstChunkBytes = std::max(bytes, end);
        } else if (chunk == 0 && end > m_firstChunkBytes) {
            // The first chunk grows by doubling, so that a small snapshot stays small.
            const quint64 bytes = std::max(end, std::min(2 * m_firstChunkBytes, TextChunk));
            auto grown = std::make_unique_for_overwrite<char[]>(size_t(bytes));
            // In chunk 0 the position is also the number of bytes used, so this copies all earlier
            // text. Offsets kept in cells stay valid because they are relative to the chunk.
            std::memcpy(grown.get(), m_text[0].get(), size_t(at));
            m_text[0] = std::move(grown);
            m_firstChunkBytes = bytes;
        }
        std::memcpy(m_text[chunk].get() + (at & (TextChunk - 1)), utf8.data(), size_t(length));
    }
    m_textEnd = at + length;
    // A text of 1,500,000 bytes at position 0 moves the end to 2,097,152. The -1 keeps a text that
    // ends exactly on a chunk boundary from skipping another chunk.
    if (length > TextChunk) // a chunk of its own: the next text starts after it
        m_textEnd = ((m_textEnd - 1) | (TextChunk - 1)) + 1;
    Cell &c = cellAt(cell);
    c.text.offset = quint32(at);
    c.text.length = quint32(length);
    state(cell) = Own;
}

void RowStore::setValue(size_t row, int field, const QVariant &value)
{
    const size_t i = at(row, field);
    // Keeps m_other to cells in state Other: an earlier value must not linger once the cell is
    // Null or Own.
    m_other.remove(i);
    if (!value.isValid() || value.isNull()) {
        state(i) = Null;
        return;
    }
    const FieldKind kind = m_fields[size_t(field)].kind;
    // The type must match the column's kind exactly. An int set in an Integer column goes to
    // m_other, so it reads back as an int and not as a 64-bit number.
    const int type = value.metaType().id();
    if (isTextKind(kind) && type == QMetaType::QString) {
        const QString &s = *static_cast<const QString *>(value.constData());
        // A string with an unpaired surrogate would not survive UTF-8, so it falls through to
        // m_other.
        if (QStringView(s).isValidUtf16()) {
            setText(i, s.toUtf8());
            return;
        }
    } else if (kind == FieldKind::Integer && type == QMetaType::LongLong) {
        cellAt(i).integer = value.toLongLong();
        state(i) = Own;
        return;
    } else if (kind == FieldKind::Real && type == QMetaType::Double) {
        cellAt(i).real = value.toDouble();
        state(i) = Own;
        return;
    } else if (kind == FieldKind::Blob && type == QMetaType::QByteArray) {
        // Appends even when the cell had a BLOB before; the old one stays in m_blobs until
        // clear().
        cellAt(i).blob = m_blobs.size();
        m_blobs.push_back(value.toByteArray());
        state(i) = Own;
        return;
    }
    m_other.insert(i, value);
    state(i) = Other;
}

void RowStore::setRead(size_t row, int field, QByteArrayView bytes, bool isNull)
{
    const FieldInfo &f = m_fields[size_t(field)];
    if (!isNull && f.kind == FieldKind::Text) {
        const size_t i = at(row, field);
        // Skips the hash lookup in the usual bulk read, where no foreign value was set.
        if (!m_other.isEmpty())
            m_other.remove(i);
        setText(i, bytes);
        return;
    }
    setValue(row, field, cellValue(f, bytes, isNull));
}

} // namespace tv::db
