// An order-sensitive digest of rows of text (FNV-1a over each field's bytes,
// NULL distinct from ""), so that a benchmark can check that its job read
// the very rows, values and order that a raw read of the same statement
// gives.
#pragma once

#include "platform/db/Recordset.h"

#include <QByteArrayView>
#include <QVariant>

#include <cstdint>

namespace tv::bench {

class RowDigest
{
public:
    void field(QByteArrayView bytes, bool isNull = false)
    {
        mix(isNull ? 0x01 : 0x02);
        for (const char c : bytes)
            mix(static_cast<unsigned char>(c));
        m_bytes += bytes.size();
    }
    void endRow()
    {
        mix(0x03);
        ++m_rows;
    }

    qint64 rows() const { return m_rows; }
    qint64 bytes() const { return m_bytes; }
    bool operator==(const RowDigest &other) const
    {
        return m_hash == other.m_hash && m_rows == other.m_rows && m_bytes == other.m_bytes;
    }

private:
    void mix(unsigned char c)
    {
        m_hash ^= c;
        m_hash *= 0x100000001b3ULL;
    }

    std::uint64_t m_hash = 0xcbf29ce484222325ULL;
    qint64 m_rows = 0;
    qint64 m_bytes = 0;
};

// The digest of a recordset's rows in its order, each value as its UTF-8 text.
inline RowDigest digestOf(const db::Recordset &rs)
{
    RowDigest d;
    for (int row = 0; row < rs.recordCount(); ++row) {
        for (int f = 0; f < rs.fieldCount(); ++f) {
            const QVariant v = rs.valueAt(row, f);
            d.field(v.toString().toUtf8(), v.isNull());
        }
        d.endRow();
    }
    return d;
}

} // namespace tv::bench
