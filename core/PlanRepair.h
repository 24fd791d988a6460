// The repair of the grant plans that a window makes as it opens: a NULL
// Poskytnute becomes "0,00" and, where asked, a NULL or empty archiv "0".
#pragma once

#include "platform/db/Connection.h"

namespace tv::core {

enum class PlanRepair { Poskytnute, PoskytnuteAndArchiv };

// Nothing is locked or written unless a row needs it. Then the rows are
// locked through the unique key on `_grant`, in its order (the one order in
// which GrantyPlan rows are locked), and those that still need it are set by
// key: in the caller's transaction, or in one of its own at READ COMMITTED
// (no gap locked beside the rows) run again on a conflict.
void repairPlans(db::Connection &conn, PlanRepair what);

} // namespace tv::core
