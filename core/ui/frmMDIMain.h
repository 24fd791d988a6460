// The program's multiple-document main window: MDI area, toolbar with the
// buttons that the user's type may see, picture buttons, status line; its
// activation asks for the login while nobody is logged in and loads the
// organisation's letterhead data.
#pragma once

#include <QHash>
#include <QMainWindow>

#include <functional>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QPushButton;
class QToolBar;

namespace tv::ui {
class TrayIcon;
}

namespace tv::core::ui {

class frmMDIMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMDIMain(QWidget *parent = nullptr);
    ~frmMDIMain() override;

    // The one shared instance (the window main() made), or nullptr.
    static frmMDIMain *instance();

    QMdiArea *mdiArea() const { return mdi_; }
    QToolBar *toolbar() const { return toolbar_; }
    // The toolbar entry of a key ("GRANT", "SPRAVA GR", ...); nullptr when none.
    QAction *toolbarAction(const QString &key) const { return actions_.value(key); }
    // The drop-down list of a drop-down button ("SPRAVA GR", "OBJEDN",
    // "SPRAVA PR", "PROTOKOL", "POST"); nullptr for other keys.
    QMenu *toolbarMenu(const QString &key) const { return menus_.value(key); }
    // What a click on the button runs (after LastToolbarKey is set).
    void setToolbarCommand(const QString &key, std::function<void()> command);
    QString statusText(int panel) const; // panels 1..4

    // What a new login after the orders button runs (the order archive's menu
    // command unless replaced).
    void setOrderArchiveCommand(std::function<void()> command) { openOrderArchive_ = std::move(command); }

    // Every activation: login while nobody is logged in, status line,
    // toolbar rights, letterhead data. Safe to run many times.
    void activateMain();
    // New login (the login button).
    void Relogin();
    // Status panel 1 := dbStatusText().
    void ShowDbStatus();
    // Hides the six rights buttons, then shows those of the user's type.
    void applyToolbarRights();

signals:
    // A login through the login button succeeded: windows opened for the
    // user before it close.
    void loggedInAgain();

protected:
    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void buildToolbar();
    void buildStatusBar();
    void toolbarClicked(const QString &key);
    void loadOnce();

    QMdiArea *mdi_;
    QToolBar *toolbar_;
    QHash<QString, QAction *> actions_;
    QHash<QString, QMenu *> menus_;
    QHash<QString, std::function<void()>> commands_;
    QLabel *panels_[4] = {};
    QPushButton *cmdLogin_ = nullptr;
    QPushButton *cmdAbout_ = nullptr;
    QPushButton *cmdExit_ = nullptr;
    tv::ui::TrayIcon *tray_ = nullptr;
    std::function<void()> openOrderArchive_;
    bool activating_ = false;
};

// Shows the status line on the main window when it exists (working windows
// call it after switching the working database).
void ShowDbStatus();

} // namespace tv::core::ui
