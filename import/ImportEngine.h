// ImportTextFile: an accounting export read through its chunk files into the
// grants database: the account list (type 1) into memImport, the postings
// (type 2) into ImportUctyCastky, the budget (type 3) into RozpocetFakt. Rows
// go in batches into the caller's connection (and its transaction); the
// caller decides whether to keep them.
#pragma once

#include "core/commands/ImportFileText.h"
#include "import/ErrorEntries.h"
#include "import/ImportProgress.h"
#include "import/LineNotes.h"
#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tv::import {

enum class ImportType { AccountList = 1, Postings = 2, Budget = 3 };

struct ImportRequest {
    QString fileName;          // empty: nothing is read
    // The file's format as decided for its header check; decided here
    // (scanImportFile) when not given.
    std::optional<core::ImportFileFormat> format;
    ImportType type = ImportType::Postings;
    QString dateFrom;          // type 2: the period, "DD.MM.YYYY"
    QString dateTo;
    QStringList groupTexts;    // types 1 and 2: the Ucet texts of SkupUctu
    QString side;              // type 2: "MD", "Dal" or ""
    QString tempFolder;        // empty: importTempFolder()
};

struct ImportResult {
    enum class Status {
        Done,
        NoPositions, // a column position the type needs is not defined
        NoGroups,    // types 1 and 2: no account group at all
    };
    Status status = Status::Done;
    ImportType type = ImportType::Postings;
    qint64 lines = 0;         // lines of the file
    qint64 rows = 0;          // rows stored
    qint64 linesNoDate = 0;   // type 2: data lines whose date is not a date
    qint64 linesNoRow = 0;    // types 2 and 3: data lines that are no row (totals): a posting without
                              // a date or an account, a budget line without a cost centre or a name
    QList<qint64> noRowLines; // the first of them
    qint64 sidesNoAccount = 0; // type 2: sides with an empty account
    qint64 linesNoGroup = 0;  // types 1 and 2: data lines that no account group takes
    qint64 linesLongKey = 0;  // data lines with an account or grant too long for its
                              // column, stored as "  Error !"
    LineNotes notes;          // lines left out for their fields, not stored
    qint64 linesBadAmount = 0; // type 3: lines whose amount is not a number, stored as "   Find error !   "
    QList<qint64> badAmountLines; // the first of them
    ErrorEntries errors;      // type 2: error entries (in the temporary folder)
    QString prepared;         // when the file's chunks were written (firstChunkTime)
};

// The messages of the statuses.
QString noPositionsMessage();
QString noGroupsMessage();
// The closing note of an import: the lines left out (LineNotes among them)
// and the lines whose account or grant was stored as an error; "" when
// there are none.
QString skippedLinesMessage(const ImportResult &result);

// The SkupUctu.Ucet texts sorted by Ucet (NULL read as "").
QStringList loadGroupTexts(db::Connection &conn);

// Reads the export. Throws ImportCancelled when the progress asks to stop,
// RowInsertError when the server refuses a row, std::runtime_error for a
// file that SplitImportFile refuses (unreadable, a line over the bound, a
// damaged line, data lines mostly faulty): the caller
// rolls back what was stored. Blank lines are skipped.
ImportResult ImportTextFile(db::Connection &conn, const ImportRequest &request,
                            ImportProgress &progress);

} // namespace tv::import
