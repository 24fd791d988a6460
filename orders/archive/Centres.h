// Cost centres of the archive's switch: the entries of the centre combo and
// the lookup of one centre in sys_db_qel of the system database.
#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace tv::orders {

// "- Výbrat -", then "<code> <name>" of every centre in code order, except
// the pharmacy row (code exactly "lekarna") and rows without a code.
QStringList centreComboItems(db::Connection &sys);

struct Centre {
    QString code;
    QString name;
    std::optional<QString> mysqlDb; // nullopt for NULL
    // The label text: code, a blank and the trimmed name.
    QString label() const;
    // A database name fit for a connection string: ^[A-Za-z0-9_]+$.
    bool hasValidDatabase() const;
};

// GetDataStrediska's lookup: the first row (by id) whose column equals the
// value. column must be "mysql_db" or "code_stredisko" (anything else throws
// std::invalid_argument). nullopt when no row matches.
std::optional<Centre> findCentre(db::Connection &sys, const QString &column, const QString &value);

// The code a combo entry names: its text before the first blank; nullopt
// when the text holds no blank.
std::optional<QString> centreCodeOfEntry(const QString &text);

// Message of a centre whose database name cannot be used.
QString invalidCentreDatabaseMessage(const Centre &c);

} // namespace tv::orders
