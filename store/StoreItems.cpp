#include "store/StoreItems.h"

#include "core/TextHelpers.h"
#include "platform/db/Connection.h"

namespace tv::store {

namespace {

QString boxText(const db::Recordset &rs, const QString &field)
{
    return rs.isNull(field) ? QString() : core::trimBlanks(rs.text(field));
}

} // namespace

std::optional<ItemDetail> readItem(const QString &connStr, const QString &table, qint64 nom)
{
    db::Connection c(connStr);
    db::Recordset rs = c.openRecordset(QStringLiteral("SELECT `FIRMA`, `DAT_OBJ`, `Nazev`, `KATAL`, `POZNAM`, `Mira`, "
                                                      "`ZKATALOG`, `CENA` FROM ")
                                           + storeTableIdent(table) + QStringLiteral(" WHERE `nom` = ?"),
                                       {nom});
    if (rs.eof())
        return std::nullopt;
    return ItemDetail{boxText(rs, QStringLiteral("FIRMA")),  boxText(rs, QStringLiteral("DAT_OBJ")),
                      boxText(rs, QStringLiteral("Nazev")),  boxText(rs, QStringLiteral("KATAL")),
                      boxText(rs, QStringLiteral("POZNAM")), boxText(rs, QStringLiteral("Mira")),
                      boxText(rs, QStringLiteral("ZKATALOG")), boxText(rs, QStringLiteral("CENA"))};
}

QList<QPair<QString, QVariant>> newItemValues(const QString &name, QDate today)
{
    const QVariant blank = QStringLiteral(" ");
    const QVariant zero = qlonglong(0);
    const QVariant date = today.toString(Qt::ISODate);
    return {
        {QStringLiteral("Nazev"), name},        {QStringLiteral("Katal"), blank},
        {QStringLiteral("Prijem"), blank},      {QStringLiteral("Mira"), blank},
        {QStringLiteral("CENA"), QStringLiteral("0,00")},
        {QStringLiteral("Mena"), blank},        {QStringLiteral("DPH"), blank},
        {QStringLiteral("Firma"), blank},       {QStringLiteral("Poznam"), blank},
        {QStringLiteral("Kus_vy"), zero},       {QStringLiteral("Mnoz_obj"), zero},
        {QStringLiteral("Kus_obj"), zero},      {QStringLiteral("GRANT"), blank},
        {QStringLiteral("DAT_OBJ"), date},      {QStringLiteral("DAT_VYD"), date},
        {QStringLiteral("EXPIR"), date},        {QStringLiteral("DAT_PRI"), date},
        {QStringLiteral("VYDEJ"), zero},        {QStringLiteral("KUS_PR"), zero},
        {QStringLiteral("TypBal1"), blank},     {QStringLiteral("TypBal2"), blank},
        {QStringLiteral("ZKATALOG"), blank},
    };
}

AddedItem addItem(const QString &connStr, const QString &table, const QString &name, QDate today)
{
    if (auto refusal = storeRightRefusal())
        return {Outcome::refused(*refusal), 0};
    const auto values = newItemValues(name, today);
    QStringList columns;
    db::Params params;
    for (const auto &[column, value] : values) {
        columns << db::quoteIdent(column);
        params << value;
    }
    db::Connection c(connStr);
    return db::inTransaction(c, [&]() -> AddedItem {
        if (auto refusal = storeRightRefusal(c))
            return {Outcome::refused(*refusal), 0};
        c.execute(QStringLiteral("INSERT INTO ") + storeTableIdent(table) + QStringLiteral(" (")
                      + columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") + placeholders(params.size())
                      + QLatin1Char(')'),
                  params);
        return {Outcome::done(), c.lastInsertId()};
    });
}

Outcome saveItem(const QString &connStr, const QString &table, qint64 nom, const ItemDetail &detail)
{
    if (auto refusal = storeRightRefusal())
        return Outcome::refused(*refusal);
    const auto t = [](const QString &s) { return core::trimBlanks(s); };
    const std::optional<QVariant> date = dateBoxValue(detail.datObj);
    if (!date)
        return Outcome::refused(QStringLiteral("Špatný formát datumu."));
    const QString ident = storeTableIdent(table);
    db::Connection c(connStr);
    db::Transaction tx(c);
    if (auto refusal = storeRightRefusal(c))
        return Outcome::refused(*refusal);
    if (c.openRecordset(QStringLiteral("SELECT `nom` FROM ") + ident + QStringLiteral(" WHERE `nom` = ? FOR UPDATE"),
                        {nom})
            .eof())
        return Outcome::refused(QStringLiteral("Položka již neexistuje."));
    c.execute(QStringLiteral("UPDATE ") + ident
                  + QStringLiteral(" SET `firma` = ?, `dat_obj` = ?, `nazev` = ?, `katal` = ?, `poznam` = ?, "
                                   "`mira` = ?, `ZKATALOG` = ?, `cena` = ? WHERE `nom` = ?"),
              {t(detail.firma), *date, t(detail.nazev), t(detail.katal), t(detail.poznam), t(detail.mira),
               t(detail.zkatalog), t(detail.cena), nom});
    tx.commit();
    return Outcome::done();
}

Outcome deleteItems(const QString &connStr, const QString &table, const QList<qint64> &keys)
{
    if (auto refusal = storeRightRefusal())
        return Outcome::refused(*refusal);
    if (keys.isEmpty())
        return Outcome::done();
    db::Params params;
    for (qint64 key : keys)
        params << key;
    db::Connection c(connStr);
    return db::inTransaction(c, [&] {
        if (auto refusal = storeRightRefusal(c))
            return Outcome::refused(*refusal);
        c.execute(QStringLiteral("DELETE FROM ") + storeTableIdent(table) + QStringLiteral(" WHERE `nom` IN (")
                      + placeholders(params.size()) + QLatin1Char(')'),
                  params);
        return Outcome::done();
    });
}

QString itemCountWord(int n)
{
    if (n == 1)
        return QStringLiteral("položku");
    if (n >= 2 && n <= 4)
        return QStringLiteral("položky");
    return QStringLiteral(" položek ");
}

QString deleteItemQuestion(const QString &name)
{
    return QStringLiteral("Opravdu si přejete smazat položku: ") + name + QStringLiteral(" ?");
}

QString deleteSelectedQuestion(const QStringList &names)
{
    QString list;
    for (int k = 0; k < names.size(); ++k)
        list += QString::number(k + 1) + QStringLiteral(". ") + names[k] + QLatin1Char('\r');
    const int n = int(names.size());
    return QStringLiteral("Opravdu si přejete smazat ") + QLatin1Char(' ') + QString::number(n) + QLatin1Char(' ')
           + itemCountWord(n) + QStringLiteral(" ?") + QStringLiteral("\r\r") + list;
}

} // namespace tv::store
