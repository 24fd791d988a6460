#include "app/wiring/ImportWindows.h"

#include "core/commands/ui/WindowRegistry.h"
#include "core/commands/ui/frmKalendar.h"
#include "import/ui/frmImportPohyb.h"
#include "import/ui/frmProgressBuildTree.h"
#include "platform/ui/WindowHelpers.h"

#include <QPointer>

namespace tv::app::wiring {
namespace {

namespace ui = tv::core::commands::ui;
using tv::core::commands::WindowRequest;
using tv::import::frmImportPohyb;
using tv::import::frmProgressBuildTree;

// The one shared postings import window; every opening loads it again.
bool openImportPohyb(const WindowRequest &request, QWidget *owner, QMdiArea *)
{
    static QPointer<frmImportPohyb> shared;
    std::optional<tv::ui::HourglassGuard> hourglass;
    if (request.hourglass)
        hourglass.emplace();
    if (!shared)
        shared = new frmImportPohyb(owner);
    shared->TypeViewForm = 0;
    for (const auto &p : request.properties)
        shared->setProperty(p.name.toUtf8().constData(), p.value);
    if (!shared->load())
        return false;
    hourglass.reset();
    shared->exec();
    return true;
}

} // namespace

void registerImportWindows()
{
    ui::registerWindowOpener(QStringLiteral("frmImportPohyb"), openImportPohyb);
    ui::registerWindow(QStringLiteral("frmProgressBuildTree"),
                       [](QWidget *parent) { return new frmProgressBuildTree(parent); });
    frmImportPohyb::datePicker = [](const QString &preset) { return ui::frmKalendar::pick(preset); };
}

} // namespace tv::app::wiring
