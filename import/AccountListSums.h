// The postings summed straight into the rows of an account list (memImport)
// in one pass: the signed sum of each row, and the class firsts of every
// grant with the sums their class rows would take. What is kept is the list,
// its grants and their classes, never an entry per posting or per account of
// a grant, so the memory does not grow with the postings.
#pragma once

#include "core/Castka.h"
#include "import/ImportProgress.h"
#include "import/PostingsRead.h"
#include "platform/db/Connection.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

#include <optional>
#include <vector>

namespace tv::import {

struct AccountListSums {
    qint64 count = 0; // the postings read
    // By the index of the row given: the signed sum of its grant's postings
    // (grants compared trimmed) on its accounts ("DAL" counts -1, any other
    // side +1; an amount that is not a number counts nothing), and whether
    // any posting was on its accounts.
    std::vector<core::Castka> sums;
    std::vector<bool> met;
    // The first posting of every grant and account class (first character of
    // the trimmed account) that the list has no class row for (no row of the
    // grant, trimmed, whose account is that one character, compared
    // upper-cased), named, by grant then key; as PostingsScan's.
    QList<PostingsScan::ClassFirst> classFirsts;
    // The sum the class row of a class first takes (`grant` trimmed, `cls`
    // its one character): of the grant's postings whose account begins with
    // it; nullopt when none does (or for another grant and class).
    std::optional<core::Castka> classSum(const QString &grant, const QString &cls) const;

    // By the trimmed grant, a unit separator and the class: the class
    // firsts' sums (classSum's source).
    QHash<QString, std::optional<core::Castka>> classSums;
};

// One memImport row as the sums see it: its grant and its account list
// (items split at ",", trimmed; an empty item takes every account, an item
// of blanks only none; an account counts once when it begins with an item).
struct AccountListKey {
    QString grant;
    QString ucet;
};

// Reads every posting once, from one committed state (db::Snapshot), bar 1
// walking them from 0 and ending at 0. Throws DbError and ImportCancelled.
// `beside`, where given, runs on a thread of its own while the postings are
// read, and may use `conn` meanwhile; where the snapshot's reads take `conn`
// it does not run. It has ended before this returns or throws; its throw
// is thrown here once the postings are read.
AccountListSums sumPostingsByList(db::Connection &conn, const QList<AccountListKey> &rows, ImportProgress &progress,
                                  PostingsHeld held, const std::function<void()> &beside = {});

} // namespace tv::import
