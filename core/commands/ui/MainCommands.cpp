/*
 * Connects the command tables to the main window: builds the menu bar, fills the toolbar's
 * drop-downs, wires its buttons and runs what the user picks. installMainCommands fills the one
 * Installed record that the other functions read. A pick goes through runAction, runToolbarButton
 * or runDropDownItem to runIfAllowed, which refuses or passes it to runChecked, where the window
 * is opened and errors become messages. The enabled states follow the current UserType and are
 * worked out again when a command menu opens or the main window is activated.
 */
#include "core/commands/ui/MainCommands.h"

#include "core/Globals.h"
#include "core/Settings.h"
#include "core/commands/ui/WindowRegistry.h"
#include "core/commands/ui/frmAbout.h"
#include "core/commands/ui/frmKalendar.h"
#include "platform/Paths.h"
#include "platform/db/DbError.h"
#include "platform/ui/FieldValidation.h"
#include "platform/ui/UiService.h"
#include "platform/ui/WindowHelpers.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QHash>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace tv::core::commands::ui {
namespace {

// The window, the MDI area and the actions belong to Qt, so they are held as QPointers, which turn
// null when the object is deleted. Menu items and buttons are kept in separate lists because
// refreshCommandStates applies different rules to them.
struct Installed {
    MainWindowHost host;
    QPointer<QMainWindow> window;
    QPointer<QMdiArea> mdi;
    QHash<QString, QPointer<QAction>> menuActions;      // menu items by name
    struct Command {
        QPointer<QAction> action;
        Action what = Action::None;
    };
    QList<Command> commands; // menu and drop-down items with an action
    QList<Command> buttons;  // toolbar buttons with an action
};

Installed &installed()
{
    static Installed i;
    return i;
}

// An unknown picture name gives a null icon, and wireToolbar then leaves the button's icon as it
// is.
QIcon pictureIcon(const QString &picture)
{
    static const QHash<QString, QStyle::StandardPixmap> pixmaps{
        {QStringLiteral("grant"), QStyle::SP_FileDialogDetailedView},
        {QStringLiteral("upgrade"), QStyle::SP_DriveNetIcon},
        {QStringLiteral("graph"), QStyle::SP_FileDialogInfoView},
        {QStringLiteral("grants"), QStyle::SP_DirOpenIcon},
        {QStringLiteral("store"), QStyle::SP_DriveHDIcon},
        {QStringLiteral("suppliers"), QStyle::SP_FileDialogContentsView},
        {QStringLiteral("archive"), QStyle::SP_DialogOpenButton},
        {QStringLiteral("orders"), QStyle::SP_FileIcon},
        {QStringLiteral("post"), QStyle::SP_MessageBoxInformation},
        {QStringLiteral("protocols"), QStyle::SP_FileDialogListView},
        {QStringLiteral("protocol"), QStyle::SP_FileDialogNewFolder},
        {QStringLiteral("studio"), QStyle::SP_DesktopIcon},
        {QStringLiteral("history"), QStyle::SP_BrowserReload},
        {QStringLiteral("settings"), QStyle::SP_ComputerIcon},
        {QStringLiteral("help"), QStyle::SP_DialogHelpButton},
        {QStringLiteral("about"), QStyle::SP_MessageBoxQuestion},
        {QStringLiteral("exit"), QStyle::SP_DialogCloseButton},
    };
    const auto it = pixmaps.constFind(picture);
    return it == pixmaps.cend() ? QIcon() : tv::ui::pictureButtonIcon(QApplication::style()->standardIcon(*it));
}

// Refreshes the states when the main window becomes active (after a login).
class ActivationWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::WindowActivate)
            refreshCommandStates();
        // False lets the event go on to the window; the watcher only listens.
        return false;
    }
};

void showError(const QString &text)
{
    tv::ui::MsgBox(text, tv::ui::mb::OKOnly | tv::ui::mb::Exclamation);
}

void buildMenuBar(QMainWindow *window)
{
    Installed &ins = installed();
    QMenuBar *bar = window->menuBar();
    QHash<QString, QMenu *> menus;
    // A menu must come before its items in menuItems(), because parents are looked up among the
    // menus already built. An item whose parent is not found lands on the bar itself; a separator
    // has no such fallback and needs its parent.
    for (const MenuItem &m : menuItems()) {
        QMenu *parent = m.parent.isEmpty() ? nullptr : menus.value(m.parent);
        QAction *a = nullptr;
        if (m.hasItems) {
            QMenu *menu = parent ? parent->addMenu(m.caption) : bar->addMenu(m.caption);
            menu->setObjectName(m.name);
            QObject::connect(menu, &QMenu::aboutToShow, menu, [] { refreshCommandStates(); });
            menus.insert(m.name, menu);
            a = menu->menuAction();
        } else if (m.separator) {
            a = parent->addSeparator();
        } else {
            a = parent ? parent->addAction(m.caption) : bar->addAction(m.caption);
            if (m.action != Action::None) {
                const Action action = m.action;
                QObject::connect(a, &QAction::triggered, a, [action] { runAction(action); });
                ins.commands.append({a, action});
            } else {
                // An item without an action is not put into `commands`, so no refresh enables it
                // again.
                a->setEnabled(false);
            }
        }
        a->setObjectName(m.name);
        ins.menuActions.insert(m.name, a);
    }
}

void fillDropDowns(const MainWindowHost &host)
{
    Installed &ins = installed();
    // PROTOKOL is not among these buttons: its entries come from a source at run time, through
    // refreshProtocolMenu.
    for (const char *button : {"SPRAVA GR", "OBJEDN", "SPRAVA PR"}) {
        // The host may leave a function unset, and calling an empty std::function would throw.
        QMenu *menu = host.toolbarMenu ? host.toolbarMenu(QString::fromUtf8(button)) : nullptr;
        if (!menu)
            continue;
        menu->clear();
        QObject::connect(menu, &QMenu::aboutToShow, menu, [] { refreshCommandStates(); });
        for (const DropDownItem &d : dropDownItems(QString::fromUtf8(button))) {
            QAction *a = menu->addAction(d.text);
            a->setVisible(d.visible);
            if (d.isLine() || d.action == Action::None) {
                a->setEnabled(false);
            } else {
                a->setObjectName(d.key);
                const QString key = d.key;
                // The item runs by its key, not by its action, because runDropDownItem also does
                // work that depends on the key. The key is copied, as `d` is gone when the user
                // clicks.
                QObject::connect(a, &QAction::triggered, a, [key] { runDropDownItem(key); });
                ins.commands.append({a, d.action});
            }
        }
    }
}

void wireToolbar(const MainWindowHost &host)
{
    Installed &ins = installed();
    for (const ToolbarButton &b : toolbarButtons()) {
        if (b.key.isEmpty())
            continue;
        QAction *a = host.toolbarAction ? host.toolbarAction(b.key) : nullptr;
        if (a) {
            if (!b.tooltip.isEmpty())
                a->setToolTip(b.tooltip);
            const QIcon icon = pictureIcon(b.picture);
            if (!icon.isNull()) {
                a->setIcon(icon);
                // A drop-down button is a tool button inside the toolbar.
                if (auto *bar = qobject_cast<QToolBar *>(a->parent()))
                    if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(a)))
                        button->setIcon(icon);
            }
            if (!b.enabled)
                a->setEnabled(false);
        }
        // Tooltip and icon are set before this test, so a button without an action still gets
        // them.
        if (b.action == Action::None)
            continue;
        if (host.setToolbarCommand) {
            const QString key = b.key;
            host.setToolbarCommand(b.key, [key] { runToolbarButton(key); });
        }
        if (a)
            ins.buttons.append({a, b.action});
    }
}

} // namespace

bool protocolMenuLive();

bool actionWired(Action action)
{
    // Help and Exit open no registered window and so are always wired. Any other action counts as
    // wired once its window is registered, which keeps a command disabled until there is something
    // to open.
    switch (action) {
    case Action::Help:
    case Action::Exit:
        return true;
    case Action::None:
        return false;
    default:
        return isWindowRegistered(actionRequest(action).window);
    }
}

bool actionAvailable(Action action, int userType)
{
    return actionWired(action) && actionAllowed(action, userType);
}

void installMainCommands(const MainWindowHost &host)
{
    Installed &ins = installed();
    // Start from an empty record: a second installation would otherwise add to the lists of the
    // first and keep its menu names.
    ins = Installed{};
    ins.host = host;
    ins.window = host.window;
    ins.mdi = host.mdiArea;
    // A window registered earlier under this name keeps its place.
    if (!isWindowRegistered(QStringLiteral("frmAbout")))
        registerWindow(QStringLiteral("frmAbout"), [](QWidget *parent) { return new frmAbout(parent); });
    if (!isWindowRegistered(QStringLiteral("frmKalendar")))
        registerWindow(QStringLiteral("frmKalendar"), [](QWidget *parent) { return new frmKalendar(parent); });

    if (host.window) {
        buildMenuBar(host.window);
        // The main window is the watcher's parent and deletes it.
        host.window->installEventFilter(new ActivationWatcher(host.window));
    }
    fillDropDowns(host);
    wireToolbar(host);
    if (QAction *button = host.toolbarAction ? host.toolbarAction(QStringLiteral("PROTOKOL")) : nullptr)
        button->setEnabled(protocolMenuLive());
    // This comes last, since it walks the lists that the steps above have filled.
    refreshCommandStates();
}

namespace {

// Empty until setProtocolMenuSource is called, which protocolMenuLive tests before anything calls
// it. Being a local static, it exists from its first use, whatever the order in which other
// statics are set up.
std::function<QList<ProtocolMenuEntry>()> &protocolMenuSource()
{
    static std::function<QList<ProtocolMenuEntry>()> source;
    return source;
}

void openProtocolDesign(const ProtocolMenuEntry &entry)
{
    if (globals().UserType <= 0) { // no type chosen, or nobody logged in
        showError(protocolRightsMessage());
        return;
    }
    WindowRequest request;
    request.window = QStringLiteral("frmDocDesignForm");
    request.instance = Instance::Shared;
    request.showing = Showing::Modeless;
    request.hourglass = true;
    // The window learns which form to load from these properties. The tag is turned into a number,
    // and one that is not numeric gives 0.
    request.properties = {{QStringLiteral("LoadModeFrm"), 1},
                          {QStringLiteral("IDForm"), entry.tag.toLongLong()},
                          {QStringLiteral("TitleForm"), QStringLiteral("Protokoly ") + entry.text}};
    Installed &ins = installed();
    try {
        openWindow(request, ins.window, ins.mdi);
    } catch (const tv::db::DbError &e) {
        showError(e.text());
    }
}

} // namespace

QString protocolRightsMessage()
{
    return QStringLiteral("Nemate oprávnění k editaci žádného formuláře, pokračování není možné.");
}

void setProtocolMenuSource(std::function<QList<ProtocolMenuEntry>()> source)
{
    protocolMenuSource() = std::move(source);
}

bool protocolMenuLive()
{
    // Both are needed: the source supplies the entries, and the registered window is what they
    // open.
    return bool(protocolMenuSource()) && isWindowRegistered(QStringLiteral("frmDocDesignForm"));
}

void refreshProtocolMenu()
{
    Installed &ins = installed();
    // The host's functions reach into its window: nothing to fill once it is gone.
    if (!ins.window)
        return;
    const bool live = protocolMenuLive();
    if (QAction *button = ins.host.toolbarAction ? ins.host.toolbarAction(QStringLiteral("PROTOKOL")) : nullptr)
        button->setEnabled(live);
    QMenu *menu = ins.host.toolbarMenu ? ins.host.toolbarMenu(QStringLiteral("PROTOKOL")) : nullptr;
    if (!menu)
        return;
    // Cleared before the tests that follow, so that no old entries remain when the menu is no
    // longer live or reading the source fails.
    menu->clear();
    if (!live)
        return;
    QList<ProtocolMenuEntry> entries;
    try {
        entries = protocolMenuSource()();
    } catch (const tv::db::DbError &e) {
        showError(e.text());
        return;
    }
    for (const ProtocolMenuEntry &entry : entries) {
        QAction *a = menu->addAction(entry.text);
        a->setObjectName(entry.key);
        a->setData(entry.tag);
        // The entry is captured by value, because the list ends with this function while the
        // action stays in the menu.
        QObject::connect(a, &QAction::triggered, a, [entry] { openProtocolDesign(entry); });
    }
}

void refreshCommandStates()
{
    const int userType = globals().UserType;
    // A menu item needs both the right and a registered window. A null pointer is an item deleted
    // since, for example by clearing its menu.
    for (const auto &c : installed().commands)
        if (c.action)
            c.action->setEnabled(actionAvailable(c.what, userType));
    // The buttons' visibility follows the rights; a button whose window does
    // not exist yet is disabled.
    for (const auto &c : installed().buttons)
        if (c.action)
            c.action->setEnabled(actionWired(c.what));
}

QAction *menuAction(const QString &name)
{
    // An unknown name and an action already deleted both give null.
    return installed().menuActions.value(name);
}

void openHelp()
{
    QString folder = globals().ProgramFolder;
    // The running program's own folder stands in when no program folder is set.
    if (folder.isEmpty())
        folder = GetExeDir();
    const QString path = tv::paths::FixPath(folder + QStringLiteral("/Tarvido.chm"));
    if (!QFileInfo(path).isFile()) {
        showError(QStringLiteral("Soubor nápovědy nebyl nalezen: ") + path);
        return;
    }
    if (!tv::ui::service().openWithDefaultProgram(path))
        showError(QStringLiteral("Soubor nápovědy nelze otevřít: ") + path);
}

namespace {

// Runs an action whose rights have been checked.
void runChecked(Action action)
{
    Installed &ins = installed();
    // Called from menu and button clicks, so exceptions are turned into messages here and do not
    // run into Qt's event loop. A database error shows its own text(), other exceptions their
    // what().
    try {
        switch (action) {
        case Action::None:
            return;
        case Action::Help:
            openHelp();
            return;
        case Action::Exit:
            if (ins.window)
                ins.window->close();
            return;
        default:
            break;
        }
        // Only actions that open a window get here; None, Help and Exit have returned from the
        // switch.
        const WindowRequest request = actionRequest(action);
        openWindow(request, ins.window, ins.mdi);
    } catch (const tv::db::DbError &e) {
        showError(e.text());
    } catch (const std::exception &e) {
        showError(QString::fromUtf8(e.what()));
    }
}

// Runs `action` when `allowed`, else shows the refusal.
void runIfAllowed(Action action, bool allowed)
{
    // Tested before the right, so that an entry without an action does nothing instead of showing
    // a refusal.
    if (action == Action::None)
        return;
    if (!allowed) {
        showError(rightsRefusedMessage());
        return;
    }
    // A command closes no window that holds typed values (the program's end
    // asks as the main window closes, a window that replaces another one
    // closes it first): it asks nothing.
    runChecked(action);
}

} // namespace

void runAction(Action action)
{
    runIfAllowed(action, actionAllowed(action, globals().UserType));
}

void runToolbarButton(const QString &key)
{
    for (const ToolbarButton &b : toolbarButtons())
        if (b.key == key) {
            // The right is asked for the button and its action together, so a button can follow
            // another rule than the menu item with the same action. A key not in the table does
            // nothing.
            runIfAllowed(b.action, buttonActionAllowed(key, b.action, globals().UserType));
            return;
        }
}

void runDropDownItem(const QString &key)
{
    // Every item has the order archive reload its list: what its record panel
    // holds typed is saved first.
    if (!tv::ui::FieldValidation::settleWindow(sharedWindow(QStringLiteral("frmArchObj"))))
        return;
    // Set ahead of the tests below, so the reload is requested even when the item is silent,
    // refused or unknown.
    globals().RefreshArchObj = true;
    if (isSilentDropDownKey(key))
        return;
    for (const DropDownItem &d : dropDownItems()) {
        if (d.key != key)
            continue;
        // This must stand before runIfAllowed: type 5 gets no message here, where an ordinary
        // refusal shows one.
        if (d.refusedForType5 && globals().UserType == 5)
            return;
        runIfAllowed(d.action, actionAllowed(d.action, globals().UserType));
        return;
    }
}

} // namespace tv::core::commands::ui
