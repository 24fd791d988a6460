// Chunk files of an accounting export and emptying of the import tables.
//
// An export is copied into "IF0001.txt", "IF0002.txt" ... "IF00010.txt" (a
// fixed stem "IF000" and the chunk number) in the temporary folder, 499 lines
// a chunk, each line in its text form (quoted fields resolved: only the
// quote of a "" in a quoted field stays; a tab or line break inside a quoted
// field, or a lone break that is text, a blank), without 0xFF bytes, commas
// turned into full stops, ended by CR LF. The lines are cut by the file's own
// reading (line end and quote rule) and copied in the file's encoding
// (ImportFileText.h).
#pragma once

#include "core/commands/ImportFileText.h"
#include "platform/db/Connection.h"

#include <QByteArrayView>
#include <QString>

#include <functional>
#include <optional>

namespace tv::import {

// The program's temporary folder (paths::tempFolder(), asked each time).
QString importTempFolder();

// "<folder>/IF000<n>.txt".
QString chunkFilePath(const QString &folder, qint64 n);

inline constexpr int kChunkLines = 499;

// `given`, or else the format scanImportFile decides for the file (the
// default one for a missing file); data lines must hold `columns` columns
// (0: not checked). Throws std::runtime_error with the scan's message for a
// file that it refuses.
core::ImportFileFormat importFileFormat(const QString &path, const std::optional<core::ImportFileFormat> &given,
                                        int columns = 0);

// The text of a chunk line (its line end removed) in the file's encoding,
// leading blanks dropped.
QString chunkLineText(QByteArrayView bytes, core::ImportEncoding encoding);

// Deletes the chunk files of the previous import (1, 2, ... up to the first
// missing one), then writes the chunks of `path`, read in `format` (decided
// here by scanImportFile when not given). A CR or LF that is not a line end
// is written as a blank; a blank line is copied and counted. Every line is
// checked as it is read, and the bytes must still be text in the format's
// encoding (core::ImportLineCheck).
// Returns the number of lines read: 0 for a missing or empty file (no chunk
// is left then). A file that exists but is no regular file or cannot be
// read, a line over the bound (ImportLineTooLong, naming the line), a
// line with a NUL byte or, in a UTF-8 file, bytes UTF-8 cannot read (at
// once), bytes that are no longer text in the format's encoding or data lines
// mostly faulty (at its end) or a chunk that cannot be
// written throws std::runtime_error with a Czech message.
// onLine, when set, receives each line in its chunk form (no line end) as it
// is written, with its fault (core::ImportLineCheck); what it throws ends
// the split.
struct ChunkLine {
    QByteArrayView bytes;      // the chunk form, without its end
    qint64 number = 0;         // from 1
    core::ImportLineFault fault = core::ImportLineFault::None; // never Damaged
    double partRead = 0;       // the part of the file read so far, 0 to 1
    qint64 rows = 0;           // Joined: the data lines it holds
};
using ChunkLineHandler = std::function<void(const ChunkLine &line)>;

// The last change of the first chunk file of `folder` as "DD.MM.YYYY
// HH:MM:SS": when its file was prepared. "" when there is none.
QString firstChunkTime(const QString &folder);

// Removes the chunk files 1, 2, ... of `folder` up to the first missing one.
void RemoveChunkFiles(const QString &folder);

// Removes the chunk files of its folder when it goes: an import or a check
// holds one while it runs, so that no copy of the export stays behind.
class ChunkFilesRemoval {
public:
    explicit ChunkFilesRemoval(QString folder) : folder_(std::move(folder)) {}
    ~ChunkFilesRemoval() { RemoveChunkFiles(folder_); }
    ChunkFilesRemoval(const ChunkFilesRemoval &) = delete;
    ChunkFilesRemoval &operator=(const ChunkFilesRemoval &) = delete;

private:
    QString folder_;
};
qint64 SplitImportFile(const QString &path, const QString &folder = importTempFolder(),
                       const ChunkLineHandler &onLine = {},
                       const std::optional<core::ImportFileFormat> &format = {});

// The statement that empties a table: "DELETE FROM `<name>`". Throws
// DbError(Value) for a table that the import does not empty (memImport,
// granttabl_main, grant_devize_1 to 3, GrantySeznam, ImportUctyCastky,
// RozpocetFakt, any case).
QString emptyingStatement(const QString &table);

// Empties one of those tables with DELETE, inside the caller's transaction
// that refills it: no TRUNCATE, which would commit that transaction, needs
// the DROP right and is a schema change for a whole cluster.
void TruncateTable(db::Connection &conn, const QString &table);

} // namespace tv::import
