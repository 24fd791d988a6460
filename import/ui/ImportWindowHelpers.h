// Small pieces the import windows share: named buttons and labels, the date
// of a period box, the file dialog of an export, and a run whose failure is
// turned into the message of an undone import.
#pragma once

#include "platform/db/Connection.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace tv::import {

// A button that is never the dialog's default (Enter closes nothing).
QPushButton *newButton(QWidget *parent, const QString &name, const QString &caption);
QLabel *newLabel(QWidget *parent, const QString &name, const QString &text = {});

QString badDateMessage(); // "Špatný formát datumu."
// The date a box holds; nothing when its text is not a date.
std::optional<QDate> boxDate(const QLineEdit *box);

// The preset name (and the answer of a cancelled dialog) of the export dialog.
inline const QString kAllImportFiles = QStringLiteral("*.doc;*.txt");
// The export dialog started in the last folder ("LastDir", else GetLastDir);
// the answer is stored as "LastDir" and returned, kAllImportFiles when the
// user cancelled.
QString chooseImportFile();
// The message of an export that is not there:
// "Importní soubor <name> neexistuje, akce provedena nebude!".
QString missingImportFileMessage(const QString &name);
// True when `name` names an existing file (not the preset, not blank).
bool importFileChosen(const QString &name);

// Runs `work`; a stop, a refused row, a database or a file error becomes
// the text "Import byl přerušen, data zůstala beze změny." with its detail.
// Empty when `work` ran to its end.
QString runImportStep(const std::function<void()> &work);

// Rolls the connection's transaction back (errors ignored: closing rolls
// back as well) and closes it.
void rollBackAndClose(db::Connection &conn);

} // namespace tv::import
