// The grant and account tree: every memImport row written to the level table
// of its account's length (1 GrantTabl_Main, 2 Grant_devize_1, 3
// Grant_devize_2, 0 or 4 and more Grant_devize_3), and no other row there.
#pragma once

#include "import/ImportProgress.h"
#include "platform/db/Connection.h"

#include <QString>

#include <memory>

namespace tv::import {

// The level of an account: the length of its first ","-item, trimmed.
int treeLevel(const QString &ucet);

// The amount written to the tree: "0,00" for an empty (or blank) amount or
// "0", any other text unchanged.
QString treeAmount(const QString &castka);

struct TreeBuildResult {
    bool emptyList = false;     // memImport has no row: nothing was touched
    bool emptyPostings = false; // ImportUctyCastky has no row (the tree is built all the same)
    qint64 rows = 0;            // tree rows written
    // True when the user was told of an empty table (the build's "true").
    bool reported() const { return emptyList || emptyPostings; }
};

// The two plain messages of the build.
QString emptyListMessage();
QString emptyPostingsMessage();

// BuildGrantTree, as an import job (joinOrRunImportJob with
// ImportGuard::Tree: in the caller's job, or in one of its own): memImport
// is locked and read, then the plans are locked, then (the lock order of
// core/PlanLocks.h) each level table in turn is brought to its
// rows: its rows are read locked, a row of the same grant, account and name
// stays (its amounts set where they differ), the others go and the missing
// ones are added, so that the tables hold what emptying and refilling them
// gives (but for the keys). GrantySeznam is emptied. Moves bar 1 by the
// progress rule (start 1). Throws ImportCancelled or DbError; the
// transaction keeps it whole.
TreeBuildResult BuildGrantTree(db::Connection &conn, ImportProgress &progress);

// The tree's stored rows as a build reads them: the plans locked, then each
// level table read locked, in the lock order. Read ahead by the job's amount
// update while its postings stream on other connections, and kept with the
// account list (keepAccountList) for the build, which then writes only.
// Nothing where another session holds a row of them (it does not wait for
// it; what it locked stays locked): the build then reads them itself.
struct TreeRead;
std::shared_ptr<TreeRead> readTreeAhead(db::Connection &conn);

} // namespace tv::import
