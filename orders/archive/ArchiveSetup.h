// What the archive's opening fills its combos with: the paid-from types of
// sys_hrazeno (seeded once), the years and the state and grant items.
#pragma once

#include "platform/db/Connection.h"

#include <QDate>
#include <QStringList>
#include <functional>

namespace tv::orders {

// Seeds sys_hrazeno with "GRANTU", "VVZ", "NS" when it is empty, in one
// transaction; the unique key on Typ keeps one set when two PCs seed at once.
// Returns the Typ of every row in table order.
QStringList seedAndReadHrazeno(db::Connection &sys);

// The current year and the four before it, newest first.
QStringList yearItems(QDate today);

// "- Vše -", the four states, then the grant items of the user's grant list:
// a comma list split, sorted as texts, items unchanged; "0" every `_grant`
// of GrantyPlan in `_grant` order (allGrants reads them); otherwise the
// trimmed list itself.
QStringList stateAndGrantItems(const QString &grantFilter, const std::function<QStringList()> &allGrants);

// Every `_grant` of GrantyPlan in `_grant` order.
QStringList allPlanGrants(db::Connection &granty);

} // namespace tv::orders
