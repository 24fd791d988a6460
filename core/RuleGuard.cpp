#include "core/RuleGuard.h"

#include "core/Settings.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"

namespace tv::core {

void touchGuard(db::Connection &conn, const char *rule)
{
    if (!conn.inTransaction())
        throw db::DbError(db::DbError::Kind::Usage, QStringLiteral("Kontrola pravidla"),
                          QStringLiteral("Pravidlo se hlídá jen uvnitř zapisující transakce."));
    // A real change of the row: a write that changes nothing is certified as nothing.
    conn.execute(QStringLiteral("INSERT INTO ") + db::checkTableName(GetSysDbName())
                     + QStringLiteral(".`sys_guard` (`rule`, `n`) VALUES (?, 1) "
                                      "ON DUPLICATE KEY UPDATE `n` = `n` + 1"),
                 {QString::fromLatin1(rule)});
}

} // namespace tv::core
