// The account-list import: the account list memImport and the four tables of
// the grant tree emptied and memImport read from an account-list export, all
// in the caller's transaction (the tree is built after it, in the same one).
#pragma once

#include "import/ImportEngine.h"

namespace tv::import {

// The tables an account-list import replaces, in the order they are emptied.
QStringList accountListTables();

// Empties those tables (DELETE, inside the caller's transaction) and reads
// `fileName` as an account-list export (in `format`, decided by the engine
// when not given). Throws as ImportTextFile does.
ImportResult importAccountList(db::Connection &conn, const QString &fileName, ImportProgress &progress,
                               const QString &tempFolder = {},
                               const std::optional<core::ImportFileFormat> &format = {});

} // namespace tv::import
