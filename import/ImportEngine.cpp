#include "import/ImportEngine.h"

#include "import/ChunkFiles.h"
#include "import/ImportRules.h"
#include "import/PostingLines.h"
#include "import/RowInserter.h"
#include "platform/Cp1250.h"
#include "platform/db/DateText.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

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

QString skippedLinesMessage(qint64 noDate, qint64 noAccount)
{
    return QStringLiteral("Některé řádky nebyly importovány: %1 bez platného data, %2 bez čísla účtu.")
        .arg(noDate)
        .arg(noAccount);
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

// One kind of row: its table, its columns and how a data line fills them.
class LineSink {
public:
    virtual ~LineSink() = default;
    virtual void line(const QString &text, qint64 lineNo) = 0;
    virtual void finish() = 0;
};

class PostingsSink : public LineSink {
public:
    PostingsSink(db::Connection &conn, const ImportRequest &r, const ImportGroupFilter &groups,
                 ImportResult &result)
        : groups_(groups), result_(result), layout_(PostingsLayout::fromSettings()), side_(r.side),
          inserter_(conn, QStringLiteral("ImportUctyCastky"),
                    {QStringLiteral("Datum"), QStringLiteral("Doklad"), QStringLiteral("Text"),
                     QStringLiteral("Castka"), QStringLiteral("Ucet"), QStringLiteral("Grant"),
                     QStringLiteral("NazevUctu"), QStringLiteral("MD/DAL")})
    {
        if (auto f = db::parseDateText(r.dateFrom))
            period_.from = f->moment.date();
        if (auto t = db::parseDateText(r.dateTo))
            period_.to = t->moment.date();
    }

    bool complete() const { return layout_.complete(); }

    void line(const QString &text, qint64 lineNo) override
    {
        const PostingLineResult lr = postingLineRows(text, layout_, period_, side_, groups_);
        if (lr.noDate)
            ++result_.linesNoDate;
        result_.sidesNoAccount += lr.emptyAccounts;
        for (const PostingImportRow &r : lr.rows) {
            inserter_.add({r.datum, r.doklad, r.text, r.castka, r.ucet, r.grant, r.nazevUctu, r.mdDal},
                          lineNo);
            ++result_.rows;
            if (r.hasError())
                result_.errors << postingErrorEntry(result_.errors.size() + 1, r);
        }
    }

    void finish() override { inserter_.flush(); }

private:
    const ImportGroupFilter &groups_;
    ImportResult &result_;
    PostingsLayout layout_;
    PostingPeriod period_;
    QString side_;
    RowInserter inserter_;
};

class AccountListSink : public LineSink {
public:
    AccountListSink(db::Connection &conn, const ImportGroupFilter &groups, ImportResult &result)
        : groups_(groups), result_(result),
          inserter_(conn, QStringLiteral("memImport"),
                    {QStringLiteral("Ucet"), QStringLiteral("Nazev"), QStringLiteral("Grant"),
                     QStringLiteral("Castka")})
    {
    }

    void line(const QString &text, qint64 lineNo) override
    {
        const QString a = lineField(text, 0);
        const QString m = lineField(text, 1);
        const QString g = lineField(text, 2);
        if (!groups_.matches(a.trimmed()) || pairs_.contains(g + u'~' + a))
            return;
        pairs_.insert(g + u'~' + a);
        // The number test also normalises the account (no-break blanks, no "-").
        QString ucet = a;
        if (!core::IsNumberText(ucet))
            ucet = kErrorMark;
        inserter_.add({ucet, QStringLiteral("  ") + m, importGrantText(g, true), QStringLiteral("0,00")},
                      lineNo);
        ++result_.rows;
    }

    void finish() override { inserter_.flush(); }

private:
    const ImportGroupFilter &groups_;
    ImportResult &result_;
    RowInserter inserter_;
    QSet<QString> pairs_;
};

class BudgetSink : public LineSink {
public:
    BudgetSink(db::Connection &conn, ImportResult &result)
        : result_(result), layout_(BudgetLayout::fromSettings()),
          inserter_(conn, QStringLiteral("RozpocetFakt"),
                    {QStringLiteral("Castka"), QStringLiteral("Doklad"), QStringLiteral("MD/DAL"),
                     QStringLiteral("Grant"), QStringLiteral("NazevUctu"), QStringLiteral("Ucet"),
                     QStringLiteral("Text")})
    {
    }

    bool complete() const { return layout_.complete(); }

    void line(const QString &text, qint64 lineNo) override
    {
        const QString grant = importGrantText(lineField(text, layout_.stredisko), false);
        inserter_.add({FormatImportAmount(lineField(text, layout_.stav)), QString(), QString(), grant,
                       QStringLiteral("  ") + lineField(text, layout_.nazev), lineField(text, layout_.ucet),
                       layout_.mena >= 0 ? lineField(text, layout_.mena) : QString()},
                      lineNo);
        ++result_.rows;
    }

    void finish() override { inserter_.flush(); }

private:
    ImportResult &result_;
    BudgetLayout layout_;
    RowInserter inserter_;
};

// The text of a chunk line: cp1250 bytes, leading blanks dropped.
QString chunkLineText(const QByteArray &bytes)
{
    qsizetype i = 0;
    while (i < bytes.size() && bytes[i] == ' ')
        ++i;
    return cp1250::decode(bytes.mid(i));
}

} // namespace

ImportResult ImportTextFile(db::Connection &conn, const ImportRequest &request, ImportProgress &progress)
{
    ImportResult result;
    const ImportGroupFilter groups = ImportGroupFilter::fromGroupTexts(request.groupTexts);

    std::unique_ptr<LineSink> sink;
    switch (request.type) {
    case ImportType::Postings: {
        auto s = std::make_unique<PostingsSink>(conn, request, groups, result);
        if (!s->complete()) {
            result.status = ImportResult::Status::NoPositions;
            return result;
        }
        sink = std::move(s);
        break;
    }
    case ImportType::Budget: {
        auto s = std::make_unique<BudgetSink>(conn, result);
        if (!s->complete()) {
            result.status = ImportResult::Status::NoPositions;
            return result;
        }
        sink = std::move(s);
        break;
    }
    case ImportType::AccountList:
        sink = std::make_unique<AccountListSink>(conn, groups, result);
        break;
    }
    if (request.type != ImportType::Budget && groups.isEmpty()) {
        result.status = ImportResult::Status::NoGroups;
        return result;
    }
    if (request.fileName.isEmpty())
        return result;

    const QString folder = request.tempFolder.isEmpty() ? importTempFolder() : request.tempFolder;
    result.lines = SplitImportFile(request.fileName, folder);
    ProgressWalk walk(progress, 1, result.lines, 0);
    qint64 lineNo = 0;
    for (qint64 n = 1;; ++n) {
        QFile chunk(chunkFilePath(folder, n));
        if (!chunk.open(QIODevice::ReadOnly))
            break;
        progress.setChunkTime(db::dateTimeToText(QFileInfo(chunk).lastModified()));
        while (!chunk.atEnd()) {
            QByteArray bytes = chunk.readLine();
            ++lineNo;
            while (bytes.endsWith('\n') || bytes.endsWith('\r'))
                bytes.chop(1);
            const QString text = chunkLineText(bytes);
            if (text.trimmed().isEmpty() || !isDataLine(text))
                continue;
            sink->line(text, lineNo);
            walk.step();
            progress.setCount(result.rows);
        }
    }
    sink->finish();
    return result;
}

} // namespace tv::import
