#include "app/wiring/OrderWindows.h"

#include "core/commands/ui/WindowRegistry.h"
#include "orders/archive/ui/frmArchObj.h"
#include "platform/ui/WindowHelpers.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace tv::app::wiring {
namespace {

namespace ui = tv::core::commands::ui;
using tv::core::commands::WindowRequest;
using tv::orders::frmArchObj;

// The one shared archive window; closing it unloads it.
QPointer<frmArchObj> &sharedArchive()
{
    static QPointer<frmArchObj> w;
    return w;
}

bool openArchive(const WindowRequest &, QWidget *owner, QMdiArea *mdi)
{
    QPointer<frmArchObj> &w = sharedArchive();
    if (!w) {
        auto *fresh = new frmArchObj(mdi ? nullptr : owner);
        fresh->setAttribute(Qt::WA_DeleteOnClose);
        if (!fresh->load()) {
            delete fresh;
            return false;
        }
        w = fresh;
    }
    QWidget *shown = w;
    if (mdi) {
        QMdiSubWindow *sub = nullptr;
        for (QMdiSubWindow *s : mdi->subWindowList())
            if (s->widget() == w)
                sub = s;
        if (!sub) {
            sub = mdi->addSubWindow(w);
            sub->setAttribute(Qt::WA_DeleteOnClose);
        }
        shown = sub;
    }
    shown->show();
    shown->raise();
    shown->activateWindow();
    return true;
}

} // namespace

void registerOrderWindows()
{
    ui::registerWindowOpener(QStringLiteral("frmArchObj"), openArchive);
}

} // namespace tv::app::wiring
