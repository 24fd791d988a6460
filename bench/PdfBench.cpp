// 1,000 pages of text and ruled lines: clsPDFCreator with the two-pass page
// protocol of the system's documents, and the same pages drawn with QPdfWriter.
#include "bench/BenchRun.h"
#include "pdf/PdfCreator.h"
#include "platform/Paths.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>

namespace {

constexpr int kPages = 1000;
constexpr int kLines = 30;

const QString kText = QStringLiteral("Položka %1: Příliš žluťoučký kůň úpěl ďábelské ódy, 1 234,50 Kč");

QString benchFile(const char *name)
{
    return tv::paths::tempFolder() + "/" + name;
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

void BM_clsPDFCreator(benchmark::State &state)
{
    const QString file = benchFile("bench-writer.pdf");
    for (auto _ : state) {
        tv::pdf::clsPDFCreator pdf;
        QString name = file;
        pdf.Title(QStringLiteral("Zkouška rychlosti"));
        pdf.InitPDFFile(name);
        pdf.SetPages(kPages);
        QList<int> pages = {0};
        for (int p = 1; p <= kPages; ++p) {
            const qint32 sum = drawPage(pdf, p, true);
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
        if (!pdf.ClosePDFFile(pages))
            state.SkipWithError("the PDF file could not be written");
    }
    state.counters["bytes"] = double(QFile(file).size());
    QFile::remove(file);
}
BENCHMARK(BM_clsPDFCreator)->Unit(benchmark::kMillisecond);

void BM_QPdfWriter(benchmark::State &state)
{
    const QString file = benchFile("bench-qpdfwriter.pdf");
    for (auto _ : state) {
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
        painter.end();
    }
    state.counters["bytes"] = double(QFile(file).size());
    QFile::remove(file);
}
BENCHMARK(BM_QPdfWriter)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return tv::bench::runRegisteredBenchmarks(argc, argv);
}
