// 1,000 pages of text and ruled lines: clsPDFCreator with the two-pass page
// protocol of the system's documents (and its drawing pass alone), beside the
// same pages written by libharu (the floor: an uncompressed PDF of the same
// operators with a base font) and (qt_) drawn with QPdfWriter, in the same
// rounds, the one that goes first turning round by round (bench/BenchFloor.h:
// each round's ratio, their range and the load average are printed). Target:
// the writer at most 0.8x libharu. Each file must pass qpdf --check, have the
// pages drawn, and every page must read (pdftotext) as drawn.
// The writer's closing (close_ms) includes the sync of its file to the disk,
// which libharu does not do.
#include "bench/BenchFloor.h"
#include "bench/BenchRun.h"
#include "bench/PdfCheck.h"
#include "pdf/PdfCreator.h"
#include "platform/Cp1250.h"
#include "platform/Paths.h"

#include <hpdf.h>

#include <benchmark/benchmark.h>

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

namespace {

const int kPages = tv::bench::sized(1000, 10);
constexpr int kLines = 30;

const QString kText = QStringLiteral("Položka %1: Příliš žluťoučký kůň úpěl ďábelské ódy, 1 234,50 Kč");

QString benchFile(const char *name)
{
    return tv::paths::tempFolder() + "/" + name;
}

// Throws unless `file` is a sound PDF of kPages pages each of which holds
// what drawPage drew on it: the heading, its own page number, and every line.
void checkDocument(const QString &file)
{
    tv::bench::require(tv::bench::soundPdfPages(file) == kPages, "the PDF does not have the pages drawn");
    const QStringList pages = tv::bench::pdfPagesText(file);
    tv::bench::require(pages.size() == kPages, "pdftotext reads another number of pages");
    for (int page = 1; page <= kPages; ++page) {
        const QString &text = pages[page - 1];
        bool drawn = text.contains(QStringLiteral("Přehled objednávek"))
                     && QRegularExpression(QStringLiteral("(^| )Strana %1( |$)").arg(page)).match(text).hasMatch();
        for (int i = 0; i < kLines; ++i)
            drawn = drawn && text.count(kText.arg(i + 1)) == 1;
        tv::bench::require(drawn, "a page does not read as drawn");
    }
}

qint32 drawPage(tv::pdf::clsPDFCreator &pdf, int page, bool measure)
{
    qint32 n = pdf.Rectangle(2, 2, 17.2f, 25, 1, 0, measure);
    n += pdf.DrawBinaryText(10.6f, 27.5f, QStringLiteral("Přehled objednávek"), "Fnt1b", 14, 2, 0,
                            measure);
    n += pdf.DrawBinaryText(19, 1.2f, QStringLiteral("Strana %1").arg(page), "Fnt1a", 8, 1, 0,
                            measure);
    for (int i = 0; i < kLines; ++i) {
        const float y = 26.0f - 0.8f * float(i);
        n += pdf.MoveTo(2, y - 0.2f, measure);
        n += pdf.LineTo(19.2f, y - 0.2f, 1, measure);
        n += pdf.DrawBinaryText(2.2f, y, kText.arg(i + 1), "Fnt1a", 10, 0, 0, measure);
    }
    return n;
}

// The document through clsPDFCreator with each page measured and drawn
// (measure = true), or drawn only (the stream's length is counted by the
// writer in either case). Returns the seconds of its closing (the tables,
// the last writes, the file's sync to the disk and its rename).
double writeWithCreator(const QString &file, bool measure)
{
    tv::pdf::clsPDFCreator pdf;
    QString name = file;
    pdf.Title(QStringLiteral("Zkouška rychlosti"));
    pdf.InitPDFFile(name);
    pdf.SetPages(kPages);
    QList<int> pages = {0};
    for (int p = 1; p <= kPages; ++p) {
        const qint32 sum = measure ? drawPage(pdf, p, true) : 0;
        if (p == 1) {
            pdf.LoadFont("Fnt1a", 8, "Times New Roman", 0);
            pdf.LoadFont("Fnt1b", 12, "Times New Roman", 1);
        }
        pdf.LoadStrem(sum + 5 + 10);
        pdf.SetLineCap(1);
        drawPage(pdf, p, false);
        pdf.Path(1);
        pdf.EndStrem();
        pages.append(pdf.MaxObjects() + 1);
        qint16 contents = 0;
        pdf.TypePage(contents);
    }
    pdf.CreatePDFZaver(&pdf);
    bool closed = false;
    const double closing = tv::bench::secondsOf([&] { closed = pdf.ClosePDFFile(pages); });
    tv::bench::require(closed, "the PDF file could not be written");
    return closing;
}

void haruError(HPDF_STATUS error, HPDF_STATUS detail, void *failed)
{
    std::fprintf(stderr, "libharu error %04X (%u)\n", unsigned(error), unsigned(detail));
    *static_cast<bool *>(failed) = true;
}

// The floor: the same pages through libharu, one operator for each of ours
// (a text object per text, the rules stroked), Times-Roman in code page 1250.
void writeWithLibharu(const QString &fileName)
{
    const QByteArray file = fileName.toLocal8Bit();
    const double cm = 72.0 / 2.54;
    const QByteArray heading = tv::cp1250::encode(QStringLiteral("Přehled objednávek"));
    bool failed = false;
    HPDF_Doc pdf = HPDF_New(haruError, &failed);
    HPDF_SetInfoAttr(pdf, HPDF_INFO_TITLE, tv::cp1250::encode(QStringLiteral("Zkouška rychlosti")).constData());
    HPDF_Font regular = HPDF_GetFont(pdf, "Times-Roman", "CP1250");
    HPDF_Font bold = HPDF_GetFont(pdf, "Times-Bold", "CP1250");
    const auto text = [](HPDF_Page page, HPDF_Font font, double size, double x, double y, const char *t) {
        HPDF_Page_BeginText(page);
        HPDF_Page_SetFontAndSize(page, font, HPDF_REAL(size));
        HPDF_Page_TextOut(page, HPDF_REAL(x), HPDF_REAL(y), t);
        HPDF_Page_EndText(page);
    };
    for (int p = 1; p <= kPages; ++p) {
        HPDF_Page page = HPDF_AddPage(pdf);
        HPDF_Page_SetSize(page, HPDF_PAGE_SIZE_A4, HPDF_PAGE_PORTRAIT);
        HPDF_Page_SetLineCap(page, HPDF_ROUND_END);
        HPDF_Page_Rectangle(page, HPDF_REAL(2 * cm), HPDF_REAL(2 * cm), HPDF_REAL(18.2 * cm), HPDF_REAL(25 * cm));
        HPDF_Page_Stroke(page);
        HPDF_Page_SetFontAndSize(page, bold, 14);
        text(page, bold, 14, 10.6 * cm - HPDF_Page_TextWidth(page, heading.constData()) / 2, 27.5 * cm,
             heading.constData());
        const QByteArray number = QByteArray("Strana ") + QByteArray::number(p);
        HPDF_Page_SetFontAndSize(page, regular, 8);
        text(page, regular, 8, 19 * cm - HPDF_Page_TextWidth(page, number.constData()), 1.2 * cm,
             number.constData());
        for (int i = 0; i < kLines; ++i) {
            const double y = 26.0 - 0.8 * i;
            HPDF_Page_MoveTo(page, HPDF_REAL(2 * cm), HPDF_REAL((y - 0.2) * cm));
            HPDF_Page_LineTo(page, HPDF_REAL(19.2 * cm), HPDF_REAL((y - 0.2) * cm));
            HPDF_Page_Stroke(page);
            text(page, regular, 10, 2.2 * cm, y * cm, tv::cp1250::encode(kText.arg(i + 1)).constData());
        }
    }
    const bool saved = HPDF_SaveToFile(pdf, file.constData()) == HPDF_OK && !failed;
    HPDF_Free(pdf);
    tv::bench::require(saved, "libharu could not write the file");
}

// The same pages drawn with QPdfWriter (a general painter's PDF).
void writeWithQt(const QString &file)
{
    QPdfWriter writer(file);
    writer.setTitle(QStringLiteral("Zkouška rychlosti"));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(720); // 10 device units a point
    QPainter painter(&writer);
    const double cm = 720 / 2.54;
    const double height = writer.height();
    const auto at = [&](double x, double y) { return QPointF(x * cm, height - y * cm); };
    QFont regular(QStringLiteral("Times New Roman"));
    regular.setPointSizeF(10);
    QFont bold = regular;
    bold.setBold(true);
    bold.setPointSizeF(14);
    QFont small = regular;
    small.setPointSizeF(8);
    for (int p = 1; p <= kPages; ++p) {
        if (p > 1)
            writer.newPage();
        painter.setPen(QPen(Qt::black, 0, Qt::SolidLine, Qt::RoundCap));
        painter.drawRect(QRectF(at(2, 27), at(20.2, 2)));
        painter.setFont(bold);
        const QString heading = QStringLiteral("Přehled objednávek");
        painter.drawText(at(10.6, 27.5) - QPointF(painter.fontMetrics().horizontalAdvance(heading) / 2.0, 0), heading);
        painter.setFont(small);
        const QString number = QStringLiteral("Strana %1").arg(p);
        painter.drawText(at(19, 1.2) - QPointF(painter.fontMetrics().horizontalAdvance(number), 0), number);
        painter.setFont(regular);
        for (int i = 0; i < kLines; ++i) {
            const double y = 26.0 - 0.8 * i;
            painter.drawLine(at(2, y - 0.2), at(19.2, y - 0.2));
            painter.drawText(at(2.2, y), kText.arg(i + 1));
        }
    }
    tv::bench::require(painter.end(), "QPdfWriter could not write the file");
}

// The writer beside libharu (and QPdfWriter when `withQt`), round by round;
// the writer's file checked after each round, the floors' after the last,
// and the sizes shown.
void writerBesideFloors(benchmark::State &state, bool measure, bool withQt)
{
    const QString writer = benchFile("bench-writer.pdf"), haru = benchFile("bench-libharu.pdf"),
                  qt = benchFile("bench-qpdfwriter.pdf");
    tv::bench::Rounds rounds(state, withQt ? std::vector<std::string>{"", "qt_"} : std::vector<std::string>{""});
    double closing = 0;
    const auto job = [&] { closing += writeWithCreator(writer, measure); };
    const auto floor = [&] { writeWithLibharu(haru); };
    const auto qtRun = [&] { writeWithQt(qt); };
    for (auto _ : state) {
        if (!(withQt ? rounds.run(job, floor, qtRun) : rounds.run(job, floor)))
            break;
        try {
            checkDocument(writer);
        } catch (const std::exception &e) {
            state.SkipWithError(e.what());
            break;
        }
    }
    try {
        for (const QString &file : withQt ? QStringList{writer, haru, qt} : QStringList{writer, haru})
            checkDocument(file);
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
    }
    state.counters["bytes"] = double(QFile(writer).size());
    if (rounds.rounds() > 0)
        state.counters["close_ms"] = 1000 * closing / rounds.rounds();
    state.counters["floor_bytes"] = double(QFile(haru).size());
    for (const QString &file : {writer, haru, qt})
        QFile::remove(file);
    rounds.report();
}

void BM_clsPDFCreator(benchmark::State &state)
{
    writerBesideFloors(state, true, true);
}
BENCHMARK(BM_clsPDFCreator)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(21)->Apply(tv::bench::onceInCheckRun);

// The drawing pass alone (the file is the same byte for byte).
void BM_clsPDFCreatorDrawOnly(benchmark::State &state)
{
    writerBesideFloors(state, false, false);
}
BENCHMARK(BM_clsPDFCreatorDrawOnly)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(21)->Apply(tv::bench::onceInCheckRun);

} // namespace

int main(int argc, char **argv)
{
    tv::bench::useTestHomeWhenSet();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return tv::bench::runRegisteredBenchmarks(argc, argv);
}
