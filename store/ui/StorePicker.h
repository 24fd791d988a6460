// The store list as a picker for other windows (order entry, copying):
// sets StoreFromOrder, shows a fresh "Sklady" modally and returns the chosen
// store, blank when it was closed without a choice.
#pragma once

#include "store/StoreCommon.h"

class QWidget;

namespace tv::store::ui {

StoreRef pickStore(QWidget *owner);

} // namespace tv::store::ui
