// The PDF viewer: a PDF with Czech text renders a page that is not blank,
// and a viewer opened from a modal window is that window's child.
#include "platform/ui/PdfWindow.h"
#include "platform/ui/QtUiService.h"

#include <QApplication>
#include <QDialog>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace tv::ui;

namespace {

QString writeCzechPdf(const QString &path)
{
    QPdfWriter writer(path);
    writer.setResolution(72);
    QPainter p(&writer);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(40);
    p.setFont(f);
    p.drawText(QRect(20, 20, 560, 300), Qt::TextWordWrap, QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy"));
    return path;
}

// Pixels clearly darker than the white page.
int darkPixels(const QImage &image)
{
    int n = 0;
    const QImage img = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += qGray(img.pixel(x, y)) < 128 ? 1 : 0;
    return n;
}

} // namespace

TEST(PdfWindow, CzechTextRendersAPageThatIsNotBlank)
{
    QTemporaryDir dir;
    const QString file = writeCzechPdf(dir.filePath("dokument.pdf"));
    PdfWindow *w = PdfWindow::open(file, QSize(600, 700), QPoint(10, 10));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->document()->pageCount(), 1);
    EXPECT_GT(darkPixels(w->document()->render(0, QSize(600, 800))), 500);
    // What the window shows: the page drawn in the view.
    EXPECT_TRUE(QTest::qWaitFor([&] { return darkPixels(w->view()->viewport()->grab().toImage()) > 500; }, 5000));
    w->close();
    // Not a PDF: nothing opens.
    QFile junk(dir.filePath("junk.pdf"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("no pdf");
    junk.close();
    EXPECT_EQ(PdfWindow::open(junk.fileName(), QSize(600, 700), QPoint(10, 10)), nullptr);
}

TEST(PdfWindow, OpenedFromAModalWindowItIsItsChild)
{
    QTemporaryDir dir;
    const QString file = writeCzechPdf(dir.filePath("modal.pdf"));
    QDialog modal;
    modal.setWindowModality(Qt::ApplicationModal);
    modal.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &modal);
    QtUiService service;
    ASSERT_TRUE(service.showHtml(file, {}));
    auto *viewer = modal.findChild<PdfWindow *>();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isWindow());
    EXPECT_TRUE(viewer->isVisible());
}
