/*
 * Ties a caller's statements to one archive row: both functions work on the same connection and
 * transaction, so the lock taken by the first lasts until the second commits or rolls back.
 */
#include "orders/entry/OrderRow.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

namespace tv::orders {

void lockOrderRow(tv::db::Connection &connection, qint64 nom, const QString &cisObj)
{
    const QVariant number =
        connection.scalar(QStringLiteral("SELECT `Cis_obj` FROM `ArchObj` WHERE `nom` = ? FOR UPDATE"), {nom});
    // The comparison catches a `nom` whose row now carries another number; throwing here ends the
    // transaction before `write` has run.
    if (number.isNull() || number.toString() != cisObj)
        throw tv::db::DbError(tv::db::DbError::Kind::Gone, QStringLiteral("Uložení objednávky"),
                              QStringLiteral("Objednávka %1 už v archivu není (byla mezitím smazána).").arg(cisObj));
}

void writeOrderRow(const QString &connectionString, qint64 nom, const QString &cisObj,
                   const std::function<void(tv::db::Connection &)> &check,
                   const std::function<void(tv::db::Connection &)> &write)
{
    tv::db::Connection connection(connectionString);
    tv::db::inTransaction(connection, [&] {
        if (check)
            check(connection);
        // Locking comes before `write`, so nobody can delete or renumber the row between the
        // comparison and the caller's updates.
        lockOrderRow(connection, nom, cisObj);
        write(connection);
    });
}

} // namespace tv::orders
