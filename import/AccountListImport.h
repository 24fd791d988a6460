// The account-list import: the account list memImport and the four tables of
// the grant tree emptied and memImport read from an account-list export, as
// an import job (the tree is built after it, in the same job).
#pragma once

#include "import/ImportEngine.h"

namespace tv::import {

// The tables an account-list import replaces, in the order they are emptied:
// the lock order of core/PlanLocks.h (the plans are locked after the first).
QStringList accountListTables();

// Empties those tables (DELETE) and reads `fileName` as an account-list
// export (in `format`, decided by the engine when not given), as an import
// job: in the caller's (joinOrRunImportJob with ImportGuard::Tree) or in one
// of its own. Throws as ImportTextFile does.
ImportResult importAccountList(db::Connection &conn, const QString &fileName, ImportProgress &progress,
                               const QString &tempFolder = {},
                               const std::optional<core::ImportFileFormat> &format = {});

} // namespace tv::import
