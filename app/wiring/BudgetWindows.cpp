/*
 * Opens the three account-group windows through one template, instantiated once per window class
 * and registered under the class's name. A request's properties are set by name through Qt's
 * property system, and the returned bool tells whether the window was shown.
 */
#include "app/wiring/BudgetWindows.h"

#include "budgets/ui/frmGraph.h"
#include "budgets/ui/frmStavyUctu.h"
#include "budgets/ui/frmStredisko.h"
#include "core/commands/ui/WindowRegistry.h"
#include "platform/ui/WindowHelpers.h"

#include <QMetaProperty>

namespace tv::app::wiring {
namespace {

namespace ui = tv::core::commands::ui;
using tv::core::commands::WindowRequest;

// A new instance: the request's properties set before load(), then shown
// modally and released.
template <typename Window>
bool openModal(const WindowRequest &request, QWidget *owner, QMdiArea *)
{
    std::optional<tv::ui::HourglassGuard> hourglass;
    if (request.hourglass)
        hourglass.emplace();
    Window w(owner);
    // setProperty returns false for a name the class does not declare as a property, so such a
    // request ends here, before anything is loaded.
    for (const auto &p : request.properties)
        if (!w.setProperty(p.name.toUtf8().constData(), p.value))
            return false;
    if (!w.load())
        return false;
    // exec() returns only once the window is closed, so the guard has to end before it.
    hourglass.reset();
    w.exec();
    return true;
}

} // namespace

void registerBudgetWindows()
{
    ui::registerWindowOpener(QStringLiteral("frmStavyUctu"), openModal<budgets::ui::frmStavyUctu>);
    ui::registerWindowOpener(QStringLiteral("frmStredisko"), openModal<budgets::ui::frmStredisko>);
    ui::registerWindowOpener(QStringLiteral("frmGraph"), openModal<budgets::ui::frmGraph>);
}

} // namespace tv::app::wiring
