// Transforms of a stored order body at 1, 4 and 16 MB (the argument): the
// "~" line wrapper, the HTML escaping, the refresh meta removal, the plain
// text of a body, the English letter's item lines, and the PDF previews of
// a letter and of a requisition drawn from the body (the stored orders'
// documents are in OrderDocumentBench.cpp). Each body has the shape that
// made the transform slow; the floor is one copy of the same text, in the
// same rounds (bench/BenchFloor.h: each round's ratio, their range and the
// load average are printed). A run checks its result. Every run is measured
// as a user's first one (memory given back before it).
#include "bench/BenchFloor.h"
#include "bench/CoreBenchMain.h"
#include "bench/RunOnPdfCheck.h"
#include "bench/PdfCheck.h"
#include "documents/HtmlDocument.h"
#include "documents/HtmlToPlainText.h"
#include "documents/OrderLetterPdf.h"
#include "documents/OrderPdfCommand.h"
#include "documents/RefreshMeta.h"
#include "documents/RequisitionPdf.h"
#include "documents/WrapTildeText.h"
#include "platform/MemoryUse.h"
#include "platform/Paths.h"

#include <benchmark/benchmark.h>

#include <QFile>

namespace {

// The unit of the argument: a MB, 32 KB in the check run.
const qsizetype kMB = tv::bench::sized<qsizetype>(1024 * 1024, 32 * 1024);

// `piece` repeated to about `mb` MB of characters (whole pieces).
QString body(const QString &piece, qint64 mb)
{
    return piece.repeated(std::max<qsizetype>(1, mb * kMB / piece.size()));
}

// One long line of words: every cut used to copy the rest of the line.
QString words(qint64 mb) { return body(QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy "), mb); }

// A Word body: paragraphs, entities and a "&" in the text.
QString wordBody(qint64 mb)
{
    return body(QStringLiteral("<p class=MsoNormal>Aceton p.a. &amp; ethanol 2&nbsp;l, cena 1 234,50 Kč & DPH"
                               "<o:p></o:p></p>\r\n"),
                mb);
}

// A body of `mb` MB of short words, each after a tag of a name of its own,
// and the plain text it gives: the words. A tag once read used to be kept
// and looked for at every later ">" (7 s at 16 MB).
struct Words {
    QString html, plain;
};
Words distinctTags(qint64 mb)
{
    Words w;
    const qsizetype size = std::max<qsizetype>(1, mb * kMB);
    for (int i = 0; w.html.size() < size; ++i) {
        w.html += QStringLiteral("<t%1>ks").arg(i);
        w.plain += QStringLiteral("ks");
    }
    return w;
}

// Each removed tag used to uncover the next one.
QString nestedRefresh(qint64 mb)
{
    const QString open = QStringLiteral("<me");
    const QString rest = QStringLiteral("ta http-equiv=refresh content=0>");
    const qsizetype k = mb * kMB / (open.size() + rest.size());
    return open.repeated(k) + QStringLiteral("<meta http-equiv=refresh content=0>") + rest.repeated(k);
}

QString record()
{
    QStringList fields;
    for (int i = 0; i < 42; ++i)
        fields << QStringLiteral("Pole %1").arg(i);
    fields[0] = QStringLiteral("77/2024");
    return fields.join(QLatin1Char('~'));
}

QString benchFile(const char *name) { return tv::paths::tempFolder() + QLatin1Char('/') + QLatin1String(name); }

// The bytes a run went through.
void setBytes(benchmark::State &state, qsizetype chars)
{
    state.SetBytesProcessed(qint64(state.iterations()) * chars * qint64(sizeof(QChar)));
}

// Each run as a user's first one: what the last run left is dropped
// (`drop`) and the heap's free pages go back to the system before it, as a
// document command gives them back when it ends, so that the run touches its
// memory afresh as in a new process. Beside it in the same rounds, its
// floor: one copy of `text`, the same text, run the same way.
template <typename Run, typename Drop> void firstRuns(benchmark::State &state, const QString &text, Run run, Drop drop)
{
    QString copy;
    const auto first = [](auto dropping, auto running) {
        return [dropping, running]() mutable {
            dropping();
            tv::memory::returnFreeMemory();
            return tv::bench::secondsOf(running);
        };
    };
    tv::bench::Rounds rounds(state);
    for (auto _ : state)
        if (!rounds.run(first(drop, run), first([&] { copy = QString(); },
                                                [&] {
                                                    copy = QString(text.constData(), text.size());
                                                    benchmark::DoNotOptimize(copy.data());
                                                })))
            break;
    rounds.report();
}
template <typename Run> void firstRuns(benchmark::State &state, const QString &text, Run run)
{
    firstRuns(state, text, run, [] {});
}

// Runs `transform` over `text` as the benchmark's loop, each run a first
// one, and keeps its last result, or skips the run with `wrong` when `right`
// refuses that result.
template <typename Transform, typename Check>
void transformRun(benchmark::State &state, const QString &text, Transform transform, Check right, const char *wrong)
{
    decltype(transform(text)) out{};
    firstRuns(state, text, [&] { out = transform(text); }, [&] { out = {}; });
    if (!right(out))
        state.SkipWithError(wrong);
    setBytes(state, text.size());
}

void BM_WrapTildeText(benchmark::State &state)
{
    const QString text = words(state.range(0));
    // No line longer than the width, and only blanks at the cuts lost.
    transformRun(
        state, text, [](const QString &t) { return tv::documents::WrapTildeText(t, 95); },
        [&](const QString &out) {
            qsizetype longest = 0, letters = 0;
            for (QStringView line : QStringView(out).split(u'~'))
                longest = std::max(longest, line.size());
            for (QChar c : out)
                letters += c != u' ' && c != u'~';
            return longest <= 95 && letters == text.size() - text.count(u' ');
        },
        "the wrapped text is wrong");
}

void BM_htmlText(benchmark::State &state)
{
    const QString text = wordBody(state.range(0));
    transformRun(
        state, text, tv::documents::htmlText,
        [&](const QString &out) {
            return !out.contains(u'<')
                   && out.count(QStringLiteral("&amp;")) == text.count(QStringLiteral("&amp;")) + text.count(QStringLiteral(" & "));
        },
        "the escaped text is wrong");
}

void BM_withoutRefreshMeta(benchmark::State &state)
{
    transformRun(
        state, nestedRefresh(state.range(0)), tv::documents::withoutRefreshMeta,
        [](const QString &out) { return !out.contains(u'<') && out.startsWith(QStringLiteral("ta http-equiv")); },
        "a tag is left");
}

void BM_withoutRefreshMeta_WordBody(benchmark::State &state)
{
    const QString text = wordBody(state.range(0));
    transformRun(
        state, text, tv::documents::withoutRefreshMeta, [&](const QString &out) { return out == text; },
        "a body without refresh tags changed");
}

// The plain text with the tables' defaults.
QString plainText(const QString &html) { return tv::documents::HtmlToPlainText(html); }

void BM_HtmlToPlainText(benchmark::State &state)
{
    const QString text = wordBody(state.range(0));
    // A line a paragraph.
    transformRun(
        state, text, plainText,
        [&](const QString &out) {
            return !out.contains(u'<') && out.count(u'~') == text.count(QStringLiteral("<o:p>")) - 1;
        },
        "the plain text is wrong");
}

void BM_HtmlToPlainText_DistinctTags(benchmark::State &state)
{
    const Words w = distinctTags(state.range(0));
    transformRun(
        state, w.html, plainText, [&](const QString &out) { return out == w.plain; }, "the plain text is wrong");
}

// A body that is one long tag: a name of `mb` MB of letters, or as many
// "<" before one ">".
QString longTag(qint64 mb) { return QStringLiteral("<") + QString(mb * kMB, QLatin1Char('a')) + QStringLiteral(">"); }
QString opens(qint64 mb) { return QString(mb * kMB, QLatin1Char('<')) + QStringLiteral(">"); }

void BM_HtmlToPlainText_LongTag(benchmark::State &state)
{
    transformRun(
        state, longTag(state.range(0)), plainText, [](const QString &out) { return out.isEmpty(); },
        "the tag is left");
}

void BM_HtmlToPlainText_Opens(benchmark::State &state)
{
    transformRun(
        state, opens(state.range(0)), plainText, [](const QString &out) { return out.isEmpty(); },
        "the tag is left");
}

// Tags that join segments in a chain as deep as the body allows, each level
// of it with tags of its own still to apply, before a long tail that the
// end of a long tag matches: d tags "<qi>", the long tag, the chain of the
// d tags backwards, the tail (a letter more than the long tag holds). Each
// level read the tail again once.
QString nestedJoins(qint64 mb)
{
    const qsizetype half = mb * kMB / 2;
    QString tags, chain;
    int d = 0;
    while (tags.size() + chain.size() < half) {
        ++d;
        tags += QStringLiteral("<q%1>").arg(d);
        chain.prepend(QStringLiteral("<q%1>").arg(d));
    }
    const QString letters(half / 2, QLatin1Char('a'));
    return tags + QStringLiteral("<") + letters + QStringLiteral(">") + chain + QStringLiteral("b") + letters
           + QStringLiteral(">");
}

void BM_HtmlToPlainText_NestedJoins(benchmark::State &state)
{
    const QString text = nestedJoins(state.range(0));
    const QString tail = text.mid(text.lastIndexOf(QLatin1Char('b')));
    transformRun(
        state, text, plainText, [&](const QString &out) { return out == tail; },
        "the tail is wrong");
}

// The English items of a letter text: `piece` repeated, lines counted and
// the first one checked.
void englishItems(benchmark::State &state, const QString &piece, qsizetype lines, const QString &first)
{
    const QString text = body(piece, state.range(0));
    const qsizetype pieces = text.size() / piece.size();
    qsizetype count = 0;
    QString material;
    firstRuns(state, text, [&] {
        count = 0;
        tv::documents::forEachEnglishItemLine(tv::documents::englishItemText(text),
                                              [&](QStringView m, QStringView, QStringView) {
                                                  if (count++ == 0)
                                                      material = m.toString();
                                              });
    });
    if (count != lines * pieces - (lines ? 1 : 0) || (lines && material != first))
        state.SkipWithError("the item lines are wrong");
    setBytes(state, text.size());
}

void BM_englishItemLines(benchmark::State &state)
{
    englishItems(state, QStringLiteral("~Acetone     p.a.#2  l#A-100#"), 1, QStringLiteral("Acetone p.a."));
}

// Only cell marks: 16 M "#" at 16 MB.
void BM_englishItemLines_Marks(benchmark::State &state) { englishItems(state, QStringLiteral("#"), 0, QString()); }

// "Náhled v PDF" of an English letter from its stored body, a table of
// items or of empty cells, as a user's first one.
void englishPreview(benchmark::State &state, const QString &row, qsizetype minimumSize, const QString &item)
{
    const QString text = QStringLiteral("<table>") + body(row, state.range(0)) + QStringLiteral("</table>");
    const QString file = benchFile("bench_letter_en.pdf");
    tv::documents::PdfOutcome outcome;
    firstRuns(state, text, [&] {
        outcome = tv::documents::writeOrderLetterPdfEn(file, record(),
                                                       tv::documents::orderPlainBody(text, QStringLiteral("4")), {});
    });
    // A body far longer than a page runs on to further sheets (empty cells
    // print nothing);
    // the page reads `item`.
    if (!outcome.ok()
        || (minimumSize > 0 ? QFile(file).size() < minimumSize || !tv::bench::pdfReads(file, item)
                            : !tv::bench::runOnPdfReads(file, item)))
        state.SkipWithError("the PDF was not written");
    setBytes(state, text.size());
}

void BM_EnglishLetterPdfPreview(benchmark::State &state)
{
    const QString row = QStringLiteral("<tr><td>Acetone p.a.</td><td>2 l</td><td>A-100</td></tr>");
    englishPreview(state, row, 0, QStringLiteral("Acetone p.a."));
}

void BM_EnglishLetterPdfPreview_EmptyCells(benchmark::State &state)
{
    englishPreview(state, QStringLiteral("<td></td>"), 1000, QString());
}

// "Náhled v PDF" of a Czech letter and of a requisition: the plain text of
// the body, wrapped and drawn.
void pdfPreview(benchmark::State &state, const QString &typ)
{
    const QString text = wordBody(state.range(0));
    const QString file = benchFile("bench_order.pdf");
    tv::documents::PdfOutcome outcome;
    firstRuns(state, text, [&] {
        const QString plain = tv::documents::orderPlainBody(text, typ);
        outcome = typ == QStringLiteral("3")
                      ? tv::documents::writeOrderLetterPdfCz(file, record(), plain, {})
                      : tv::documents::writeRequisitionPdf(file, record(), QString(),
                                                           tv::documents::withSingleBlanks(plain), {});
    });
    if (!outcome.ok() || !tv::bench::runOnPdfReads(file, QStringLiteral("Aceton p.a.")))
        state.SkipWithError("the PDF was not written");
    setBytes(state, text.size());
}

void BM_LetterPdfPreview(benchmark::State &state) { pdfPreview(state, QStringLiteral("3")); }
void BM_RequisitionPdfPreview(benchmark::State &state) { pdfPreview(state, QStringLiteral("2")); }

#define TEXT_SIZES ->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->UseManualTime()->Apply(tv::bench::onceInCheckRun)
BENCHMARK(BM_WrapTildeText) TEXT_SIZES;
BENCHMARK(BM_htmlText) TEXT_SIZES;
BENCHMARK(BM_withoutRefreshMeta) TEXT_SIZES;
BENCHMARK(BM_withoutRefreshMeta_WordBody) TEXT_SIZES;
BENCHMARK(BM_HtmlToPlainText) TEXT_SIZES;
BENCHMARK(BM_HtmlToPlainText_DistinctTags) TEXT_SIZES;
BENCHMARK(BM_HtmlToPlainText_LongTag) TEXT_SIZES;
BENCHMARK(BM_HtmlToPlainText_Opens) TEXT_SIZES;
BENCHMARK(BM_HtmlToPlainText_NestedJoins) TEXT_SIZES;
BENCHMARK(BM_englishItemLines) TEXT_SIZES;
BENCHMARK(BM_englishItemLines_Marks) TEXT_SIZES;
BENCHMARK(BM_EnglishLetterPdfPreview) TEXT_SIZES;
BENCHMARK(BM_EnglishLetterPdfPreview_EmptyCells) TEXT_SIZES;
BENCHMARK(BM_LetterPdfPreview) TEXT_SIZES;
BENCHMARK(BM_RequisitionPdfPreview) TEXT_SIZES;

} // namespace

int main(int argc, char **argv) { return runCoreBenchmarks(argc, argv); }
