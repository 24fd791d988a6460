// The postings' sums by grant and account, gathered on worker threads while
// the caller streams the rows: each grant goes to one worker, which sums its
// postings and then sorts its accounts and finds its classes. The rows may
// come in over several feeds, each fed by one thread at a time.
#pragma once

#include "import/tree/AmountUpdate.h"

#include <QByteArrayView>

#include <memory>

namespace tv::import {

class PostingSums {
public:
    explicit PostingSums(int workers = 4, int feeds = 1);
    // Stops the workers; what they gathered is dropped.
    ~PostingSums();
    PostingSums(const PostingSums &) = delete;
    PostingSums &operator=(const PostingSums &) = delete;

    // One posting as the database sends it, over feed 0 .. feeds - 1.
    void add(int feed, QByteArrayView grant, QByteArrayView ucet, QByteArrayView castka, QByteArrayView side,
             qint64 id);
    // Ends the input (every feed is done) and waits for the workers: their grants into
    // scan.grants, the classes' first postings (names empty, in no set
    // order) into scan.classFirsts. Rethrows a worker's failure.
    void finish(PostingsScan &scan);

private:
    struct Shard;
    struct Batch;
    std::vector<std::unique_ptr<Shard>> shards_;
    std::vector<Batch> filling_; // per feed and shard
};

} // namespace tv::import
