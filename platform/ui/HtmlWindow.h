// The HTML browser window: a top-level QWebEngineView window with address,
// tool and status bars, a Print command (printer dialog or PDF file) and,
// when asked for, a menu bar. Pages come from files (generated lists, stored
// documents) and are not trusted: each window has an off-the-record profile
// of its own, JavaScript is off, no remote host is reached, and every request
// outside the page's folder is blocked (a stored document reaches no other
// file at all, see HtmlWindowOptions::folderFiles). The window shows the file
// it was given: the page never navigates away from it.
#pragma once

#include "platform/ui/UiService.h"

#include <QMainWindow>

#include <memory>

class QLineEdit;
class QPrinter;
class QWebEngineProfile;
class QWebEngineView;

namespace tv::ui {

class LocalPageGuard;

// Call in main() before the QApplication is created: turns off the
// Chromium sandbox when running as root (it refuses to start otherwise) and
// sets the shared OpenGL contexts Qt WebEngine needs.
void prepareWebEngine();

// Default geometry: 780 x (screen height - 50) at (10, 10).
QRect defaultHtmlWindowGeometry(QSize screenPixels);

class HtmlWindow : public QMainWindow {
    Q_OBJECT
public:
    // Opens a new window on `file` (the window deletes itself on close).
    // A missing file opens nothing and returns nullptr.
    static HtmlWindow *open(const QString &file, const HtmlWindowOptions &options);

    HtmlWindow(const HtmlWindowOptions &options, QWidget *parent = nullptr);
    ~HtmlWindow() override;

    void load(const QString &file);
    QWebEngineView *view() const { return view_; }

    // Printer dialog, then the page goes to the chosen printer.
    void printPage();
    // Save dialog, then the page as a PDF file.
    void printPageToPdf();
    // The page as a PDF file, without a dialog.
    void printPageToPdf(const QString &path);

signals:
    void pdfWritten(const QString &path, bool success);
    // The page asked to leave the file shown (a refresh meta, a link, a
    // form) and stayed: `url` is where it asked to go.
    void navigationRefused(const QUrl &url);

private:
    void showAddress(const QString &address);

    QWebEngineView *view_;
    QLineEdit *address_ = nullptr;
    std::unique_ptr<QPrinter> printer_;
    std::optional<QMarginsF> printMarginsMm_;
    QWebEngineProfile *profile_;
    LocalPageGuard *guard_;
};

} // namespace tv::ui
