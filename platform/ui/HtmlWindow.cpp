// The HTML browser window.
#include "platform/ui/HtmlWindow.h"

#include "platform/ui/LocalPageGuard.h"
#include "platform/ui/MdiChild.h"
#include "platform/ui/PlainText.h"
#include "platform/ui/UiService.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <functional>

#include <unistd.h>

namespace tv::ui {

// The engine reads both settings as it starts, so neither takes effect once it is running.
void prepareWebEngine()
{
    // A value already set in the environment is kept; the variable is written only when unset or
    // empty.
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

namespace {

// The window's page: its main frame shows the one file loaded into it. A
// refresh meta, a link or a form of that file goes nowhere; moving within
// the file (an anchor, a reload) does.
class ShownFilePage : public QWebEnginePage {
public:
    // `refused` is called with each address the main frame is denied; the window passes a callback
    // that emits navigationRefused.
    ShownFilePage(QWebEngineProfile *profile, QObject *parent, std::function<void(const QUrl &)> refused)
        : QWebEnginePage(profile, parent), refused_(std::move(refused))
    {
    }
    // HtmlWindow::load() names the new file here before it starts loading, so the check below
    // already compares with that file.
    void show(const QUrl &file) { file_ = file; }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame) override
    {
        // Comparing paths leaves out fragment and query: list.html#end has the same path as
        // list.html and passes. Subframes pass here too; what they request is still put to the
        // guard.
        if (!isMainFrame || (url.isLocalFile() && url.toLocalFile() == file_.toLocalFile()))
            return true;
        refused_(url);
        return false;
    }

private:
    QUrl file_;
    std::function<void(const QUrl &)> refused_;
};

} // namespace

QRect defaultHtmlWindowGeometry(QSize screenPixels)
{
    return {10, 10, 780, screenPixels.height() - 50};
}

HtmlWindow *HtmlWindow::open(const QString &file, const HtmlWindowOptions &options)
{
    // A folder counts as missing too: isFile() is true only for a file, or a link to one.
    if (!QFileInfo(file).isFile())
        return nullptr;
    // Opened from a modal window, the browser is its child: usable while
    // the modal window is open.
    auto *w = new HtmlWindow(options, QApplication::activeModalWidget());
    // The returned pointer is valid only until the window closes; a caller that keeps it longer
    // needs a QPointer.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->load(file);
    showInFront(w);
    return w;
}

HtmlWindow::HtmlWindow(const HtmlWindowOptions &options, QWidget *parent)
    : QMainWindow(parent), view_(new QWebEngineView(this)), printMarginsMm_(options.printMarginsMm),
      profile_(new QWebEngineProfile(this)), // no storage name: off the record
      guard_(new LocalPageGuard(this))
{
    setObjectName(QStringLiteral("ViewHTML"));
    // The page is a child of the view, so deleting the view deletes the page with it; the
    // destructor relies on this.
    auto *page = new ShownFilePage(profile_, view_, [this](const QUrl &url) { emit navigationRefused(url); });
    page->setUrlRequestInterceptor(guard_);
    if (options.folderFiles)
        guard_->setPrivateFolder(options.privateFolder);
    QWebEngineSettings *settings = page->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    // A request for a local file has to pass two checks: this setting decides whether the page may
    // read file URLs at all, the guard which files those may be.
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, options.folderFiles);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    view_->setPage(page);
    setCentralWidget(view_);

    auto *print = new QAction(QStringLiteral("Tisk..."), this);
    print->setShortcut(QKeySequence::Print);
    connect(print, &QAction::triggered, this, [this] { printPage(); });
    auto *pdf = new QAction(QStringLiteral("Uložit jako PDF..."), this);
    connect(pdf, &QAction::triggered, this, [this] { printPageToPdf(); });
    auto *close = new QAction(QStringLiteral("Zavřít"), this);
    connect(close, &QAction::triggered, this, &QWidget::close);
    // A shortcut works only while its action belongs to a widget in use. Added to the window
    // itself, Print answers its key even with no tool bar and the menu bar hidden.
    addAction(print);

    if (options.toolBar) {
        QToolBar *tools = addToolBar(QStringLiteral("Nástroje"));
        tools->setObjectName(QStringLiteral("toolBar"));
        // The engine's own navigation texts are English: the program names them.
        const struct {
            QWebEnginePage::WebAction action;
            const char *text;
        } navigation[] = {{QWebEnginePage::Back, "Zpět"}, {QWebEnginePage::Forward, "Vpřed"},
                          {QWebEnginePage::Reload, "Obnovit"}};
        for (const auto &n : navigation) {
            // The view hands out the actions of its present page, so this has to come after
            // setPage(); taken earlier, the buttons would drive the page that was replaced.
            QAction *a = view_->pageAction(n.action);
            a->setText(QString::fromUtf8(n.text));
            a->setToolTip(QString::fromUtf8(n.text));
            tools->addAction(a);
        }
        tools->addSeparator();
        tools->addAction(print);
        tools->addAction(pdf);
    }
    if (options.addressBar) {
        QToolBar *bar = addToolBar(QStringLiteral("Adresa"));
        bar->setObjectName(QStringLiteral("addressBar"));
        address_ = new QLineEdit(bar);
        address_->setObjectName(QStringLiteral("address"));
        address_->setReadOnly(true);
        bar->addWidget(address_);
        // toLocalFile() is empty for anything but a file URL, so a file shows as a plain path and
        // any other address in full.
        connect(view_, &QWebEngineView::urlChanged, address_,
                [this](const QUrl &url) { showAddress(url.toLocalFile().isEmpty() ? url.toString() : url.toLocalFile()); });
    }
    if (options.statusBar) {
        statusBar()->setObjectName(QStringLiteral("statusBar"));
        // Leaving a link sends an empty text, which clears the message. The signal comes from the
        // page, so this too must follow setPage().
        connect(view_->page(), &QWebEnginePage::linkHovered, statusBar(),
                [this](const QString &link) { statusBar()->showMessage(link); });
        connect(view_, &QWebEngineView::loadProgress, statusBar(),
                [this](int p) { statusBar()->showMessage(p < 100 ? QStringLiteral("Načítání... %1 %").arg(p) : QString()); });
    }
    if (options.menuBar) {
        QMenu *file = menuBar()->addMenu(QStringLiteral("&Soubor"));
        file->addAction(print);
        file->addAction(pdf);
        file->addSeparator();
        file->addAction(close);
    } else {
        menuBar()->hide();
    }

    connect(view_, &QWebEngineView::titleChanged, this, &QWidget::setWindowTitle);
    // Whatever the result, the end of the job frees the printer, and the empty printer_ lets
    // printPage() start another.
    connect(view_, &QWebEngineView::printFinished, this, [this](bool) { printer_.reset(); });
    connect(view_, &QWebEngineView::pdfPrintingFinished, this, &HtmlWindow::pdfWritten);

    // Used only when there is no primary screen; it gives a default of 780 x 718 at (10, 10).
    QSize screen(1024, 768);
    if (const QScreen *s = QGuiApplication::primaryScreen())
        screen = s->geometry().size();
    const QRect g = defaultHtmlWindowGeometry(screen);
    // Size and position fall back separately: a caller that gives only a size still gets the
    // position (10, 10).
    const QSize size = options.size.value_or(g.size());
    const QPoint pos = options.position.value_or(g.topLeft());
    if (options.resizable)
        resize(size);
    else
        setFixedSize(size);
    move(pos);
    plainTextLabels(this);
}

// View and profile are both children of the window, and children left over are deleted only after
// this body. Deleting the view here fixes the order, and takes it off the window's list so that it
// is not deleted twice. Members outlive the body, so printer_ is still there while the view goes.
HtmlWindow::~HtmlWindow()
{
    // The page must go before its profile.
    delete view_;
}

// May be called again to show another file in the same window. Guard and page must both know the
// new file before view_->load(), as they judge the requests that follow by it.
void HtmlWindow::load(const QString &file)
{
    const QFileInfo info(file);
    guard_->setFolder(info.absolutePath());
    const QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
    // The cast holds because the constructor installed a ShownFilePage; whoever reaches the view
    // through view() must not give it another page.
    static_cast<ShownFilePage *>(view_->page())->show(url);
    showAddress(url.toLocalFile());
    view_->load(url);
}

void HtmlWindow::showAddress(const QString &address)
{
    if (!address_)
        return;
    address_->setText(address);
    // A long path shows from its beginning, as every box does, even when the
    // box holds the focus: it is read-only.
    address_->setCursorPosition(0);
}

// Printing goes on after print() returns, so the printer has to outlive this method: printer_
// keeps it until printFinished, and doubles as the mark of a running job.
void HtmlWindow::printPage()
{
    if (printer_)
        return; // a print job is still running
    // Held locally until the dialog is accepted: cancelling drops it and leaves printer_ empty, so
    // the next call is not taken for a second job.
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(windowTitle());
    if (printMarginsMm_)
        printer->setPageMargins(*printMarginsMm_, QPageLayout::Millimeter);
    QPrintDialog dialog(printer.get(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Moving the pointer leaves the QPrinter where it is, so the dialog, which still refers to it,
    // stays valid until the method ends.
    printer_ = std::move(printer);
    view_->print(printer_.get());
}

void HtmlWindow::printPageToPdf()
{
    const std::optional<QString> path =
        service().saveFileDialog({QStringLiteral("Uložit jako PDF"), QStringLiteral("PDF (*.pdf)|*.pdf|"),
                                  {}, {}});
    // No path and an empty path both end the command with nothing written.
    if (path && !path->isEmpty())
        printPageToPdf(*path);
}

void HtmlWindow::printPageToPdf(const QString &path)
{
    // Without margins in the options a PDF gets 10 mm on each side, whereas printPage() then
    // leaves the printer's own margins alone.
    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                             printMarginsMm_.value_or(QMarginsF(10, 10, 10, 10)), QPageLayout::Millimeter);
    // Returns before the file is written; the outcome arrives later through pdfWritten.
    view_->printToPdf(path, layout);
}

} // namespace tv::ui
