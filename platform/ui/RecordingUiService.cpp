// Test double of the UI service.
#include "platform/ui/RecordingUiService.h"

#include <QFileInfo>

#include <utility>

namespace tv::ui {

// Replaces the dialogs with a log and a queue: requests are appended to calls_, and those that
// need a reply take one from the front of script_. Message boxes go through boxAnswer, input, file
// and folder dialogs through textAnswer; both log the call, run the one-shot duringNextBox_ action
// and only then ask next() for the reply. The order of scripted replies must therefore match the
// order of the calls that consume them. A reply of a kind that boxes, text and colour dialogs or
// print cannot use is spent, noted in mismatches_ and replaced by the default.
QList<UiCall> RecordingUiService::callsOf(UiCallKind kind) const
{
    QList<UiCall> out;
    for (const UiCall &c : calls_)
        if (c.kind == kind)
            out.append(c);
    return out;
}

bool RecordingUiService::next(UiAnswer &out)
{
    // `out` is untouched when the script is empty. A fresh UiAnswer has the kind Cancel, so
    // callers must test the return value to tell "no script" from a scripted cancel.
    if (script_.empty())
        return false;
    out = script_.front();
    script_.pop_front();
    return true;
}

int RecordingUiService::boxAnswer(const UiCall &call)
{
    // Logged before the action runs, so the action finds this box as the last call.
    calls_.append(call);
    // The member is emptied before the action is called, so the action can set a successor or open
    // another box without running itself again. Such a nested box takes its scripted reply before
    // this one does.
    if (duringNextBox_)
        std::exchange(duringNextBox_, {})();
    UiAnswer a;
    if (!next(a))
        return defaultButtonCode(call.buttons);
    // The code is passed on without checking that the box has such a button.
    if (a.kind == UiAnswer::Kind::Button)
        return a.button;
    if (a.kind == UiAnswer::Kind::Cancel)
        return vb::Cancel;
    mismatches_.append(call.prompt);
    return defaultButtonCode(call.buttons);
}

// The fallback serves both an empty script and a reply of the wrong kind: the default text for an
// input box, nullopt for file and folder dialogs.
std::optional<QString> RecordingUiService::textAnswer(const UiCall &call,
                                                      std::optional<QString> fallback)
{
    calls_.append(call);
    if (duringNextBox_)
        std::exchange(duringNextBox_, {})();
    UiAnswer a;
    if (!next(a))
        return fallback;
    if (a.kind == UiAnswer::Kind::Text)
        return a.text;
    if (a.kind == UiAnswer::Kind::Cancel)
        return std::nullopt;
    mismatches_.append(call.prompt);
    return fallback;
}

int RecordingUiService::msgBoxPos(const QString &prompt, int style, const QString &title)
{
    return boxAnswer({UiCallKind::MsgBoxPos, prompt, title, style, {}, {}});
}

int RecordingUiService::msgBox(const QString &prompt, int style, const QString &title)
{
    return boxAnswer({UiCallKind::MsgBox, prompt, title, style, {}, {}});
}

std::optional<QString> RecordingUiService::inputBox(const QString &prompt, const QString &title,
                                                    const QString &defaultText, std::optional<Separators> refused,
                                                    std::optional<TextLimit> limit)
{
    // With no script the default text is the answer, and it goes through the same filtering below.
    const std::optional<QString> answer =
        textAnswer({UiCallKind::InputBox, prompt, title, 0, defaultText, {}}, defaultText);
    if (!answer || (!refused && !limit))
        return answer;
    // The answer as if typed into the box: a separator is refused with its
    // message, a character beyond the limit too (one message).
    const QString chars = refused ? separatorChars(*refused) : QString();
    QString kept;
    bool full = false;
    for (qsizetype i = 0; i < answer->size(); ++i) {
        const QChar c = answer->at(i);
        // Each separator logs its own message: "a~b~c" leaves "abc" and two calls.
        if (chars.contains(c)) {
            calls_.append({UiCallKind::MsgBoxPos, separatorRefusedMessage(c), applicationTitle(), mb::Exclamation, {}, {}});
            continue;
        }
        // A surrogate pair is taken as one character, so the limit cannot keep half of it.
        const qsizetype n = c.isHighSurrogate() && i + 1 < answer->size() ? 2 : 1;
        const QString typed = answer->mid(i, n);
        i += n - 1;
        // Checked against what has been kept so far. The loop goes on after a refusal, since under
        // a limit in bytes a later, shorter character may still fit; `full` holds the message to
        // one.
        if (limit && !limit->limit.fits(kept + typed)) {
            if (!full)
                calls_.append({UiCallKind::MsgBoxPos, db::tooLongForBoxMessage(limit->boxName, limit->limit),
                               applicationTitle(), mb::Exclamation, {}, {}});
            full = true;
            continue;
        }
        kept += typed;
    }
    return kept;
}

std::optional<QString> RecordingUiService::openFileDialog(const FileDialogRequest &r)
{
    // The log shows "dir|file" when a name is suggested, otherwise just the folder.
    const QString where = r.fileName.isEmpty() ? r.initialDir : r.initialDir + "|" + r.fileName;
    return textAnswer({UiCallKind::OpenFile, where, r.title, 0, r.filter, {}}, std::nullopt);
}

std::optional<QString> RecordingUiService::saveFileDialog(const FileDialogRequest &r)
{
    const QString where = r.fileName.isEmpty() ? r.initialDir : r.initialDir + "|" + r.fileName;
    return textAnswer({UiCallKind::SaveFile, where, r.title, 0, r.filter, {}}, std::nullopt);
}

std::optional<QString> RecordingUiService::folderDialog(const QString &title, const QString &initialDir)
{
    return textAnswer({UiCallKind::Folder, initialDir, title, 0, {}, {}}, std::nullopt);
}

std::optional<QColor> RecordingUiService::colorDialog(const QColor &initial)
{
    // name() has the form "#rrggbb", so the log does not show transparency. A duringNextBox_
    // action is not run here and stays for a later box.
    calls_.append({UiCallKind::Color, initial.name(), {}, 0, {}, {}});
    UiAnswer a;
    if (!next(a) || a.kind == UiAnswer::Kind::Cancel)
        return std::nullopt;
    if (a.kind == UiAnswer::Kind::Color)
        return a.color;
    mismatches_.append(QStringLiteral("colorDialog"));
    return std::nullopt;
}

bool RecordingUiService::openWithDefaultProgram(const QString &path)
{
    // Takes no scripted reply; a waiting one remains for the next call that asks.
    calls_.append({UiCallKind::OpenWithDefault, path, {}, 0, {}, {}});
    return true;
}

bool RecordingUiService::openUrl(const QUrl &url)
{
    calls_.append({UiCallKind::OpenUrl, url.toString(), {}, 0, {}, {}});
    UiAnswer a;
    // A reply of any kind but Cancel is spent and counts as success, with no mismatch noted.
    return !next(a) || a.kind != UiAnswer::Kind::Cancel;
}

bool RecordingUiService::showHtml(const QString &file, const HtmlWindowOptions &options)
{
    // A missing file returns before the log, so it leaves no call behind.
    if (!QFileInfo::exists(file))
        return false;
    calls_.append({UiCallKind::ShowHtml, file, {}, 0, {}, options});
    return true;
}

bool RecordingUiService::print(const TextPrintJob &job)
{
    QStringList lines;
    for (const PrintLine &l : job.lines)
        lines.append(l.text);
    // The source is drained before the reply is read, so its lines are logged even when the script
    // cancels the print.
    if (job.more)
        while (const std::optional<PrintLine> l = job.more())
            lines.append(l->text);
    calls_.append({UiCallKind::Print, job.fontFamily, job.title, 0, lines.join('\n'), {}});
    UiAnswer a;
    if (!next(a))
        return true;
    // Any button code other than vb::OK counts as not printed.
    if (a.kind == UiAnswer::Kind::Button)
        return a.button == vb::OK;
    if (a.kind == UiAnswer::Kind::Cancel)
        return false;
    mismatches_.append(QStringLiteral("print"));
    return true;
}

} // namespace tv::ui
