// The postings (ImportUctyCastky) read once from one committed state and
// summed per grant and account: one reader for the recalculation of the
// drawn amounts and for the update of the imported amounts.
#pragma once

#include "core/Castka.h"
#include "import/AccountGroupFilter.h"
#include "import/ImportProgress.h"
#include "platform/db/Connection.h"
#include "platform/db/RowStream.h"
#include "platform/db/Snapshot.h"

#include <QHash>
#include <QList>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tv::import {

// The postings' sums: the signed sums per grant and account, and the first
// posting of every grant and account class (first character of the trimmed
// account) in the order of the walk (postings by grant, each grant's in
// table order). Postings without an account, or with the grant "0" or none,
// give no class.
struct PostingsScan {
    struct ClassFirst {
        QString grant;
        QString cls;
        QString name;
        qint64 id = 0;
    };
    // One grant's accounts (UTF-8, sorted by their bytes) and the running
    // totals of their net amounts (debit less credit): running[i] is the sum
    // of the first i accounts' nets.
    struct GrantAccounts {
        std::vector<std::string_view> accounts; // views of `texts` below
        std::vector<core::Castka> running{core::Castka()};
    };
    qint64 count = 0;
    // By the trimmed grant.
    QHash<QString, GrantAccounts> grants;
    QList<ClassFirst> classFirsts;
    // The accounts' texts, each kept once.
    std::vector<std::shared_ptr<const std::deque<std::string>>> texts;
};

// Whether the caller holds what keeps every posting from changing until the
// read ends (the plans' locks or the import guard): only then is a long read
// split by key over connections of their own, each in a snapshot begun now,
// and its parts read at once.
enum class PostingsHeld { No, ByCaller };

// Reads every posting for the amount update (bar 1 walks them from 0 and
// ends at 0), with the classes and their names.
PostingsScan scanPostings(db::Connection &conn, ImportProgress &progress, PostingsHeld held);

// Streams each posting of the snapshot to `row` (its Grant, Ucet, Castka
// and MD/DAL, and its key; in no set order), in one statement read ahead
// while `row` works where the rows stream (split, where they are held), else
// in pages by key; bar 1 steps once a posting from 0 (100 / the
// postings counted; many are counted beside the walk, on a connection of
// their own that the split read's parts leave, and the bar moves from when
// the count comes, or stays at 0 where no connection is left) and ends at 0
// (setPostingsReadHook's hook is called). Returns the postings read.
// One posting as read: the bytes of its cells, valid during the call.
struct PostingCells {
    QByteArrayView grant, ucet, castka, side;
};

qint64 walkPostings(db::Snapshot &snapshot, ImportProgress &progress, PostingsHeld held,
                    const std::function<void(const PostingCells &posting, qint64 id)> &row);

// Names the classes' first postings (NazevUctu, trimmed) and sorts them in
// walk order: by grant, each grant's by key.
void nameClasses(db::Snapshot &snapshot, QList<PostingsScan::ClassFirst> &classFirsts);

// Reads the postings for the drawing: of the grant compared trimmed (others
// may come along), or of every grant; no classes.
PostingsScan sumPostings(db::Connection &conn, const std::optional<QString> &grant, PostingsHeld held);

// The indexes [first, second) of the accounts (sorted by their bytes) that
// begin with `prefix` (UTF-8).
std::pair<qsizetype, qsizetype> prefixRange(const std::vector<std::string_view> &sortedAccounts,
                                            std::string_view prefix);

// The drawing of a group's account list for a grant (compared trimmed): the
// nets of the accounts the filter admits, those it flips the other way round.
core::Castka drawingOf(const PostingsScan &scan, const QString &grant, const AccountGroupFilter &filter);

// For tests: called on the reading thread with the rows read so far, before
// the first row and after every 1,024th.
void setPostingsReadHook(std::function<void(qint64 rowsRead)> hook);

} // namespace tv::import
