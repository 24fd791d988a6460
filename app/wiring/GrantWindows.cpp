#include "app/wiring/GrantWindows.h"

#include "core/commands/ui/WindowRegistry.h"
#include "core/commands/ui/frmKalendar.h"
#include "grants/drawing/ui/frmGranty.h"
#include "grants/register/ui/frmGrantPlan.h"
#include "platform/ui/WindowHelpers.h"

#include <QPointer>

namespace tv::app::wiring {
namespace {

namespace ui = tv::core::commands::ui;
using tv::core::commands::Showing;
using tv::core::commands::WindowRequest;

using tv::grants::frmGrantPlan;
using tv::grants::frmGranty;

bool openGrantPlan(const WindowRequest &request, QWidget *owner, QMdiArea *)
{
    std::optional<tv::ui::HourglassGuard> hourglass;
    if (request.hourglass)
        hourglass.emplace();
    frmGrantPlan plan(owner);
    for (const auto &p : request.properties)
        if (p.name == QLatin1String("GrantActiv"))
            plan.GrantActiv = p.value.toString();
    if (!plan.load())
        return false;
    hourglass.reset();
    plan.exec();
    return true;
}

// The one shared grant drawing window.
QPointer<frmGranty> &sharedGranty()
{
    static QPointer<frmGranty> w;
    return w;
}

bool openGranty(const WindowRequest &request, QWidget *owner, QMdiArea *)
{
    QPointer<frmGranty> &w = sharedGranty();
    const bool fresh = !w;
    if (fresh)
        w = new frmGranty(owner);
    if (request.showing == Showing::Unseen) {
        // The group update: work without showing the window.
        w->ViewMainNot = true;
        if (fresh && !w->load())
            return false;
        if (request.call == QLatin1String("ActualSkupUctu"))
            w->ActualSkupUctu();
        return true;
    }
    w->ViewMainNot = false;
    if (!w->load())
        return false;
    w->setWindowState(w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    w->exec();
    return true;
}

} // namespace

void registerGrantWindows()
{
    ui::registerWindowOpener(QStringLiteral("frmGranty"), openGranty);
    ui::registerWindowOpener(QStringLiteral("frmGrantPlan"), openGrantPlan);
    frmGrantPlan::datePicker = [] { return ui::frmKalendar::pick(ui::frmKalendar::SelDate()); };
}

} // namespace tv::app::wiring
