/*
 * Opens the store windows modally and supplies the supplier picker that the store window calls
 * through a static hook. Openers read the request's properties by name, either through
 * requestProperty or by setting them all on the window. The store list, the search and the
 * supplier picker are built anew for each use, the issue archive is one kept instance, and the
 * store window is either, depending on the request.
 */
#include "app/wiring/StoreWindows.h"

#include "core/Globals.h"
#include "core/commands/ui/WindowRegistry.h"
#include "orders/entry/ui/frmFirmy.h"
#include "platform/ui/WindowHelpers.h"
#include "store/ui/StoreItemTakeOver.h"
#include "store/ui/frmFindAll.h"
#include "store/ui/frmREDORE.h"
#include "store/ui/frmTyp.h"
#include "store/ui/frmVydeji.h"

#include <QApplication>
#include <QPointer>

#include <optional>

namespace tv::app::wiring {
namespace {

namespace ui = tv::core::commands::ui;
using tv::core::commands::WindowRequest;
using tv::store::ui::frmREDORE;
using tv::store::ui::frmTyp;
using tv::store::ui::frmVydeji;

// Gives the first property of that name. A missing one yields an invalid QVariant, which the
// callers' conversions turn into false, 0 or an empty string.
QVariant requestProperty(const WindowRequest &request, const char *name)
{
    for (const auto &p : request.properties)
        if (p.name == QLatin1String(name))
            return p.value;
    return {};
}

bool openStoreList(const WindowRequest &request, QWidget *owner, QMdiArea *)
{
    std::optional<tv::ui::HourglassGuard> hourglass;
    if (request.hourglass)
        hourglass.emplace();
    frmTyp list(owner);
    list.VyberSklad = requestProperty(request, "VyberSklad").toBool();
    // Opened to open stores: a picker's flag left from an order does not hold here.
    if (list.VyberSklad)
        tv::core::globals().StoreFromOrder = false;
    if (!list.load())
        return false;
    hourglass.reset();
    list.exec();
    return true;
}

// A store window of its own; the take-over (TypeLoad 1) uses the one shared
// window, whose handed-back texts stay readable after it has closed.
bool openStoreWindow(const WindowRequest &request, QWidget *owner, QMdiArea *)
{
    const int typeLoad = requestProperty(request, "TypeLoad").toInt();
    std::optional<frmREDORE> own;
    // emplace() runs only in the second branch, so no window of its own is built for a take-over.
    // A request without TypeLoad gives 0 and so its own window, which `own` keeps alive until the
    // function returns; TypeLoad 1 leaves `own` empty and binds the reference to the shared
    // window.
    frmREDORE &store = typeLoad == 1 ? tv::store::ui::sharedStoreWindow(owner) : own.emplace(owner);
    for (const auto &p : request.properties)
        store.setProperty(p.name.toUtf8().constData(), p.value);
    if (!store.load())
        return false;
    store.exec();
    return true;
}

bool openFindAll(const WindowRequest &request, QWidget *owner, QMdiArea *)
{
    tv::store::ui::frmFindAll find(owner);
    find.mLineInput = requestProperty(request, "mLineInput").toString();
    find.exec();
    return true;
}

// A new supplier register as a picker: the firm and its "Z katalogu" value.
bool chooseSupplier(QString &firma, QString &zkatalog)
{
    tv::orders::ui::frmFirmy w(QApplication::activeWindow());
    if (!w.load())
        return false;
    w.setVyberSet(true);
    w.exec();
    // One filled text is enough for a choice: an empty firm with a catalogue value still returns
    // true. After a cancel, or with both texts empty, the caller's strings are left untouched.
    if (w.CancelForm() || (w.VyberFirmaInsert.isEmpty() && w.VyberZKataloguInsert.isEmpty()))
        return false;
    firma = w.VyberFirmaInsert;
    zkatalog = w.VyberZKataloguInsert;
    return true;
}

// The one shared issue archive of the main menu.
QPointer<frmVydeji> &sharedArchive()
{
    static QPointer<frmVydeji> w;
    return w;
}

bool openIssueArchive(const WindowRequest &request, QWidget *owner, QMdiArea *)
{
    QPointer<frmVydeji> &w = sharedArchive();
    if (!w)
        w = new frmVydeji(owner);
    // Both are overwritten on every opening, with an empty string if the request lacks them, so
    // the kept window does not carry over the store of its last opening.
    w->OpenFile = requestProperty(request, "OpenFile").toString();
    w->OpenTable = requestProperty(request, "OpenTable").toString();
    if (!w->load())
        return false;
    w->exec();
    return true;
}

} // namespace

void registerStoreWindows()
{
    ui::registerWindowOpener(QStringLiteral("frmTyp"), openStoreList);
    ui::registerWindowOpener(QStringLiteral("frmREDORE"), openStoreWindow);
    ui::registerWindowOpener(QStringLiteral("frmFindAll"), openFindAll);
    frmREDORE::chooseSupplier = chooseSupplier;
    ui::registerWindowOpener(QStringLiteral("frmVydeji"), openIssueArchive);
}

} // namespace tv::app::wiring
