/*
 * Checks the postings of a period against a set of known accounts and lists each debit or credit
 * side whose account is neither known nor exempt. The splitting thread cuts the file into chunks
 * and hands over batches of decoded lines; the calling thread runs them through one Checker, which
 * adds the listed sides, the totals and the skipped-line counts to the result. Batches must be
 * taken in file order, because the running numbers and the first listed line numbers follow it.
 * The chunk files last until the function returns, since their times are read after the pass.
 */
#include "import/FileCheck.h"

#include "core/TextHelpers.h"
#include "import/ChunkFiles.h"
#include "import/PostingLines.h"
#include "import/SplitPipe.h"
#include "platform/db/DateText.h"

#include <QFile>
#include <QVarLengthArray>

#include <QFileInfo>

namespace tv::import {

QSet<QString> loadAccountSet(db::Connection &conn)
{
    QSet<QString> out;
    db::Recordset rs = conn.openRecordset(QStringLiteral("SELECT `Ucet` FROM `memImport`"));
    // Trimmed because the lookup in Checker::side compares whole texts: a stored blank would make
    // a known account look missing.
    for (; !rs.eof(); rs.moveNext())
        out.insert(rs.value(0).toString().trimmed());
    return out;
}

QStringList exemptionPrefixes(const QString &list)
{
    QStringList out;
    for (QString item : list.split(u',')) {
        item.remove(u'*');
        item = item.trimmed();
        // Every account starts with an empty prefix, so an empty item, as in "5*,,6*", would
        // exempt them all. That list gives "5" and "6".
        if (!item.isEmpty())
            out << item;
    }
    return out;
}

QString noAccountListMessage()
{
    return QStringLiteral("Importujte soubor seznamu účtu ! Nelze pokračovat v kontrole souboru !");
}

QString checkNoPositionsMessage()
{
    return QStringLiteral("Definování pozice TAB pro import MD/Dal není nastavená ! Nelze pokračovat v importu.");
}

QString checkSkippedDatesMessage(qint64 lines)
{
    return QStringLiteral("Řádky bez platného data nebyly zkontrolovány: %1.").arg(lines);
}

QString checkLineNotes(const FileCheckResult &r)
{
    // Lines counted in linesNoDate are not part of these notes; checkSkippedDatesMessage words
    // them separately.
    QStringList parts;
    if (r.linesNoRow > 0)
        parts << noPostingLinesMessage(r.linesNoRow, r.noRowLines);
    if (const QString notes = r.notes.text(); !notes.isEmpty())
        parts << notes;
    return parts.join(u'\n');
}

QString fileCheckTitle()
{
    return QStringLiteral("Seznam neevidováných nebo neexistujících účtů: ");
}

namespace {

// The amount column of a listed side and the value it adds: the import's
// amount text with blanks as no-break blanks and a decimal point, its sign
// kept; "0,00" and nothing for an amount that is not a number.
struct SideAmount {
    QString column;
    core::Castka value;
};

// Gives the text to print and the value to add up from one amount field, both from the same text
// cut to 15 characters.
SideAmount sideAmount(const QString &field)
{
    const QString stored = FormatImportAmount(field).left(15);
    QString column = stored;
    // The number test rewrites its argument and drops the minus sign. It therefore works on the
    // copy, while the uncut sign stays in stored for the parse and the test below.
    if (!core::IsNumberText(column))
        return {QStringLiteral("0,00"), {}};
    const core::Castka value = core::Castka::parse(stored);
    if (stored.trimmed().startsWith(u'-'))
        column.prepend(u'-');
    return {column, value};
}

// Holds the running state of one check, so a single instance must see all lines of the file. It
// writes straight into the result it was given, which has to outlive it.
class Checker {
public:
    Checker(const FileCheckRequest &request, FileCheckResult &result) : r_(request), out_(result) {}

    void line(const QString &text, qint64 number)
    {
        // The fields are views into text, not copies; they are valid only during this call.
        fields_.clear();
        for (QStringView part : QStringView(text).tokenize(u'\t'))
            fields_.push_back(part);
        const auto date = dates_(field(r_.layout.datum));
        if (!date) {
            // A line without a date or an account is no posting (a totals line).
            if (field(r_.layout.ucetMd).trimmed().isEmpty() && field(r_.layout.ucetDal).trimmed().isEmpty()) {
                // Every such line is counted, but only the first kListed numbers are kept.
                if (++out_.linesNoRow <= core::ImportLineCheck::kListed)
                    out_.noRowLines << number;
            } else {
                // An account is present but the date cannot be read, so the line may be a real
                // posting and is counted apart from the totals lines.
                ++out_.linesNoDate;
            }
            return;
        }
        // Both end days belong to the period. Lines outside it are passed over without being
        // counted.
        if (*date < r_.from || *date > r_.to)
            return;
        side(*date, r_.layout.ucetMd, r_.layout.grantMd, false);
        side(*date, r_.layout.ucetDal, r_.layout.grantDal, true);
    }

private:
    // A line with fewer fields than the layout, or a negative position, reads as an empty field.
    QStringView field(int index) const { return index >= 0 && index < fields_.size() ? fields_[index] : QStringView(); }

    // Lists one side unless its account is exempt or known. A line with two unknown accounts gives
    // two entries, debit first, each with its own number and its own total.
    void side(QDate date, int accountCol, int grantCol, bool dal)
    {
        const QString account = importAccountText(field(accountCol).toString());
        for (const QString &prefix : r_.exemptions)
            if (account.startsWith(prefix))
                return;
        if (r_.accounts.contains(account))
            return;
        const SideAmount amount = sideAmount(field(r_.layout.castka).toString());
        // The credit number carries a TAB that counts towards the width of 6: number 12 becomes
        // two blanks, the TAB and "12.", while on the debit side it becomes three blanks and
        // "12.".
        const QString number = (dal ? QStringLiteral("\t") : QString()) + QString::number(n_) + u'.';
        QString out = number.rightJustified(6, u' ');
        out += QStringLiteral("   ") + account + QStringLiteral("   ");
        // left() cuts and leftJustified() pads, so the field has the same width for short and long
        // texts; the fields below do the same.
        out += field(grantCol).trimmed().left(6).toString().leftJustified(6, u' ') + u'\t';
        out += field(r_.layout.doklad).trimmed().left(15).toString().leftJustified(15, u' ') + u'\t';
        out += db::dateToText(date) + QStringLiteral("    ");
        out += field(r_.layout.text).trimmed().left(40).toString().leftJustified(40, u' ') + u'\t';
        out += amount.column.rightJustified(15, u' ') + QStringLiteral("   ");
        out += dal ? QStringLiteral("DAL") : QStringLiteral("MD ");
        out_.lines.append(out);
        (dal ? out_.dal : out_.md) += amount.value;
        ++n_;
    }

    const FileCheckRequest &r_;
    FileCheckResult &out_;
    qint64 n_ = 1;
    QVarLengthArray<QStringView, 16> fields_;
    ImportDateReader dates_;
};

// The data lines of the chunks, decoded, as the split writes them.
struct CheckBatch : SplitBatchEnd {
    // lines[i] and numbers[i] belong together and are appended as a pair.
    QStringList lines;
    QList<qint64> numbers;
};

} // namespace

FileCheckResult CheckImportFile(const FileCheckRequest &request, ImportProgress &progress)
{
    FileCheckResult result;
    if (request.accounts.isEmpty()) {
        result.status = FileCheckResult::Status::NoAccounts;
        return result;
    }
    if (!request.layout.complete()) {
        result.status = FileCheckResult::Status::NoPositions;
        return result;
    }
    if (request.fileName.isEmpty())
        return result;
    const QString folder = request.tempFolder.isEmpty() ? importTempFolder() : request.tempFolder;
    core::ImportFileFormat format = importFileFormat(request.fileName, request.format, request.layout.columns());
    // The column count follows this request's layout, also when the caller supplied the format.
    format.columns = request.layout.columns();
    result.lines = ErrorEntries(folder);
    const ChunkFilesRemoval removal(folder);
    // One pass: each line is checked as the split writes it to its chunk.
    Checker checker(request, result);
    qint64 lines = 0;
    {
        // Used by the splitting thread through a reference, so it is declared before the pipe and
        // outlives it. The inner block ends the pipe before the chunk files are looked at below.
        SplitLineNoter noter;
        SplitPipe<CheckBatch> pipe(
            request.fileName, folder, format,
            [&](const ChunkLine &line, CheckBatch &batch) {
                if (noter.take(line, batch.notes)) {
                    batch.lines << chunkLineText(line.bytes, format.encoding);
                    batch.numbers << line.number;
                }
            },
            [](const CheckBatch &batch) { return batch.lines.size() >= 2000; });
        for (;;) {
            // An exception of the splitting thread arrives inside a batch and is thrown again
            // here, on the caller's thread.
            CheckBatch b = pipe.next();
            if (b.failure)
                std::rethrow_exception(b.failure);
            for (qsizetype i = 0; i < b.lines.size(); ++i)
                checker.line(b.lines[i], b.numbers[i]);
            result.notes.add(b.notes);
            // Half the file read gives 51. Near the end the value passes 100, as 0.995 gives
            // 100.5, and the bar is left where it was.
            const double value = 1.0 + 100.0 * b.partRead;
            if (value <= 100.0 && !b.lines.isEmpty())
                progress.setBar(1, float(value));
            if (b.last) {
                lines = b.total;
                break;
            }
            checkStop(progress);
        }
    }
    if (lines > 0) {
        result.prepared = firstChunkTime(folder);
        // Chunks are numbered from 1 without gaps, so the number before the first missing file is
        // the last chunk.
        qint64 last = 1;
        while (QFile::exists(chunkFilePath(folder, last + 1)))
            ++last;
        progress.setChunkTime(db::dateTimeToText(QFileInfo(chunkFilePath(folder, last)).lastModified()));
    }
    progress.setBar(1, 0);
    return result;
}

} // namespace tv::import
