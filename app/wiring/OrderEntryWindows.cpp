#include "app/wiring/OrderEntryWindows.h"

#include "core/commands/ui/WindowRegistry.h"
#include "documents/ui/DocumentCommands.h"
#include "orders/entry/ui/frmFirmy.h"
#include "orders/entry/ui/frmObjSablona.h"
#include "orders/entry/ui/frmTvorObj.h"
#include "orders/entry/ui/OrderWindowCommands.h"
#include "platform/ui/WindowHelpers.h"
#include "store/ui/StorePicker.h"
#include "store/ui/frmREDORE.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace tv::app::wiring {
namespace {

namespace ui = tv::core::commands::ui;
using tv::core::commands::WindowRequest;
using tv::orders::ui::frmFirmy;
using tv::orders::ui::frmObjSablona;
using tv::orders::ui::frmTvorObj;

// A new order or letter window: loaded (which reserves its number), then
// shown as an MDI child 250 twips left of the main window's right edge,
// 300 twips from the top. A window that could not load is not shown.
template <typename Window>
bool openOrderWindow(const WindowRequest &request, QWidget *owner, QMdiArea *mdi, const char *kindProperty)
{
    tv::ui::HourglassGuard hourglass;
    auto *w = new Window(mdi ? static_cast<QWidget *>(mdi) : owner);
    for (const auto &p : request.properties)
        if (p.name == QLatin1String(kindProperty))
            w->setProperty(kindProperty, p.value);
    if (!w->load()) {
        delete w;
        return false;
    }
    w->setAttribute(Qt::WA_DeleteOnClose);
    QWidget *shown = w;
    if (mdi) {
        QMdiSubWindow *sub = mdi->addSubWindow(w);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(sub, &QMdiSubWindow::aboutToActivate, w, [w] { w->activated(); });
        shown = sub;
    }
    tv::orders::ui::placeOrderWindow(shown, owner);
    shown->show();
    return true;
}

bool openSuppliers(const WindowRequest &, QWidget *owner, QMdiArea *)
{
    frmFirmy *w = frmFirmy::shared(owner);
    if (!w->load())
        return false;
    w->exec();
    return true;
}

// An item of `store` for an order line: "name~price~unit", "" when none was
// picked; `store` follows a switch to another store.
QString pickStoreItem(tv::core::StoreRef &store, QWidget *owner)
{
    tv::store::ui::frmREDORE w(owner);
    w.OpenFile = store.name;
    w.OpenTable = store.table;
    if (!w.load())
        return {};
    w.exec();
    store = w.store();
    return w.mLineInput;
}

} // namespace

void registerOrderEntryWindows()
{
    frmTvorObj::storeChooser = [](QWidget *owner) { return tv::store::ui::pickStore(owner); };
    frmTvorObj::itemPicker = pickStoreItem;
    frmTvorObj::documentView = [](const QString &connectionString, qint64 nom, QWidget *) {
        tv::documents::ui::viewOrderDocument(connectionString, nom);
    };
    frmObjSablona::documentView = [](const QString &connectionString, qint64 nom, QWidget *) {
        tv::documents::ui::viewLetterDocument(connectionString, nom);
    };
    ui::registerWindowOpener(QStringLiteral("frmTvorObj"), [](const WindowRequest &r, QWidget *o, QMdiArea *m) {
        return openOrderWindow<frmTvorObj>(r, o, m, "TypObjedn");
    });
    ui::registerWindowOpener(QStringLiteral("frmObjSablona"), [](const WindowRequest &r, QWidget *o, QMdiArea *m) {
        return openOrderWindow<frmObjSablona>(r, o, m, "TypeObjedn");
    });
    ui::registerWindowOpener(QStringLiteral("frmFirmy"), openSuppliers);
}

} // namespace tv::app::wiring
