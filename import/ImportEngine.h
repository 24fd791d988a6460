// ImportTextFile: an accounting export read through its chunk files into the
// grants database: the account list (type 1) into memImport, the postings
// (type 2) into ImportUctyCastky, the budget (type 3) into RozpocetFakt. Rows
// go in batches into the caller's connection (and its transaction); the
// caller decides whether to keep them.
#pragma once

#include "import/ImportProgress.h"
#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>

namespace tv::import {

enum class ImportType { AccountList = 1, Postings = 2, Budget = 3 };

struct ImportRequest {
    QString fileName;          // empty: nothing is read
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
    qint64 lines = 0;         // lines of the file
    qint64 rows = 0;          // rows stored
    qint64 linesNoDate = 0;   // type 2: data lines whose date is not a date
    qint64 sidesNoAccount = 0; // type 2: sides with an empty account
    QStringList errors;       // type 2: error entries
};

// The messages of the statuses and of the lines left out.
QString noPositionsMessage();
QString noGroupsMessage();
QString skippedLinesMessage(qint64 noDate, qint64 noAccount);

// The SkupUctu.Ucet texts sorted by Ucet (NULL read as "").
QStringList loadGroupTexts(db::Connection &conn);

// Reads the export. Throws ImportCancelled when the progress asks to stop,
// RowInsertError when the server refuses a row, std::runtime_error for a
// file that cannot be read. Blank lines are skipped.
ImportResult ImportTextFile(db::Connection &conn, const ImportRequest &request,
                            ImportProgress &progress);

} // namespace tv::import
