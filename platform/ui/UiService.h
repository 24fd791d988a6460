// The one service through which the program talks to the user outside its own
// windows: message and input boxes, file/folder/colour dialogs, "open with the
// default program", the HTML browser window and printing. The real service
// shows Qt dialogs; tests install RecordingUiService (ScopedUiService).
#pragma once

#include "platform/ui/SeparatorGuard.h"
#include "platform/ui/TextLimit.h"

#include <QColor>
#include <QMarginsF>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace tv::ui {

// Message box style: button set + icon + default button (VB values).
namespace mb {
constexpr int OKOnly = 0;
constexpr int OKCancel = 1;
constexpr int AbortRetryIgnore = 2;
constexpr int YesNoCancel = 3;
constexpr int YesNo = 4;
constexpr int RetryCancel = 5;
constexpr int Critical = 16;
constexpr int Question = 32;
constexpr int Exclamation = 48;
constexpr int Information = 64;
constexpr int DefaultButton1 = 0;
constexpr int DefaultButton2 = 256;
constexpr int DefaultButton3 = 512;

constexpr int buttonSet(int style) { return style & 0x0F; }
constexpr int icon(int style) { return style & 0xF0; }
constexpr int defaultButtonIndex(int style) { return (style & 0xF00) >> 8; } // 0, 1, 2
} // namespace mb

// Result codes of a message box (the button that closed it).
namespace vb {
constexpr int OK = 1;
constexpr int Cancel = 2;
constexpr int Abort = 3;
constexpr int Retry = 4;
constexpr int Ignore = 5;
constexpr int Yes = 6;
constexpr int No = 7;
} // namespace vb

// The result codes of a style's buttons, left to right ({1} for OK only).
QList<int> buttonCodes(int style);
// The code of the style's default button (the first one unless 256/512 say
// otherwise and the set has that many buttons).
int defaultButtonCode(int style);
// What the 5-second close request does to a box of this style: 2 for a set
// with Cancel, 1 for OK alone, nullopt where the box ignores it (Yes/No,
// Abort/Retry/Ignore).
std::optional<int> autoCloseResult(int style);

// A file dialog. Filter in VB form "Description|*.a;*.b|Description|*.c";
// initialDir may name a file (its folder is used, the name is preset);
// fileName presets the name box (e.g. "*.form").
struct FileDialogRequest {
    QString title = {};
    QString filter = {};
    QString initialDir = {};
    QString fileName = {};
};

// The HTML browser window. Size and position default to 780 x (screen
// height - 50) at (10, 10).
struct HtmlWindowOptions {
    bool menuBar = false;
    bool addressBar = true;
    bool statusBar = true;
    bool toolBar = true;
    bool resizable = true;
    std::optional<QSize> size = std::nullopt;
    std::optional<QPoint> position = std::nullopt;
    // Paper margins in millimetres for printing (the printer's own when unset).
    std::optional<QMarginsF> printMarginsMm = std::nullopt;
    // The page may load files of its own folder (the pictures a generated
    // page writes beside itself). Off for a stored document, which then
    // reaches no other file at all. Nothing outside the folder is ever loaded.
    bool folderFiles = true;
    // With folderFiles, files lying directly in this folder may be loaded too
    // (the pictures generated documents write into the program's private
    // temporary folder); not its sub-folders. "" for none.
    QString privateFolder = {};
};

// Plain text print job: a printer dialog, then lines in the given fonts.
struct PrintLine {
    QString text = {};
    int pointSize = 10;
    bool bold = false;
};
struct TextPrintJob {
    QString title = {};         // document name
    QString fontFamily = {};    // used when installed, else the printer's font
    QList<PrintLine> lines = {};
    // The lines after `lines`, asked one at a time until none is left, so
    // that a long list is never held whole; none when unset.
    std::function<std::optional<PrintLine>()> more = {};
};

class UiService {
public:
    virtual ~UiService() = default;

    // Positioned box: placed by positionedBoxOrigin(), asked to close after
    // 5000 ms (see autoCloseResult). Returns a vb:: code. Title must be set.
    virtual int msgBoxPos(const QString &prompt, int style, const QString &title) = 0;
    // Plain box: centred, never closes by itself. Returns a vb:: code.
    virtual int msgBox(const QString &prompt, int style, const QString &title) = 0;
    // Input box; nullopt when cancelled. With `refused`, its line refuses
    // the record's separators as they are typed (refuseSeparators); with
    // `limit`, it takes at most that much text (limitText).
    virtual std::optional<QString> inputBox(const QString &prompt, const QString &title,
                                            const QString &defaultText,
                                            std::optional<Separators> refused = std::nullopt,
                                            std::optional<TextLimit> limit = std::nullopt) = 0;
    // File and folder dialogs; nullopt when cancelled.
    virtual std::optional<QString> openFileDialog(const FileDialogRequest &request) = 0;
    virtual std::optional<QString> saveFileDialog(const FileDialogRequest &request) = 0;
    virtual std::optional<QString> folderDialog(const QString &title, const QString &initialDir) = 0;
    // Colour dialog starting at `initial`; nullopt when cancelled.
    virtual std::optional<QColor> colorDialog(const QColor &initial) = 0;
    // Opens a file with the desktop's default program (no shell). False on failure.
    virtual bool openWithDefaultProgram(const QString &path) = 0;
    // Opens an http(s) address in the system's web browser. False for another
    // scheme or when no browser takes it.
    virtual bool openUrl(const QUrl &url) = 0;
    // Opens the browser window on an HTML file, or the PDF viewer on a PDF
    // file; opened from a modal window, the window is its child (usable
    // while it is open). A missing or unreadable file opens nothing and
    // returns false. The window lives on by itself.
    virtual bool showHtml(const QString &file, const HtmlWindowOptions &options) = 0;
    // Printer dialog, then the job. False when the user cancelled.
    virtual bool print(const TextPrintJob &job) = 0;
};

// The installed service (the Qt one unless a test or the app set another).
UiService &service();
// Installs a service; returns the previous one. nullptr restores the Qt one.
// The caller keeps ownership of `s`.
UiService *setService(UiService *s);

// Installs a service for a scope (tests).
class ScopedUiService {
public:
    explicit ScopedUiService(UiService &s) : previous_(setService(&s)) {}
    ~ScopedUiService() { setService(previous_); }
    ScopedUiService(const ScopedUiService &) = delete;
    ScopedUiService &operator=(const ScopedUiService &) = delete;

private:
    UiService *previous_;
};

// The program's title, used for an empty message box title ("Tarvido MySQL"
// unless set).
QString applicationTitle();
void setApplicationTitle(const QString &title);

// Short forms that go through service().
// MsgBoxPos: an empty Title becomes the application title and is written back.
int MsgBoxPos(const QString &prompt, int style, QString &title);
int MsgBoxPos(const QString &prompt, int style = 0, const QString &title = {});
// The six-argument form; X, Y and Extra are ignored.
int MsgBoxPos(const QString &prompt, int style, const QString &title, int x, int y, int extra);
// Plain box; an empty title becomes the application title.
int MsgBox(const QString &prompt, int style = 0, const QString &title = {});
// "" on cancel (and on an empty answer); an empty title becomes the application title.
QString InputBox(const QString &prompt, const QString &title = {}, const QString &defaultText = {});
// The same for a value that goes into a record: the separators are refused
// while the user types, and what he typed besides them stays in the box.
QString InputBox(const QString &prompt, const QString &title, const QString &defaultText, Separators refused);
// The same for a value that goes into a text column: the line takes at most
// the column's limit (and refuses the separators when `refused` is set).
QString InputBox(const QString &prompt, const QString &title, const QString &defaultText, const TextLimit &limit,
                 std::optional<Separators> refused = std::nullopt);

} // namespace tv::ui
