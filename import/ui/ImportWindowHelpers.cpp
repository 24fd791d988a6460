/*
 * Gives the import windows their shared pieces: widget makers, the export file dialog with a test
 * of its answer, and wrappers that turn exceptions into message texts. runImportStep and
 * runCheckStep both go through runStep and differ only in the wordings they pass, so a caller gets
 * one string that is empty on success. showImportOutcome comes after a run in the progress window
 * and reduces its outcome to whether the import was kept.
 */
#include "import/ui/ImportWindowHelpers.h"

#include "core/Settings.h"
#include "import/ImportEngine.h"
#include "import/ImportProgress.h"
#include "import/PostingsStore.h"
#include "import/RowInserter.h"
#include "import/ui/frmProgressBuildTree.h"
#include "platform/db/DateText.h"
#include "platform/db/DbError.h"
#include "platform/ui/UiService.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tv::import {

QPushButton *newButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QLabel *newLabel(QWidget *parent, const QString &name, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

QString badDateMessage()
{
    return QStringLiteral("Špatný formát datumu.");
}

std::optional<QDate> boxDate(const QLineEdit *box)
{
    if (auto d = db::parseDateText(box->text()))
        return d->moment.date();
    return std::nullopt;
}

QString chooseImportFile()
{
    QString start = importStartDir();
    if (start.isEmpty())
        start = core::GetLastDir();
    // A cancelled dialog yields the pattern "*.doc;*.txt", which is stored and returned like a
    // real name. Callers must therefore test for kAllImportFiles before they open the result.
    const QString name =
        ui::service()
            .openFileDialog({QString(),
                             QStringLiteral("Import files (*.txt)|*.txt|Import files (*.doc)|*.doc|Import files "
                                            "(*.doc,*.txt)|*.doc;*.txt"),
                             start, kAllImportFiles})
            .value_or(kAllImportFiles);
    storeLastDir(name);
    return name;
}

QString chosenImportFileProblem(const QString &name)
{
    const QFileInfo file(name);
    // Existence is tested before the kind of file, so a missing path gets the "neexistuje" text
    // and only an existing folder or other object reaches the second message.
    if (name == kAllImportFiles || name.trimmed().isEmpty() || !file.exists())
        return QStringLiteral("Importní soubor ") + name + QStringLiteral(" neexistuje, akce provedena nebude!");
    if (!file.isFile())
        return QStringLiteral("Importní soubor ") + name
            + QStringLiteral(" není soubor (je to složka nebo jiný objekt), akce provedena nebude!");
    return {};
}

QString rowInsertErrorText(const RowInsertError &e)
{
    return e.error.text() + QStringLiteral("\nŘádek souboru: ") + QString::number(e.line);
}

namespace {

using Wording = QString (*)(const QString &detail);

// `work`'s failure in `wording` (with the detail as its argument), or in
// `lostWording` when the connection to the server went; "" when it ran to its end.
QString runStep(const std::function<void()> &work, Wording wording, Wording lostWording)
{
    // Both wordings have the same signature, so the failure kind only picks which one receives the
    // detail.
    const auto worded = [&](const db::DbError &e, const QString &detail) {
        return (e.failure() == db::Failure::ConnectionLost ? lostWording : wording)(detail);
    };
    // Handlers are tried in order, so the specific types must stay ahead of std::exception, or
    // their detail and the lost connection wording could be bypassed. Something thrown that is not
    // a std::exception and has no handler here passes on to the caller.
    try {
        work();
        return {};
    } catch (const ImportCancelled &) {
        // A stop by the user has no detail to add, so the wording gets an empty one.
        return wording({});
    } catch (const RowInsertError &e) {
        return worded(e.error, rowInsertErrorText(e));
    } catch (const db::DbError &e) {
        return worded(e, e.text());
    } catch (const std::exception &e) {
        return wording(QString::fromUtf8(e.what()));
    }
}

} // namespace

QString runImportStep(const std::function<void()> &work)
{
    return runStep(work, &rolledBackMessage, &interruptedMessage);
}

QString runCheckStep(const std::function<void()> &work)
{
    // The same wording stands in both places, so a lost connection during a check reads like any
    // other failure, with its own detail.
    return runStep(work, &checkNotDoneMessage, &checkNotDoneMessage);
}

bool showImportOutcome(const frmProgressBuildTree &window, const ImportResult &result, const QString &emptyMessage)
{
    using Outcome = frmProgressBuildTree::Outcome;
    // Every case but Done returns false. Stopped, Failed and Refused do so silently, so that the
    // user is not told twice.
    switch (window.outcome()) {
    case Outcome::NotRun:
        ui::MsgBoxPos(rolledBackMessage(), ui::mb::Exclamation);
        return false;
    case Outcome::Stopped:
    case Outcome::Failed:
    case Outcome::Refused:
        return false;
    case Outcome::Nothing:
        // The result's status is read only when the run kept nothing, and it chooses between the
        // three texts. The boxes offer Cancel too, but the answer changes nothing here.
        if (result.status == ImportResult::Status::NoPositions)
            ui::MsgBoxPos(noPositionsMessage(), ui::mb::OKCancel | ui::mb::Question, QStringLiteral("Import"));
        else if (result.status == ImportResult::Status::NoGroups)
            ui::MsgBoxPos(noGroupsMessage(), ui::mb::OKCancel | ui::mb::Question, QStringLiteral("Import"));
        else
            ui::MsgBoxPos(emptyMessage, ui::mb::Information);
        return false;
    case Outcome::Done:
        break;
    }
    return true;
}

} // namespace tv::import
