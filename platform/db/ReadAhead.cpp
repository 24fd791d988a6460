#include "platform/db/ReadAhead.h"

namespace tv::db {

namespace {

constexpr size_t MaxBatches = 4;

} // namespace

ReadAhead::ReadAhead(RowStream &&stream, int batchRows)
    : m_stream(std::move(stream)), m_columns(m_stream.fieldCount()), m_batchRows(std::max(1, batchRows))
{
    m_free.resize(MaxBatches);
    m_reader = std::thread([this] { read(); });
}

ReadAhead::~ReadAhead()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_reader.join();
}

void ReadAhead::read()
{
    try {
        for (;;) {
            Batch batch;
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [this] { return m_stop || !m_free.empty(); });
                if (m_stop)
                    return;
                batch = std::move(m_free.back());
                m_free.pop_back();
            }
            batch.bytes.resize(0); // keeps its room
            batch.starts.clear();
            batch.lengths.clear();
            batch.rows = 0;
            bool more = true;
            while (batch.rows < m_batchRows && (more = m_stream.next())) {
                if (m_stop)
                    return;
                for (int c = 0; c < m_columns; ++c) {
                    batch.starts.push_back(batch.bytes.size());
                    if (m_stream.isNull(c)) {
                        batch.lengths.push_back(-1);
                        continue;
                    }
                    const QByteArrayView cell = m_stream.bytes(c);
                    batch.bytes.append(cell);
                    batch.lengths.push_back(cell.size());
                }
                ++batch.rows;
            }
            {
                std::lock_guard lock(m_mutex);
                if (batch.rows > 0)
                    m_batches.push_back(std::move(batch));
                m_ended = !more;
            }
            m_changed.notify_all();
            if (!more)
                return;
        }
    } catch (...) {
        {
            std::lock_guard lock(m_mutex);
            m_failure = std::current_exception();
            m_ended = true;
        }
        m_changed.notify_all();
    }
}

bool ReadAhead::next()
{
    if (m_holding && ++m_row < m_current.rows)
        return true;
    std::unique_lock lock(m_mutex);
    if (m_holding) {
        m_free.push_back(std::move(m_current));
        m_holding = false;
        m_changed.notify_all();
    }
    m_changed.wait(lock, [this] { return !m_batches.empty() || m_ended; });
    if (m_batches.empty()) {
        if (m_failure)
            std::rethrow_exception(m_failure);
        return false;
    }
    m_current = std::move(m_batches.front());
    m_batches.pop_front();
    m_holding = true;
    m_row = 0;
    return true;
}

QByteArrayView ReadAhead::bytes(int col) const
{
    const size_t cell = size_t(m_row) * size_t(m_columns) + size_t(col);
    return m_current.lengths[cell] < 0
               ? QByteArrayView()
               : QByteArrayView(m_current.bytes.constData() + m_current.starts[cell], m_current.lengths[cell]);
}

bool ReadAhead::isNull(int col) const
{
    return m_current.lengths[size_t(m_row) * size_t(m_columns) + size_t(col)] < 0;
}

} // namespace tv::db
