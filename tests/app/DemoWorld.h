// The databases of the demo on the private server, a logged-in main window
// and every command of it as the user reaches it: the ground of the walks
// through all windows.
#pragma once

#include "core/commands/CommandTable.h"
#include "core/ui/ProgramEnd.h"
#include "platform/ui/RecordingUiService.h"
#include "tests/support/TestDb.h"

#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

class QAction;
class QWidget;

namespace tv::core::ui {
class frmMDIMain;
}

namespace tv::test {

// One command as the user reaches it.
struct Command {
    QString label;   // "menu mnuGrantTree", "button GRANT", "drop-down mnu31"
    core::commands::Action action = core::commands::Action::None;
    bool allowedForType1 = false;
    std::function<void()> run;      // the user's click
    QAction *item = nullptr;        // what the user clicks (off or hidden: not reachable)
    std::function<void()> dispatch; // the command's own dispatch behind the click
    QString studio;                 // the window of an item outside the command table
};

// Runs `look` on every modal window that shows while it lives, once the
// window has shown, then closes it, noting the windows' names.
class ModalCloser {
public:
    explicit ModalCloser(std::function<void(QWidget *)> look = {});
    static QString nameOf(const QWidget *w);
    QStringList seen;

private:
    QTimer timer_;
    QPointer<QWidget> pending_;
    std::function<void(QWidget *)> look_;
    int closes_ = 0;
};

// A message box of the kinds that report a failure.
bool isErrorBox(const tv::ui::UiCall &c);

// The demo's databases (with its postings imported by the demo's own tool),
// the users "admin" (type 2) and "reader" (type 1) with the password
// "Heslo-1", and the working windows registered.
class DemoWorld : public DbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void login(const QString &name);
    // The main window after a login, as the login dialog leaves it.
    static void showLoggedIn(core::ui::frmMDIMain &main);
    // Every menu item, toolbar button and drop-down item that runs an action,
    // in the order the user meets them (Exit left out).
    static QList<Command> commandsOf(core::ui::frmMDIMain &main);
    // The windows open besides the main window, by name.
    static QStringList openWindows(core::ui::frmMDIMain &main);
    static void closeOthers(core::ui::frmMDIMain &main);
    // The window a command opens and how.
    static core::commands::WindowRequest requestOf(const Command &cmd);

    // The demo's postings export, as the demo set-up wrote it.
    QString exportFile() const { return exports_.filePath(QStringLiteral("demo-export.txt")); }

    QTemporaryDir exports_;
    QString work_;
    QList<int> endCodes_;
    core::ui::EndProgramHandler previousEnd_;
    tv::ui::RecordingUiService ui_;
    tv::ui::ScopedUiService scope_{ui_};

private:
    void importDemoPostings();
};

} // namespace tv::test
