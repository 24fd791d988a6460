#include "store/ui/StorePicker.h"

#include "core/Globals.h"
#include "store/ui/frmTyp.h"

namespace tv::store::ui {

QString pickStore(QWidget *owner)
{
    core::globals().StoreFromOrder = true;
    frmTyp list(owner);
    if (!list.load())
        return {};
    list.exec();
    return list.mOpenFile;
}

} // namespace tv::store::ui
