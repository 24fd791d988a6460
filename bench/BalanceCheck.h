// The check of the grants' balances after a job that stores them: each
// plan's Castka3 must be its plan (Castka1) less the drawn amounts of its
// grant's level-1 rows (GrantTabl_Main, grants compared trimmed), every
// amount read by the server.
#pragma once

#include "bench/ServerAmount.h"
#include "platform/db/Connection.h"
#include "platform/db/RowStream.h"

#include <map>

namespace tv::bench {

// The plans whose Castka3 is not their plan less their level-1 drawing.
inline int wrongBalances(db::Connection &c)
{
    std::map<QString, qint64> drawn;
    {
        db::RowStream rs(c, QStringLiteral("SELECT `Grant`, %1 FROM GrantTabl_Main").arg(serverHundredths("Castka_import")));
        while (rs.next())
            drawn[rs.text(0).trimmed()] += rs.value(1).toLongLong(); // not an amount: none drawn
    }
    int wrong = 0;
    db::RowStream rs(c, QStringLiteral("SELECT _grant, %1, %2 FROM GrantyPlan")
                            .arg(serverHundredths("Castka1"), serverHundredths("Castka3")));
    while (rs.next()) {
        if (rs.isNull(1) || rs.isNull(2)
            || rs.value(2).toLongLong() != rs.value(1).toLongLong() - drawn[rs.text(0).trimmed()])
            ++wrong;
    }
    return wrong;
}

} // namespace tv::bench
