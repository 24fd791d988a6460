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

// A window loaded unseen by the group update stays loaded and hidden; the
// grant command then shows it without loading it again. Closing the shown
// window unloads it, so that the next command loads it anew.
bool openGranty(const WindowRequest &request, QWidget *owner, QMdiArea *)
{
    QPointer<frmGranty> &w = sharedGranty();
    if (!w) {
        w = new frmGranty(owner);
        w->ViewMainNot = request.showing == Showing::Unseen;
        if (!w->load()) {
            delete w.data();
            return false;
        }
    }
    if (request.showing == Showing::Unseen) {
        w->ViewMainNot = true;
        if (request.call == QLatin1String("ActualSkupUctu"))
            w->ActualSkupUctu();
        return true;
    }
    w->setWindowState(w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    w->exec();
    if (w)
        w->deleteLater();
    return true;
}

} // namespace

void registerGrantWindows()
{
    ui::registerWindowOpener(QStringLiteral("frmGranty"), openGranty);
    ui::registerWindowOpener(QStringLiteral("frmGrantPlan"), openGrantPlan);
    frmGrantPlan::datePicker = [](const QString &preset) { return ui::frmKalendar::pick(preset); };
}

} // namespace tv::app::wiring
