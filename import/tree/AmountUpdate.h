// The imported amounts brought up to date from the postings: class rows added
// to memImport where a grant has postings in a class, every memImport row's
// amount set to the signed sum of the postings under it, and Castka3 of every
// grant plan set from the level-1 rows of the tree. Each runs as an import
// job (joinOrRunImportJob with ImportGuard::Tree): in the caller's job, or
// in one of its own; the postings, memImport (locked) and the tree are read
// after the guard, as committed by the jobs before plus the job's own rows.
#pragma once

#include "import/PostingsRead.h"

#include <QString>


namespace tv::import {

// Adds, for every grant and account class (first character of the account)
// of the postings, a memImport row with Ucet the class, Nazev "* " and the
// name of the class's first posting, and Castka "0,00", unless the grant has
// one. Postings without an account, or with the grant "0" or none, give none.
// Bar 1 walks the postings (start 0). Returns the rows added.
int AddMissingClassRows(db::Connection &conn, ImportProgress &progress);

// Sets Castka of every memImport row to the FormatCastka of the signed sum of
// its grant's postings on its accounts ("DAL" counts -1, any other side +1;
// an amount that is not a number counts nothing); "0,00" when none. Nothing
// changes when memImport or the postings are empty. Bar 1 walks the rows
// (start 1), bar 2 is shown meanwhile, the caption names the row. Only rows
// whose amount changes are written. Returns the rows set.
qint64 UpdateImportAmounts(db::Connection &conn, ImportProgress &progress);

// The whole road of TypPicture 2 but the tree build, as AddMissingClassRows
// and UpdateImportAmounts do it: after the guard, the list locked and read,
// then one read of the postings summed straight into its rows and into the
// class rows they call for (AccountListSums), so that what is kept is the
// list, not an entry per posting or per account of a grant.
void updateImportedAmounts(db::Connection &conn, ImportProgress &progress);

// Castka3 of every plan with a grant number := its plan (Castka1) less the
// Castka_import of the grant's level-1 rows (grants compared trimmed); the
// plan when it has none (core::storeGrantBalances, in the caller's job or
// one of its own). Returns the plans whose Castka3 changed.
int SetCastka3FromTree(db::Connection &conn);

} // namespace tv::import
