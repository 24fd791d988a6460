/*
 * Copies selected rows from one store table to another with a single INSERT ... SELECT inside a
 * transaction, and words the question before it and the message after it. The store right, the
 * target table and an empty selection are checked before the statement is built, and the right is
 * checked once more within the transaction.
 */
#include "store/ItemCopy.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "store/ItemRecord.h"
#include "store/StoreItems.h"
#include "store/StoreList.h"

namespace tv::store {

QString copyQuestion(const QStringList &names)
{
    QString list;
    for (int i = 0; i < names.size(); ++i)
        list += QString::number(i + 1) + QStringLiteral(". ") + names.at(i) + QLatin1Char('\r');
    const int n = int(names.size());
    // numberForm puts its own blank before a count such as 3, hence two blanks in a row in the
    // question.
    return QStringLiteral("Chcete opravdu zkopirovát ") + numberForm(n) + QLatin1Char(' ') + itemCountWord(n)
           + QStringLiteral("?\r\r") + list;
}

QString copyResultMessage(int written, const QString &storeName)
{
    return numberForm(written) + QStringLiteral(" řádků bylo zkopírováno do skladu - ") + storeName;
}

CopiedItems copyItems(const QString &connStr, const QString &source, const QString &target,
                      const QList<qint64> &keys)
{
    if (const auto refusal = storeRightRefusal())
        return {Outcome::refused(*refusal), 0};
    // A table name cannot be bound as a parameter and becomes part of the statement, so the target
    // must be a known store table first.
    if (!isStoreTable(connStr, target))
        return {Outcome::refused(QStringLiteral("Sklad nemá tabulku: ") + target), 0};
    // MySQL does not accept IN () without a value, so an empty selection ends here as a success
    // with 0 rows.
    if (keys.isEmpty())
        return {Outcome::done(), 0};
    QStringList columns;
    // mid(1) drops the key column. The same list names the target columns and the selected ones,
    // so each value lands in the column it came from.
    for (const QString &c : storeColumns().mid(1))
        columns << QLatin1Char('`') + c + QLatin1Char('`');
    const QString list = columns.join(QStringLiteral(", "));
    const QString marks = placeholders(keys.size());
    // The keys are bound twice, for IN and for FIELD: 7 and 3 give 7, 3, 7, 3, and row 7 is
    // inserted first. A key listed twice still copies its row once.
    db::Params params;
    for (qint64 k : keys)
        params.push_back(k);
    for (qint64 k : keys)
        params.push_back(k);
    // One statement keeps the selection's order through FIELD().
    const QString sql = QStringLiteral("INSERT INTO ") + storeTableIdent(target) + QStringLiteral(" (") + list
                        + QStringLiteral(") SELECT ") + list + QStringLiteral(" FROM ") + storeTableIdent(source)
                        + QStringLiteral(" WHERE `nom` IN (") + marks + QStringLiteral(") ORDER BY FIELD(`nom`, ")
                        + marks + QStringLiteral(")");
    db::Connection c(connStr);
    try {
        // The copy reads the items locked: one another PC holds is waited for a moment only.
        return db::inTransaction(c, [&]() -> CopiedItems {
            if (auto refusal = storeRightRefusal(c))
                return {Outcome::refused(*refusal), 0};
            // The count comes from the server: a key whose row is gone from the source adds
            // nothing, so it can be lower than the number of keys.
            return {Outcome::done(), int(c.execute(sql, params))};
        });
    } catch (const db::DbError &e) {
        // Only a lock wait turns into a refusal; other database errors go on to the caller.
        if (e.failure() != db::Failure::LockWait)
            throw;
        return {Outcome::refused(e.text()), 0};
    }
}

} // namespace tv::store
