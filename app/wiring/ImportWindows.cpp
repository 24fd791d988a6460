/*
 * Fills the window registry with the import windows and sets the static hooks through which import
 * and budget windows reach a picker, a list or a check. An opener does the whole job itself: it
 * creates or reuses its window, loads it and runs it modally, returning false when a checked load
 * fails. The windows given to registerWindow are only constructed here, by a factory. The two
 * shared windows outlive their opening, so what one opening leaves in them is still there at the
 * next.
 */
#include "app/wiring/ImportWindows.h"

#include "core/commands/ui/WindowRegistry.h"
#include "budgets/ui/frmStavyUctu.h"
#include "core/commands/ui/frmKalendar.h"
#include "import/ui/FileCheckRun.h"
#include "import/ui/frmDefinFields.h"
#include "import/ui/frmErrControl.h"
#include "import/ui/frmImportBegin.h"
#include "import/ui/frmImportRozpocet.h"
#include "import/ui/frmRevize.h"
#include "import/ui/frmImportPohyb.h"
#include "import/ui/frmProgressBuildTree.h"
#include "platform/ui/WindowHelpers.h"

#include <QApplication>
#include <QPointer>

namespace tv::app::wiring {
namespace {

namespace ui = tv::core::commands::ui;
using tv::core::commands::WindowRequest;
using tv::import::frmImportBegin;
using tv::import::frmImportPohyb;
using tv::import::frmProgressBuildTree;

// The one shared postings import window; every opening loads it again.
bool openImportPohyb(const WindowRequest &request, QWidget *owner, QMdiArea *)
{
    // The QPointer turns null when the window is destroyed, for example together with its owner,
    // and the next opening then creates a new one.
    static QPointer<frmImportPohyb> shared;
    std::optional<tv::ui::HourglassGuard> hourglass;
    if (request.hourglass)
        hourglass.emplace();
    if (!shared)
        shared = new frmImportPohyb(owner);
    // The shared window would otherwise keep the value of its previous opening. The request's
    // properties are set after this, so they have the last word.
    shared->TypeViewForm = 0;
    for (const auto &p : request.properties)
        shared->setProperty(p.name.toUtf8().constData(), p.value);
    // After a failed load the instance stays in `shared`, and the next opening tries to load that
    // same one again.
    if (!shared->load())
        return false;
    hourglass.reset();
    shared->exec();
    return true;
}

// The account-list import window, one shared instance loaded anew each time.
bool openImportBegin(const WindowRequest &request, QWidget *owner, QMdiArea *)
{
    static QPointer<frmImportBegin> shared;
    std::optional<tv::ui::HourglassGuard> hourglass;
    if (request.hourglass)
        hourglass.emplace();
    if (!shared)
        shared = new frmImportBegin(owner);
    if (!shared->load())
        return false;
    hourglass.reset();
    shared->exec();
    return true;
}

// The postings export's column definitions.
bool openDefinFieldsExport(const WindowRequest &, QWidget *owner, QMdiArea *)
{
    tv::import::DefinFieldsExport w(owner);
    w.load();
    w.exec();
    return true;
}

// The budget import, a fresh window each time.
bool openImportRozpocet(const WindowRequest &request, QWidget *owner, QMdiArea *)
{
    std::optional<tv::ui::HourglassGuard> hourglass;
    if (request.hourglass)
        hourglass.emplace();
    tv::import::frmImportRozpocet w(owner);
    if (!w.load())
        return false;
    hourglass.reset();
    w.exec();
    return true;
}

// The account picker: a fresh window each time; "" when nothing was picked.
QString pickAccount(QWidget *parent)
{
    // A separate instance from the shared one in openImportBegin, so the picking mode set here
    // cannot linger in the account-list window. It lives on the stack, and its result is therefore
    // copied out before the return.
    frmImportBegin picker(parent);
    picker.VyberUcet = true;
    if (!picker.load())
        return {};
    picker.exec();
    return picker.VyberUcetInsert;
}

// While a modal window is open it blocks the windows outside its own children, so the error list
// has to be parented to it. Without a modal window the active one is taken, which is null when the
// application has no active window.
QWidget *modalParent()
{
    return QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
}

} // namespace

void registerImportWindows()
{
    ui::registerWindowOpener(QStringLiteral("frmImportPohyb"), openImportPohyb);
    ui::registerWindow(QStringLiteral("frmProgressBuildTree"),
                       [](QWidget *parent) { return new frmProgressBuildTree(parent); });
    ui::registerWindowOpener(QStringLiteral("frmImportBegin"), openImportBegin);
    ui::registerWindowOpener(QStringLiteral("DefinFieldsExport"), openDefinFieldsExport);
    ui::registerWindowOpener(QStringLiteral("frmImportRozpocet"), openImportRozpocet);
    ui::registerWindow(QStringLiteral("frmRevize"), [](QWidget *parent) { return new tv::import::frmRevize(parent); });
    // The hook is handed no parent, so modalParent() looks one up at the moment the list is shown,
    // not at registration.
    frmImportPohyb::errorList = [](const QString &title, const tv::import::ErrorEntries &entries) {
        tv::import::frmErrControl::showList(modalParent(), title, entries);
    };
    tv::budgets::ui::frmStavyUctu::accountPicker = pickAccount;
    frmProgressBuildTree::fileCheck = tv::import::CheckImportLines;
    frmImportPohyb::datePicker = [](const QString &preset) { return ui::frmKalendar::pick(preset); };
}

} // namespace tv::app::wiring
