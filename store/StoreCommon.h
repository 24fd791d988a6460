// What every store operation shares: the store as "name~table", the result
// of a change (done, or the message for the user), the store right and the
// table-name check of a store table named by data.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tv::store {

// A store as the windows carry it: name "~" table ("Reagencie~Skl12122026210507").
struct StoreRef {
    QString name;
    QString table;

    // Field 0 is the name, field 1 the table; a text without "~" is a name alone.
    static StoreRef parse(const QString &openFile);
    QString openFile() const { return name + QLatin1Char('~') + table; }
};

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

// The columns of every store table in the template's order (nom first).
const QStringList &storeColumns();

// "`table`" for a store table named by data; throws db::DbError(Value) for a
// name outside ^[A-Za-z0-9_]+$.
QString storeTableIdent(const QString &table);

} // namespace tv::store
