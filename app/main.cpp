// Entry point of the program "Tarvido MySQL": one instance per user, splash,
// then the main window, whose first activation asks for the login.
#include "app/wiring/WorkingWindows.h"
#include "core/Globals.h"
#include "core/WindowNames.h"
#include "core/ui/frmMDIMain.h"
#include "core/ui/frmZast.h"
#include "platform/MemoryUse.h"
#include "platform/Paths.h"
#include "platform/SingleInstance.h"
#include "platform/ui/CzechLanguage.h"
#include "platform/ui/HtmlWindow.h"
#include "platform/ui/ModalReturn.h"
#include "platform/ui/ProgramIcon.h"
#include "platform/ui/UiService.h"
#include "platform/ui/WindowHelpers.h"

#include <QApplication>

#include <exception>
#include <optional>

namespace {

// The last net under the windows' own handlers: an error that leaves an event
// handler (an amount beyond the range, a refused value) reaches the user as a
// message instead of ending the program.
class Application : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception &e) {
            tv::ui::MsgBox(QString::fromUtf8(e.what()), tv::ui::mb::Critical);
            return false;
        }
    }
};

} // namespace

int main(int argc, char *argv[])
{
    using namespace tv;
    memory::keepLargeBlocksInHeap();
    ui::prepareWebEngine();
    Application app(argc, argv);
    memory::returnFreeMemoryWhenIdle();
    QApplication::setApplicationName(QString::fromLatin1(core::kProgramTitle));
    ui::setApplicationTitle(QString::fromLatin1(core::kProgramTitle));
    QApplication::setWindowIcon(ui::programIcon()); // also on the start-up messages
    app.setQuitOnLastWindowClosed(false); // the main window's close ends the program
    ui::returnToWindowAfterModals();
    const ui::CzechLanguage czech;

    ui::setHourglass(true);
    std::optional<platform::SingleInstance> instance;
    try {
        paths::tempFolder(); // refuses a folder that is not the user's own
        instance.emplace();
    } catch (const paths::PathError &e) {
        ui::setHourglass(false);
        ui::MsgBox(e.text(), ui::mb::Critical);
        return 1;
    }
    if (!instance->tryAcquire()) {
        ui::setHourglass(false);
        ui::MsgBoxPos(QStringLiteral("Mate tento program už jedno zpuštěn !"), 64, QString());
        return 0;
    }

    core::Globals &g = core::globals();
    g.UserType = -1;
    g.WindowsFolder = paths::windowsFolder();
    g.IniPath = paths::FixPath(g.WindowsFolder + QStringLiteral("\\Tarvido MySQL.ini"));

    {
        core::ui::frmZast splash;
        splash.exec();
    }

    app::wiring::registerWorkingWindows();
    core::ui::frmMDIMain mainWindow;
    mainWindow.show();
    mainWindow.activateWindow();
    ui::setHourglass(false);
    const int code = app.exec();
    paths::removeTemporaryFiles();
    return code;
}
