/*
 * Checks a postings file from a window by gathering the account list, the exempt account prefixes
 * and the period into one request, handing it to CheckImportFile and turning the result's status
 * into a message or the error list. CheckImportLines is the progress window's way in: it tests
 * that window's dates and file before it goes on to runFileCheck. Neither function catches
 * exceptions, so a failed read or a lost database reaches the caller.
 */
#include "import/ui/FileCheckRun.h"

#include "core/Settings.h"
#include "import/FileCheck.h"
#include "import/PostingsStore.h"
#include "import/ui/ImportWindowHelpers.h"
#include "import/ui/frmErrControl.h"
#include "import/ui/frmProgressBuildTree.h"
#include "platform/db/DateText.h"
#include "platform/ui/UiService.h"
#include "platform/ui/WindowHelpers.h"

namespace tv::import {

bool runFileCheck(QWidget *parent, db::Connection &conn, const QString &fileName, QDate from, QDate to,
                  ImportProgress &progress, const std::optional<core::ImportFileFormat> &format)
{
    FileCheckRequest request;
    request.fileName = fileName;
    request.format = format;
    request.from = from;
    request.to = to;
    request.accounts = loadAccountSet(conn);
    request.exemptions = exemptionPrefixes(core::GetUctyNotControl());
    FileCheckResult result;
    {
        // The inner block ends the guard with the check itself, before any message box below
        // opens.
        ui::HourglassGuard hourglass;
        result = CheckImportFile(request, progress);
    }
    switch (result.status) {
    case FileCheckResult::Status::NoAccounts:
        ui::MsgBoxPos(noAccountListMessage(), ui::mb::Information, QStringLiteral("Info"));
        return false;
    case FileCheckResult::Status::NoPositions:
        ui::MsgBoxPos(checkNoPositionsMessage(), ui::mb::OKCancel | ui::mb::Critical, QStringLiteral("Export"));
        return false;
    case FileCheckResult::Status::Done:
        break;
    }
    // Reached only after a finished check: the two early returns leave whatever preparation was
    // stored before as it is.
    storeFilePreparation(result.prepared);
    if (result.linesNoDate > 0)
        ui::MsgBoxPos(checkSkippedDatesMessage(result.linesNoDate), ui::mb::Exclamation);
    if (const QString notes = checkLineNotes(result); !notes.isEmpty())
        ui::MsgBoxPos(notes, ui::mb::Exclamation);
    ui::setHourglass(false);
    frmErrControl::showList(parent, fileCheckTitle(), result.lines, result.md.text(), result.dal.text());
    return true;
}

void CheckImportLines(frmProgressBuildTree &window, db::Connection &conn, ImportProgress &progress)
{
    const auto from = db::parseDateText(window.CheckDateFrom);
    const auto to = db::parseDateText(window.CheckDateTo);
    // Both dates are parsed before either is judged, so one message covers a bad start, a bad end
    // or both.
    if (!from || !to) {
        ui::MsgBoxPos(badDateMessage());
        return;
    }
    if (const QString problem = chosenImportFileProblem(window.CheckFile); !problem.isEmpty()) {
        ui::MsgBoxPos(problem);
        return;
    }
    runFileCheck(&window, conn, window.CheckFile, from->moment.date(), to->moment.date(), progress);
}

} // namespace tv::import
