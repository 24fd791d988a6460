#include "app/wiring/AdminWindows.h"

#include "admin/ui/frmLoginUser.h"
#include "admin/ui/frmSYS.h"
#include "core/commands/ui/WindowRegistry.h"
#include "platform/ui/MdiChild.h"

#include <QPointer>

namespace tv::app::wiring {
namespace {

namespace ui = tv::core::commands::ui;
using tv::core::commands::Showing;
using tv::core::commands::WindowRequest;

// The settings window is loaded anew on every opening, so each opening
// reads every value again; only one is open at a time.
bool openSettings(const WindowRequest &request, QWidget *owner, QMdiArea *)
{
    static QPointer<tv::admin::ui::frmSYS> open;
    if (open) {
        tv::ui::showInFront(open);
        return true;
    }
    if (request.showing == Showing::Unseen)
        return false;
    tv::admin::ui::frmSYS w(owner);
    open = &w;
    if (!w.load())
        return false;
    w.exec();
    return true;
}

bool openUsers(const WindowRequest &, QWidget *owner, QMdiArea *)
{
    tv::admin::ui::frmLoginUser w(owner);
    if (!w.load())
        return false;
    w.exec();
    return true;
}

} // namespace

void registerAdminWindows()
{
    ui::registerWindowOpener(QStringLiteral("frmSYS"), openSettings);
    ui::registerWindowOpener(QStringLiteral("frmLoginUser"), openUsers);
}

} // namespace tv::app::wiring
