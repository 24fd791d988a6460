// The imported account list (memImport) read whole and locked, once for the
// job that writes it or builds the tree from it.
#pragma once

#include "platform/db/Connection.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace tv::import {

struct TreeRead;

struct AccountListRow {
    qint64 id = 0;
    QString grant;                // as stored
    QString ucet;                 // as stored
    QString nazev;                // as stored
    std::optional<QString> castka; // NULL as nullopt
};

} // namespace tv::import

// Moved by its bytes when a list of them grows (its texts point at no part of it).
Q_DECLARE_TYPEINFO(tv::import::AccountListRow, Q_RELOCATABLE_TYPE);

namespace tv::import {

// Every memImport row in key order, read locked (readLockedByKey): the rows
// stay locked, and at the default isolation level no row can be added, until
// the caller's transaction ends; they are the latest committed ones whatever
// the transaction read before. Call it inside one.
QList<AccountListRow> lockAccountList(db::Connection &conn);

// The list as a step of the running import job left it (every row in key
// order, its amount as written; rows it added after the others, id 0),
// kept for the next step of the same job that reads it: given once by
// keptOrLockedAccountList, and no more when the job ends, another step reads
// it with lockAccountList, or the list import starts (GuardHeld::renew).
// Outside a job that holds the guard (GuardHeld) nothing is kept.
// With it may go the tree's rows, read ahead for the job's tree build
// (TreeBuild.h), given with the list.
void keepAccountList(const db::Connection &conn, QList<AccountListRow> rows,
                     std::shared_ptr<TreeRead> tree = {});
// The kept list of this job when there is one, else lockAccountList(conn);
// `tree` gets what was kept with it (else nothing).
QList<AccountListRow> keptOrLockedAccountList(db::Connection &conn, std::shared_ptr<TreeRead> *tree = nullptr);
// Drops a kept list (the job that kept it ends).
void forgetKeptAccountList();

} // namespace tv::import
