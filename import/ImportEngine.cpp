#include "import/ImportEngine.h"

#include "import/BatchQueue.h"
#include "import/ChunkFiles.h"
#include "import/ImportRules.h"
#include "import/PostingLines.h"
#include "import/RowInserter.h"
#include "platform/db/DateText.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <atomic>
#include <exception>
#include <memory>
#include <optional>
#include <thread>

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
    if (r.linesBadFields > 0)
        parts << core::importBadFieldsMessage(r.linesBadFields, r.badFieldLines);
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

// Rows made from a run of data lines, handed from the reading thread to the
// thread that stores them.
struct RowBatch {
    db::EncodedRows rows;     // the rows' values, encoded for the inserter
    QList<qint64> lines;      // the source line of each row
    qint64 dataLines = 0;     // data lines read (each moves the progress)
    qint64 noDate = 0;
    qint64 noAccount = 0;
    qint64 noGroup = 0;
    qint64 longKey = 0;
    qint64 badFields = 0;
    QList<qint64> badFieldLines;
    QStringList errors;
    QString chunkTime;        // set when a new chunk was opened
    bool last = false;        // the end of the file (or of the reading)
    std::exception_ptr failure;
};

// How the data lines of one import type become rows.
class RowMaker {
public:
    virtual ~RowMaker() = default;
    virtual QString table() const = 0;
    virtual QStringList columns() const = 0;
    virtual bool complete() const { return true; }
    virtual void line(const QString &text, qint64 lineNo, RowBatch &out) = 0;

protected:
    static void addRow(RowBatch &out, const db::Params &values, qint64 lineNo)
    {
        out.rows.add(values);
        out.lines.append(lineNo);
    }
};

class PostingsRows : public RowMaker {
public:
    PostingsRows(const ImportRequest &r, const ImportGroupFilter &groups)
        : groups_(groups), layout_(PostingsLayout::fromSettings()), side_(r.side)
    {
        if (auto f = db::parseDateText(r.dateFrom))
            period_.from = f->moment.date();
        if (auto t = db::parseDateText(r.dateTo))
            period_.to = t->moment.date();
    }
    QString table() const override { return QStringLiteral("ImportUctyCastky"); }
    QStringList columns() const override
    {
        return {QStringLiteral("Datum"), QStringLiteral("Doklad"), QStringLiteral("Text"), QStringLiteral("Castka"),
                QStringLiteral("Ucet"),  QStringLiteral("Grant"),  QStringLiteral("NazevUctu"), QStringLiteral("MD/DAL")};
    }
    bool complete() const override { return layout_.complete(); }

    void line(const QString &text, qint64 lineNo, RowBatch &out) override
    {
        const PostingLineResult lr = postingLineRows(text, layout_, period_, side_, groups_);
        if (lr.noDate)
            ++out.noDate;
        out.noAccount += lr.emptyAccounts;
        if (lr.outsideGroups)
            ++out.noGroup;
        if (lr.longKey)
            ++out.longKey;
        for (const PostingImportRow &r : lr.rows) {
            addRow(out, {r.datum, r.doklad, r.text, r.castka, r.ucet, r.grant, r.nazevUctu, r.mdDal}, lineNo);
            if (r.hasError())
                out.errors << postingErrorEntry(++errorCount_, r);
        }
    }

private:
    const ImportGroupFilter &groups_;
    PostingsLayout layout_;
    PostingPeriod period_;
    QString side_;
    qint64 errorCount_ = 0;
};

class AccountListRows : public RowMaker {
public:
    explicit AccountListRows(const ImportGroupFilter &groups) : groups_(groups) {}
    QString table() const override { return QStringLiteral("memImport"); }
    QStringList columns() const override
    {
        return {QStringLiteral("Ucet"), QStringLiteral("Nazev"), QStringLiteral("Grant"), QStringLiteral("Castka")};
    }

    void line(const QString &text, qint64 lineNo, RowBatch &out) override
    {
        const QString a = lineField(text, 0);
        const QString m = lineField(text, 1);
        const QString g = lineField(text, 2);
        const QPair<QString, QString> pair{g, a};
        if (!groups_.IsAccountInGroups(a.trimmed())) {
            ++out.noGroup;
            return;
        }
        if (pairs_.contains(pair))
            return;
        pairs_.insert(pair);
        // The number test also normalises the account (no-break blanks, no "-").
        QString ucet = a;
        if (!core::IsNumberText(ucet))
            ucet = kErrorMark;
        bool longKey = false;
        ucet = fitKeyColumn(ucet, longKey);
        const QString grant = fitKeyColumn(importGrantText(g, true), longKey);
        if (longKey)
            ++out.longKey;
        addRow(out, {ucet, QStringLiteral("  ") + m, grant, QStringLiteral("0,00")}, lineNo);
    }

private:
    const ImportGroupFilter &groups_;
    QSet<QPair<QString, QString>> pairs_;
};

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

    void line(const QString &text, qint64 lineNo, RowBatch &out) override
    {
        bool longKey = false;
        const QString grant = fitKeyColumn(importGrantText(lineField(text, layout_.stredisko), false), longKey);
        const QString ucet = fitKeyColumn(lineField(text, layout_.ucet), longKey);
        if (longKey)
            ++out.longKey;
        addRow(out,
               {FormatImportAmount(lineField(text, layout_.stav)), QString(), QString(), grant,
                QStringLiteral("  ") + lineField(text, layout_.nazev), ucet,
                layout_.mena >= 0 ? lineField(text, layout_.mena) : QString()},
               lineNo);
    }

private:
    BudgetLayout layout_;
};

// Splits the export and reads its chunks on a thread of its own, while the
// caller's thread stores the rows: batches go through a short queue.
class ChunkReader {
public:
    ChunkReader(RowMaker &maker, QString file, QString folder, const core::ImportFileFormat &format)
        : maker_(maker), file_(std::move(file)), folder_(std::move(folder)), format_(format)
    {
        thread_ = std::thread([this] { run(); });
    }
    ~ChunkReader()
    {
        queue_.stop();
        thread_.join();
    }

    qint64 lines() const { return lines_.load(); }

    // The next batch (waits for it).
    RowBatch next() { return queue_.next(); }

private:
    static constexpr int BatchRows = 1000;
    static constexpr std::size_t QueueBatches = 8;

    bool push(RowBatch &b)
    {
        if (!queue_.push(b))
            return false;
        b = freshBatch();
        return true;
    }

    RowBatch freshBatch() const
    {
        RowBatch b;
        b.rows = db::EncodedRows(int(columns_));
        return b;
    }

    void run()
    {
        RowBatch batch = freshBatch();
        try {
            // The lines without the header's columns, found by the split.
            std::vector<qint64> badFields;
            lines_ = SplitImportFile(file_, folder_, [&](const ChunkLine &line) {
                if (line.fault == core::ImportLineFault::Fields)
                    badFields.push_back(line.number);
            }, format_);
            auto nextBad = badFields.cbegin();
            qint64 lineNo = 0;
            for (qint64 n = 1;; ++n) {
                QFile chunk(chunkFilePath(folder_, n));
                if (!chunk.open(QIODevice::ReadOnly))
                    break;
                batch.chunkTime = db::dateTimeToText(QFileInfo(chunk).lastModified());
                while (!chunk.atEnd()) {
                    QByteArray bytes = chunk.readLine();
                    ++lineNo;
                    if (nextBad != badFields.cend() && *nextBad == lineNo) {
                        if (nextBad - badFields.cbegin() < core::ImportLineCheck::kListed)
                            batch.badFieldLines << lineNo;
                        ++nextBad;
                        ++batch.badFields;
                        ++batch.dataLines;
                        continue;
                    }
                    while (bytes.endsWith('\n') || bytes.endsWith('\r'))
                        bytes.chop(1);
                    const QString text = chunkLineText(bytes, format_.encoding);
                    if (text.trimmed().isEmpty() || !isDataLine(text))
                        continue;
                    maker_.line(text, lineNo, batch);
                    ++batch.dataLines;
                    if (batch.lines.size() >= BatchRows && !push(batch))
                        return;
                }
            }
        } catch (...) {
            batch.failure = std::current_exception();
        }
        batch.last = true;
        push(batch);
    }

    RowMaker &maker_;
    qsizetype columns_ = maker_.columns().size();
    QString file_;
    QString folder_;
    core::ImportFileFormat format_;
    std::atomic<qint64> lines_{0};
    BatchQueue<RowBatch> queue_{QueueBatches};
    std::thread thread_;
};

} // namespace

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
    if (!maker->complete()) {
        result.status = ImportResult::Status::NoPositions;
        return result;
    }
    if (request.type != ImportType::Budget && groups.isEmpty()) {
        result.status = ImportResult::Status::NoGroups;
        return result;
    }
    if (request.fileName.isEmpty())
        return result;
    const core::ImportFileFormat format = importFileFormat(request.fileName, request.format);

    RowInserter inserter(conn, maker->table(), maker->columns(), 4000);
    std::optional<ProgressWalk> walk;
    const QString folder = request.tempFolder.isEmpty() ? importTempFolder() : request.tempFolder;
    const ChunkFilesRemoval removal(folder); // after the reader has stopped
    ChunkReader reader(*maker, request.fileName, folder, format);
    for (;;) {
        RowBatch b = reader.next();
        if (b.failure)
            std::rethrow_exception(b.failure);
        if (!walk)
            walk.emplace(progress, 1, reader.lines(), 0);
        if (!b.chunkTime.isEmpty())
            progress.setChunkTime(b.chunkTime);
        if (result.prepared.isEmpty())
            result.prepared = firstChunkTime(folder);
        inserter.addRows(b.rows, b.lines);
        result.rows += b.lines.size();
        result.linesNoDate += b.noDate;
        result.sidesNoAccount += b.noAccount;
        result.linesNoGroup += b.noGroup;
        result.linesLongKey += b.longKey;
        result.linesBadFields += b.badFields;
        result.badFieldLines += b.badFieldLines;
        result.errors += b.errors;
        for (qint64 i = 0; i < b.dataLines; ++i)
            walk->step();
        progress.setCount(result.rows);
        if (b.last)
            break;
    }
    inserter.flush();
    result.lines = reader.lines();
    return result;
}

} // namespace tv::import
