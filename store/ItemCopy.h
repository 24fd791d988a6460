// Copying items of one store table into another (or the same) store table:
// the question, the result message and the copy itself by key.
#pragma once

#include "store/StoreCommon.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tv::store {

// "Chcete opravdu zkopirovát  3 položky?" with two carriage returns and the
// names numbered from 1, each followed by a carriage return.
QString copyQuestion(const QStringList &names);

// " 3 řádků bylo zkopírováno do skladu - " and the target store's name.
QString copyResultMessage(int written, const QString &storeName);

struct CopiedItems {
    Outcome outcome;
    int written = 0;
};

// Copies the rows `keys` of `source` into `target` in that order, all
// columns but the key, values as stored (NULL stays NULL), in one
// transaction: all rows or none. Refused with the store right's message,
// or "Sklad nemá tabulku: " and the target when it is no store table, or
// db::rowsInUseMessage() when another PC holds one of the
// items for longer than a moment.
// Throws db::DbError when the server fails (nothing is copied then).
CopiedItems copyItems(const QString &connStr, const QString &source, const QString &target,
                      const QList<qint64> &keys);

} // namespace tv::store
