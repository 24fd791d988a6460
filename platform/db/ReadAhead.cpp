/*
 * Reader threads, one per stream, copy rows into batches that the calling thread walks one row at
 * a time. A batch moves from m_free to a reader, then through m_batches to m_current, and back to
 * m_free once its rows are used. One mutex guards both queues, the count of running readers and
 * the failure, and one condition variable wakes both sides. A reader with no free batch waits,
 * which bounds the memory.
 */
#include "platform/db/ReadAhead.h"

namespace tv::db {

namespace {

constexpr size_t MaxBatches = 4; // per stream
constexpr qsizetype TypicalRowBytes = 64;

// An initializer list would copy the stream, so it is moved in.
std::vector<RowStream> one(RowStream &&stream)
{
    std::vector<RowStream> streams;
    streams.push_back(std::move(stream));
    return streams;
}

} // namespace

ReadAhead::ReadAhead(RowStream &&stream, int batchRows) : ReadAhead(one(std::move(stream)), batchRows) {}

ReadAhead::ReadAhead(std::vector<RowStream> &&streams, int batchRows)
    : m_streams(std::move(streams)), m_columns(m_streams.empty() ? 0 : m_streams.front().fieldCount()),
      m_batchRows(std::max(1, batchRows)), m_reading(m_streams.size())
{
    // Room made here, on the caller's thread: readers that allocate nothing
    // take no heap of their own (glibc gives a thread that allocates one,
    // and keeps its pages).
    m_free.resize(MaxBatches * m_streams.size());
    for (Batch &b : m_free) {
        b.bytes.reserve(qsizetype(m_batchRows) * TypicalRowBytes);
        b.starts.reserve(size_t(m_batchRows) * size_t(m_columns));
        b.lengths.reserve(size_t(m_batchRows) * size_t(m_columns));
    }
    // Each thread keeps a reference into m_streams, so that vector must not change while readers
    // run.
    for (RowStream &s : m_streams)
        m_readers.emplace_back([this, &s] { read(s); });
}

ReadAhead::~ReadAhead()
{
    {
        // Set under the mutex, so a reader between its check and its wait cannot miss the wake-up.
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    for (std::thread &t : m_readers)
        t.join();
}

void ReadAhead::read(RowStream &stream)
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
            // A full batch ends the loop before next() is called, so no row is fetched and lost.
            while (batch.rows < m_batchRows && (more = stream.next())) {
                if (m_stop)
                    return;
                for (int c = 0; c < m_columns; ++c) {
                    batch.starts.push_back(batch.bytes.size());
                    if (stream.isNull(c)) {
                        // An empty cell has length 0, so -1 keeps NULL apart from it.
                        batch.lengths.push_back(-1);
                        continue;
                    }
                    const QByteArrayView cell = stream.bytes(c);
                    batch.bytes.append(cell);
                    batch.lengths.push_back(cell.size());
                }
                ++batch.rows;
            }
            {
                std::lock_guard lock(m_mutex);
                // With 4096 rows in batches of 2048, the third batch finds the end and goes back
                // empty.
                if (batch.rows > 0)
                    m_batches.push_back(std::move(batch));
                else
                    m_free.push_back(std::move(batch));
                // Counted down under the same lock as the push, so the caller never sees zero
                // readers with a last batch still unqueued.
                if (!more)
                    --m_reading;
            }
            m_changed.notify_all();
            if (!more)
                return;
        }
    } catch (...) {
        {
            // The first failure ends the read: the other readers stop.
            std::lock_guard lock(m_mutex);
            if (!m_failure)
                m_failure = std::current_exception();
            m_stop = true;
            --m_reading;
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
    m_changed.wait(lock, [this] { return !m_batches.empty() || m_reading == 0 || m_failure; });
    // Checked before the queue: after a failure, batches still waiting are not delivered.
    if (m_failure)
        std::rethrow_exception(m_failure);
    if (m_batches.empty())
        return false;
    m_current = std::move(m_batches.front());
    m_batches.pop_front();
    m_holding = true;
    m_row = 0;
    return true;
}

QByteArrayView ReadAhead::bytes(int col) const
{
    // Cells lie row by row: with 3 columns, row 2, column 1 is cell 7.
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
