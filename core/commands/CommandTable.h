// The main window's commands as data: the menu bar, the toolbar buttons,
// the items of the three drop-down buttons, what each action opens (window,
// shared or new instance, modal or not, the properties set first) and who
// may run it.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace tv::core::commands {

enum class Action {
    None,
    GrantDrawing,      // frmGranty
    AccountImport,     // frmImportBegin
    TreeBuild,         // frmProgressBuildTree, TypPicture 1
    MdImport,          // frmImportPohyb, TypImportu "MD"
    DalImport,         // frmImportPohyb, TypImportu "Dal"
    AmountUpdate,      // frmProgressBuildTree, TypPicture 2
    GroupUpdate,       // frmGranty unseen, ActualSkupUctu
    FileCheck,         // frmRevize
    ColumnDefinitions, // DefinFieldsExport
    OpeningAmounts,    // frmStredisko
    GroupEditing,      // frmStavyUctu, ViewUcty False
    GroupView,         // frmStavyUctu, ViewUcty True
    BudgetPlans,       // frmGrantPlan
    BudgetImport,      // frmImportRozpocet
    StoreOrder,        // frmTvorObj, TypObjedn 1
    TextOrder,         // frmTvorObj, TypObjedn 2
    ServicesOrder,     // frmTvorObj, TypObjedn 5
    CzechLetterhead,   // frmObjSablona, TypeObjedn 0
    EnglishLetterhead, // frmObjSablona, TypeObjedn 1
    OrderArchive,      // frmArchObj
    IssueArchive,      // frmVydeji
    Stores,            // frmTyp, VyberSklad True
    Suppliers,         // frmFirmy
    Settings,          // frmSYS
    Users,             // frmLoginUser
    Charts,            // frmGraph
    PatientRegister,   // frmDocPacient, one shared MDI child
    Calendar,          // frmKalendar
    Help,              // the help file
    About,             // frmAbout
    Exit,              // closes the main window
};

// "GrantDrawing" etc. (messages, tests).
QString actionName(Action a);

enum class Instance { Shared, New };
enum class Showing {
    Modal,    // the command waits until the window closes
    Modeless, // shown and left open
    Unseen,   // loaded, not shown (the window works as a calculator)
};

struct WindowProperty {
    QString name;
    QVariant value;
    bool operator==(const WindowProperty &) const = default;
};

// What an action opens. `window` is empty for the actions the main window
// does itself (Help, Exit, None).
struct WindowRequest {
    QString window;
    Instance instance = Instance::New;
    Showing showing = Showing::Modal;
    bool hourglass = false;             // hourglass pointer until the window has loaded
    QList<WindowProperty> properties;   // set in this order before showing
    QString call;                       // procedure run once loaded ("ActualSkupUctu")
    bool normalState = false;           // set to normal (not minimised or maximised) state
    bool clearStoreFromOrder = false;   // StoreFromOrder := False after it has closed
};

WindowRequest actionRequest(Action a);

// Menu bar entries in order. parent "" = top level. A separator has no
// caption; `hasItems` marks a menu that holds a submenu.
struct MenuItem {
    QString name;
    QString caption;
    QString parent;
    Action action = Action::None;
    bool separator = false;
    bool hasItems = false;
};
QList<MenuItem> menuItems();

enum class ButtonKind { Button, DropDown, Separator, Placeholder };

// Toolbar buttons 1..24 in order. `picture` names the button's image.
struct ToolbarButton {
    int number = 0;
    QString key;
    QString tooltip;
    ButtonKind kind = ButtonKind::Button;
    bool visible = true;
    bool enabled = true;
    bool rightsButton = false; // shown by the user's type (the main window decides)
    Action action = Action::None;
    QString picture;
};
QList<ToolbarButton> toolbarButtons();

// Items of the drop-down buttons "SPRAVA GR", "OBJEDN" and "SPRAVA PR".
// A line item has no key and cannot be chosen.
struct DropDownItem {
    QString button;
    QString key;
    QString text;
    bool visible = true;
    Action action = Action::None;
    bool refusedForType5 = false; // does nothing for UserType 5, without a message
    bool isLine() const { return key.isEmpty(); }
};
QList<DropDownItem> dropDownItems();
QList<DropDownItem> dropDownItems(const QString &button);

// The keys the drop-down handler answers without an action ("mnu131").
bool isSilentDropDownKey(const QString &key);

// Who may run an action from the menu: the rights of the window it opens.
// A window that applies its rights by user type itself (read-only for some
// types) is open to every logged-in user; an action that changes data with
// no rights of its own names its user types. Nothing that shows or changes
// data runs while nobody is logged in (UserType -1).
struct ActionRights {
    bool needsLogin = true;
    QList<int> userTypes; // empty: every logged-in user
};
ActionRights actionRights(Action a);
// True when a user of this type may run the action from the menu.
bool actionAllowed(Action a, int userType);
// A toolbar button, or an item of its drop-down list, running `a`: the
// button is shown to this user type (the toolbar's rights table) and the
// action is allowed.
bool buttonActionAllowed(const QString &buttonKey, Action a, int userType);

// The message shown when a command is refused by the rights table.
QString rightsRefusedMessage();

} // namespace tv::core::commands
