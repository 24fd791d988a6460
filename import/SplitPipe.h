// The split of an export into its chunk files on a thread of its own, each
// line used as the split writes it: `take` turns it into what a batch holds
// (on the splitting thread), and full batches reach the caller's thread
// through a short queue. The last batch is marked, with the file's line
// count, or carries what the split threw.
#pragma once

#include "import/BatchQueue.h"
#include "import/ChunkFiles.h"
#include "import/LineNotes.h"

#include <exception>
#include <functional>
#include <thread>

namespace tv::import {

// Notes the lines of one file as the split hands them.
class SplitLineNoter {
public:
    // True when the line is a data line to use.
    bool take(const ChunkLine &line, LineNotes &notes)
    {
        const auto note = [&](qint64 &count, qint64 &listed, QList<qint64> &lines) {
            ++count;
            if (++listed <= core::ImportLineCheck::kListed)
                lines << line.number;
            return false;
        };
        switch (line.fault) {
        case core::ImportLineFault::None:
        case core::ImportLineFault::Damaged:
            break;
        case core::ImportLineFault::Fields:
            return note(notes.badFields, badFields_, notes.badFieldLines);
        case core::ImportLineFault::Wide:
            return note(notes.wide, wide_, notes.wideLines);
        case core::ImportLineFault::Cut:
            return note(notes.cut, cut_, notes.cutLines);
        case core::ImportLineFault::Joined:
            notes.joinedRows += line.rows;
            return note(notes.joined, joined_, notes.joinedLines);
        }
        return core::isImportDataLine(line.bytes);
    }

private:
    qint64 badFields_ = 0, wide_ = 0, cut_ = 0, joined_ = 0;
};

// What every batch of a SplitPipe carries besides its own data.
struct SplitBatchEnd {
    LineNotes notes;
    double partRead = 0;      // the part of the file read when the batch was handed on
    bool last = false;        // the end of the file (or of the split)
    qint64 total = 0;         // the last batch: the lines of the file
    std::exception_ptr failure;
};

template <class Batch>
class SplitPipe {
public:
    // take: one line into the batch being filled; full: whether it is to be
    // handed on now.
    using Take = std::function<void(const ChunkLine &line, Batch &batch)>;
    using Full = std::function<bool(const Batch &batch)>;

    SplitPipe(QString file, QString folder, const core::ImportFileFormat &format, Take take, Full full,
              Batch fresh = {}, std::size_t queueBatches = 8)
        : file_(std::move(file)), folder_(std::move(folder)), format_(format), take_(std::move(take)),
          full_(std::move(full)), fresh_(std::move(fresh)), queue_(queueBatches)
    {
        thread_ = std::thread([this] { run(); });
    }
    ~SplitPipe()
    {
        queue_.stop();
        thread_.join();
    }
    SplitPipe(const SplitPipe &) = delete;
    SplitPipe &operator=(const SplitPipe &) = delete;

    // The next batch (waits for it).
    Batch next() { return queue_.next(); }

private:
    struct Stopped {};

    bool push(Batch &b)
    {
        if (!queue_.push(b))
            return false;
        b = fresh_;
        return true;
    }

    void run()
    {
        Batch batch = fresh_;
        try {
            batch.total = SplitImportFile(file_, folder_, [&](const ChunkLine &line) {
                take_(line, batch);
                if (full_(batch)) {
                    batch.partRead = line.partRead;
                    if (!push(batch))
                        throw Stopped{};
                }
            }, format_);
        } catch (const Stopped &) {
            return;
        } catch (...) {
            batch.failure = std::current_exception();
        }
        batch.partRead = 1;
        batch.last = true;
        push(batch);
    }

    QString file_;
    QString folder_;
    core::ImportFileFormat format_;
    Take take_;
    Full full_;
    Batch fresh_;
    BatchQueue<Batch> queue_;
    std::thread thread_;
};

} // namespace tv::import
