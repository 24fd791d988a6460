// Small pieces the import windows share: named buttons and labels, the date
// of a period box, the file dialog of an export, a run whose failure is
// turned into the message of an undone import, and the progress and the
// outcome of an import run in the progress window.
#pragma once

#include "import/ImportProgress.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace tv::import {

class frmProgressBuildTree;
struct ImportResult;
struct RowInsertError;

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
// The message of a chosen export that is no file to read, "" for one that
// is: "Importní soubor <name> neexistuje, akce provedena nebude!" (also for
// the preset and a blank name), "Importní soubor <name> není soubor (je to
// složka nebo jiný objekt), akce provedena nebude!" for a folder or a FIFO.
QString chosenImportFileProblem(const QString &name);

// An import run in the progress window: its bars, caption and stop there,
// its row count and chunk time in the import window.
class ImportStepProgress : public ImportProgress {
public:
    ImportStepProgress(ImportProgress &bars, ImportProgress &counts) : bars_(bars), counts_(counts) {}
    void setBar(int bar, float value) override { bars_.setBar(bar, value); }
    void showBar2(bool on) override { bars_.showBar2(on); }
    void setCaption(const QString &text) override { bars_.setCaption(text); }
    void setCount(qint64 count) override { counts_.setCount(count); }
    void setChunkTime(const QString &text) override { counts_.setChunkTime(text); }
    bool stopRequested() override { return bars_.stopRequested(); }

private:
    ImportProgress &bars_;
    ImportProgress &counts_;
};

// The server's refusal of a row with the file's line: "<text>\nŘádek
// souboru: <n>".
QString rowInsertErrorText(const RowInsertError &e);

// Runs `work`; a stop, a refused row, a database or a file error becomes
// the text "Import byl přerušen, data zůstala beze změny." with its detail
// (a lost connection: "Import byl přerušen." with it, see interruptedMessage).
// Empty when `work` ran to its end.
QString runImportStep(const std::function<void()> &work);
// The same for a file check: "Kontrola souboru nebyla dokončena." with the
// detail, as the progress window's check says it.
QString runCheckStep(const std::function<void()> &work);

// After an import run in the progress window: the message of an outcome
// that kept nothing (not run: the undone import's; nothing to keep: the
// result's status, or `emptyMessage` for a file without rows; a stop or a
// failure: none, the window has given it). True when the import was kept.
bool showImportOutcome(const frmProgressBuildTree &window, const ImportResult &result, const QString &emptyMessage);

} // namespace tv::import
