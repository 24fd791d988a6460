/*
 * Reads, adds, changes and deletes the rows of one store table, addressed by their key `nom`. A
 * change first asks for the store right from memory, then opens a connection and asks again inside
 * the transaction that writes. Expected refusals come back as an Outcome, while database errors
 * are thrown, except that saveItem and deleteItems turn a lock wait into a refusal. The detail
 * read by readItem can later serve as the `shown` state against which saveItem finds and guards
 * the changed boxes.
 */
#include "store/StoreItems.h"

#include "core/TextHelpers.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/RowChanges.h"

namespace tv::store {

namespace {

// NULL, "" and the single blank that a new item gets all show as an empty box.
QString boxText(const db::Recordset &rs, const QString &field)
{
    return rs.isNull(field) ? QString() : core::trimBlanks(rs.text(field));
}

} // namespace

std::optional<ItemDetail> readItem(const QString &connStr, const QString &table, qint64 nom)
{
    db::Connection c(connStr);
    // The table name cannot be a bound parameter, so it goes through storeTableIdent, which throws
    // for a bad name; the key is bound.
    db::Recordset rs = c.openRecordset(QStringLiteral("SELECT `FIRMA`, `DAT_OBJ`, `Nazev`, `KATAL`, `POZNAM`, `Mira`, "
                                                      "`ZKATALOG`, `CENA` FROM ")
                                           + storeTableIdent(table) + QStringLiteral(" WHERE `nom` = ?"),
                                       {nom});
    if (rs.eof())
        return std::nullopt;
    // The values follow the member order of ItemDetail, not the order of the SELECT. All members
    // are strings, so a swapped pair would still compile.
    return ItemDetail{boxText(rs, QStringLiteral("FIRMA")),  boxText(rs, QStringLiteral("DAT_OBJ")),
                      boxText(rs, QStringLiteral("Nazev")),  boxText(rs, QStringLiteral("KATAL")),
                      boxText(rs, QStringLiteral("POZNAM")), boxText(rs, QStringLiteral("Mira")),
                      boxText(rs, QStringLiteral("ZKATALOG")), boxText(rs, QStringLiteral("CENA"))};
}

// Covers the 22 columns of storeColumns() other than `nom`, which the server numbers itself. The
// spelling differs in case from that list, which MySQL ignores in column names.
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
    // Refuses before any connection is opened; the check inside the transaction below is the one
    // that sees the user's current row.
    if (auto refusal = storeRightRefusal())
        return {Outcome::refused(*refusal), 0};
    const auto values = newItemValues(name, today);
    QStringList columns;
    db::Params params;
    // Columns and values are collected in the same pass, so the n-th question mark of the INSERT
    // belongs to the n-th column.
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
        // Asked on the connection that did the insert: the server keeps this number per
        // connection, so inserts from other PCs cannot change it.
        return {Outcome::done(), c.lastInsertId()};
    });
}

QString itemChangedMessage()
{
    return QStringLiteral("Položku mezitím změnil jiný uživatel. Změna nebyla uložena, položka je načtena znovu.");
}

// Compares the boxes with what was shown, collects the differences and writes them in one
// transaction. With no differences it only looks whether the row is still there. `shown` must be
// the boxes as last filled from the item, since it decides both what counts as changed and what
// the row is expected to hold.
Outcome saveItem(const QString &connStr, const QString &table, qint64 nom, const ItemDetail &shown,
                 const ItemDetail &detail)
{
    const auto t = [](const QString &s) { return core::trimBlanks(s); };
    // The date is parsed before the boxes are compared, so a text that is no date refuses the
    // whole save, even when another box is the one that changed.
    const std::optional<QVariant> date = dateBoxValue(detail.datObj);
    if (!date)
        return Outcome::refused(QStringLiteral("Špatný formát datumu."));
    storeTableIdent(table); // the name's check: PLASTY and names from data are refused
    // The boxes the user changed, each guarded by what the box showed.
    db::RowChanges changes;
    // Pairs each column with its box through a member pointer, so the same entry reads both
    // `shown` and `detail`. A new detail box needs an entry here, or its edits are not saved.
    const struct {
        const char *column;
        QString ItemDetail::*box;
    } boxes[] = {{"firma", &ItemDetail::firma},   {"dat_obj", &ItemDetail::datObj}, {"nazev", &ItemDetail::nazev},
                 {"katal", &ItemDetail::katal},   {"poznam", &ItemDetail::poznam},  {"mira", &ItemDetail::mira},
                 {"ZKATALOG", &ItemDetail::zkatalog}, {"cena", &ItemDetail::cena}};
    for (const auto &b : boxes) {
        // Both sides are trimmed, so added blanks at the ends are no change. With "0,00" shown and
        // "12,50 " typed, `cena` is set to "12,50" and guarded by "0,00".
        const QString now = t(detail.*b.box);
        if (now == t(shown.*b.box))
            continue;
        // The date column gets the parsed value, an ISO date or NULL, instead of the typed text.
        const bool isDate = b.box == &ItemDetail::datObj;
        changes.columns.push_back({QLatin1String(b.column), shown.*b.box, isDate ? *date : QVariant(now),
                                   db::Shown::Text});
    }
    // Boxes left as they were write nothing and need no right (leaving the
    // receipt box saves them before the receipt itself is booked).
    const bool writes = !changes.columns.empty();
    if (writes)
        if (auto refusal = storeRightRefusal())
            return Outcome::refused(*refusal);
    const Outcome gone = Outcome::refused(QStringLiteral("Položka již neexistuje."));
    db::Connection c(connStr);
    // No transaction and no right check on this path, as nothing is written.
    if (!writes) // the row's presence alone, read without its lock
        return c.openRecordset(QStringLiteral("SELECT `nom` FROM ") + storeTableIdent(table)
                                   + QStringLiteral(" WHERE `nom` = ?"),
                               {nom})
                       .eof()
                   ? gone
                   : Outcome::done();
    try {
        return db::inTransaction(c, [&]() -> Outcome {
            if (auto refusal = storeRightRefusal(c))
                return Outcome::refused(*refusal);
            // This call gets the bare table name, not the result of storeTableIdent, so the
            // refusal of PLASTY rests on the separate check above.
            switch (db::writeRowChanges(c, {table, QStringLiteral("nom"), nom}, changes)) {
            case db::RowSave::Gone:
                return gone;
            case db::RowSave::Changed:
                return Outcome::refused(itemChangedMessage());
            case db::RowSave::Saved:
                break;
            }
            return Outcome::done();
        });
    } catch (const db::DbError &e) {
        // Another PC held the item past the short wait: nothing written.
        if (e.failure() != db::Failure::LockWait)
            throw;
        return Outcome::refused(e.text());
    }
}

Outcome deleteItems(const QString &connStr, const QString &table, const QList<qint64> &keys)
{
    if (auto refusal = storeRightRefusal())
        return Outcome::refused(*refusal);
    // Stops here because an empty key list would produce "IN ()". The right was asked first, so a
    // user without it is refused even with nothing selected.
    if (keys.isEmpty())
        return Outcome::done();
    db::Params params;
    for (qint64 key : keys)
        params << key;
    db::Connection c(connStr);
    try {
        return db::inTransaction(c, [&] {
            if (auto refusal = storeRightRefusal(c))
                return Outcome::refused(*refusal);
            // The number of deleted rows is not looked at: keys that another PC has already
            // removed still end in done().
            c.execute(QStringLiteral("DELETE FROM ") + storeTableIdent(table) + QStringLiteral(" WHERE `nom` IN (")
                          + placeholders(params.size()) + QLatin1Char(')'),
                      params);
            return Outcome::done();
        });
    } catch (const db::DbError &e) {
        // Only a lock wait becomes a message for the user; every other database error goes on to
        // the caller.
        if (e.failure() != db::Failure::LockWait)
            throw;
        return Outcome::refused(e.text());
    }
}

// Czech plural forms; 0 takes the same form as 5 and more.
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
    // Each name ends in a bare CR: "A" and "B" give "1. A", CR, "2. B", CR.
    for (int k = 0; k < names.size(); ++k)
        list += QString::number(k + 1) + QStringLiteral(". ") + names[k] + QLatin1Char('\r');
    const int n = int(names.size());
    return QStringLiteral("Opravdu si přejete smazat ") + QLatin1Char(' ') + QString::number(n) + QLatin1Char(' ')
           + itemCountWord(n) + QStringLiteral(" ?") + QStringLiteral("\r\r") + list;
}

} // namespace tv::store
