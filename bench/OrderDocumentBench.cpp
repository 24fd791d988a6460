// The documents of an order whose stored body is 1, 4 or 16 MB (the
// argument) of crafted HTML: Word paragraphs with "&", one long line, and
// refresh meta tags that each removal used to uncover anew. The HTML
// document ("Zobrazit") and the PDF preview ("Náhled v PDF") of a
// requisition and of a Czech letter, read from the database as the archive
// reads them, beside the read of the same body alone (private server), in
// the same rounds (bench/BenchFloor.h); each checked to show the body.
#include "bench/BenchDatabase.h"
#include "bench/BenchFloor.h"
#include "bench/CoreBenchMain.h"
#include "bench/RunOnPdfCheck.h"
#include "bench/PdfCheck.h"
#include "platform/ProfileFile.h"
#include "documents/OrderDocument.h"
#include "documents/OrderLetterPdf.h"
#include "documents/OrderPdfCommand.h"
#include "documents/RequisitionPdf.h"
#include "platform/Cp1250.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// The unit of the argument: a MB, 32 KB in the check run.
const qsizetype kMB = tv::bench::sized<qsizetype>(1024 * 1024, 32 * 1024);

QString craftedBody(qint64 mb)
{
    const QString word = QStringLiteral("<p class=MsoNormal>Aceton p.a. &amp; ethanol 2&nbsp;l & DPH<o:p></o:p></p>\r\n");
    const qsizetype third = mb * kMB / 3;
    const QString line = QStringLiteral("slovo ").repeated(std::min<qsizetype>(20000, third / 6));
    const QString open = QStringLiteral("<me");
    const QString rest = QStringLiteral("ta http-equiv=refresh content=0>");
    return QStringLiteral("<HTML><BODY>") + word.repeated(third / word.size()) + line.repeated(third / line.size())
           + open.repeated(third / 35) + QStringLiteral("<meta http-equiv=refresh content=0>")
           + rest.repeated(third / 35) + QStringLiteral("</BODY></HTML>");
}

struct Orders {
    QString work;
    QTemporaryDir folder;
};

// One requisition (Typ 2) and one Czech letter (Typ 3) per size, nom = size
// and size + 100.
Orders &orders()
{
    static Orders o = [] {
        Orders d;
        tv::test::writeServerSettings();
        tv::bench::createBenchDatabase(tv::test::testSysDatabase(), {"tarvido_sys.sql"});
        d.work = tv::bench::createBenchDatabase(tv::test::uniqueDatabaseName("bench_docs"), {"workdb.sql"});
        return d;
    }();
    // Run again after a failure part way (the server gone and back): REPLACE
    // keeps the rows already written from failing on their keys.
    static bool filled = [] {
        tv::settings::settingsFile().write(QStringLiteral("NASTAVENI"), QStringLiteral("ZADANKY_SAVE"), o.folder.path());
        tv::db::Connection c(o.work);
        for (int mb : {1, 4, 16}) {
            const QString body = craftedBody(mb);
            for (int typ : {2, 3})
                c.execute(QStringLiteral("REPLACE INTO ArchObj (nom, Cis_obj, Typ, Text, file_html_text) VALUES (?, ?, ?, 'F.txt', ?)"),
                          {qint64(mb + (typ == 3 ? 100 : 0)), QStringLiteral("%1/%2").arg(mb).arg(typ), QString::number(typ), body});
        }
        return true;
    }();
    (void)filled;
    return o;
}

tv::db::Recordset order(qint64 nom)
{
    return tv::db::Connection(orders().work).openRecordset(QStringLiteral("SELECT * FROM ArchObj WHERE nom = ?"), {nom});
}

void setBytes(benchmark::State &state)
{
    state.SetBytesProcessed(qint64(state.iterations()) * state.range(0) * kMB);
}

// The floor: the order's body alone read from the database; its length.
qsizetype readBody(qint64 nom)
{
    return tv::db::Connection(orders().work)
        .scalar(QStringLiteral("SELECT file_html_text FROM ArchObj WHERE nom = ?"), {nom})
        .toString()
        .size();
}

// The paragraphs of the crafted body that every document of it must show.
const QString kParagraph = QStringLiteral("Aceton p.a.");

// The HTML document of order `nom` beside the read of its body. Each round's
// document must hold every paragraph and word of the body, its end, and no
// refresh tag.
void document(benchmark::State &state, qint64 nom)
{
    tv::bench::Rounds rounds(state);
    rounds.measure([&] {
        orders();
        const QString crafted = craftedBody(state.range(0));
        const qsizetype paragraphs = crafted.count(kParagraph), words = crafted.count(QStringLiteral("slovo "));
        for (auto _ : state) {
            QString path;
            qsizetype body = 0;
            if (!rounds.run([&] { path = tv::documents::writeOrderDocument(order(nom), orders().work); },
                            [&] { body = readBody(nom); }))
                break;
            QFile f(path);
            const QByteArray page = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            if (page.size() < state.range(0) * kMB * 3 / 4 || page.contains("<meta http-equiv=refresh")
                || page.count(kParagraph.toLatin1()) != paragraphs || page.count("slovo ") != words
                || !page.contains("</BODY></HTML>") || body < state.range(0) * kMB * 3 / 4) {
                state.SkipWithError("the document is wrong");
                break;
            }
        }
    });
    setBytes(state);
}

// The PDF preview of order `nom` beside the read of its body. Each round's
// PDF must be sound, its body run on to numbered sheets, the first reading
// the body's first paragraph.
void pdfPreview(benchmark::State &state, qint64 nom)
{
    tv::bench::Rounds rounds(state);
    rounds.measure([&] {
        orders();
        for (auto _ : state) {
            tv::documents::PdfOutcome outcome;
            qsizetype body = 0;
            const bool ran = rounds.run(
                [&] {
                    const auto request = tv::documents::prepareOrderPdf(orders().work, nom);
                    tv::bench::require(request.has_value(), "no order");
                    outcome = request->builder == tv::documents::OrderPdfRequest::Builder::LetterCz
                                  ? tv::documents::writeOrderLetterPdfCz(request->file, request->record, request->body, {})
                                  : tv::documents::writeRequisitionPdf(request->file, request->record, request->footer,
                                                                       request->body, {});
                },
                [&] { body = readBody(nom); });
            if (!ran)
                break;
            if (!outcome.ok() || !tv::bench::runOnPdfReads(outcome.file, kParagraph)
                || body < state.range(0) * kMB * 3 / 4) {
                state.SkipWithError("the PDF is wrong");
                break;
            }
        }
    });
    setBytes(state);
}

void BM_RequisitionDocument(benchmark::State &state) { document(state, state.range(0)); }
void BM_LetterDocument(benchmark::State &state) { document(state, state.range(0) + 100); }
void BM_RequisitionPdfPreview(benchmark::State &state) { pdfPreview(state, state.range(0)); }
void BM_LetterPdfPreview(benchmark::State &state) { pdfPreview(state, state.range(0) + 100); }

#define BODY_SIZES ->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3)->Apply(tv::bench::onceInCheckRun)
BENCHMARK(BM_RequisitionDocument) BODY_SIZES;
BENCHMARK(BM_LetterDocument) BODY_SIZES;
BENCHMARK(BM_RequisitionPdfPreview) BODY_SIZES;
BENCHMARK(BM_LetterPdfPreview) BODY_SIZES;

} // namespace

int main(int argc, char **argv) { return runCoreBenchmarks(argc, argv); }
