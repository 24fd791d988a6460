// The PDF viewer window: a QPdfView over a QPdfDocument with page and zoom
// commands and a print-free toolbar; used wherever the browser window would
// be asked to show a PDF file (a browser page of a PDF stays blank).
#pragma once

#include <QMainWindow>

class QLabel;
class QPdfDocument;
class QPdfView;

namespace tv::ui {

class PdfWindow : public QMainWindow {
    Q_OBJECT
public:
    // Opens a new window on `file` (the window deletes itself on close),
    // parented to `parent` when given. A file that is no readable PDF opens
    // nothing and returns nullptr.
    static PdfWindow *open(const QString &file, const QSize &size, const QPoint &position,
                           QWidget *parent = nullptr);

    explicit PdfWindow(QWidget *parent = nullptr);
    ~PdfWindow() override;

    // False when the file is no readable PDF.
    bool load(const QString &file);
    QPdfDocument *document() const { return document_; }
    QPdfView *view() const { return view_; }

private:
    void showPageNumber();

    QPdfDocument *document_;
    QPdfView *view_;
    QLabel *pageLabel_;
};

// True for a file the PDF viewer shows (by its extension).
bool isPdfFile(const QString &file);

} // namespace tv::ui
