// The search in all stores: one prefix query per store table of the list
// `typ`, hits listed with their store; and the texts of the search in the
// current store.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tv::store {

// The pattern of a search text for LIKE ... ESCAPE '!': "*" becomes the
// wildcard "%", "'" and '"' are dropped, "%" and "_" are the server's
// wildcards, and every other character matches itself ("!" is escaped;
// "\" is no escape).
QString findAllPattern(const QString &input);

struct StoreHit {
    QString nazev;     // trimmed
    QString katal;     // trimmed, "" for NULL
    QString storeName; // typ.Typ
    QString table;     // typ.File
};

struct StoreHits {
    QList<StoreHit> hits;  // in store order, by name within a store
    QStringList skipped;   // stores whose table is missing or failed
};

// The items of every store whose name, catalogue number or supplier
// catalogue text begins with the pattern of `input`, listed only with a
// name at least as long as `input` (counted before the pattern was made, in
// characters as the server counts them).
// Stores in the list's order; a store that cannot be searched is named in
// `skipped`. Throws db::DbError when the store list cannot be read.
StoreHits findInAllStores(const QString &connStr, const QString &input);

// The message naming the stores left out of a search.
QString skippedStoresMessage(const QStringList &stores);

// The columns of the current-store search in the order they are tried.
const QStringList &currentStoreSearchColumns();

} // namespace tv::store
