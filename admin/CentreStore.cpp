/*
 * Reads the cost-centre list into memory and writes one edited centre back to it. A load makes
 * sure the table has a row before reading it, so the grid has something to show. The values it
 * returns come back to the save as `shown`, next to the edited copy. The save turns the
 * differences between the two into guarded column changes and, inside one transaction, checks the
 * actor's right again before writing them.
 */
#include "admin/CentreStore.h"

#include "core/RuleGuard.h"
#include "core/commands/CommandTable.h"
#include "platform/db/RowChanges.h"
#include "platform/db/SqlText.h"

namespace tv::admin {

QList<Centre> LoadCentres(db::Connection &conn, const QString &currentDb, const QString &ipServer)
{
    // The default row of an empty list, once: two PCs (or two cluster nodes)
    // that open an empty list at once meet on the list's guard row.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM sys_db_qel")).toLongLong() == 0)
        db::inTransaction(conn, [&] {
            core::touchGuard(conn, core::guard::CentreList);
            // The count above ran outside the transaction, so the insert tests for emptiness
            // itself. When two PCs both counted 0, the second one past the guard row finds the
            // first one's row and inserts nothing.
            conn.execute(
                QStringLiteral("INSERT INTO sys_db_qel (`code_stredisko`, `name_stredisko`, `mysql_db`, `ip_pc`) "
                               "SELECT ?, ?, ?, ? FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM sys_db_qel)"),
                {QStringLiteral("P000"), QStringLiteral("TARVIDO-PC, testovací pc"), currentDb, ipServer});
        });
    // The id as second key keeps centres with the same code in a fixed order from one load to the
    // next.
    db::Recordset rs =
        conn.openRecordset(QStringLiteral("SELECT * FROM sys_db_qel ORDER BY `code_stredisko` ASC, `id` ASC"));
    QList<Centre> list;
    for (; !rs.eof(); rs.moveNext()) {
        Centre c;
        c.id = rs.value(QStringLiteral("id")).toLongLong();
        c.ipPc = rs.text(QStringLiteral("ip_pc")).trimmed();
        c.db = rs.text(QStringLiteral("mysql_db")).trimmed();
        c.code = rs.text(QStringLiteral("code_stredisko")).trimmed();
        c.name = rs.text(QStringLiteral("name_stredisko")).trimmed();
        list.append(c);
    }
    return list;
}

QString badDatabaseNameMessage(const QString &name)
{
    return QStringLiteral("Název MySQL databáze \"%1\" smí obsahovat jen písmena bez diakritiky, číslice a "
                          "podtržítko.").arg(name);
}

CentreOutcome SaveCentre(db::Connection &conn, const Centre &shown, const Centre &c, const core::Actor &actor)
{
    // An early answer from the type the actor carries, before a transaction is opened; the check
    // inside the transaction decides.
    if (actor.type != 2)
        return {CentreSave::Refused, core::commands::rightsRefusedMessage()};
    // The default outcome is NoRow with an empty message, whereas a row deleted meanwhile gets
    // NoRow with a text.
    if (c.id <= 0)
        return {};
    // The name is checked whether or not it was edited, so changing only the centre's name also
    // needs a valid database name in `c`.
    if (!db::isValidTableName(c.db))
        return {CentreSave::Refused, badDatabaseNameMessage(c.db)};
    // The fields the user changed, each guarded by the grid's value.
    db::RowChanges changes;
    const struct {
        const char *column;
        QString Centre::*field;
    } fields[] = {{"ip_pc", &Centre::ipPc}, {"name_stredisko", &Centre::name}, {"code_stredisko", &Centre::code},
                  {"mysql_db", &Centre::db}};
    // Only edited fields become changes. If just the name goes from "A" to "B", the list holds one
    // entry for name_stredisko with "A" as its guard, and another PC's edit of ip_pc in the same
    // row is neither overwritten nor reported.
    for (const auto &f : fields)
        if (c.*f.field != shown.*f.field)
            changes.columns.push_back({QLatin1String(f.column), shown.*f.field, c.*f.field, db::Shown::Text});
    return db::inTransaction(conn, [&]() -> CentreOutcome {
        // This must run in the writing transaction, since the user's type may have changed after
        // `actor` was filled.
        const QString refusal = core::recheckRight(conn, actor, [](int type) { return type == 2; });
        if (!refusal.isEmpty())
            return {CentreSave::Refused, refusal};
        switch (db::writeRowChanges(conn, {QStringLiteral("sys_db_qel"), QStringLiteral("id"), c.id}, changes)) {
        case db::RowSave::Gone:
            return {CentreSave::NoRow, QStringLiteral("Středisko již v seznamu není.")};
        case db::RowSave::Changed:
            return {CentreSave::Changed,
                    QStringLiteral("Středisko mezitím změnil jiný uživatel. Změna nebyla uložena, seznam středisek "
                                   "je načten znovu.")};
        case db::RowSave::Saved:
            break;
        }
        return {CentreSave::Saved, {}};
    });
}

} // namespace tv::admin
