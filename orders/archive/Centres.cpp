/*
 * Lists the centres of sys_db_qel for a combo and looks one of them up again. An entry from
 * centreComboItems goes through centreCodeOfEntry to a code, and findCentre turns that code into a
 * Centre. Its database name has to pass hasValidDatabase before use; invalidCentreDatabaseMessage
 * words the refusal.
 */
#include "orders/archive/Centres.h"

#include "core/TextHelpers.h"
#include "platform/db/SqlText.h"

#include <stdexcept>

namespace tv::orders {

QStringList centreComboItems(db::Connection &sys)
{
    QStringList items{QStringLiteral("- Výbrat -")};
    db::Recordset rs = sys.openRecordset(QStringLiteral(
        "SELECT `code_stredisko`, `name_stredisko` FROM `sys_db_qel` ORDER BY `code_stredisko`, `id`"));
    for (; !rs.eof(); rs.moveNext()) {
        if (rs.isNull(QStringLiteral("code_stredisko")))
            continue;
        const QString code = rs.text(QStringLiteral("code_stredisko"));
        if (code == u"lekarna")
            continue;
        items << code + QLatin1Char(' ') + rs.text(QStringLiteral("name_stredisko"));
    }
    return items;
}

QString Centre::label() const
{
    return code + QLatin1Char(' ') + core::trimBlanks(name);
}

bool Centre::hasValidDatabase() const
{
    return mysqlDb && db::isValidTableName(*mysqlDb);
}

std::optional<Centre> findCentre(db::Connection &sys, const QString &column, const QString &value)
{
    // A column name cannot be bound like the value, so only these two names reach the SQL text.
    if (column != u"mysql_db" && column != u"code_stredisko")
        throw std::invalid_argument("findCentre: column");
    db::Recordset rs = sys.openRecordset(
        QStringLiteral("SELECT `code_stredisko`, `name_stredisko`, `mysql_db` FROM `sys_db_qel` WHERE %1 = ? "
                       "ORDER BY `id` LIMIT 1")
            .arg(db::quoteIdent(column)),
        {value});
    if (rs.eof())
        return std::nullopt;
    Centre c;
    c.code = rs.text(QStringLiteral("code_stredisko"));
    c.name = rs.text(QStringLiteral("name_stredisko"));
    if (!rs.isNull(QStringLiteral("mysql_db")))
        c.mysqlDb = rs.text(QStringLiteral("mysql_db"));
    return c;
}

std::optional<QString> centreCodeOfEntry(const QString &text)
{
    // "12 Sklad" gives "12"; the placeholder "- Výbrat -" also holds a blank and gives "-".
    const int blank = text.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return std::nullopt;
    return text.left(blank);
}

QString invalidCentreDatabaseMessage(const Centre &c)
{
    // The two-argument arg() substitutes in one pass, so a "%2" inside the label stays plain text.
    return QStringLiteral("Středisko %1 nemá platný název databáze (%2), přepnutí nebylo provedeno.")
        .arg(c.label(), c.mysqlDb.value_or(QString()));
}

} // namespace tv::orders
