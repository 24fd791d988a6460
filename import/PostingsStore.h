// The postings table as the import window uses it: the side's rows of a
// period deleted, counts and the period of the stored rows read on the
// server, pages of rows for the grid, and the marks of the last imported
// file kept in the per-user settings.
#pragma once

#include "import/ChunkFiles.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>

#include <functional>

namespace tv::import {

// Deletes the rows of one side ("MD"/"Dal", any case) dated from `from` to
// `to`, both included. Returns the number of rows deleted.
qint64 deleteSidePeriod(db::Connection &conn, const QString &side, QDate from, QDate to);

// Deletes every posting as an import job (its guard first), holding the
// plans before it deletes, as every job that changes the postings does;
// `refusal` reads the user's right in the job ("": go on). Returns the
// refusal, or "" once deleted.
QString deleteAllPostings(db::Connection &conn, const std::function<QString(db::Connection &)> &refusal);

// The number of rows deleteSidePeriod would delete.
qint64 countSidePeriod(db::Connection &conn, const QString &side, QDate from, QDate to);

// COUNT(*) of ImportUctyCastky.
qint64 postingsCount(db::Connection &conn);

// The first and the last Datum of ImportUctyCastky ("DD.MM.YYYY"; "" for none).
struct PostingsPeriod {
    QString first;
    QString last;
};
PostingsPeriod postingsPeriod(db::Connection &conn);

// A page of the grid: rows sorted by `column` (one of the grid's columns,
// then by id), from the first row whose column is at least `from` (Datum:
// as a date). `offset` receives the number of rows before the page in that
// order; `found` tells whether the page has a first row (with `like`: one
// that begins with `from`). Throws DbError(Value) for another
// column or a Datum text that is not a date.
struct PostingsPage {
    db::Recordset rows;
    qint64 offset = 0;
    bool found = false;
};
inline constexpr int kPostingsPageRows = 1000;
PostingsPage openPostingsPage(db::Connection &conn, const QString &column, const QString &from = {},
                              bool like = false);

// Size and modification date-time ("DD.MM.YYYY HH:MM:SS") of a file.
struct FileMarks {
    QString size;
    QString modified;
};
FileMarks fileMarks(const QString &path);

// True when "ParamFile_3" is set and the file has the stored size or the
// stored modification time ("Ver 2.4.1" of the per-user store).
bool importedBefore(const FileMarks &marks);
// Stores the marks as "ParamFile_3" and "ParamFile_4".
void storeImportMarks(const FileMarks &marks);

// The time of the last file preparation: the first chunk file's while one
// exists, else the one stored when the last import or check ended ("Ver
// 2.4.1" "ImportFileDate"); "" when none.
QString lastFilePreparation(const QString &folder = importTempFolder());
// Stores that time; an empty one is not stored.
void storeFilePreparation(const QString &time);

// The start of the file dialog: "Ver 2.4.1" "LastDir" (trimmed), else the
// NASTAVENI "Last Dir" of the per-user store (as stored), else of the
// settings file (trimmed); each read whole.
QString importStartDir();
void storeLastDir(const QString &fileName);     // "Ver 2.4.1" "LastDir"
void storeLastImportFile(const QString &path);  // NASTAVENI "Last Dir"

// FORMULAR "Datum od" (first) or "Datum do" in the per-user store.
void storePeriodDate(bool first, const QString &date);

} // namespace tv::import
