/*
 * Supplies the items of the archive's choice lists: the Typ values of sys_hrazeno, recent years,
 * and order states followed by grants.
 */
#include "orders/archive/ArchiveSetup.h"

#include "core/TextHelpers.h"

namespace tv::orders {

QStringList seedAndReadHrazeno(db::Connection &sys)
{
    {
        db::Transaction t(sys);
        // Seeds only an empty table, so existing rows are left alone. IGNORE skips a row that
        // would break a unique key instead of failing.
        if (sys.scalar(QStringLiteral("SELECT COUNT(*) FROM `sys_hrazeno`")).toInt() == 0)
            sys.execute(QStringLiteral("INSERT IGNORE INTO `sys_hrazeno` (`Typ`) VALUES (?), (?), (?)"),
                        {QStringLiteral("GRANTU"), QStringLiteral("VVZ"), QStringLiteral("NS")});
        t.commit();
    }
    QStringList types;
    db::Recordset rs = sys.openRecordset(QStringLiteral("SELECT `Typ` FROM `sys_hrazeno` ORDER BY `id`"));
    for (; !rs.eof(); rs.moveNext())
        types << rs.text(QStringLiteral("Typ"));
    return types;
}

QStringList yearItems(QDate today)
{
    QStringList years;
    for (int i = 0; i < 5; ++i)
        years << QString::number(today.year() - i);
    return years;
}

// The fixed states come first, then the grants the filter allows. "12,7" adds both parts, sorted;
// "0" adds all grants, and only then is allGrants called; "12" adds that one.
QStringList stateAndGrantItems(const QString &grantFilter, const std::function<QStringList()> &allGrants)
{
    QStringList items{QStringLiteral("- Vše -"), QStringLiteral("Výřizování"), QStringLiteral("Dodáno"),
                      QStringLiteral("Vyfakturována"), QStringLiteral("Zaúčtována")};
    if (grantFilter.contains(QLatin1Char(','))) {
        QList<QString> parts = grantFilter.split(QLatin1Char(','));
        core::SortVarArray(parts);
        items << parts;
    } else if (core::trimBlanks(grantFilter) == u"0") {
        items << allGrants();
    } else {
        items << core::trimBlanks(grantFilter);
    }
    return items;
}

QStringList allPlanGrants(db::Connection &granty)
{
    QStringList grants;
    // Gives one item per row, so a grant with two plan rows comes twice.
    db::Recordset rs = granty.openRecordset(QStringLiteral("SELECT `_grant` FROM `GrantyPlan` ORDER BY `_grant`, `id`"));
    for (; !rs.eof(); rs.moveNext())
        grants << rs.text(QStringLiteral("_grant"));
    return grants;
}

} // namespace tv::orders
