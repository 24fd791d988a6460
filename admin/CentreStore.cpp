#include "admin/CentreStore.h"

#include "core/commands/CommandTable.h"
#include "platform/db/RowChanges.h"
#include "platform/db/SqlText.h"

namespace tv::admin {

QList<Centre> LoadCentres(db::Connection &conn, const QString &currentDb, const QString &ipServer)
{
    // One statement, so that two PCs opening an empty list add one row each at most.
    conn.execute(QStringLiteral("INSERT INTO sys_db_qel (`code_stredisko`, `name_stredisko`, `mysql_db`, `ip_pc`) "
                                "SELECT ?, ?, ?, ? FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM sys_db_qel)"),
                 {QStringLiteral("P000"), QStringLiteral("TARVIDO-PC, testovací pc"), currentDb, ipServer});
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

CentreOutcome SaveCentre(db::Connection &conn, const Centre &shown, const Centre &c, int userType)
{
    if (userType != 2)
        return {CentreSave::Refused, core::commands::rightsRefusedMessage()};
    if (c.id <= 0)
        return {};
    if (!db::isValidTableName(c.db))
        return {CentreSave::Refused, badDatabaseNameMessage(c.db)};
    // The fields the user changed, each guarded by the grid's value.
    db::RowChanges changes;
    const struct {
        const char *column;
        QString Centre::*field;
    } fields[] = {{"ip_pc", &Centre::ipPc}, {"name_stredisko", &Centre::name}, {"code_stredisko", &Centre::code},
                  {"mysql_db", &Centre::db}};
    for (const auto &f : fields)
        if (c.*f.field != shown.*f.field)
            changes.columns.push_back({QLatin1String(f.column), shown.*f.field, c.*f.field, db::Shown::Text});
    // A re-read of the writer's right inside the transaction would run this
    // through inTransaction with writeRowChanges.
    switch (db::saveRowChanges(conn, {QStringLiteral("sys_db_qel"), QStringLiteral("id"), c.id}, changes)) {
    case db::RowSave::Gone:
        return {};
    case db::RowSave::Changed:
        return {CentreSave::Changed,
                QStringLiteral("Středisko mezitím změnil jiný uživatel. Změna nebyla uložena, seznam středisek je "
                               "načten znovu.")};
    case db::RowSave::Saved:
        break;
    }
    return {CentreSave::Saved, {}};
}

} // namespace tv::admin
