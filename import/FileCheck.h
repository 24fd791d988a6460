// The postings file check: the postings of a period in an export whose debit
// or credit account the account list memImport lacks, one fixed-layout line
// per side, and the signed totals of the listed sides. The file is cut into
// its chunk files as the import cuts it, each line checked as it is written;
// nothing is stored.
#pragma once

#include "core/Castka.h"
#include "core/commands/ImportFileText.h"
#include "import/ErrorEntries.h"
#include "import/ImportProgress.h"
#include "import/ImportRules.h"
#include "import/LineNotes.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace tv::import {

struct FileCheckResult {
    enum class Status {
        Done,
        NoAccounts,  // the account list is empty
        NoPositions, // a column position is not defined
    };
    Status status = Status::Done;
    ErrorEntries lines; // the listed sides (in the temporary folder)
    core::Castka md;
    core::Castka dal;
    qint64 linesNoDate = 0; // data lines whose date is not a date (skipped)
    qint64 linesNoRow = 0;     // data lines without a date or an account, no posting (skipped)
    QList<qint64> noRowLines;  // the first of them
    QString prepared;       // when the file's chunks were written (firstChunkTime)
    LineNotes notes;        // lines left out for their fields (skipped)
};

struct FileCheckRequest {
    QString fileName;         // empty: nothing is read, the totals are 0
    // The file's format as decided for its header check; decided here
    // (scanImportFile) when not given.
    std::optional<core::ImportFileFormat> format;
    QDate from;               // the period, both days included
    QDate to;
    QSet<QString> accounts;   // the account list, trimmed
    QStringList exemptions;   // account prefixes not listed
    PostingsLayout layout = PostingsLayout::fromSettings();
    QString tempFolder;       // empty: importTempFolder()
};

// The trimmed accounts of memImport.
QSet<QString> loadAccountSet(db::Connection &conn);

// The prefixes of an exemption list such as "5*, 6*": items split at ",",
// "*" removed, trimmed; empty items left out.
QStringList exemptionPrefixes(const QString &list);

// The messages of the statuses and of the skipped lines.
QString noAccountListMessage();
QString checkNoPositionsMessage();
QString checkSkippedDatesMessage(qint64 lines);
// The notes on the lines of a check left out for their fields, and on
// lines without a date or an account; "" when none.
QString checkLineNotes(const FileCheckResult &result);
// The title of the list of a check.
QString fileCheckTitle();

// Runs the check. Throws ImportCancelled when the progress asks to stop and
// std::runtime_error for a file that SplitImportFile refuses.
FileCheckResult CheckImportFile(const FileCheckRequest &request, ImportProgress &progress);

} // namespace tv::import
