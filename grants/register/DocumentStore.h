// Statements of the grant documents window on the table `documents`: listing
// a grant's records, adding and deleting records, storing a file (a one-entry
// zip archive kept as bytes in oleWord), unpacking it for opening, and
// removing it. Every value is bound; records are filed under the grant's
// document key (documentKey).
#pragma once

#include "core/commands/UserRights.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace tv::db {
class Connection;
}

namespace tv::grants {

// One row of the documents list.
struct DocumentRow {
    qint64 id = 0;      // id_grant, the record key
    QString grant;      // _grant, trimmed
    QString title;      // param1, trimmed
    QString saved;      // param2, trimmed
    QString fileName;   // storedFileName(file)
    int picture = 4;    // documentTypePicture(file)
    QString size;       // size trimmed, "0" when NULL or empty
};

// The records of the grant, ordered by their stamp text, then by key.
QList<DocumentRow> readDocuments(tv::db::Connection &conn, const QString &grantNumber);

// The changes below (add, delete, save, remove a file) each run in a
// transaction that begins by reading the acting user's type again
// (core::requireRight with userTypeEditsGrants): a user demoted or deleted
// on another PC meanwhile gets db::DbError(Value) with the rights message,
// and nothing is written.

// Adds an empty record for the grant, stamped `now`; returns its key.
qint64 addDocument(tv::db::Connection &conn, const tv::core::Actor &actor, const QString &grantNumber,
                   const QDateTime &now);

// Deletes the record with its stored file. False when it was gone.
bool deleteDocument(tv::db::Connection &conn, const tv::core::Actor &actor, qint64 id);

enum class StoreOutcome {
    Stored,      // the file was stored ("Soubor byl úspěšně naimportován do MySQL DB.")
    TitleSaved,  // title and stamp only ("Data byli úspěšně uložena do MySQL DB.")
    NotStored    // record gone, file missing or not packed ("Soubor do DB naimportován nebyl...")
};

struct StoreResult {
    StoreOutcome outcome = StoreOutcome::NotStored;
    QString detail;   // why a file was not stored (file or archive message)
    QString fileName; // the stored file's name
    QString size;     // its size in kB as text
    QString stamp;    // the save stamp written
};

// Saves the record `id`. With an empty `chosenFile`, only the title and the
// stamp. Otherwise the file is packed into a fresh private folder, the
// archive is checked (before the writing transaction), and size, grant key,
// path ("\" as "/"), title, stamp and the archive bytes are written in one
// statement.
StoreResult saveDocument(tv::db::Connection &conn, const tv::core::Actor &actor, qint64 id,
                         const QString &grantNumber, const QString &title, const QString &chosenFile,
                         const QDateTime &now);

// The "Smazat soubor" statement: size "0", file " ", no archive. False when
// the record is gone.
bool removeDocumentFile(tv::db::Connection &conn, const tv::core::Actor &actor, qint64 id);

struct OpenResult {
    bool found = false;     // the record exists and holds an archive
    QString path;           // the unpacked file, in a fresh private folder
    QString folder;         // that folder: the caller removes it when done
    QString error;          // a Czech message when unpacking failed
};

// Unpacks the record's stored file into a fresh private folder under the
// stored file's base name. found=false and no error when the record or its
// archive is missing. Refused with a message (nothing left unpacked): a
// stored name that is no document type (paths::isDocumentType), an archive
// without an entry of the stored name, or one that unpacks to more than
// zip::kExtractLimit bytes.
OpenResult unpackDocument(tv::db::Connection &conn, qint64 id);

} // namespace tv::grants
