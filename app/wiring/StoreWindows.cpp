#include "app/wiring/StoreWindows.h"

#include "core/Globals.h"
#include "core/commands/ui/WindowRegistry.h"
#include "platform/ui/WindowHelpers.h"
#include "store/ui/frmREDORE.h"
#include "store/ui/frmTyp.h"
#include "store/ui/frmVydeji.h"

#include <QPointer>

namespace tv::app::wiring {
namespace {

namespace ui = tv::core::commands::ui;
using tv::core::commands::WindowRequest;
using tv::store::ui::frmREDORE;
using tv::store::ui::frmTyp;
using tv::store::ui::frmVydeji;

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

bool openStoreWindow(const WindowRequest &request, QWidget *owner, QMdiArea *)
{
    frmREDORE store(owner);
    store.OpenFile = requestProperty(request, "OpenFile").toString();
    store.TypeLoad = requestProperty(request, "TypeLoad").toInt();
    if (!store.load())
        return false;
    store.exec();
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
    w->OpenFile = requestProperty(request, "OpenFile").toString();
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
    ui::registerWindowOpener(QStringLiteral("frmVydeji"), openIssueArchive);
}

} // namespace tv::app::wiring
