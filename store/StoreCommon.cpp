/*
 * Answers whether the user may change stores, and supplies the column list, table-name check, date
 * conversion and parameter marks from which the store statements are built. The right is judged by
 * one action in the command table, either from the user type in the globals or through a recheck
 * that is handed storeRightOf.
 */
#include "store/StoreCommon.h"

#include "core/Globals.h"
#include "core/commands/CommandTable.h"
#include "core/commands/UserRights.h"
#include "platform/db/DateText.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"

namespace tv::store {

// Reads the user type held in memory, without a query, so it suits an early refusal; the writing
// operations ask again inside their transaction.
std::optional<QString> storeRightRefusal()
{
    using namespace core::commands;
    if (actionAllowed(Action::Stores, core::globals().UserType))
        return std::nullopt;
    return rightsRefusedMessage();
}

namespace {

bool storeRightOf(int type)
{
    return core::commands::actionAllowed(core::commands::Action::Stores, type);
}

// An empty text means allowed. It has to become nullopt, because callers test the optional itself
// and would take a held empty string for a refusal.
std::optional<QString> refusalOrNothing(const QString &refusal)
{
    if (refusal.isEmpty())
        return std::nullopt;
    return refusal;
}

} // namespace

std::optional<QString> storeRightRefusal(db::Connection &c)
{
    return refusalOrNothing(core::recheckRight(c, core::loggedInActor(), storeRightOf));
}

std::optional<QString> storeRightRefusalNow(const QString &connStr)
{
    return refusalOrNothing(core::recheckRightNow(connStr, core::loggedInActor(), storeRightOf));
}

// isStoreTable requires all 23 names, so a name added here makes deleteStore leave tables without
// that column in place.
const QStringList &storeColumns()
{
    static const QStringList columns = {
        QStringLiteral("nom"),      QStringLiteral("Nazev"),    QStringLiteral("ZKATALOG"),
        QStringLiteral("KATAL"),    QStringLiteral("PRIJEM"),   QStringLiteral("Mira"),
        QStringLiteral("CENA"),     QStringLiteral("Mena"),     QStringLiteral("DPH"),
        QStringLiteral("FIRMA"),    QStringLiteral("POZNAM"),   QStringLiteral("KUS_VY"),
        QStringLiteral("MNOZ_OBJ"), QStringLiteral("KUS_OBJ"),  QStringLiteral("GRANT"),
        QStringLiteral("DAT_OBJ"),  QStringLiteral("DAT_VYD"),  QStringLiteral("EXPIR"),
        QStringLiteral("DAT_PRI"),  QStringLiteral("VYDEJ"),    QStringLiteral("KUS_PR"),
        QStringLiteral("TypBal1"),  QStringLiteral("TypBal2"),
    };
    return columns;
}

QString storeTableIdent(const QString &table)
{
    if (table.compare(QLatin1String("PLASTY"), Qt::CaseInsensitive) == 0)
        throw db::DbError(db::DbError::Kind::Value, QStringLiteral("Kontrola názvu tabulky"),
                          QStringLiteral("Šablona PLASTY není sklad."));
    return db::checkTableName(table);
}

// Two levels of nothing: "  " gives a null QVariant to store, while a text that is no date gives
// nullopt. "07.05.2026" gives "2026-05-07".
std::optional<QVariant> dateBoxValue(const QString &text)
{
    if (text.trimmed().isEmpty())
        return QVariant();
    const auto parsed = db::parseDateText(text);
    if (!parsed || parsed->hasTime)
        return std::nullopt;
    return QVariant(parsed->moment.date().toString(Qt::ISODate));
}

// Zero gives "", and "IN ()" is not valid SQL, so callers handle an empty list first.
QString placeholders(qsizetype n)
{
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

} // namespace tv::store
