// Test double of the UI service: records every call and answers from a
// script, so that no test ever waits on a modal box.
#pragma once

#include "platform/ui/UiService.h"

#include <QList>

#include <deque>
#include <functional>

namespace tv::ui {

enum class UiCallKind {
    MsgBoxPos,
    MsgBox,
    InputBox,
    OpenFile,
    SaveFile,
    Folder,
    Color,
    OpenWithDefault,
    OpenUrl,
    ShowHtml,
    Print,
};

// One recorded call. prompt: the box text, the dialog's initial dir/file, the
// path opened or shown; title: the box or dialog title; buttons: the style
// (message boxes); text: the default text, the filter, the printed lines
// joined by "\n"; html: the browser window's options.
struct UiCall {
    UiCallKind kind;
    QString prompt;
    QString title;
    int buttons = 0;
    QString text;
    HtmlWindowOptions html;
};

// A scripted answer. Cancel for any dialog; a button (vb:: code) for message
// boxes (and Print: vb::OK prints, vb::Cancel cancels); a text for input
// boxes and file/folder dialogs; a colour for the colour dialog.
struct UiAnswer {
    enum class Kind { Cancel, Button, Text, Color };
    Kind kind = Kind::Cancel;
    int button = 0;
    QString text;
    QColor color;

    static UiAnswer cancel() { return {}; }
    static UiAnswer withButton(int code) { return {Kind::Button, code, {}, {}}; }
    static UiAnswer withText(const QString &t) { return {Kind::Text, 0, t, {}}; }
    static UiAnswer withColor(const QColor &c) { return {Kind::Color, 0, {}, c}; }
};

// With an empty script: message boxes answer their default button, input
// boxes their default text, file/folder/colour dialogs cancel, print prints,
// showHtml shows when the file exists, openWithDefaultProgram and openUrl
// succeed (a Cancel answer makes openUrl fail).
class RecordingUiService : public UiService {
public:
    void answer(UiAnswer a) { script_.push_back(std::move(a)); }
    void answerButton(int code) { answer(UiAnswer::withButton(code)); }
    void answerText(const QString &text) { answer(UiAnswer::withText(text)); }
    void answerColor(const QColor &color) { answer(UiAnswer::withColor(color)); }
    void answerCancel() { answer(UiAnswer::cancel()); }
    std::size_t pendingAnswers() const { return script_.size(); }
    // What the user does while the next message box is up (e.g. lets go of
    // the mouse button pressed before it came).
    void duringNextBox(std::function<void()> act) { duringNextBox_ = std::move(act); }

    const QList<UiCall> &calls() const { return calls_; }
    QList<UiCall> callsOf(UiCallKind kind) const;
    const UiCall &last() const { return calls_.last(); }
    void clear()
    {
        calls_.clear();
        script_.clear();
        mismatches_.clear();
        duringNextBox_ = {};
    }
    // Script answers of the wrong type for the call (the default was used).
    const QStringList &mismatches() const { return mismatches_; }

    int msgBoxPos(const QString &prompt, int style, const QString &title) override;
    int msgBox(const QString &prompt, int style, const QString &title) override;
    // An input box that refuses separators takes the scripted answer as
    // typed: each separator is refused with its message, the rest stays.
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
    // Takes the next scripted answer; false when the script is empty.
    bool next(UiAnswer &out);
    int boxAnswer(const UiCall &call);
    std::optional<QString> textAnswer(const UiCall &call, std::optional<QString> fallback);

    QList<UiCall> calls_;
    std::deque<UiAnswer> script_;
    QStringList mismatches_;
    std::function<void()> duringNextBox_;
};

} // namespace tv::ui
