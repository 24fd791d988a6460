// Buttons and rules that the order entry window and the letterhead editor share.
#pragma once

#include <QString>

#include <functional>

class QEvent;
class QLineEdit;
class QWidget;

namespace tv::orders::editor {
class HtmlEditorPanel;
}

namespace tv::orders::ui {

// The settings button: the settings window when the user's type may open
// it, else the rights message.
void openSettingsChecked(QWidget *from);

// The calendar button: the date picker starts on the box's date (today for
// an empty box); a cancelled pick leaves that date in the box.
void pickDateInto(QLineEdit *box, QWidget *parent);

// Places a new order or letter window (`shown`, its MDI frame when it has
// one) 250 twips left of the main window's right edge, 300 twips from the
// top (frmTvorObj::windowPosition).
void placeOrderWindow(QWidget *shown, const QWidget *mainWindow);

// Whether an order or letter window shows what its last save did not write:
// the boxes (`shown`, its body left out) against `saved`; with `withBody`
// the editor's document against the body saved, or, before any save,
// whether it was edited since it was loaded. A document that cannot be read
// counts as changed.
bool bodyUnsaved(const tv::orders::editor::HtmlEditorPanel &editor, bool savedOnce, const QString &savedHtml);
template <typename Content>
bool unsavedContent(Content shown, const Content &saved, bool savedOnce, bool withBody,
                    const tv::orders::editor::HtmlEditorPanel &editor)
{
    shown.html = saved.html;
    if (!(shown == saved))
        return true;
    return withBody && bodyUnsaved(editor, savedOnce, saved.html);
}

// The close of an order or letter window that shows what its last save did
// not write: the question "<what> obsahuje neuložené změny. Chcete je
// uložit?"; Ano saves (`save`), Ne closes without it, Storno stays. True
// when the window may close (a failed save keeps it, with its message).
bool mayCloseUnsaved(const QString &what, const std::function<bool()> &save);
// Every road out of such a window (its close, a new login, the program's end,
// another window): mayCloseUnsaved when it shows something `unsaved`, unless
// it already asks (`asking`, set while the question is up, so that the focus
// moving to it saves nothing). True when the window may go.
bool settleUnsavedWindow(bool &asking, bool unsaved, const QString &what, const std::function<bool()> &save);

// The order or letter of a window was deleted on another PC: every control
// of `window` but `keep` (its close button) is locked, as nothing typed there
// could be stored any more.
void lockAllBut(QWidget *window, QWidget *keep);

// A window's state changes: `activated` when it becomes active; a minimised
// window is no longer kept on top.
void windowChanged(QWidget *window, QEvent *event, const std::function<void()> &activated);

} // namespace tv::orders::ui
