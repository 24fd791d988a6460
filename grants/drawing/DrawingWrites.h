// The drawing window's writes that its user's type allows (the types that
// recalculate): each runs in a transaction that begins by reading the
// user's type again from his row, so that a user demoted or deleted on
// another PC since the window opened writes nothing.
#pragma once

#include "core/commands/UserRights.h"
#include "platform/db/RowChanges.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace tv::grants {

// Types 2 and 5 type plans and recalculate in the drawing window.
bool userTypeRecalculates(int type);

// The right read again (core::requireRight with userTypeRecalculates), as a
// write check: for the bound group rows (Recordset::setWriteCheck) and the
// store functions that take one. A refusal throws db::DbError(Value) whose
// text() is the rights message.
core::WriteCheck drawingWriteCheck(const core::Actor &actor);

// A grant's plan (Castka1) or granted amount (Poskytnute) typed in the grant
// list: written when the column still holds `shown`, in one transaction that
// runs `check` first. Changed when another PC changed it meanwhile, Gone
// when the grant is gone.
db::RowSave saveGrantAmount(db::Connection &conn, const core::WriteCheck &check, const QString &grant,
                            const QString &column, const QVariant &shown, const QString &value);

// The grant's balance Castka3 from its plan as stored now
// (storeGrantBalance), in a transaction that runs `check` first and is run
// again on a conflict. Returns the balance (nullopt: no such grant).
std::optional<QString> saveGrantBalance(db::Connection &conn, const core::WriteCheck &check, const QString &grant);

// "Aktualizace" of one grant: its group rows recalculated
// (refreshGrantGroups), then its balance (saveGrantBalance).
std::optional<QString> refreshGrant(db::Connection &conn, const core::WriteCheck &check, const QString &grant);

} // namespace tv::grants
