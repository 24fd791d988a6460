/*
 * Supplies the main window's menu, toolbar and drop-down lists as plain tables, and says for an
 * action which window it opens and who may use it. A table row carries an Action; actionRequest
 * turns it into a WindowRequest and actionAllowed tests it against actionRights, so a command that
 * stands in several tables gets the same window and the same rights. Menu rows are tied to their
 * parent by name and drop-down rows to their toolbar button by key, and those texts have to match
 * exactly. The tables are built anew at each call.
 */
#include "core/commands/CommandTable.h"

#include "core/MainWindowRules.h"

namespace tv::core::commands {
namespace {

using A = Action;

// The texts pass through fromUtf8 because the captions hold Czech letters. Of the two closing
// flags, separator() sets the first and submenu() the second; an ordinary item sets neither. An
// empty parent puts the row at the top level.
MenuItem item(const char *name, const char *caption, const char *parent, Action a)
{
    return {QString::fromUtf8(name), QString::fromUtf8(caption), QString::fromUtf8(parent), a, false, false};
}
MenuItem submenu(const char *name, const char *caption, const char *parent)
{
    return {QString::fromUtf8(name), QString::fromUtf8(caption), QString::fromUtf8(parent), A::None, false, true};
}
MenuItem separator(const char *name, const char *parent)
{
    return {QString::fromUtf8(name), {}, QString::fromUtf8(parent), A::None, true, false};
}

QString dashes(int n) { return QString(n, QChar('-')); }

// refused5 comes before visible in the arguments, so a hidden row has to spell out both, as in
// "A::OrderArchive, false, false".
DropDownItem drop(const char *button, const char *key, const char *text, Action a, bool refused5 = false,
                  bool visible = true)
{
    return {QString::fromUtf8(button), QString::fromUtf8(key), QString::fromUtf8(text), visible, a, refused5};
}
// A row of n dashes with an empty key and no action. It still needs its button's key, or
// dropDownItems(button) would leave it out.
DropDownItem line(const char *button, int n, bool visible = true)
{
    return {QString::fromUtf8(button), {}, dashes(n), visible, A::None, false};
}

// Fills in what the requests have in common. Fields that matter to single actions, such as
// normalState, call and clearStoreFromOrder, keep their defaults here and are set by actionRequest
// on the returned value.
WindowRequest window(const char *name, Instance instance, Showing showing, bool hourglass,
                     QList<WindowProperty> properties = {})
{
    WindowRequest r;
    r.window = QString::fromUtf8(name);
    r.instance = instance;
    r.showing = showing;
    r.hourglass = hourglass;
    r.properties = std::move(properties);
    return r;
}

// A new letterhead editor of the type (0 Czech, 1 English), modeless, with
// the hourglass while it opens.
WindowRequest OpenHeaderTemplate(int typeObjedn)
{
    return window("frmObjSablona", Instance::New, Showing::Modeless, true, {{"TypeObjedn", typeObjedn}});
}

} // namespace

// Each name repeats its enumerator letter for letter. An action added to the enum needs a line
// here, or its name would be empty text.
QString actionName(Action a)
{
    switch (a) {
    case A::None: return QStringLiteral("None");
    case A::GrantDrawing: return QStringLiteral("GrantDrawing");
    case A::AccountImport: return QStringLiteral("AccountImport");
    case A::TreeBuild: return QStringLiteral("TreeBuild");
    case A::MdImport: return QStringLiteral("MdImport");
    case A::DalImport: return QStringLiteral("DalImport");
    case A::AmountUpdate: return QStringLiteral("AmountUpdate");
    case A::GroupUpdate: return QStringLiteral("GroupUpdate");
    case A::FileCheck: return QStringLiteral("FileCheck");
    case A::ColumnDefinitions: return QStringLiteral("ColumnDefinitions");
    case A::OpeningAmounts: return QStringLiteral("OpeningAmounts");
    case A::GroupEditing: return QStringLiteral("GroupEditing");
    case A::GroupView: return QStringLiteral("GroupView");
    case A::BudgetPlans: return QStringLiteral("BudgetPlans");
    case A::BudgetImport: return QStringLiteral("BudgetImport");
    case A::StoreOrder: return QStringLiteral("StoreOrder");
    case A::TextOrder: return QStringLiteral("TextOrder");
    case A::ServicesOrder: return QStringLiteral("ServicesOrder");
    case A::CzechLetterhead: return QStringLiteral("CzechLetterhead");
    case A::EnglishLetterhead: return QStringLiteral("EnglishLetterhead");
    case A::OrderArchive: return QStringLiteral("OrderArchive");
    case A::IssueArchive: return QStringLiteral("IssueArchive");
    case A::Stores: return QStringLiteral("Stores");
    case A::Suppliers: return QStringLiteral("Suppliers");
    case A::Settings: return QStringLiteral("Settings");
    case A::Users: return QStringLiteral("Users");
    case A::Charts: return QStringLiteral("Charts");
    case A::PatientRegister: return QStringLiteral("PatientRegister");
    case A::Calendar: return QStringLiteral("Calendar");
    case A::Help: return QStringLiteral("Help");
    case A::About: return QStringLiteral("About");
    case A::Exit: return QStringLiteral("Exit");
    }
    return {};
}

// Several actions can share a window and are then told apart by the properties sent with it.
// Window names, property names and the method to call are plain texts, so a misspelt one still
// compiles.
WindowRequest actionRequest(Action a)
{
    const auto S = Instance::Shared;
    const auto N = Instance::New;
    const auto M = Showing::Modal;
    const auto L = Showing::Modeless;
    switch (a) {
    // The braces give r its own scope; without them the later case labels would jump past its
    // initialisation, which C++ does not allow.
    case A::GrantDrawing: {
        WindowRequest r = window("frmGranty", S, M, false);
        r.normalState = true;
        return r;
    }
    case A::AccountImport: return window("frmImportBegin", S, M, true);
    // TreeBuild and AmountUpdate use the same window, told apart by TypPicture 1 and 2. Of the
    // two, only TreeBuild asks for the hourglass.
    case A::TreeBuild: return window("frmProgressBuildTree", N, M, true, {{"TypPicture", 1}});
    case A::MdImport: return window("frmImportPohyb", S, M, true, {{"TypImportu", "MD"}});
    case A::DalImport: return window("frmImportPohyb", S, M, true, {{"TypImportu", "Dal"}});
    case A::AmountUpdate: return window("frmProgressBuildTree", N, M, false, {{"TypPicture", 2}});
    // Uses the same shared frmGranty as GrantDrawing, but unseen instead of modal: the request
    // sets ViewMainNot and names ActualSkupUctu as the method to call.
    case A::GroupUpdate: {
        WindowRequest r = window("frmGranty", S, Showing::Unseen, false, {{"ViewMainNot", true}});
        r.call = QStringLiteral("ActualSkupUctu");
        return r;
    }
    case A::FileCheck: return window("frmRevize", N, L, false);
    case A::ColumnDefinitions: return window("DefinFieldsExport", S, M, false);
    case A::OpeningAmounts: return window("frmStredisko", N, M, false);
    // GroupEditing and GroupView send the same request except for ViewUcty, yet actionRights
    // limits only the first to importRights. Swapping the two values would open each variant under
    // the other's rights.
    case A::GroupEditing: return window("frmStavyUctu", N, M, true, {{"ViewUcty", false}});
    case A::GroupView: return window("frmStavyUctu", N, M, true, {{"ViewUcty", true}});
    case A::BudgetPlans: return window("frmGrantPlan", N, M, true);
    case A::BudgetImport: return window("frmImportRozpocet", N, M, true);
    // The three kinds of order share one window and are told apart by TypObjedn 1, 2 and 5. The
    // numbers are not consecutive, so they cannot be worked out from the order of the cases. Each
    // request asks for a new modeless instance.
    case A::StoreOrder: return window("frmTvorObj", N, L, true, {{"TypObjedn", 1}});
    case A::TextOrder: return window("frmTvorObj", N, L, true, {{"TypObjedn", 2}});
    case A::ServicesOrder: return window("frmTvorObj", N, L, true, {{"TypObjedn", 5}});
    case A::CzechLetterhead: return OpenHeaderTemplate(0);
    case A::EnglishLetterhead: return OpenHeaderTemplate(1);
    case A::OrderArchive: return window("frmArchObj", S, L, false);
    case A::IssueArchive: return window("frmVydeji", S, M, false);
    case A::Stores: {
        WindowRequest r = window("frmTyp", N, M, true, {{"VyberSklad", true}});
        r.clearStoreFromOrder = true;
        return r;
    }
    case A::Suppliers: return window("frmFirmy", S, M, false);
    case A::Settings: return window("frmSYS", S, M, false);
    case A::Users: return window("frmLoginUser", N, M, false);
    case A::Charts: return window("frmGraph", N, M, false);
    case A::PatientRegister: return window("frmDocPacient", S, L, true);
    case A::Calendar: return window("frmKalendar", S, M, false);
    case A::About: return window("frmAbout", N, L, false);
    // These open no window from here and get the default-built request below, so a caller has to
    // deal with Help and Exit itself.
    case A::None:
    case A::Help:
    case A::Exit:
        break;
    }
    return {};
}

// The whole menu as a flat list. A parent's row stands before the rows that name it, so the tree
// can be built in one pass; keep that order when adding rows. For example, mnuImport hangs under
// mnuExportSezn, that one under mnuGranty, and mnuGranty has an empty parent.
QList<MenuItem> menuItems()
{
    // A::None does not tell the kind of a row: mnuArchivy is an ordinary item with it, while
    // submenus and separators carry it too. The two flags decide that.
    return {
        item("mnuGrantTree", "Čerpání &nákladů GRANTu", "", A::GrantDrawing),
        submenu("mnuGranty", "S&práva GRANTu", ""),
        submenu("mnuExportSezn", "S&práva stromu ÚČTŮ", "mnuGranty"),
        item("mnuImport", "&Import seznamu  všech účtů", "mnuExportSezn", A::AccountImport),
        item("mnuBuildTree", "&Tvorbá  \"stromů\" účtů", "mnuExportSezn", A::TreeBuild),
        submenu("mnuExportMDDal", "Sp&ráva analytických účtů MD/D", "mnuGranty"),
        item("mnuImportMDDal", "Import souboru  \"&MD\"", "mnuExportMDDal", A::MdImport),
        item("mnuImportDal", "Import souboru  \"&Dal\"", "mnuExportMDDal", A::DalImport),
        item("mnuAktuaImport", "&Aktualizáce částek za GRANT", "mnuExportMDDal", A::AmountUpdate),
        item("mnuActualSkup", "A&tualizáce částek za skupinu", "mnuExportMDDal", A::GroupUpdate),
        item("mnuRevize", "&Revize účtů", "mnuExportMDDal", A::FileCheck),
        separator("Sep1", "mnuExportMDDal"),
        item("mnuDefineFields", "&Definování pozice sloupce pro import", "mnuExportMDDal", A::ColumnDefinitions),
        separator("Sep2", "mnuGranty"),
        submenu("mnuPocatCastky", "&Počáteční částky", "mnuGranty"),
        item("mnuStredisko", "P&očateční částky za středisko", "mnuPocatCastky", A::OpeningAmounts),
        item("mnuBuildSkup", "Počateční část&ky skupin účtů, tvorba skupin", "mnuPocatCastky", A::GroupEditing),
        item("mnuRozpocet", "Tvorbá rozpočtu", "mnuPocatCastky", A::BudgetPlans),
        item("mnuImportRozpocet", "Import souboru poskytnutých rozpočt. částek", "mnuPocatCastky", A::BudgetImport),
        separator("Sep3", "mnuGranty"),
        item("mnuSkupiny", "&Skupiny účtů", "mnuGranty", A::GroupView),
        submenu("mnuTiskItem", "&Objednávky", ""),
        item("mnuObjednSklad", "SKLAD   - objednávka", "mnuTiskItem", A::StoreOrder),
        item("mnuObjednText", "TEXT     - objednávka", "mnuTiskItem", A::TextOrder),
        item("mnuObjednSluzby", "SLUŽBY - objednávka", "mnuTiskItem", A::ServicesOrder),
        separator("Sep4", "mnuTiskItem"),
        item("mnuHlavFormCZ", "Hlavičkový formulář CZ", "mnuTiskItem", A::CzechLetterhead),
        item("mnuHlavFormAN", "Hlavičkový formulář AN", "mnuTiskItem", A::EnglishLetterhead),
        separator("Sep5", "mnuTiskItem"),
        item("mnuObjednVyd", "A&rchiv OBJEDNÁVEK", "mnuTiskItem", A::OrderArchive),
        item("mnuVydeji", "&Archiv VÝDEJU", "mnuTiskItem", A::IssueArchive),
        submenu("mnuSpravaDat", "Skladové &hospodářství", ""),
        item("mnuPrijVydItem", "&S k l a d", "mnuSpravaDat", A::Stores),
        item("mnuFirmyItem", "&Kartotéka  firem", "mnuSpravaDat", A::Suppliers),
        item("mnuArchivy", "Archivy", "", A::None),
        submenu("mnuSpravaItem", "&Správa programu", ""),
        item("mnupravaItem", "&Přístupová práva", "mnuSpravaItem", A::Users),
        item("mnuSysItem", "&SYS nastaveni PC", "mnuSpravaItem", A::Settings),
        separator("Sep6", "mnuSpravaItem"),
        item("mnuZalohaItem", "&Záloha  DATABÁZE", "mnuSpravaItem", A::None),
        item("ImpMDB", "Import DATABAZE  (lokální disk -> síť)", "mnuSpravaItem", A::None),
        item("ExpMDB", "Export DATABÁZE  (síť -> lokální disk)", "mnuSpravaItem", A::None),
        item("Sep7", "", "mnuSpravaItem", A::None),
        item("IMPArchiv", "Import archivu       (lokální disk -> síť)", "mnuSpravaItem", A::None),
        item("EXPArchiv", "Export ARCHIVU    (síť -> lokální disk)", "mnuSpravaItem", A::None),
        separator("Sep8", "mnuSpravaItem"),
        item("mnuGraf", "G &R A F", "mnuSpravaItem", A::Charts),
        item("mnuKalendar", "Kalendář", "mnuSpravaItem", A::Calendar),
        item("mnuHelp", "&HELP", "", A::Help),
        item("mnuKonecItem", "&Konec", "", A::Exit),
        submenu("mnuArchivProt", "Protokoly", ""),
        item("mnu131", "Tvorba protokolu", "mnuArchivProt", A::PatientRegister),
    };
}

// Buttons, separators and placeholders share one numbering, 1 to 24 without a hole, so a row put
// in between shifts the numbers after it. Drop-down rows refer to a button by its key, not its
// number. Rows with the rights flag start hidden but enabled; PROTOKOLS and PROTOKOL start the
// other way round, visible but disabled.
QList<ToolbarButton> toolbarButtons()
{
    const auto B = ButtonKind::Button;
    const auto D = ButtonKind::DropDown;
    auto button = [](int no, const char *key, const char *tip, ButtonKind kind, bool visible, bool enabled,
                     bool rights, Action a, const char *picture) {
        return ToolbarButton{no, QString::fromUtf8(key), QString::fromUtf8(tip), kind, visible, enabled, rights, a,
                             QString::fromUtf8(picture)};
    };
    // A gap has no key, text or picture, so it cannot be found by a button's key; it counts as
    // visible and enabled, without the rights flag.
    auto gap = [](int no, ButtonKind kind) { return ToolbarButton{no, {}, {}, kind, true, true, false, A::None, {}}; };
    return {
        button(1, "GRANT", "Čerpání nákladů GRANTu", B, true, true, false, A::GrantDrawing, "grant"),
        button(2, "UPGRADE", "Export DATABÁZE (síť --> lokální disk)", B, false, true, false, A::None, "upgrade"),
        button(3, "GRAPH", "Zobrazit Graf", B, true, true, false, A::Charts, "graph"),
        button(4, "SPRAVA GR", "Správa GRANTu", D, false, true, true, A::MdImport, "grants"),
        gap(5, ButtonKind::Separator),
        gap(6, ButtonKind::Separator),
        button(7, "SKLAD", "Skladové hospodářství", B, false, true, true, A::Stores, "store"),
        button(8, "FIRMY", "Kartotéka firem", B, false, true, true, A::Suppliers, "suppliers"),
        gap(9, ButtonKind::Separator),
        button(10, "TISKY", "Archiv objednávek/žádanek", B, false, true, true, A::OrderArchive, "archive"),
        button(11, "OBJEDN", "", D, false, true, true, A::OrderArchive, "orders"),
        button(12, "POST", "Velmora", D, false, true, false, A::None, "post"),
        button(13, "PROTOKOLS", "Archiv protokolů", B, true, false, false, A::PatientRegister, "protocols"),
        button(14, "PROTOKOL", "Tvorba protokolů", D, true, false, false, A::None, "protocol"),
        button(15, "STUDIO", "Studio formuláře", B, false, true, false, A::None, "studio"),
        gap(16, ButtonKind::Separator),
        gap(17, ButtonKind::Separator),
        button(18, "ARCHIV", "Archiv čerpaní GRANTu za minule roky", B, false, true, false, A::None, "history"),
        button(19, "SPRAVA PR", "Správa programu", D, false, true, true, A::Settings, "settings"),
        button(20, "HELP", "Nápověda", B, true, true, false, A::Help, "help"),
        gap(21, ButtonKind::Placeholder),
        gap(22, ButtonKind::Placeholder),
        button(23, "AUTOR", "O autoře", B, false, true, false, A::About, "about"),
        button(24, "END", "Konec", B, false, true, false, A::Exit, "exit"),
    };
}

// The rows of all drop-down lists together, grouped by the button key in the first column.
// Captions are kept apart from those of the menu, so a changed wording may be needed in both
// tables; what a command does follows from the shared Action.
QList<DropDownItem> dropDownItems()
{
    // Hidden rows stay in the list with visible false. OBJEDN hides a line of 36 dashes together
    // with mnu84 and mnu85; showing those two without the line would run them into the letterhead
    // entries above.
    return {
        drop("SPRAVA GR", "mnu31", "Import souboru účetní osnovy", A::AccountImport, true),
        drop("SPRAVA GR", "mnu32", "Tvorbá účetní osnovy", A::TreeBuild, true),
        line("SPRAVA GR", 56),
        drop("SPRAVA GR", "mnu34", "Import souboru  čerpání, částky \"MD\"", A::MdImport, true),
        drop("SPRAVA GR", "mnu341", "Import souboru  čerpání, částky \"Dal\"", A::DalImport, true),
        drop("SPRAVA GR", "mnu35", "Aktualizáce částek všech GRANTu", A::AmountUpdate),
        drop("SPRAVA GR", "mnu36", "Atualizáce čerpání všech Skupin účtů", A::GroupUpdate, true),
        line("SPRAVA GR", 56),
        drop("SPRAVA GR", "mnu37", "Revize importu na účetní chyby", A::FileCheck, true),
        drop("SPRAVA GR", "mnu39", "Definování pozice sloupce pro import", A::ColumnDefinitions),
        drop("SPRAVA GR", "mnu311", "Počateční částky za středisko", A::OpeningAmounts, true),
        drop("SPRAVA GR", "mnu312", "Počateční část&ky skupin účtů, tvorba skupin", A::GroupEditing, true),
        line("SPRAVA GR", 56),
        drop("SPRAVA GR", "mnu314", "Skupiny účtů", A::GroupView, true),
        line("SPRAVA GR", 56),
        drop("SPRAVA GR", "mnu315", "Tvorbá rozpočtu", A::BudgetPlans),
        drop("SPRAVA GR", "mnu316", "Import souboru rozpočtových částek poskytnutých", A::BudgetImport),

        drop("OBJEDN", "mnu81", "SKLAD - objednávka", A::StoreOrder),
        drop("OBJEDN", "mnu82", "TEXT - objednávka", A::TextOrder),
        drop("OBJEDN", "mnu821", "SLUŽBY - objednávka", A::ServicesOrder),
        line("OBJEDN", 36),
        drop("OBJEDN", "mnu83", "Hlavičkový formulář CZ", A::CzechLetterhead),
        drop("OBJEDN", "mnu831", "Hlavičkový formulář AN", A::EnglishLetterhead),
        line("OBJEDN", 36, false),
        drop("OBJEDN", "mnu84", "Archiv tiskových  sestav", A::OrderArchive, false, false),
        drop("OBJEDN", "mnu85", "Archiv VÝDEJU", A::IssueArchive, false, false),

        drop("SPRAVA PR", "mnu111", "Přístupová práva", A::Users),
        drop("SPRAVA PR", "mnu112", "Nastaveni programu", A::Settings),
        line("SPRAVA PR", 45),
        drop("SPRAVA PR", "mnu114", "Záloha DATABÁZE", A::None),
        drop("SPRAVA PR", "mnu115", "Export DATABÁZE (lokální disk --> síť)", A::None, false, false),
        drop("SPRAVA PR", "mnu116", "Import DATABÁZE (lokální disk --> síť)", A::None),
        line("SPRAVA PR", 45, false),
        drop("SPRAVA PR", "mnu117", "Export ARCHIVU    (lokální disk --> síť)", A::None, false, false),
        drop("SPRAVA PR", "mnu118", "Import ARCHIVU    (lokální disk --> síť)", A::None, false, false),
        line("SPRAVA PR", 45, false),
        drop("SPRAVA PR", "mnu119", "Kalendář", A::Calendar, false, false),
    };
}

// Picks one button's rows in table order, hidden ones included, so the caller has to look at
// visible. A key without rows, such as STUDIO, gives an empty list.
QList<DropDownItem> dropDownItems(const QString &button)
{
    QList<DropDownItem> out;
    for (const DropDownItem &d : dropDownItems())
        if (d.button == button)
            out << d;
    return out;
}

bool isSilentDropDownKey(const QString &key) { return key == QLatin1String("mnu131"); }

// Holds the rule for each action; actionAllowed applies it. {false, {}} needs no login, a list of
// types admits just those, and the bare {} takes the defaults of ActionRights, so changing those
// defaults would change every action that returns {}.
ActionRights actionRights(Action a)
{
    // Type 2 stands in both lists and passes for imports and orders alike. Type 5 may run
    // TreeBuild but not StoreOrder, and type 4 the reverse.
    const QList<int> importRights{2, 5}; // imports and recalculations
    const QList<int> orderRights{2, 4};  // orders and the store, as the toolbar gives them
    switch (a) {
    case A::None:
    case A::Calendar:
    case A::Help:
    case A::About:
    case A::Exit:
        return {false, {}};
    // The window locks its editing for the types without rights.
    case A::GrantDrawing:
    case A::AccountImport:
    case A::MdImport:
    case A::DalImport:
    case A::FileCheck:
    case A::OpeningAmounts:
    case A::GroupView:
    case A::OrderArchive:
    case A::Charts:
    case A::PatientRegister: // protocol administration is locked for type 0 there
        return {};
    // Settings and users: every known user type (the windows lock all but
    // the administrator's editing), not "no type" (0) or an unknown one.
    case A::Settings:
    case A::Users:
        return {true, {1, 2, 3, 4, 5, 6}};
    // The full register: editing for 2, 5 and 6, read-only for 1, 3 and 4.
    case A::BudgetPlans: return {true, {1, 2, 3, 4, 5, 6}};
    case A::TreeBuild:
    case A::AmountUpdate:
    case A::GroupUpdate:
    case A::ColumnDefinitions:
    case A::GroupEditing:
    case A::BudgetImport:
        return {true, importRights};
    case A::StoreOrder:
    case A::TextOrder:
    case A::ServicesOrder:
    case A::CzechLetterhead:
    case A::EnglishLetterhead:
    case A::IssueArchive:
    case A::Stores:
    case A::Suppliers:
        return {true, orderRights};
    }
    return {};
}

// An action without login passes before userType is looked at, so Help is open even at -1.
// Otherwise a negative type is refused, an empty list admits any type from 0 up, and a filled list
// only its members: TreeBuild lets in 5 and refuses 4, and Settings refuses 0.
bool actionAllowed(Action a, int userType)
{
    const ActionRights r = actionRights(a);
    if (!r.needsLogin)
        return true;
    return userType >= 0 && (r.userTypes.isEmpty() || r.userTypes.contains(userType));
}

// Two tests have to pass: a button listed in rightsButtonKeys() must be among those shown for the
// user type, and the action itself must be allowed. The first can refuse even an action that needs
// no login.
bool buttonActionAllowed(const QString &buttonKey, Action a, int userType)
{
    // A button outside rightsButtonKeys() skips this refusal, so it is not turned down merely for
    // being absent from rightsButtonsShown().
    if (rightsButtonKeys().contains(buttonKey) && !rightsButtonsShown(userType).contains(buttonKey))
        return false;
    return actionAllowed(a, userType);
}

QString rightsRefusedMessage()
{
    return QStringLiteral("Nemáte oprávnění k této funkci programu, obraťte se prosím na Administrátora.");
}

} // namespace tv::core::commands
