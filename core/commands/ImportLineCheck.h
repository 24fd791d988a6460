// The lines of one accounting export checked as a reader meets them: damaged
// lines, and the lines that do not fit the file's rows.
//
// By the width of the file's rows (ImportFileFormat::width):
// - a data line with more fields is left out and named (a tab typed into an
//   unquoted text), whatever its extra fields hold;
// - a line with more fields that holds line breaks this reading takes as
//   text (a LF alone of a CR LF file) between data lines of the rows' width
//   holds rows of an export with another line end run together: left out
//   and named with the rows it holds;
// - a data line with fewer fields, and the lines after it, each with fewer
//   fields, that together give exactly one row of the file's width, are the
//   parts of a row cut at line breaks in its cells: all of them left out and
//   named;
// - another data line with fewer fields is an ordinary row whose trailing
//   columns are left out, unless it lacks a column the import reads
//   (ImportFileFormat::columns): then it is left out and named.
// A line without a tab (a title, a footer, a page number) and any other
// line that is no data line (a header, a period, section, opening-balance
// or totals line) is passed over.
#pragma once

#include "core/commands/ImportFileFormat.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <deque>
#include <functional>

namespace tv::core {

// What is wrong with one line of a file.
enum class ImportLineFault {
    None,
    Damaged, // a NUL byte, or bytes the file's decided encoding does not read
    Fields,  // a data line without a column the import reads
    Wide,    // a data line with more fields than the file's rows
    Cut,     // a part of a row cut at a line break in a cell
    Joined,  // the rows of an export with another line end run together
};

// A line whose fault is settled.
struct ImportCheckedLine {
    QByteArrayView text; // its text form; valid while the handler runs
    qint64 number = 0;   // from 1
    ImportLineFault fault = ImportLineFault::None;
    qint64 rows = 0;     // Joined: the data lines it holds
};

// The lines of one file as a reader meets them, one after another: their
// faults counted, and the file's refusal when it holds a damaged line, its
// bytes are no text in one encoding, or more than half of its data lines
// are faulty. `decided`: the format's encoding was decided for the file
// before (its bytes must still give it); otherwise the bytes decide it.
class ImportLineCheck {
public:
    using Settled = std::function<void(const ImportCheckedLine &line)>;

    explicit ImportLineCheck(const ImportFileFormat &format, bool decided = true)
        : format_(format), decided_(decided)
    {
    }

    // The file's bytes in order, each block before the splitter hands the
    // lines it completes.
    void bytes(QByteArrayView block) { bytes_.feed(block); }
    // The next line; lines count from 1. Damaged: the line is damaged, and
    // the lines from it on are settled no more. Otherwise the line is
    // handed to `settled`, in the order of the file, once its fault is
    // known: a line that may begin a cut row waits for the lines after it.
    ImportLineFault line(const ImportLine &line, const Settled &settled = {});
    // The end of the file, after its last line: settles the lines held.
    void finish(const Settled &settled = {});

    qint64 lines() const { return lines_; }
    qint64 dataLines() const { return dataLines_; }
    qint64 firstDamaged() const { return firstDamaged_; }
    // The lines of each fault settled, and the first of them, at most
    // kListed; the rows the Joined lines hold.
    static constexpr int kListed = 10;
    qint64 faults(ImportLineFault fault) const { return counts_[int(fault)]; }
    const QList<qint64> &faultLines(ImportLineFault fault) const { return listed_[int(fault)]; }
    qint64 joinedRows() const { return joinedRows_; }

    // The format with the encoding the bytes decide (or the one decided).
    ImportFileFormat format() const;

    // The Czech message that refuses the file (named by `path`), or "".
    QString refusal(const QString &path) const;

private:
    enum class Damage { None, Nul, NotUtf8 };
    // The line of a byte found by bytes_ (offset), once known.
    struct Place {
        qint64 offset = -1;
        qint64 line = 0;
    };
    void place(Place &p, qint64 offset, qint64 end);

    // A line waiting for its fault.
    struct Held {
        QByteArray text;
        qint64 number = 0;
        int fields = 0;
        bool data = false;
        ImportLineFault alone = ImportLineFault::None; // its fault when it is no part of a cut row
        qint64 rows = 0;                               // Joined: the rows it holds
    };
    bool beginsCut(const Held &h) const;
    void settle(const Settled &settled, QByteArrayView text, qint64 number, bool data, ImportLineFault fault,
                qint64 rows = 0);
    void settleHeld(const Settled &settled, bool end);

    ImportFileFormat format_;
    bool decided_;
    text::TextBytes bytes_;
    Place nul_, notUtf8_, letter_, undefined_;
    qint64 lines_ = 0;
    qint64 dataLines_ = 0;
    qint64 firstDamaged_ = 0;
    Damage damage_ = Damage::None;
    std::deque<Held> held_;
    qsizetype heldBytes_ = 0;
    qint64 counts_[6] = {};
    QList<qint64> listed_[6];
    qint64 joinedRows_ = 0;
    qint64 faultyData_ = 0;
    QList<qint64> listedData_; // the first faulty data lines of any kind
};

// " (řádek 5)" / " (řádky 5, 9, 12 …)": the lines a message names, the
// first of `total`.
QString importLineNumbers(const QList<qint64> &lines, qint64 total);

// The notes on lines left out, naming the first of them: `count` data
// lines without a column read; `count` lines with more fields than the
// file's rows; `count` parts of rows cut at a line break in a cell; `rows`
// rows of exports with another line end joined on at `lines` lines.
QString importBadFieldsMessage(qint64 count, const QList<qint64> &first);
QString importWideFieldsMessage(qint64 count, const QList<qint64> &first);
QString importCutRowsMessage(qint64 count, const QList<qint64> &first);
QString importJoinedRowsMessage(qint64 lines, qint64 rows, const QList<qint64> &first);

} // namespace tv::core
