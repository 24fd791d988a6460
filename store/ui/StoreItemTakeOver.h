// The store's windows as pickers for the order archive: the search in all
// stores ("Find") and the take-over of an item in the one shared store
// window.
#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace tv::store::ui {

class frmREDORE;

// The one shared store window of the take-over (created on first use).
frmREDORE &sharedStoreWindow(QWidget *parent);

struct TakeOverRequest {
    QString connectionString; // "" = the current working database
    QString storeName;
    QString storeTable;
    std::optional<qint64> startItem; // nullopt: no current row
};

// What the take-over hands back; empty texts when nothing was taken over.
struct TakenItem {
    QString nazev;  // ChangeNazev
    QString cena;   // ChangeCena
    QString baleni; // ChangeBaleni
};

// Opens the shared window in take-over mode on the store, on `startItem`,
// with its three handed-back texts cleared, modally; returns the texts.
// A store without its table shows "Sklad nemá tabulku: " and gives nothing.
TakenItem takeOverItem(const TakeOverRequest &request, QWidget *parent);

struct FoundStoreItem {
    QString itemName;
    QString storeName;  // "" = nothing chosen
    QString storeTable;
};

// A new "Find" window for `text`, modally; the chosen hit.
FoundStoreItem findInStores(const QString &text, const QString &connectionString, QWidget *parent);

} // namespace tv::store::ui
