// The UI service that shows real Qt dialogs and windows.
#pragma once

#include "platform/ui/UiService.h"

class QPrinter;

namespace tv::ui {

// VB filter "Desc|*.a;*.b|Desc2|*.c|" as Qt name filters
// ("Desc (*.a *.b)", "Desc2 (*.c)"). A description without a pattern is kept
// as it stands (Qt reads patterns from its parentheses).
QStringList qtNameFilters(const QString &vbFilter);

class QtUiService : public UiService {
public:
    // The positioned box's close request comes this many ms after opening.
    void setAutoCloseDelay(int ms) { autoCloseMs_ = ms; }
    int autoCloseDelay() const { return autoCloseMs_; }

    int msgBoxPos(const QString &prompt, int style, const QString &title) override;
    int msgBox(const QString &prompt, int style, const QString &title) override;
    std::optional<QString> inputBox(const QString &prompt, const QString &title, const QString &defaultText,
                                    std::optional<Separators> refused = std::nullopt,
                                    std::optional<TextLimit> limit = std::nullopt) override;
    std::optional<QString> openFileDialog(const FileDialogRequest &request) override;
    std::optional<QString> saveFileDialog(const FileDialogRequest &request) override;
    std::optional<QString> folderDialog(const QString &title, const QString &initialDir) override;
    std::optional<QColor> colorDialog(const QColor &initial) override;
    bool openWithDefaultProgram(const QString &path) override;
    bool openUrl(const QUrl &url) override;
    bool showHtml(const QString &file, const HtmlWindowOptions &options) override;
    bool print(const TextPrintJob &job) override;

private:
    int autoCloseMs_ = 5000;
};

// Prints the job's lines on `printer` (set up already) from the top of each
// sheet down, a line wider than the sheet wrapped (wrapText) onto the next
// ones. False when the printer cannot be painted on.
bool printTextJob(QPrinter &printer, const TextPrintJob &job);

} // namespace tv::ui
