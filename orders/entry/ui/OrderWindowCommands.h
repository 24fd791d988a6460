// Buttons that the order entry window and the letterhead editor share.
#pragma once

#include <functional>

class QEvent;
class QString;
class QLineEdit;
class QWidget;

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

// The close of an order or letter window that shows what its last save did
// not write: the question "<what> obsahuje neuložené změny. Chcete je
// uložit?"; Ano saves (`save`), Ne closes without it, Storno stays. True
// when the window may close (a failed save keeps it, with its message).
bool mayCloseUnsaved(const QString &what, const std::function<bool()> &save);

// A window's state changes: `activated` when it becomes active; a minimised
// window is no longer kept on top.
void windowChanged(QWidget *window, QEvent *event, const std::function<void()> &activated);

} // namespace tv::orders::ui
