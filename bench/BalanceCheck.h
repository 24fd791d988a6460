// The check of the grants' balances after a job that stores them: each
// plan's Castka3 must be its plan (Castka1) less the drawn amounts of its
// grant's level-1 rows (GrantTabl_Main, grants compared trimmed).
#pragma once

#include "import/PostingsDrawing.h"
#include "platform/db/Connection.h"
#include "platform/db/RowStream.h"

#include <map>

namespace tv::bench {

// The plans whose Castka3 is not their plan less their level-1 drawing.
inline int wrongBalances(db::Connection &c)
{
    std::map<QString, qint64> drawn;
    {
        db::RowStream rs(c, QStringLiteral("SELECT `Grant`, Castka_import FROM GrantTabl_Main"));
        while (rs.next())
            drawn[rs.text(0).trimmed()] += import::postingAmount(rs.text(1)).value_or(core::Castka()).hundredths();
    }
    int wrong = 0;
    db::RowStream rs(c, QStringLiteral("SELECT _grant, Castka1, Castka3 FROM GrantyPlan"));
    while (rs.next()) {
        const auto plan = import::postingAmount(rs.text(1));
        const auto balance = import::postingAmount(rs.text(2));
        if (!plan || !balance || balance->hundredths() != plan->hundredths() - drawn[rs.text(0).trimmed()])
            ++wrong;
    }
    return wrong;
}

} // namespace tv::bench
