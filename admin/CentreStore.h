// The cost-centre list sys_db_qel: read for the settings window's grid (with
// the default row put into an empty table) and one centre saved from the
// edit fields.
#pragma once

#include "core/commands/UserRights.h"
#include "platform/db/Connection.h"

#include <QList>
#include <QString>

namespace tv::admin {

struct Centre {
    qint64 id = 0;
    QString ipPc;  // grid column 1
    QString db;    // column 2, mysql_db
    QString code;  // column 3
    QString name;  // column 4
};

// All centres sorted by code, values trimmed (NULL as ""). An empty table
// first gets the row "P000", "TARVIDO-PC, testovací pc", currentDb, ipServer.
QList<Centre> LoadCentres(db::Connection &conn, const QString &currentDb, const QString &ipServer);

enum class CentreSave { Saved, NoRow, Refused, Changed };
struct CentreOutcome {
    CentreSave result = CentreSave::NoRow;
    QString message;
};

// Stores the fields of `c` that differ from `shown` (the grid row the edit
// fields were filled from) exactly as typed into row c.id, each guarded by
// its shown value. Refused for anyone but an administrator (the type stored
// now, read in the writing transaction) and for a database name outside
// ^[A-Za-z0-9_]+$. NoRow when c.id is 0 or names no row (deleted on another
// PC: with the message that says so); Changed (nothing
// written) when another PC changed one of those fields since it was shown.
CentreOutcome SaveCentre(db::Connection &conn, const Centre &shown, const Centre &c, const core::Actor &actor);

QString badDatabaseNameMessage(const QString &name);

} // namespace tv::admin
