// The postings file check run from a window: the check, then its messages or
// the error list with the unregistered accounts and the MD and DAL totals.
#pragma once

#include "core/commands/ImportFileText.h"
#include "import/ImportProgress.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>

#include <optional>

class QWidget;

namespace tv::import {

class frmProgressBuildTree;

// Checks `fileName` (in `format`, decided by the check when not given) for
// the period against memImport and shows the outcome over `parent`. True
// when the list was shown. Throws as CheckImportFile and DbError for the
// account list.
bool runFileCheck(QWidget *parent, db::Connection &conn, const QString &fileName, QDate from, QDate to,
                  ImportProgress &progress, const std::optional<core::ImportFileFormat> &format = {});

// The progress window's file check (TypAkce 3): CheckFile for the period
// CheckDateFrom to CheckDateTo; a missing file or a period that is not a
// date gets its message instead.
void CheckImportLines(frmProgressBuildTree &window, db::Connection &conn, ImportProgress &progress);

} // namespace tv::import
