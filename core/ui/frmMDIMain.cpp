/*
 * Runs the program's main window: a toolbar built from a table, an area for working windows, a
 * four-part status bar and a tray icon. Toolbar buttons look up their command by key among those
 * registered through setToolbarCommand. Activating the window leads to activateMain, which asks
 * for a login while nobody is logged in and then refreshes the status, the toolbar rights and the
 * letterhead. The user type and the last toolbar key live in the globals; the end of the program
 * is coordinated through endProgram and programEnding.
 */
#include "core/ui/frmMDIMain.h"

#include "core/Globals.h"
#include "core/Letterhead.h"
#include "core/MainWindowRules.h"
#include "core/Settings.h"
#include "core/WindowNames.h"
#include "core/ui/ProgramEnd.h"
#include "core/ui/frmLogin.h"
#include "platform/Paths.h"
#include "core/commands/ui/MainCommands.h"
#include "core/commands/ui/TrayActions.h"
#include "core/commands/ui/UpdateWindow.h"
#include "platform/ui/FieldValidation.h"
#include "platform/ui/PlainText.h"
#include "platform/ui/ProgramIcon.h"
#include "platform/ui/TrayIcon.h"
#include "platform/ui/UiService.h"
#include "platform/ui/WindowHelpers.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QSizePolicy>
#include <QStatusBar>
#include <QStyle>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace tv::core::ui {
namespace {

// The window made last; the free function ShowDbStatus reaches it through instance().
frmMDIMain *sharedInstance = nullptr;

// 575 twips at 15 twips per pixel.
constexpr int kPictureButtonPx = 38;

} // namespace

frmMDIMain::frmMDIMain(QWidget *parent)
    : QMainWindow(parent)
{
    sharedInstance = this;
    // Every window of the program carries its icon.
    QApplication::setWindowIcon(tv::ui::programIcon());
    setObjectName(QStringLiteral("frmMDIMain"));
    setWindowTitle(QString::fromLatin1(kMainWindowTitle));
    mdi_ = new QMdiArea(this);
    mdi_->setObjectName(QStringLiteral("MDIClient"));
    mdi_->setBackground(QBrush(QColor(0x2c, 0x4a, 0x7a), Qt::Dense6Pattern));
    // A working window larger than the area (a small screen) scrolls into view.
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdi_);
    buildToolbar();
    commands::ui::installMainCommands(commands::ui::hostOf(*this));
    // A new login after the orders button reopens the archive as its menu item does.
    openOrderArchive_ = [] { commands::ui::runAction(commands::Action::OrderArchive); };
    buildStatusBar();
    tv::ui::plainTextLabels(this);
    resize(1024, 700);
    // Last, because it writes to a status panel that buildStatusBar has created.
    loadOnce();
}

frmMDIMain::~frmMDIMain()
{
    // A newer window may have taken the pointer over; it must not be cleared then.
    if (sharedInstance == this)
        sharedInstance = nullptr;
}

frmMDIMain *frmMDIMain::instance()
{
    return sharedInstance;
}

// Each table entry becomes one action, whatever its kind, so name, visibility and enabled state
// are set in one place below. Keyed actions go into actions_, where applyToolbarRights finds them.
void frmMDIMain::buildToolbar()
{
    toolbar_ = addToolBar(QStringLiteral("Toolbar1"));
    toolbar_->setObjectName(QStringLiteral("Toolbar1"));
    toolbar_->setMovable(false);
    using commands::ButtonKind;
    for (const commands::ToolbarButton &b : commands::toolbarButtons()) {
        QAction *a = nullptr;
        const QString &key = b.key;
        switch (b.kind) {
        case ButtonKind::Separator:
            a = toolbar_->addSeparator();
            break;
        case ButtonKind::Placeholder: {
            auto *room = new QWidget(toolbar_);
            room->setFixedWidth(8);
            a = toolbar_->addWidget(room);
            break;
        }
        case ButtonKind::Button:
            a = toolbar_->addAction(key);
            a->setToolTip(b.tooltip);
            connect(a, &QAction::triggered, this, [this, key] { toolbarClicked(key); });
            break;
        case ButtonKind::DropDown: {
            auto *button = new QToolButton(toolbar_);
            button->setText(key);
            button->setToolTip(b.tooltip);
            auto *menu = new QMenu(button);
            menu->setObjectName(key);
            button->setMenu(menu);
            // A click on the button runs its command; only the arrow beside it opens the menu.
            button->setPopupMode(QToolButton::MenuButtonPopup);
            connect(button, &QToolButton::clicked, this, [this, key] { toolbarClicked(key); });
            menus_.insert(key, menu);
            a = toolbar_->addWidget(button);
            a->setToolTip(button->toolTip());
            break;
        }
        }
        // Entries without a key are named by number, so number 3 becomes "Toolbar1(3)".
        a->setObjectName(key.isEmpty() ? QStringLiteral("Toolbar1(%1)").arg(b.number) : key);
        // A widget in a toolbar is hidden through its action, so visibility is set there and not
        // on the button.
        a->setVisible(b.visible);
        a->setEnabled(b.enabled);
        if (!key.isEmpty())
            actions_.insert(key, a);
    }

    // The picture buttons at the right end.
    auto *spacer = new QWidget(toolbar_);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolbar_->addWidget(spacer);
    auto picture = [this](const char *name, QStyle::StandardPixmap icon, const QString &tip) {
        auto *b = new QPushButton(toolbar_);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(tv::ui::pictureButtonIcon(style()->standardIcon(icon)));
        b->setToolTip(tip);
        b->setFixedSize(kPictureButtonPx, kPictureButtonPx);
        b->setFlat(true);
        toolbar_->addWidget(b);
        return b;
    };
    cmdAbout_ = picture("cmdAbout", QStyle::SP_MessageBoxInformation, QStringLiteral("O programu"));
    cmdLogin_ = picture("cmdLogin", QStyle::SP_DialogApplyButton, QStringLiteral("Přihlášení"));
    cmdExit_ = picture("cmdExit", QStyle::SP_DialogCloseButton, QStringLiteral("Konec"));
    connect(cmdLogin_, &QPushButton::clicked, this, &frmMDIMain::Relogin);
    connect(cmdAbout_, &QPushButton::clicked, this, [this] {
        // Looked up at the click, so a command set after the toolbar was built is found; an unset
        // one is skipped.
        if (auto c = commands_.value(QStringLiteral("AUTOR")))
            c();
    });
    // Closing goes through closeEvent, so typed input is settled on this way out as well.
    connect(cmdExit_, &QPushButton::clicked, this, &QWidget::close);
}

void frmMDIMain::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    for (int i = 0; i < 4; ++i) {
        panels_[i] = new QLabel(bar);
        panels_[i]->setObjectName(QStringLiteral("StatusBar1(%1)").arg(i + 1));
        // The first two panels share the spare width; the date and the time keep their own size.
        bar->addPermanentWidget(panels_[i], i < 2 ? 1 : 0);
    }
    auto refreshClock = [this] {
        panels_[2]->setText(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
        panels_[3]->setText(QTime::currentTime().toString(QStringLiteral("HH:mm")));
    };
    refreshClock();
    auto *clock = new QTimer(this);
    connect(clock, &QTimer::timeout, this, refreshClock);
    clock->start(1000);
}

void frmMDIMain::loadOnce()
{
    tray_ = new tv::ui::TrayIcon(this);
    commands::ui::attachTray(*tray_, this);
    commands::ui::CheckForUpdate(this);
    // LoadStartupSettings
    globals().ProgramFolder = paths::FixPath(GetExeDir());
    panels_[1]->setText(versionPanelText());
}

void frmMDIMain::setToolbarCommand(const QString &key, std::function<void()> command)
{
    commands_.insert(key, std::move(command));
}

QString frmMDIMain::statusText(int panel) const
{
    // Panels count from 1 as in their object names; 0 or 5 gives an empty text.
    return panel >= 1 && panel <= 4 ? panels_[panel - 1]->text() : QString();
}

void frmMDIMain::toolbarClicked(const QString &key)
{
    // Recorded before the command runs, since Relogin later reads it to decide whether to reopen
    // the order archive.
    globals().LastToolbarKey = key;
    if (auto c = commands_.value(key))
        c();
}

bool frmMDIMain::event(QEvent *e)
{
    // Queued, because the login runs a modal loop and should not start inside the handling of the
    // activation event.
    if (e->type() == QEvent::WindowActivate)
        QMetaObject::invokeMethod(this, &frmMDIMain::activateMain, Qt::QueuedConnection);
    return QMainWindow::event(e);
}

void frmMDIMain::closeEvent(QCloseEvent *e)
{
    // What is typed in the open windows is saved first, or the user stays.
    if (!programEnding() && !tv::ui::FieldValidation::settleAll()) {
        e->ignore();
        return;
    }
    tray_->remove();
    QMainWindow::closeEvent(e);
    // Closing the main window ends the program even if other windows are still open.
    endProgram(0);
}

void frmMDIMain::activateMain()
{
    // Dialogs shown during the login can activate this window again; the flag keeps such a queued
    // call from opening a second login.
    if (activating_ || programEnding())
        return;
    activating_ = true;
    if (globals().UserType == -1)
        Relogin();
    // Checked again, since the login may have ended the program or left no user.
    if (!programEnding() && globals().UserType != -1) {
        ShowDbStatus();
        applyToolbarRights();
        // An unreachable system database leaves the letterhead as it was.
        LoadLetterhead();
    }
    activating_ = false;
}

void frmMDIMain::Relogin()
{
    // Typed values are saved as the user who typed them, before another logs
    // in; what the user let go is not left on screen for the next one.
    if (globals().UserType != -1) {
        if (!tv::ui::FieldValidation::settleAll())
            return;
        tv::ui::FieldValidation::letGoAll();
    }
    // Before the login reads the server's address from the settings file.
    if (const QString notice = takeSettingsNotice(); !notice.isEmpty())
        tv::ui::MsgBox(notice, tv::ui::mb::Exclamation, QString::fromLatin1(kProgramTitle));
    frmLogin dialog(this);
    dialog.exec();
    // Without a login, as when the dialog ends the program, the open windows and menus stay as
    // they are.
    if (!dialog.LoginAno())
        return;
    emit loggedInAgain();
    // The menu bar's own items have no menu to refresh them when opened.
    commands::ui::refreshCommandStates();
    commands::ui::refreshProtocolMenu();
    // The archive is opened for the new user only if the orders button was the last one used;
    // otherwise an open one is closed, so that nothing loaded for the previous user stays.
    if (globals().LastToolbarKey != u"OBJEDN") {
        if (IsWindowOpen(QStringLiteral("frmArchObj")))
            closeWindowByName(QStringLiteral("frmArchObj"));
    } else if (openOrderArchive_) {
        openOrderArchive_();
    }
}

void frmMDIMain::ShowDbStatus()
{
    panels_[0]->setText(dbStatusText());
}

void frmMDIMain::applyToolbarRights()
{
    // Hiding the full set first removes buttons the previous user had. Each key must belong to a
    // keyed toolbar entry, because value() gives a null pointer for an unknown one.
    for (const QString &key : rightsButtonKeys())
        actions_.value(key)->setVisible(false);
    for (const QString &key : rightsButtonsShown(globals().UserType))
        actions_.value(key)->setVisible(true);
}

void ShowDbStatus()
{
    // Before the main window exists, or after it is gone, the call does nothing.
    if (frmMDIMain *w = frmMDIMain::instance())
        w->ShowDbStatus();
}

} // namespace tv::core::ui
