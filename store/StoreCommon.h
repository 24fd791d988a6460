// What every store operation shares: the store as name and table, the result
// of a change (done, or the message for the user), the store right and the
// table-name check of a store table named by data.
#pragma once

#include "core/StoreRef.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace tv::db {
class Connection;
}

namespace tv::store {

// A store as the windows carry it: its name and, beside it, its table
// ("Reagencie", "Skl12122026210507").
using core::StoreRef;

// The result of a change: ok, or the message to show (nothing changed then).
struct Outcome {
    bool ok = false;
    QString message;

    static Outcome done() { return {true, {}}; }
    static Outcome refused(const QString &message) { return {false, message}; }
};

// rightsRefusedMessage() when the logged-in user may not change stores,
// items or balances (the right of the store command); nothing otherwise.
std::optional<QString> storeRightRefusal();
// The same right as the writing transaction open on `c` reads it from the
// user's row now (a user demoted or deleted meanwhile is refused).
std::optional<QString> storeRightRefusal(db::Connection &c);
// The same check in a transaction of its own, right before statements that
// cannot share one with it (CREATE TABLE, DROP TABLE).
std::optional<QString> storeRightRefusalNow(const QString &connStr);

// The columns of every store table in the template's order (nom first).
const QStringList &storeColumns();

// "`table`" for a store table named by data; throws db::DbError(Value) for a
// name outside ^[A-Za-z0-9_]+$ and for the template PLASTY (never written).
QString storeTableIdent(const QString &table);

// The value a date box stores: NULL for a blank box, the ISO date of a
// "DD.MM.YYYY" text; nothing for a text that is no date (or holds a time).
std::optional<QVariant> dateBoxValue(const QString &text);

// "?, ?, ?" for n bound values.
QString placeholders(qsizetype n);

} // namespace tv::store
