// The store list as a picker for other windows (order entry, copying):
// sets StoreFromOrder, shows a fresh "Sklady" modally and returns the chosen
// store as name "~" table, "" when it was closed without a choice.
#pragma once

#include <QString>

class QWidget;

namespace tv::store::ui {

QString pickStore(QWidget *owner);

} // namespace tv::store::ui
