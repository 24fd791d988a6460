// The PDF viewer window over Qt PDF.
#include "platform/ui/PdfWindow.h"

#include "platform/ui/MdiChild.h"
#include "platform/ui/PlainText.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QStyle>
#include <QToolBar>

namespace tv::ui {

// Shows a PDF in a window of its own, with all pages in one scrolling view and a toolbar for
// paging and zoom. The static open loads the file first and shows the window only if that worked,
// so a failed load never flashes an empty window. The view's navigator holds the current page: the
// page commands jump through it, and its change signal, like the document's page count signal,
// refreshes the page label. The extension test ignores case and looks only at the last suffix:
// "a.PDF" passes, "a.pdf.bak" does not.
bool isPdfFile(const QString &file) { return QFileInfo(file).suffix().compare(u"pdf", Qt::CaseInsensitive) == 0; }

PdfWindow *PdfWindow::open(const QString &file, const QSize &size, const QPoint &position, QWidget *parent)
{
    auto *w = new PdfWindow(parent);
    w->setAttribute(Qt::WA_DeleteOnClose);
    // The window has not been shown yet, so no close will come to trigger the delete-on-close
    // attribute; it is deleted directly.
    if (!w->load(file)) {
        delete w;
        return nullptr;
    }
    w->resize(size);
    w->move(position);
    showInFront(w);
    return w;
}

PdfWindow::PdfWindow(QWidget *parent)
    : QMainWindow(parent, Qt::Window), document_(new QPdfDocument(this)), view_(new QPdfView(this)),
      pageLabel_(new QLabel(this))
{
    setObjectName(QStringLiteral("ViewPDF"));
    view_->setObjectName(QStringLiteral("pdfView"));
    view_->setDocument(document_);
    view_->setPageMode(QPdfView::PageMode::MultiPage);
    view_->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    setCentralWidget(view_);

    QToolBar *tools = addToolBar(QStringLiteral("Nástroje"));
    tools->setObjectName(QStringLiteral("toolBar"));
    QPdfPageNavigator *nav = view_->pageNavigator();
    auto *previous = tools->addAction(style()->standardIcon(QStyle::SP_ArrowUp), QStringLiteral("Předchozí stránka"));
    previous->setShortcut(QKeySequence::MoveToPreviousPage);
    // Pages count from 0, and the clamp keeps the first page in place. Passing the current zoom
    // back leaves the zoom as it is.
    connect(previous, &QAction::triggered, this,
            [this, nav] { nav->jump(std::max(0, nav->currentPage() - 1), {}, nav->currentZoom()); });
    auto *next = tools->addAction(style()->standardIcon(QStyle::SP_ArrowDown), QStringLiteral("Další stránka"));
    next->setShortcut(QKeySequence::MoveToNextPage);
    connect(next, &QAction::triggered, this, [this, nav] {
        nav->jump(std::min(document_->pageCount() - 1, nav->currentPage() + 1), {}, nav->currentZoom());
    });
    tools->addWidget(pageLabel_);
    tools->addSeparator();
    auto *zoomIn = tools->addAction(QStringLiteral("Zvětšit"));
    zoomIn->setShortcut(QKeySequence::ZoomIn);
    connect(zoomIn, &QAction::triggered, this, [this] {
        // The zoom factor takes effect only in Custom mode, so fit-to-width has to be left first.
        view_->setZoomMode(QPdfView::ZoomMode::Custom);
        view_->setZoomFactor(view_->zoomFactor() * 1.25);
    });
    auto *zoomOut = tools->addAction(QStringLiteral("Zmenšit"));
    zoomOut->setShortcut(QKeySequence::ZoomOut);
    connect(zoomOut, &QAction::triggered, this, [this] {
        view_->setZoomMode(QPdfView::ZoomMode::Custom);
        view_->setZoomFactor(view_->zoomFactor() / 1.25);
    });
    auto *fit = tools->addAction(QStringLiteral("Na šířku"));
    connect(fit, &QAction::triggered, this, [this] { view_->setZoomMode(QPdfView::ZoomMode::FitToWidth); });
    auto *close = new QAction(QStringLiteral("Zavřít"), this);
    close->setShortcut(QKeySequence::Close);
    connect(close, &QAction::triggered, this, &QWidget::close);
    // This action has no toolbar button; adding it to the window is what makes its shortcut work.
    addAction(close);
    connect(nav, &QPdfPageNavigator::currentPageChanged, this, &PdfWindow::showPageNumber);
    connect(document_, &QPdfDocument::pageCountChanged, this, &PdfWindow::showPageNumber);
    // Must follow the creation of the page label, since only labels that already exist are
    // reached.
    tv::ui::plainTextLabels(this);
}

PdfWindow::~PdfWindow() = default;

bool PdfWindow::load(const QString &file)
{
    // A document that loads without error but has no pages is refused too.
    if (document_->load(file) != QPdfDocument::Error::None || document_->pageCount() == 0)
        return false;
    setWindowTitle(QFileInfo(file).fileName());
    showPageNumber();
    return true;
}

void PdfWindow::showPageNumber()
{
    pageLabel_->setText(QStringLiteral(" Stránka %1 z %2 ")
                            .arg(view_->pageNavigator()->currentPage() + 1)
                            .arg(document_->pageCount()));
}

} // namespace tv::ui
