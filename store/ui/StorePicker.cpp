/*
 * Sets the flag before the list is built; if loading fails, the list is never shown.
 */
#include "store/ui/StorePicker.h"

#include "core/Globals.h"
#include "store/ui/frmTyp.h"

namespace tv::store::ui {

StoreRef pickStore(QWidget *owner)
{
    core::globals().StoreFromOrder = true;
    frmTyp list(owner);
    if (!list.load())
        return {};
    list.exec();
    return list.chosen();
}

} // namespace tv::store::ui
