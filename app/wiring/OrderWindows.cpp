#include "app/wiring/OrderWindows.h"

#include "core/commands/ui/WindowRegistry.h"
#include "orders/archive/ui/frmArchObj.h"
#include "store/ui/StoreItemTakeOver.h"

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

    // The archive's item lines pick from the stores: "Find" over all stores,
    // then the take-over in the one shared store window.
    orders::frmArchObj::findAllPicker = [](const QString &prefix, QWidget *parent) {
        const store::ui::FoundStoreItem hit = store::ui::findInStores(prefix, QString(), parent);
        return orders::frmArchObj::FoundItem{hit.itemName, hit.storeName, hit.storeTable};
    };
    orders::frmArchObj::storeItemPicker = [](const orders::frmArchObj::StoreItemRequest &request, QWidget *parent) {
        const store::ui::TakenItem taken = store::ui::takeOverItem(
            {request.connectionString, request.storeName, request.storeTable, request.startItem}, parent);
        return orders::PickedItem{taken.nazev, taken.cena, taken.baleni};
    };
}

} // namespace tv::app::wiring
