// The check of the grants' balances after a job that stores them: each
// plan with a grant number must hold as its Castka3 the text of its plan
// (Castka1, read by the server) less the drawn amounts of its grant's
// level-1 rows (grants compared trimmed), thousands grouped by blanks, a
// decimal comma, two decimals; the stored texts read raw.
#pragma once

#include "bench/AmountText.h"
#include "bench/ConnectorRead.h"
#include "bench/ServerAmount.h"

#include <QHash>
#include <QString>

namespace tv::bench {

// The drawn amount of each trimmed grant: by the level-1 rows the server
// holds (Castka_import, read by the server; not a number counts nothing).
inline QHash<QString, qint64> levelOneDrawn(ConnectorClient &server)
{
    QHash<QString, qint64> drawn;
    server.each(QStringLiteral("SELECT TRIM(`Grant`), %1 FROM GrantTabl_Main").arg(serverHundredths("Castka_import")),
                [&](const ConnectorClient::Row &r) { drawn[r.text(0)] += r.isNull(1) ? 0 : r.number(1); });
    return drawn;
}

// The plans whose Castka3 is not their plan less the drawing of their grant
// in `drawn` (by trimmed grant).
inline int wrongBalances(ConnectorClient &server, const QHash<QString, qint64> &drawn)
{
    int wrong = 0;
    server.each(QStringLiteral("SELECT TRIM(_grant), %1, Castka3 FROM GrantyPlan").arg(serverHundredths("Castka1")),
                [&](const ConnectorClient::Row &r) {
                    if (r.isNull(0) || r.bytes(0).isEmpty())
                        return;
                    if (r.isNull(1) || r.isNull(2)
                        || r.text(2) != amountText(r.number(1) - drawn.value(r.text(0))))
                        ++wrong;
                });
    return wrong;
}

} // namespace tv::bench
