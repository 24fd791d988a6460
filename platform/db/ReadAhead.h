// The bytes of a stream's rows read ahead on a thread of its own while the
// caller works on the rows before them: for a long read whose rows the
// caller computes with, so that reading and computing overlap. Rows come in
// batches of a fixed number; a few batches at most are held, so the memory
// does not grow with the rows.
//   ReadAhead rows(RowStream(snapshot, "SELECT a, b FROM t"));
//   while (rows.next()) use(rows.bytes(0), rows.isNull(1));
// The stream must read on a connection no one else uses meanwhile (a
// snapshot's); it is read to its end, or stopped and freed when this goes.
// Several streams of the same columns (each on a snapshot of its own) are
// read at once, a thread each: their rows come batch by batch in no set
// order between the streams, each stream's in its own order.
#pragma once

#include "platform/db/RowStream.h"

#include <QByteArray>
#include <QByteArrayView>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace tv::db {

class ReadAhead
{
public:
    explicit ReadAhead(RowStream &&stream, int batchRows = 2048);
    explicit ReadAhead(std::vector<RowStream> &&streams, int batchRows = 2048);
    ~ReadAhead();
    ReadAhead(const ReadAhead &) = delete;
    ReadAhead &operator=(const ReadAhead &) = delete;

    // Moves to the next row; false after the last. Throws what reading threw.
    bool next();
    // Cells of the current row (col 0-based), valid until next().
    QByteArrayView bytes(int col) const;
    bool isNull(int col) const;

private:
    struct Batch {
        QByteArray bytes;
        std::vector<qsizetype> starts;  // per cell
        std::vector<qsizetype> lengths; // per cell, -1 for NULL
        int rows = 0;
    };

    void read(RowStream &stream);

    std::vector<RowStream> m_streams;
    const int m_columns;
    const int m_batchRows;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Batch> m_batches; // read, not yet taken
    std::vector<Batch> m_free;   // handed back, to fill again
    Batch m_current;             // the caller's
    size_t m_reading = 0;        // readers that have not pushed their last batch
    std::atomic<bool> m_stop = false; // also looked at between rows
    std::exception_ptr m_failure;
    int m_row = -1;              // in m_current
    bool m_holding = false;      // m_current holds rows
    std::vector<std::thread> m_readers;
};

} // namespace tv::db
