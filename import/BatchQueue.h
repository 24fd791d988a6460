// A short queue of batches between a producing thread and the thread that
// uses them: the producer waits while the queue is full, the consumer while
// it is empty; stop() releases a waiting producer for good.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>

namespace tv::import {

template <class Batch>
class BatchQueue {
public:
    explicit BatchQueue(std::size_t capacity) : capacity_(capacity) {}

    // Moves `b` into the queue and leaves it empty; false (nothing queued)
    // once stop() was called.
    bool push(Batch &b)
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return stop_ || queue_.size() < capacity_; });
        if (stop_)
            return false;
        queue_.push_back(std::move(b));
        b = Batch();
        changed_.notify_all();
        return true;
    }

    // push() when there is room, without waiting: false (b kept) otherwise.
    bool tryPush(Batch &b)
    {
        {
            std::lock_guard lock(mutex_);
            if (stop_ || queue_.size() >= capacity_)
                return false;
            queue_.push_back(std::move(b));
            b = Batch();
        }
        changed_.notify_all();
        return true;
    }

    // The next batch into b when one is queued, without waiting.
    bool tryNext(Batch &b)
    {
        {
            std::lock_guard lock(mutex_);
            if (queue_.empty())
                return false;
            b = std::move(queue_.front());
            queue_.pop_front();
        }
        changed_.notify_all();
        return true;
    }

    // The next batch (waits for it).
    Batch next()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !queue_.empty(); });
        Batch b = std::move(queue_.front());
        queue_.pop_front();
        changed_.notify_all();
        return b;
    }

    void stop()
    {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
    }

private:
    std::size_t capacity_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Batch> queue_;
    bool stop_ = false;
};

} // namespace tv::import
