// The floors' reads laid out as the jobs read: on several connections at
// once, the postings in the key ranges the job's split read takes.
#pragma once

#include "bench/ConnectorRead.h"

#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <future>
#include <utility>
#include <vector>

namespace tv::bench {

// Readers on connections of their own (each a function that reads one
// statement's rows there), each reading the statements given to it in
// turn, on a thread of its own, from start() until wait(): the others read
// meanwhile.
class ReadsAtOnce
{
public:
    using Read = std::function<void(const QString &)>;

    explicit ReadsAtOnce(std::vector<Read> readers) : m_readers(std::move(readers)), m_running(m_readers.size()) {}
    ~ReadsAtOnce()
    {
        for (std::future<void> &f : m_running)
            if (f.valid())
                f.wait();
    }
    ReadsAtOnce(const ReadsAtOnce &) = delete;
    ReadsAtOnce &operator=(const ReadsAtOnce &) = delete;

    size_t readers() const { return m_readers.size(); }

    // Reader k reads `statements` in turn from now on, beside the others.
    void start(size_t k, QStringList statements)
    {
        wait(k);
        m_running[k] = std::async(std::launch::async, [read = m_readers[k], statements = std::move(statements)] {
            for (const QString &sql : statements)
                read(sql);
        });
    }

    // Waits until reader k has read what it was given; rethrows its failure.
    void wait(size_t k)
    {
        if (m_running[k].valid())
            m_running[k].get();
    }

    // Reader k reads `statements` while the calling thread waits.
    void read(size_t k, const QStringList &statements)
    {
        start(k, statements);
        wait(k);
    }

private:
    std::vector<Read> m_readers;
    std::vector<std::future<void>> m_running;
};

// What begins a job's transaction on its own connection (READ COMMITTED, as
// the jobs begin theirs), and a reader's read-only snapshot (as the split
// read of the postings begins each of its parts).
inline const QStringList kJobTransaction{QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ COMMITTED"),
                                         QStringLiteral("START TRANSACTION")};
inline const QStringList kReadSnapshot{QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ"),
                                       QStringLiteral("START TRANSACTION WITH CONSISTENT SNAPSHOT, READ ONLY")};

// Starts `parts` (postingsParts()) on readers 1, 2, ..., each in a snapshot
// of its own, ended after its part unless `keepOpen` (read on in it, then
// end it with a COMMIT).
inline void startPostingsParts(ReadsAtOnce &reads, const QStringList &parts, bool keepOpen = false)
{
    for (qsizetype k = 0; k < parts.size(); ++k)
        reads.start(size_t(1 + k), kReadSnapshot + QStringList{parts[k]}
                                       + (keepOpen ? QStringList() : QStringList{QStringLiteral("COMMIT")}));
}

// Waits for readers 1, 2, ... that startPostingsParts() started.
inline void waitPostingsParts(ReadsAtOnce &reads, const QStringList &parts)
{
    for (qsizetype k = 0; k < parts.size(); ++k)
        reads.wait(size_t(1 + k));
}

// `select` (a read of every posting, without WHERE) as the jobs read the
// postings where they hold them still: below 100,000 keys in one statement,
// else in two key ranges of the same size read at once, each on a
// connection of its own (import/PostingsRead.cpp).
inline QStringList postingsParts(ConnectorClient &server, const QString &select)
{
    qint64 first = 0, last = -1;
    server.each(QStringLiteral("SELECT MIN(`id`), MAX(`id`) FROM `ImportUctyCastky`"), [&](const ConnectorClient::Row &r) {
        if (!r.isNull(0)) {
            first = r.number(0);
            last = r.number(1);
        }
    });
    if (last - first < 100000)
        return {select};
    constexpr qint64 parts = 2;
    const qint64 step = (last - first) / parts + 1;
    QStringList out;
    for (qint64 k = 0; k < parts; ++k) {
        const qint64 from = first + k * step;
        out << select
                   + (k + 1 == parts ? QStringLiteral(" WHERE `id` >= %1").arg(from)
                                     : QStringLiteral(" WHERE `id` >= %1 AND `id` < %2").arg(from).arg(from + step));
    }
    return out;
}

} // namespace tv::bench
