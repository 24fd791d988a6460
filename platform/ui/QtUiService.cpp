// The UI service over Qt dialogs.
#include "platform/ui/QtUiService.h"

#include "platform/ui/HtmlWindow.h"
#include "platform/ui/PdfWindow.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/PlainText.h"
#include "platform/TextWrap.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QInputDialog>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QUrl>

namespace tv::ui {

namespace {

// Answers requests for message boxes, input, file, folder and colour choices, documents and
// printing with real Qt dialogs and windows. Dialogs are built for one call, parented to the
// window active at that moment, and reduced to a plain value; nullopt means an input, file, folder
// or colour dialog was cancelled. Open and save share runFileDialog, which takes its filters from
// qtNameFilters, while print only lets the user choose the printer and leaves the layout to
// printTextJob. The one state kept between calls is the auto-close delay that msgBoxPos uses.
QWidget *dialogParent() { return QApplication::activeWindow(); }

QString stripTrailingParenthesis(const QString &text)
{
    const QString t = text.trimmed();
    if (t.endsWith(')')) {
        // "Text (*.txt)" becomes "Text". A parenthesis at index 0 is not cut, so "(*.txt)" stays
        // whole instead of becoming empty; a missing one (-1) fails the same test.
        const qsizetype open = t.lastIndexOf('(');
        if (open > 0)
            return t.left(open).trimmed();
    }
    return t;
}

std::optional<QString> runFileDialog(const FileDialogRequest &r, bool save)
{
    QFileDialog dialog(dialogParent(), r.title);
    QString dir = r.initialDir;
    QString name = r.fileName;
    const QFileInfo initial(dir);
    // Anything that is not an existing folder is split: "C:/data/a.txt" opens C:/data with "a.txt"
    // suggested. A folder that has since gone is treated the same way, its last part becoming the
    // name unless the request brings its own.
    if (!dir.isEmpty() && !initial.isDir()) {
        // The remembered "folder" may be a file name.
        if (name.isEmpty())
            name = initial.fileName();
        dir = initial.absolutePath();
    }
    if (!dir.isEmpty())
        dialog.setDirectory(dir);
    const QStringList filters = qtNameFilters(r.filter);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    // A name with "*" is a pattern, not a file that could be preselected.
    if (!name.isEmpty() && !name.contains('*'))
        dialog.selectFile(name);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // AnyFile lets a save name a file that does not exist yet; opening insists on an existing one.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

} // namespace

QStringList qtNameFilters(const QString &vbFilter)
{
    // An empty filter splits into one empty part, which is removed below, so the result is an
    // empty list and runFileDialog sets no filters.
    QStringList parts = vbFilter.split('|');
    if (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    QStringList out;
    // Parts are read in pairs of description and patterns. A last description without a partner
    // gets empty patterns and is kept by itself.
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString desc = parts[i].trimmed();
        const QString patterns = i + 1 < parts.size() ? parts[i + 1].trimmed() : QString();
        if (patterns.isEmpty()) {
            if (!desc.isEmpty())
                out.append(desc);
            continue;
        }
        const QString spaced = patterns.split(';', Qt::SkipEmptyParts).join(' ');
        // The description's own parenthesis is replaced, not doubled: "Text (*.txt)" with
        // "*.txt;*.log" gives "Text (*.txt *.log)".
        const QString label = stripTrailingParenthesis(desc);
        out.append(label.isEmpty() ? spaced : label + " (" + spaced + ")");
    }
    return out;
}

int QtUiService::msgBoxPos(const QString &prompt, int style, const QString &title)
{
    VbMessageBox box(prompt, style, title, dialogParent());
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // The origin is computed from the screen's size alone, so the screen's top left corner is
        // added to get desktop coordinates.
        const QRect g = screen->geometry();
        box.move(g.topLeft() + positionedBoxOrigin(g.size()));
    }
    // Must precede run(), which comes back only with the box's answer.
    box.closeAfter(autoCloseMs_);
    return box.run();
}

// Unlike msgBoxPos, this sets neither a position nor a closing delay.
int QtUiService::msgBox(const QString &prompt, int style, const QString &title)
{
    VbMessageBox box(prompt, style, title, dialogParent());
    return box.run();
}

std::optional<QString> QtUiService::inputBox(const QString &prompt, const QString &title,
                                             const QString &defaultText, std::optional<Separators> refused,
                                             std::optional<TextLimit> limit)
{
    QInputDialog dialog(dialogParent());
    dialog.setWindowTitle(title);
    dialog.setLabelText(QString()); // makes the prompt's label, shown as plain text
    // Has to run between the two setLabelText calls: the label must already exist, and it must
    // show plain text before the prompt arrives, or markup in the prompt could be interpreted.
    plainTextLabels(&dialog);
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultText);
    // The two guards are independent. Each installs its own validator and keeps an earlier one
    // behind it, so both can act on the same line edit.
    if (auto *line = dialog.findChild<QLineEdit *>()) {
        if (refused)
            refuseSeparators(line, *refused);
        if (limit)
            limitText(line, *limit);
    }
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Storno"));
    // The title shows whole beside the title bar's icon and buttons (the
    // dialog's layout sizes it by its controls).
    if (auto *line = dialog.findChild<QLineEdit *>()) {
        const QMargins m = dialog.layout() ? dialog.layout()->contentsMargins() : QMargins();
        // The margins lie outside the line edit and are taken off: a title width of 300 with
        // margins of 11 on each side asks for 278.
        line->setMinimumWidth(VbMessageBox::titleWidth(title) - m.left() - m.right());
    }
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // An accepted empty box gives an empty string, which callers can tell from the nullopt of a
    // cancel.
    return dialog.textValue();
}

std::optional<QString> QtUiService::openFileDialog(const FileDialogRequest &request)
{
    return runFileDialog(request, false);
}

std::optional<QString> QtUiService::saveFileDialog(const FileDialogRequest &request)
{
    return runFileDialog(request, true);
}

std::optional<QString> QtUiService::folderDialog(const QString &title, const QString &initialDir)
{
    // Qt reports a cancel as an empty path, turned into nullopt here.
    const QString dir = QFileDialog::getExistingDirectory(dialogParent(), title, initialDir);
    if (dir.isEmpty())
        return std::nullopt;
    return dir;
}

std::optional<QColor> QtUiService::colorDialog(const QColor &initial)
{
    // A cancelled dialog returns an invalid colour.
    const QColor c = QColorDialog::getColor(initial, dialogParent());
    if (!c.isValid())
        return std::nullopt;
    return c;
}

bool QtUiService::openWithDefaultProgram(const QString &path)
{
    // fromLocalFile keeps characters such as "#" as part of the path instead of reading them as
    // URL syntax.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool QtUiService::openUrl(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    // Other schemes, file: included, give false without reaching the desktop.
    return (scheme == QLatin1String("https") || scheme == QLatin1String("http")) && QDesktopServices::openUrl(url);
}

bool QtUiService::showHtml(const QString &file, const HtmlWindowOptions &options)
{
    if (isPdfFile(file)) {
        // Size and position fall back to this default separately, so a caller may give just one of
        // them. Without a primary screen a 1024 by 768 one is assumed.
        const QRect g = defaultHtmlWindowGeometry(QGuiApplication::primaryScreen()
                                                      ? QGuiApplication::primaryScreen()->geometry().size()
                                                      : QSize(1024, 768));
        return PdfWindow::open(file, options.size.value_or(g.size()), options.position.value_or(g.topLeft()),
                               QApplication::activeModalWidget())
            != nullptr;
    }
    return HtmlWindow::open(file, options) != nullptr;
}

bool QtUiService::print(const TextPrintJob &job)
{
    QPrinter printer;
    printer.setDocName(job.title);
    QPrintDialog dialog(&printer, dialogParent());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return printTextJob(printer, job);
}

bool printTextJob(QPrinter &printer, const TextPrintJob &job)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // A family that is not installed is ignored and the painter's own family stays in use.
    const bool haveFamily = !job.fontFamily.isEmpty()
                            && QFontDatabase::families().contains(job.fontFamily, Qt::CaseInsensitive);
    const QRect page = painter.viewport();
    int y = 0;
    const auto printLine = [&](const PrintLine &line) {
        // Starts from the font the previous line left, so size and weight are set again for every
        // line.
        QFont font = painter.font();
        if (haveFamily)
            font.setFamily(job.fontFamily);
        font.setPointSize(line.pointSize);
        font.setBold(line.bold);
        painter.setFont(font);
        // Taken after setFont and from the painter, so that widths and heights are in the
        // printer's units, like the page.
        const QFontMetrics metrics = painter.fontMetrics();
        const int height = metrics.lineSpacing();
        // A line wider than the sheet goes on below, wrapped as the
        // documents wrap.
        const QStringList wrapped = wrapText(
            line.text, float(page.width()),
            [&](QStringView piece) { return float(metrics.horizontalAdvance(piece.toString())); });
        for (const QString &part : wrapped) {
            // With a page height of 1000 and lines of 60, y = 900 still fits (960), while y = 960
            // would reach 1020 and starts a new sheet. The y > 0 test keeps a line taller than the
            // sheet from leaving an empty page before it.
            if (y + height > page.height() && y > 0) {
                printer.newPage();
                y = 0;
            }
            // drawText places the baseline, hence the ascent added to the line's top.
            painter.drawText(0, y + metrics.ascent(), part);
            y += height;
        }
    };
    for (const PrintLine &line : job.lines)
        printLine(line);
    // Further lines are fetched one at a time after the fixed ones, until the source returns
    // nullopt.
    if (job.more)
        while (const std::optional<PrintLine> line = job.more())
            printLine(*line);
    return painter.end();
}

} // namespace tv::ui
