#include "app/wiring/OrderWindows.h"

#include "core/commands/ui/WindowRegistry.h"
#include "orders/archive/ui/frmArchObj.h"

namespace tv::app::wiring {

void registerOrderWindows()
{
    // The shared archive window, loaded when it is created; closing it
    // unloads it, so that the next command loads it anew.
    core::commands::ui::registerWindow(QStringLiteral("frmArchObj"), [](QWidget *parent) -> QWidget * {
        auto *w = new orders::frmArchObj(parent);
        w->setAttribute(Qt::WA_DeleteOnClose);
        if (!w->load()) {
            delete w;
            return nullptr;
        }
        return w;
    });
}

} // namespace tv::app::wiring
