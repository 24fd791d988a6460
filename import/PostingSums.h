// The postings' sums by grant and account, gathered on worker threads while
// the caller streams the rows: each grant goes to one worker, which sums its
// postings by account (each account's text kept once per worker) and then
// sorts its accounts and finds its classes.
#pragma once

#include "import/PostingsRead.h"

#include <QByteArrayView>

#include <memory>

namespace tv::import {

class PostingSums {
public:
    // `classes`: also find each grant's class firsts.
    explicit PostingSums(int workers = 4, bool classes = true);
    // Stops the workers; what they gathered is dropped.
    ~PostingSums();
    PostingSums(const PostingSums &) = delete;
    PostingSums &operator=(const PostingSums &) = delete;

    // One posting as the database sends it, from one thread.
    void add(QByteArrayView grant, QByteArrayView ucet, QByteArrayView castka, QByteArrayView side, qint64 id);
    // Ends the input and waits for the workers: their grants into
    // scan.grants, the classes' first postings (names empty, in no set
    // order) into scan.classFirsts. Rethrows a worker's failure.
    void finish(PostingsScan &scan);

private:
    struct Shard;
    struct Batch;
    std::vector<std::unique_ptr<Shard>> shards_;
    std::vector<Batch> filling_; // per shard
};

} // namespace tv::import
