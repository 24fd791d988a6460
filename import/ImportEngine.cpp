/*
 * Turns the data lines of a text export into database rows for one of three import types. A
 * RowMaker chosen by type builds the rows on the splitting thread, while the calling thread takes
 * finished batches, stores their rows and adds up the counts. Counts in a batch cover that batch
 * alone; whatever must run through the whole file, such as error numbers or pairs already seen,
 * lives in the maker. Maker and line noter belong to the splitting thread once the pipe runs, and
 * the main loop works from the batches. The last rows are stored by the flush after the loop.
 */
#include "import/ImportEngine.h"

#include "import/ChunkFiles.h"
#include "import/ImportRules.h"
#include "import/PostingLines.h"
#include "import/RowInserter.h"
#include "import/SplitPipe.h"
#include "platform/db/DateText.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <exception>
#include <memory>

#include "core/TextHelpers.h"

namespace tv::import {

QString noPositionsMessage()
{
    return QStringLiteral("Není definovaná pozice TAB pro import! Nelze pokračovat v importu dat.");
}

QString noGroupsMessage()
{
    return QStringLiteral("Není nadefinovaná žádna skupina účtů. Vytvořte filtry dle skupin účtu a opakujte volbu!");
}

QString skippedLinesMessage(const ImportResult &r)
{
    QStringList parts;
    // The account list counts only lines outside the groups, so it has a shorter text. The budget
    // makes none of these three counts and skips this part.
    if (r.linesNoDate > 0 || r.sidesNoAccount > 0 || r.linesNoGroup > 0) {
        if (r.type == ImportType::AccountList)
            parts << QStringLiteral("Některé řádky nebyly importovány: %1 mimo skupiny účtů.").arg(r.linesNoGroup);
        else
            parts << QStringLiteral("Některé řádky nebyly importovány: %1 bez platného data, %2 bez čísla účtu, "
                                    "%3 mimo skupiny účtů.")
                         .arg(r.linesNoDate)
                         .arg(r.sidesNoAccount)
                         .arg(r.linesNoGroup);
    }
    if (r.linesNoRow > 0)
        parts << (r.type == ImportType::Budget ? noBudgetLinesMessage(r.linesNoRow, r.noRowLines)
                                               : noPostingLinesMessage(r.linesNoRow, r.noRowLines));
    if (const QString notes = r.notes.text(); !notes.isEmpty())
        parts << notes;
    // Of the three makers only BudgetRows counts these; postings report their errors as entries in
    // the error list.
    if (r.linesBadAmount > 0)
        parts << QStringLiteral("Řádky s částkou, kterou nelze přečíst (nezapočteny do poskytnuté částky): %1%2.")
                     .arg(r.linesBadAmount)
                     .arg(core::importLineNumbers(r.badAmountLines, r.linesBadAmount));
    if (r.linesLongKey > 0)
        parts << QStringLiteral("Řádky s účtem nebo GRANTem delším než %1 znaků (uloženo jako „Error !“): %2.")
                     .arg(kKeyColumnChars)
                     .arg(r.linesLongKey);
    return parts.join(u'\n');
}

QStringList loadGroupTexts(db::Connection &conn)
{
    QStringList out;
    db::Recordset rs = conn.openRecordset(QStringLiteral("SELECT `Ucet` FROM `SkupUctu` ORDER BY `Ucet`"));
    for (; !rs.eof(); rs.moveNext())
        out << rs.value(0).toString();
    return out;
}

namespace {

// Rows made from a run of data lines, handed from the splitting thread to the
// thread that stores them.
struct RowBatch : SplitBatchEnd {
    // Row i of rows comes from line lines[i]; addRow keeps the two in step.
    db::EncodedRows rows;     // the rows' values, encoded for the inserter
    QList<qint64> lines;      // the source line of each row
    qint64 dataLines = 0;     // data lines read (each lets a stop in)
    qint64 noDate = 0;
    qint64 noRow = 0;
    QList<qint64> noRowLines;
    qint64 noAccount = 0;
    qint64 noGroup = 0;
    qint64 longKey = 0;
    qint64 badAmount = 0;
    QList<qint64> badAmountLines;
    QStringList errors;
    QString chunkTime;        // set when a new chunk was begun
};

// How the data lines of one import type become rows.
class RowMaker {
public:
    virtual ~RowMaker() = default;
    virtual QString table() const = 0;
    virtual QStringList columns() const = 0;
    // The default suits the account list, whose columns are fixed and need no definition in the
    // settings.
    virtual bool complete() const { return true; }
    // The columns a data line must hold.
    virtual int readColumns() const = 0;
    // Adds to the batch the rows of one data line, which may be none, and counts the reason when a
    // line is left out. It runs on the splitting thread, in file order.
    virtual void line(const QString &text, qint64 lineNo, RowBatch &out) = 0;

protected:
    static void addRow(RowBatch &out, const db::Params &values, qint64 lineNo)
    {
        out.rows.add(values);
        out.lines.append(lineNo);
    }
    // A data line that is no row (a totals line).
    void noRow(RowBatch &out, qint64 lineNo)
    {
        ++out.noRow;
        if (++noRows_ <= core::ImportLineCheck::kListed)
            out.noRowLines << lineNo;
    }

private:
    // Counts through the whole file. The batch's own noRow starts again with each batch and could
    // not limit the listed numbers to the first kListed.
    qint64 noRows_ = 0;
};

// Makes the rows of a postings export. PostingLineReader decides which sides of a line are wanted;
// this class passes on its rows and counts.
class PostingsRows : public RowMaker {
public:
    PostingsRows(const ImportRequest &r, const ImportGroupFilter &groups)
        : layout_(PostingsLayout::fromSettings()), reader_(layout_, periodOf(r), r.side, groups)
    {
    }
    QString table() const override { return QStringLiteral("ImportUctyCastky"); }
    // The order is binding: line() hands over its values in the same one.
    QStringList columns() const override
    {
        return {QStringLiteral("Datum"), QStringLiteral("Doklad"), QStringLiteral("Text"), QStringLiteral("Castka"),
                QStringLiteral("Ucet"),  QStringLiteral("Grant"),  QStringLiteral("NazevUctu"), QStringLiteral("MD/DAL")};
    }
    bool complete() const override { return layout_.complete(); }
    int readColumns() const override { return layout_.columns(); }

    void line(const QString &text, qint64 lineNo, RowBatch &out) override
    {
        const PostingLineResult lr = reader_.rows(text);
        if (lr.noDate)
            ++out.noDate;
        if (lr.noPosting)
            noRow(out, lineNo);
        out.noAccount += lr.emptyAccounts;
        if (lr.outsideGroups)
            ++out.noGroup;
        if (lr.longKey)
            ++out.longKey;
        for (const PostingImportRow &r : lr.rows) {
            addRow(out, {r.datum, r.doklad, r.text, r.castka, r.ucet, r.grant, r.nazevUctu, r.mdDal}, lineNo);
            // A row with an error is stored like the others and also listed, under a number that
            // runs on through all batches.
            if (r.hasError())
                out.errors << postingErrorEntry(++errorCount_, r);
        }
    }

private:
    // Dates come as text. An end that cannot be read keeps the default of PostingPeriod, and a
    // time of day is dropped.
    static PostingPeriod periodOf(const ImportRequest &r)
    {
        PostingPeriod p;
        if (auto f = db::parseDateText(r.dateFrom))
            p.from = f->moment.date();
        if (auto t = db::parseDateText(r.dateTo))
            p.to = t->moment.date();
        return p;
    }

    // Must stay before reader_: members are initialised in the order they are declared, and the
    // reader is built from the layout.
    PostingsLayout layout_;
    PostingLineReader reader_;
    qint64 errorCount_ = 0;
};

// Makes the account list's rows, one for each pair of grant and account. The first line of a pair
// wins: if account 501 with grant G1 comes again under another name, the second name is dropped.
class AccountListRows : public RowMaker {
public:
    explicit AccountListRows(const ImportGroupFilter &groups) : groups_(groups) {}
    QString table() const override { return QStringLiteral("memImport"); }
    QStringList columns() const override
    {
        return {QStringLiteral("Ucet"), QStringLiteral("Nazev"), QStringLiteral("Grant"), QStringLiteral("Castka")};
    }
    int readColumns() const override { return kAccountListColumns; }

    void line(const QString &text, qint64 lineNo, RowBatch &out) override
    {
        const QString a = lineField(text, 0);
        const QString m = lineField(text, 1);
        const QString g = lineField(text, 2);
        const QPair<QString, QString> pair{g, a};
        // Tested before the duplicates, so an account outside the groups is counted each time it
        // occurs.
        if (!groups_.IsAccountInGroups(a.trimmed())) {
            ++out.noGroup;
            return;
        }
        // A repeated pair leaves neither a row nor a count. The pair is compared as the raw field
        // texts, before the trimming and the cut to key length.
        if (pairs_.contains(pair))
            return;
        pairs_.insert(pair);
        // The number test also normalises the account (no-break blanks, no "-").
        QString ucet = a;
        if (!core::IsNumberText(ucet))
            ucet = kErrorMark;
        bool longKey = false;
        // Account and grant share one flag, so a line counts once in longKey even when both are
        // too long.
        ucet = fitKeyColumn(ucet, longKey);
        const QString grant = fitKeyColumn(importGrantText(g, true), longKey);
        if (longKey)
            ++out.longKey;
        // The list has no amount of its own, so each account starts with "0,00".
        addRow(out, {ucet, QStringLiteral("  ") + m, grant, QStringLiteral("0,00")}, lineNo);
    }

private:
    // A reference to the filter in ImportTextFile, which is declared there before the maker and so
    // outlives it.
    const ImportGroupFilter &groups_;
    QSet<QPair<QString, QString>> pairs_;
};

// Makes the budget rows. Unlike the other two makers it uses no account groups and drops no
// duplicates.
class BudgetRows : public RowMaker {
public:
    BudgetRows() : layout_(BudgetLayout::fromSettings()) {}
    QString table() const override { return QStringLiteral("RozpocetFakt"); }
    QStringList columns() const override
    {
        return {QStringLiteral("Castka"), QStringLiteral("Doklad"), QStringLiteral("MD/DAL"), QStringLiteral("Grant"),
                QStringLiteral("NazevUctu"), QStringLiteral("Ucet"), QStringLiteral("Text")};
    }
    bool complete() const override { return layout_.complete(); }
    int readColumns() const override { return layout_.columns(); }

    void line(const QString &text, qint64 lineNo, RowBatch &out) override
    {
        // A line without a cost centre or a name is no budget line (a totals line).
        if (lineField(text, layout_.stredisko).trimmed().isEmpty()
            && lineField(text, layout_.nazev).trimmed().isEmpty()) {
            // Both fields have to be empty for this; a line with just a cost centre or just a name
            // still becomes a row.
            noRow(out, lineNo);
            return;
        }
        bool longKey = false;
        const QString grant = fitKeyColumn(importGrantText(lineField(text, layout_.stredisko), false), longKey);
        const QString ucet = fitKeyColumn(lineField(text, layout_.ucet), longKey);
        if (longKey)
            ++out.longKey;
        const QString amount = FormatImportAmount(lineField(text, layout_.stav));
        // The row is stored with the mark as its amount, and the line is noted so that the user
        // learns which amounts are missing from the sum.
        if (amount == kAmountErrorMark) {
            ++out.badAmount;
            if (++badAmounts_ <= core::ImportLineCheck::kListed)
                out.badAmountLines << lineNo;
        }
        // Values in the order of columns(): document and side stay empty, and the currency goes
        // into the Text column. The currency is optional, so a negative position gives an empty
        // text.
        addRow(out,
               {amount, QString(), QString(), grant,
                QStringLiteral("  ") + lineField(text, layout_.nazev), ucet,
                layout_.mena >= 0 ? lineField(text, layout_.mena) : QString()},
               lineNo);
    }

private:
    BudgetLayout layout_;
    qint64 badAmounts_ = 0;
};

} // namespace

// Runs one import from the choice of the maker to the last stored row. Missing positions or groups
// are reported through the status, before the file is opened; failures and a stop leave as
// exceptions.
ImportResult ImportTextFile(db::Connection &conn, const ImportRequest &request, ImportProgress &progress)
{
    ImportResult result;
    result.type = request.type;
    const ImportGroupFilter groups = ImportGroupFilter::fromGroupTexts(request.groupTexts);

    std::unique_ptr<RowMaker> maker;
    switch (request.type) {
    case ImportType::Postings: maker = std::make_unique<PostingsRows>(request, groups); break;
    case ImportType::Budget: maker = std::make_unique<BudgetRows>(); break;
    case ImportType::AccountList: maker = std::make_unique<AccountListRows>(groups); break;
    }
    // Asked before the groups, so with both missing the user is told of the positions.
    if (!maker->complete()) {
        result.status = ImportResult::Status::NoPositions;
        return result;
    }
    // The budget is imported whole, without a group filter, and so needs no groups.
    if (request.type != ImportType::Budget && groups.isEmpty()) {
        result.status = ImportResult::Status::NoGroups;
        return result;
    }
    if (request.fileName.isEmpty())
        return result;
    core::ImportFileFormat format = importFileFormat(request.fileName, request.format, maker->readColumns());
    // The count comes from the maker, also when the caller supplied the format.
    format.columns = maker->readColumns();

    // 1,000 rows a statement: as fast as larger ones, and the driver's
    // bound values of a statement stay small.
    RowInserter inserter(conn, maker->table(), maker->columns(), 1000);
    const QString folder = request.tempFolder.isEmpty() ? importTempFolder() : request.tempFolder;
    result.errors = ErrorEntries(folder);
    const ChunkFilesRemoval removal(folder); // after the split has stopped
    // Each line made into rows as the split writes it (on the split's thread),
    // while this thread stores the rows made before.
    RowBatch fresh;
    // The pipe is given an empty batch whose rows already know the number of columns, which
    // depends on the maker.
    fresh.rows = db::EncodedRows(int(maker->columns().size()));
    // Declared before the pipe, like the maker and the chunk removal. Locals are destroyed in
    // reverse order, so the pipe goes first and its thread never meets a destroyed object.
    SplitLineNoter noter;
    SplitPipe<RowBatch> pipe(
        request.fileName, folder, format,
        [&](const ChunkLine &line, RowBatch &batch) {
            // True for the first line of each chunk. With K lines a chunk, line K + 1 gives K / K
            // + 1 = 2, the second chunk. It stands before the noter's test so that a left-out
            // first line still announces its chunk.
            if (line.number % kChunkLines == 1)
                batch.chunkTime = db::dateTimeToText(
                    QFileInfo(chunkFilePath(folder, (line.number - 1) / kChunkLines + 1)).lastModified());
            if (!noter.take(line, batch.notes))
                return;
            maker->line(chunkLineText(line.bytes, format.encoding), line.number, batch);
            ++batch.dataLines;
        },
        [](const RowBatch &batch) { return batch.lines.size() >= 1000; }, fresh);
    // A batch is measured in rows, not lines: a long run of skipped lines stays in one batch, and
    // the last line of a batch may take it past 1,000.
    for (;;) {
        RowBatch b = pipe.next();
        if (b.failure)
            std::rethrow_exception(b.failure);
        if (!b.chunkTime.isEmpty())
            progress.setChunkTime(b.chunkTime);
        // Taken once, from the first batch that finds a time.
        if (result.prepared.isEmpty())
            result.prepared = firstChunkTime(folder);
        // The source lines go along with the rows, in the same order, so that each row can be
        // traced to its line.
        inserter.addRows(b.rows, b.lines);
        result.rows += b.lines.size();
        result.linesNoDate += b.noDate;
        result.linesNoRow += b.noRow;
        result.noRowLines += b.noRowLines;
        result.sidesNoAccount += b.noAccount;
        result.linesNoGroup += b.noGroup;
        result.linesLongKey += b.longKey;
        result.notes.add(b.notes);
        result.linesBadAmount += b.badAmount;
        result.badAmountLines += b.badAmountLines;
        result.errors.append(b.errors);
        progress.setCount(result.rows);
        progress.setBar(1, float(std::min(1.0, b.partRead) * 100.0));
        // One stop test for each data line, made after the batch's rows were handed over. A stop
        // leaves by exception, so the flush below is not reached.
        for (qint64 i = 0; i < b.dataLines; ++i)
            checkStop(progress);
        // The last batch may hold rows too, so the loop ends only after they are added.
        if (b.last) {
            result.lines = b.total;
            break;
        }
    }
    // Sends the rows still waiting for a full statement. With 2,300 rows, two statements of 1,000
    // leave 300 for this call.
    inserter.flush();
    return result;
}

} // namespace tv::import
